#pragma once
#include <cstdint>
#include <vector>

#include "pc/images/model/sector_damage.h"

namespace pc {

// A JVC image: `header` as given (its length is the file size mod 256), then
// the sectors, sides alternating per cylinder. A non-zero byte 4 puts a status
// byte before each sector, which carries the damage.
struct JvcOptions {
    std::vector<uint8_t> header;
    std::vector<SectorDamage> damage;
};

std::vector<uint8_t> writeJvc(const DiskSides& sides, const JvcOptions& options = {});

}  // namespace pc
