#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/images/model/sector_damage.h"

namespace pc {

// A VDK image: the 12-byte header, the disk name, then the sectors, sides
// alternating per cylinder. A non-zero `compression` marks the image as
// compressed, which no reader here supports.
struct VdkOptions {
    std::string diskName;
    uint8_t compression = 0;
};

std::vector<uint8_t> writeVdk(const DiskSides& sides, const VdkOptions& options = {});

}  // namespace pc
