#pragma once
#include <cstdint>

#include "disk_layout.h"

// 1 when `value` is the number of a granule of this disk (below diskGranules).
int isGranule(uint8_t value);

// 1 when `value` marks a file's last granule: C0h to C9h, the low bits
// counting its sectors in use. Any other value that is not a granule is damage.
int isTerminalValue(uint8_t value);

// Fills `chain` with the granules of the file starting at `firstGranule`,
// from the GranuleTable. Gives granuleTally: 9 a granule plus the terminal
// value's sector count.
int16_t buildGranuleChain(uint8_t firstGranule, uint8_t* chain);

// 1 when the chain reaches a value that is not a granule; a chain cut short
// at diskGranules granule numbers (a cycle in the table) has none.
int chainIsEnded(const uint8_t* chain);

// The granule numbers of a chain, at most diskGranules.
int chainGranules(const uint8_t* chain);

// The granules that the GranuleTable marks free (FFh).
int freeGranules();
