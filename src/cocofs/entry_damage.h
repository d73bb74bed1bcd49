#pragma once
#include <cstdint>

// 1 when a decoded entry holds values no sound disk has, which the transfer
// could not follow safely: a chain that has not ended after as many granules
// as the disk has (a cycle), a first granule that is not one of the disk's, a
// chain ended by a value other than C0h-C9h (a granule beyond the disk's, a
// free mark), a terminal value of C0h (no sector used) with bytes claimed
// for the last sector, or more than 256 bytes in the last sector. Otherwise 0.
int entryIsDamaged(const uint8_t* chain, uint16_t lastSectorBytes);
