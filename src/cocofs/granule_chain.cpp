#include "granule_chain.h"

#include "platform/bios.h"

namespace {
constexpr uint8_t firstTerminalValue = 0xC0;
constexpr uint8_t lastTerminalValue = 0xC0 + sectorsPerGranule;
}  // namespace

int isGranule(uint8_t value) { return value < diskGranules ? 1 : 0; }

int isTerminalValue(uint8_t value) { return value >= firstTerminalValue && value <= lastTerminalValue ? 1 : 0; }

int16_t buildGranuleChain(uint8_t firstGranule, uint8_t* chain)
{
    int16_t tally = 0;
    int length = 0;
    uint8_t g = firstGranule;
    chain[length++] = g;
    // A sound chain holds at most one number for each granule; stopping there
    // keeps a cycle in the table from running on, and leaves no terminal value.
    while (isGranule(g) == 1 && length <= diskGranules) {
        tally = static_cast<int16_t>(tally + sectorsPerGranule);
        g = platform::peekByte(granuleTable + g);
        chain[length++] = g;
    }
    if (isGranule(g) == 0) {
        tally = static_cast<int16_t>(tally + (g & 0x3F));
    }
    chain[length] = 0;
    return tally;
}

int chainGranules(const uint8_t* chain)
{
    int count = 0;
    while (count < diskGranules && isGranule(chain[count]) == 1) ++count;
    return count;
}

int freeGranules()
{
    constexpr uint8_t freeGranule = 0xFF;
    int count = 0;
    for (int g = 0; g < diskGranules; ++g) {
        if (platform::peekByte(granuleTable + g) == freeGranule) ++count;
    }
    return count;
}

int chainIsEnded(const uint8_t* chain)
{
    for (int i = 0; i <= diskGranules; ++i) {
        if (isGranule(chain[i]) == 0) return 1;
    }
    return 0;
}
