#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sector_bytes.h"

namespace pc {

// The bytes of an image, and a share in the buffer that holds them when they
// were read into one: sectors loaded from them then view them, and the disk
// keeps the buffer alive. Bytes only borrowed are copied once, into a buffer
// of their own, when sectors are taken from them.
class ImageBytes {
public:
    ImageBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    ImageBytes(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    ImageBytes(std::span<const uint8_t> bytes, std::shared_ptr<const void> owner)
        : bytes_(bytes), owner_(std::move(owner))
    {
    }

    std::span<const uint8_t> bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }
    ImageBytes subspan(size_t offset, size_t count = std::dynamic_extent) const
    {
        return {bytes_.subspan(offset, count), owner_};
    }
    ImageBytes first(size_t count) const { return {bytes_.first(count), owner_}; }

    // These bytes in a shared buffer: themselves, or a copy.
    ImageBytes shared() const
    {
        if (owner_) return *this;
        std::shared_ptr<uint8_t[]> copy = std::make_shared_for_overwrite<uint8_t[]>(bytes_.size());
        std::copy(bytes_.begin(), bytes_.end(), copy.get());
        return {{copy.get(), bytes_.size()}, copy};
    }
    // Bytes [offset, offset + count) of shared bytes as a sector's data.
    SectorBytes sector(size_t offset, size_t count) const { return {bytes_.subspan(offset, count), owner_}; }

private:
    std::span<const uint8_t> bytes_;
    std::shared_ptr<const void> owner_;
};

}  // namespace pc
