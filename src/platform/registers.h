/*
 * Holds the register values of an interrupt call in one block that is passed by reference, with
 * the byte registers computed from the 16-bit words so the two views cannot disagree.
 */
#pragma once
#include <cstdint>

namespace platform {

// The register block of a software interrupt call: eight 16-bit registers.
struct Registers {
    // All start at zero, so a caller sets only what its call needs, as exitProgram does with ax
    // alone.
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;

    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
    uint8_t al() const { return static_cast<uint8_t>(ax); }
    uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
    uint8_t bl() const { return static_cast<uint8_t>(bx); }
    uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
    uint8_t cl() const { return static_cast<uint8_t>(cx); }
    uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
    uint8_t dl() const { return static_cast<uint8_t>(dx); }

    // The mask keeps the other half: with ax 0x1234, setAh(0x4C) gives 0x4C34.
    void setAh(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
    void setAl(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
    void setBh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | (v << 8)); }
    void setBl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
    void setCh(uint8_t v) { cx = static_cast<uint16_t>((cx & 0x00FF) | (v << 8)); }
    void setCl(uint8_t v) { cx = static_cast<uint16_t>((cx & 0xFF00) | v); }
    void setDh(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00FF) | (v << 8)); }
    void setDl(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00) | v); }
};

// Bits of the flags word that an interrupt call returns.
constexpr uint16_t carryFlag = 0x0001;

// Takes the word the interrupt call returned, since the register block has no flags field.
inline bool carrySet(uint16_t flags) { return (flags & carryFlag) != 0; }

}  // namespace platform
