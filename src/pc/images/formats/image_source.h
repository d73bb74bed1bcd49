#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace pc {

// Where the bytes of an image come from, read where a loader asks: a flux
// capture is then held a track at a time, never whole.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    virtual uint64_t size() const = 0;
    // The bytes from `offset` into `into`, all within size(): false once
    // they could not be read, failure() then saying why.
    virtual bool read(uint64_t offset, std::span<uint8_t> into) = 0;
    // The same bytes where the source already holds them, else empty.
    virtual std::span<const uint8_t> view(uint64_t /*offset*/, size_t /*count*/) const { return {}; }
    const std::string& failure() const { return failure_; }

protected:
    void fail(std::string problem)
    {
        if (failure_.empty()) failure_ = std::move(problem);
    }

private:
    std::string failure_;
};

// The bytes of an image already in memory.
class ByteSource : public ImageSource {
public:
    explicit ByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    bool read(uint64_t offset, std::span<uint8_t> into) override
    {
        if (offset > bytes_.size() || bytes_.size() - offset < into.size()) {
            fail("a read past the end of the image");
            return false;
        }
        if (!into.empty()) std::memcpy(into.data(), bytes_.data() + offset, into.size());
        return true;
    }
    std::span<const uint8_t> view(uint64_t offset, size_t count) const override
    {
        if (offset > bytes_.size() || bytes_.size() - offset < count) return {};
        return bytes_.subspan(static_cast<size_t>(offset), count);
    }

private:
    std::span<const uint8_t> bytes_;
};

}  // namespace pc
