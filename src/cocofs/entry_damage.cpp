#include "entry_damage.h"

#include "disk_layout.h"
#include "granule_chain.h"

namespace {

uint8_t terminalValue(const uint8_t* chain)
{
    int place = 0;
    while (isGranule(chain[place]) == 1) ++place;
    return chain[place];
}

}  // namespace

int entryIsDamaged(const uint8_t* chain, uint16_t lastSectorBytes)
{
    if (isGranule(chain[0]) == 0 || chainIsEnded(chain) == 0) return 1;
    // A value that is neither a granule nor C0h-C9h would end the file short.
    if (isTerminalValue(terminalValue(chain)) == 0) return 1;
    return lastSectorBytes > sectorBytes ? 1 : 0;
}
