#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the program prints and writes, for the tests to compare against.
namespace testing_support {

extern const std::string banner;        // printed before the disk is read
extern const std::string enterPrompt;   // the press-Enter prompt with the line feeds after it
extern const std::string breakMessage;  // the end of a run stopped by Ctrl-C

// The line announcing a copy from A: to C: under the same name.
std::string copyingLine(const std::string& name, long bytes);

// Bytes that change from one position to the next, with line feeds among
// them: file contents whose every byte a copy must keep in its place.
std::vector<uint8_t> pattern(size_t count, unsigned seed = 1);

// Bytes of no order at all, the same for the same seed: sectors that hold
// no file system.
std::vector<uint8_t> noise(size_t count, uint32_t seed);

// A file's bytes as the DOS text-mode stream writes them: LF as CR LF, then 1Ah.
std::vector<uint8_t> asDosText(const std::vector<uint8_t>& data);

}  // namespace testing_support
