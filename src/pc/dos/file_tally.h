#pragma once
#include <cstdint>

namespace pc {

// What DOS saw become of the files a program made: copied when a file was
// put in place whole at its close (or at the program's end); failed when its
// create was refused, or when it was not put in place (a write DOS took
// short, a host refusal, a break while it was open).
struct FileTally {
    uint32_t copied = 0;
    uint32_t failed = 0;
};

}  // namespace pc
