#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "memory_map.h"
#include "platform/far_pointer.h"

namespace pc {

// The real-mode address space. Every access wraps at 1 MiB as the 8086 does.
class Memory {
public:
    Memory();

    std::span<uint8_t> all() { return {bytes_.get(), memory_map::addressSpace}; }

    uint8_t byte(uint32_t linear) const { return bytes_[linear & mask]; }
    void setByte(uint32_t linear, uint8_t value) { bytes_[linear & mask] = value; }
    uint16_t word(uint32_t linear) const { return static_cast<uint16_t>(byte(linear) | (byte(linear + 1) << 8)); }
    void setWord(uint32_t linear, uint16_t value)
    {
        setByte(linear, static_cast<uint8_t>(value));
        setByte(linear + 1, static_cast<uint8_t>(value >> 8));
    }

    uint8_t byte(platform::FarPtr at) const { return byte(at.linear()); }
    void setByte(platform::FarPtr at, uint8_t value) { setByte(at.linear(), value); }
    uint16_t word(platform::FarPtr at) const { return word(at.linear()); }
    void setWord(platform::FarPtr at, uint16_t value) { setWord(at.linear(), value); }

    // Copies between host and PC memory, wrapping like every other access.
    void read(uint32_t linear, std::span<uint8_t> into) const;
    void write(uint32_t linear, std::span<const uint8_t> from);
    void fill(uint32_t linear, uint32_t count, uint8_t value);

    platform::FarPtr vector(uint8_t number) const { return {word(number * 4u + 2), word(number * 4u)}; }
    void setVector(uint8_t number, platform::FarPtr to)
    {
        setWord(number * 4u, to.offset);
        setWord(number * 4u + 2, to.segment);
    }

private:
    static constexpr uint32_t mask = memory_map::addressSpace - 1;
    // Gives the pages back for the next machine, when they are known to
    // be kept (locked in this process), else unmaps them.
    struct Unmap {
        bool kept = false;
        uint32_t generation = 0;
        void operator()(uint8_t* bytes) const;
    };
    using Pages = std::unique_ptr<uint8_t[], Unmap>;
    static Pages takePages();
    Pages bytes_;
};

}  // namespace pc
