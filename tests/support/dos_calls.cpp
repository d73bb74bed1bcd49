/*
 * Puts the text into newly taken program data, points DS:DX at it, raises interrupt 21h and hands
 * back carry and AX.
 */
#include "dos_calls.h"

#include <cstring>
#include <span>

#include "platform/bios.h"
#include "platform/pc.h"
#include "platform/runtime.h"

namespace testing_support {

DosResult dosCall(uint8_t function, const std::string& text, uint16_t bx, uint16_t cx)
{
    // The extra byte is for the terminating zero: "A:X" takes four bytes.
    const platform::FarPtr buffer = platform::programData(static_cast<uint16_t>(text.size() + 1));
    std::span<uint8_t> into = platform::farSpan(buffer, static_cast<uint32_t>(text.size() + 1));
    std::memcpy(into.data(), text.c_str(), text.size() + 1);
    platform::Registers regs;
    regs.setAh(function);
    regs.bx = bx;
    regs.cx = cx;
    regs.ds = buffer.segment;
    regs.dx = buffer.offset;
    const bool carry = platform::carrySet(platform::int86(0x21, regs));
    return {carry, regs.ax};
}

}  // namespace testing_support
