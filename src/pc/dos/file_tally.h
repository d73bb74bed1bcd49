#pragma once
#include <cstdint>

namespace pc {

// What DOS saw become of the files a program made: a file counts as copied
// when it was created, written and closed without a refusal and no break
// came while it was open; as failed when DOS refused its create, a write or
// its close, or when a break came while it was open.
struct FileTally {
    uint32_t copied = 0;
    uint32_t failed = 0;
};

}  // namespace pc
