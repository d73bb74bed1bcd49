#pragma once
#include <cstdint>

#include "platform/registers.h"

// DOS error codes, as INT 21h returns them in AX with the carry set.
namespace pc::dos_error {

constexpr uint16_t invalidFunction = 0x01;
constexpr uint16_t fileNotFound = 0x02;
constexpr uint16_t pathNotFound = 0x03;
constexpr uint16_t tooManyOpenFiles = 0x04;
constexpr uint16_t accessDenied = 0x05;
constexpr uint16_t invalidHandle = 0x06;
constexpr uint16_t arenaDestroyed = 0x07;
constexpr uint16_t insufficientMemory = 0x08;
constexpr uint16_t invalidBlock = 0x09;
constexpr uint16_t invalidDrive = 0x0F;
constexpr uint16_t writeFault = 0x1D;

// How a DOS call fails: the error in AX, the carry set in the flags it returns.
inline uint16_t fail(platform::Registers& regs, uint16_t error)
{
    regs.ax = error;
    return platform::carryFlag;
}

}  // namespace pc::dos_error
