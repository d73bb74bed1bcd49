#pragma once
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

// A table of images every loader must refuse, each with the one line that
// names the file and the problem.
namespace testing_support {

struct MalformedCase {
    const char* name;
    std::function<std::vector<uint8_t>()> image;
    const char* fileName;
    const char* error;
};

// Test names show the case, not its bytes.
inline void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// The image is refused with exactly the case's line.
void expectRefused(const MalformedCase& c);

// `image` with `change` applied.
std::vector<uint8_t> changed(std::vector<uint8_t> image, const std::function<void(std::vector<uint8_t>&)>& change);

}  // namespace testing_support
