#include "entry_damage.h"

#include "disk_layout.h"
#include "granule_chain.h"

namespace {

constexpr uint8_t noSectorsUsed = 0xC0;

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
    const uint8_t terminal = terminalValue(chain);
    if (isTerminalValue(terminal) == 0) return 1;
    // No sector in use cannot hold the bytes the entry claims for its last one.
    if (terminal == noSectorsUsed && lastSectorBytes != 0) return 1;
    return lastSectorBytes > sectorBytes ? 1 : 0;
}
