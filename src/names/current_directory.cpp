#include "current_directory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "common/dos_version.h"
#include "current_drive.h"
#include "platform/bios.h"

namespace {

constexpr int prefixLength = 3;
constexpr int dosPathRoom = 64;
// One byte more than DOS may write, always zero, so the text ends even if
// DOS fills its 64 bytes.
constexpr uint16_t textBytes = prefixLength + dosPathRoom + 1;

// DOS writes the path into PC memory. The program asks only twice a run, so
// each call takes a buffer of its own.
platform::FarPtr askDos(int drive)
{
    const platform::FarPtr text = platform::programData(textBytes);
    std::span<uint8_t> bytes = platform::farSpan(text, textBytes);
    std::fill(bytes.begin(), bytes.end(), uint8_t{0});
    const char prefix[prefixLength] = {' ', ':', '\\'};
    std::copy_n(prefix, prefixLength, bytes.begin());
    bytes[0] = static_cast<uint8_t>('A' + drive);

    platform::Registers regs;
    regs.setAh(0x47);
    regs.setDl(static_cast<uint8_t>(drive + 1));
    regs.ds = text.segment;
    regs.si = static_cast<uint16_t>(text.offset + prefixLength);
    platform::int86(0x21, regs);
    return text;
}

}  // namespace

char* currentDirectory()
{
    if (dosVersion() < 2.0) return nullptr;
    const std::span<const uint8_t> text = platform::farSpan(askDos(currentDrive()), textBytes);
    const size_t length = static_cast<size_t>(std::find(text.begin(), text.end(), uint8_t{0}) - text.begin());
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text.data(), length);
    copy[length] = '\0';
    return copy;
}
