#pragma once
#include <cstdint>

#include "disk_layout.h"

// Fills `chain` with the granules of the file starting at `firstGranule`,
// from the GranuleTable. Gives granuleTally: 9 a granule plus the terminal
// value's sector count.
int16_t buildGranuleChain(uint8_t firstGranule, uint8_t* chain);

// 1 when the chain reaches a terminal value; a chain cut short at 68
// granule numbers (a cycle in the table) has none.
int chainIsEnded(const uint8_t* chain);

// The granule numbers of a chain, at most 68.
int chainGranules(const uint8_t* chain);

// The granules that the GranuleTable marks free (FFh).
int freeGranules();
