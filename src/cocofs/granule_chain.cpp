#include "granule_chain.h"

#include "platform/bios.h"

int16_t buildGranuleChain(uint8_t firstGranule, uint8_t* chain)
{
    int16_t tally = 0;
    int length = 0;
    uint8_t g = firstGranule;
    chain[length++] = g;
    // A sound chain holds at most 68 granule numbers; stopping there keeps a
    // cycle in the table from running on, and leaves no terminal value.
    while (g <= lastGranule && length <= granuleCount) {
        tally = static_cast<int16_t>(tally + sectorsPerGranule);
        g = platform::peekByte(granuleTable + g);
        chain[length++] = g;
    }
    if (g > lastGranule) {
        tally = static_cast<int16_t>(tally + (g & 0x3F));
    }
    chain[length] = 0;
    return tally;
}

int chainGranules(const uint8_t* chain)
{
    int count = 0;
    while (count < granuleCount && chain[count] <= lastGranule) ++count;
    return count;
}

int freeGranules()
{
    constexpr uint8_t freeGranule = 0xFF;
    int count = 0;
    for (int g = 0; g < granuleCount; ++g) {
        if (platform::peekByte(granuleTable + g) == freeGranule) ++count;
    }
    return count;
}

int chainIsEnded(const uint8_t* chain)
{
    for (int i = 0; i <= granuleCount; ++i) {
        if (chain[i] > lastGranule) return 1;
    }
    return 0;
}
