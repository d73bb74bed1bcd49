#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <variant>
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
    SectorBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    SectorBytes(std::span<const uint8_t> bytes, std::shared_ptr<const void> owner)
    {
        if (owner) bytes_ = View{std::shared_ptr<const uint8_t>(std::move(owner), bytes.data()), bytes.size()};
    }

    // What is moved from is left empty and its own.
    SectorBytes(const SectorBytes&) = default;
    SectorBytes& operator=(const SectorBytes&) = default;
    SectorBytes(SectorBytes&& other) noexcept : bytes_(std::exchange(other.bytes_, Owned{})) {}
    SectorBytes& operator=(SectorBytes&& other) noexcept
    {
        bytes_ = std::exchange(other.bytes_, Owned{});
        return *this;
    }

    size_t size() const { return isView() ? std::get<View>(bytes_).size : std::get<Owned>(bytes_).size(); }
    bool empty() const { return size() == 0; }
    bool isView() const { return std::holds_alternative<View>(bytes_); }

    const uint8_t* data() const
    {
        return isView() ? std::get<View>(bytes_).bytes.get() : std::get<Owned>(bytes_).data();
    }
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
        if (isView()) {
            bytes_ = Owned(first, last);
        } else {
            std::get<Owned>(bytes_).assign(first, last);
        }
    }
    void resize(size_t count) { owned().resize(count); }

    operator std::vector<uint8_t>() const { return {begin(), end()}; }

    friend bool operator==(const SectorBytes& a, const SectorBytes& b) { return std::ranges::equal(a, b); }
    friend bool operator==(const SectorBytes& a, const std::vector<uint8_t>& b) { return std::ranges::equal(a, b); }

private:
    using Owned = std::vector<uint8_t>;
    // The first byte, held by a pointer that shares the owner's count.
    struct View {
        std::shared_ptr<const uint8_t> bytes;
        size_t size = 0;
    };

    Owned& owned()
    {
        if (isView()) {
            const View& view = std::get<View>(bytes_);
            bytes_ = Owned(view.bytes.get(), view.bytes.get() + view.size);
        }
        return std::get<Owned>(bytes_);
    }

    // One or the other, so a sector takes no room for both.
    std::variant<Owned, View> bytes_;
};

}  // namespace pc
