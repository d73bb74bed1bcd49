#include "entry_damage.h"

#include "disk_layout.h"
#include "granule_chain.h"

namespace {

// The sector count of a terminal value, as the file size takes it.
constexpr uint8_t sectorCountBits = 0x3F;

uint8_t terminalValue(const uint8_t* chain)
{
    int place = 0;
    while (chain[place] <= lastGranule) ++place;
    return chain[place];
}

}  // namespace

int entryIsDamaged(const uint8_t* chain, uint16_t lastSectorBytes)
{
    if (chain[0] > lastGranule || chainIsEnded(chain) == 0) return 1;
    if ((terminalValue(chain) & sectorCountBits) > sectorsPerGranule) return 1;
    return lastSectorBytes > sectorBytes ? 1 : 0;
}
