#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace pc {

// A sector's data: either a view into the image it was loaded from, which the
// view keeps alive, or bytes of its own (decoded from a capture, or written).
// Sector dumps load without an allocation per sector this way. Anything that
// writes takes its own copy first, so no write reaches another disk viewing
// the same image.
class SectorBytes {
public:
    using value_type = uint8_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    SectorBytes() = default;
    SectorBytes(std::vector<uint8_t> bytes) : owned_(std::move(bytes)) {}
    SectorBytes(std::span<const uint8_t> bytes, std::shared_ptr<const void> owner)
        : view_(bytes), owner_(std::move(owner))
    {
    }

    size_t size() const { return owner_ ? view_.size() : owned_.size(); }
    bool empty() const { return size() == 0; }
    bool isView() const { return owner_ != nullptr; }

    const uint8_t* data() const { return owner_ ? view_.data() : owned_.data(); }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size(); }
    const uint8_t& operator[](size_t at) const { return data()[at]; }

    uint8_t* data() { return owned().data(); }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + size(); }
    uint8_t& operator[](size_t at) { return owned()[at]; }

    // The view goes only after the copy: the bytes may be the ones it keeps.
    template <typename Iterator> void assign(Iterator first, Iterator last)
    {
        owned_.assign(first, last);
        drop();
    }
    void resize(size_t count) { owned().resize(count); }

    operator std::vector<uint8_t>() const { return {begin(), end()}; }

    friend bool operator==(const SectorBytes& a, const SectorBytes& b) { return std::ranges::equal(a, b); }
    friend bool operator==(const SectorBytes& a, const std::vector<uint8_t>& b) { return std::ranges::equal(a, b); }

private:
    std::vector<uint8_t>& owned()
    {
        if (owner_) {
            owned_.assign(view_.begin(), view_.end());
            drop();
        }
        return owned_;
    }
    void drop()
    {
        view_ = {};
        owner_.reset();
    }

    std::vector<uint8_t> owned_;
    std::span<const uint8_t> view_;
    std::shared_ptr<const void> owner_;  // set while a view
};

}  // namespace pc
