/*
 * Builds the expected text of a run and the byte sequences used as file or sector contents, with
 * the same result for the same arguments.
 */
#include "expected_output.h"

namespace testing_support {

const std::string banner = "\nTrovalix 0.1 - copies files from Color Computer disks to DOS disks\n"
                           "           Copyright 2026 the Trovalix developers\n"
                           "           Free to copy and share; see the README for the terms\n\n";
const std::string enterPrompt = "\nDepress <ENTER> to continue. \a\n\n";
const std::string breakMessage = "\n\n^C detected!\a\nQuenfal Aborting!\n";

std::string copyingLine(const std::string& name, long bytes)
{
    return "copying A:" + name + " to C:" + name + " - " + std::to_string(bytes) + " bytes\n";
}

std::vector<uint8_t> asDosText(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> text;
    text.reserve(data.size() + data.size() / 16 + 1);
    for (uint8_t b : data) {
        if (b == 0x0A) text.push_back(0x0D);
        text.push_back(b);
    }
    text.push_back(0x1A);
    return text;
}

std::vector<uint8_t> pattern(size_t count, unsigned seed)
{
    std::vector<uint8_t> data(count);
    // With seed 1 the bytes start 13, 20, 27. The i / 251 term shifts the sequence, which would
    // otherwise repeat every 256 bytes.
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<uint8_t>((i * 7 + seed * 13 + i / 251) % 256);
    return data;
}

std::vector<uint8_t> noise(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        // The unsigned multiplication wraps at 32 bits by design; bits 16 to 23 of each new state
        // become the byte.
        seed = seed * 1103515245u + 12345u;
        bytes.push_back(static_cast<uint8_t>(seed >> 16));
    }
    return bytes;
}

}  // namespace testing_support
