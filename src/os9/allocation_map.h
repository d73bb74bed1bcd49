#pragma once
#include <cstdint>
#include <optional>

#include "detection.h"

namespace os9 {

// What the allocation map (from LSN 1, one bit per cluster, 1 in use) says
// is free.
struct FreeSpace {
    uint32_t clusters = 0;
    uint64_t bytes = 0;
};

// Empty when a sector of the map cannot be read.
std::optional<FreeSpace> freeSpace(const Volume& volume);

}  // namespace os9
