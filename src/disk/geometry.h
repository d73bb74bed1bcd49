#pragma once
#include <cstdint>

// 1 while the diskette parameter table declares 256-byte sectors.
extern int16_t cocoGeometryActive;
// The sector size code found at the last switch to the CoCo geometry.
extern uint8_t savedSectorSizeCode;

void useCocoGeometry();
void useDosGeometry();

// Back to the state at load.
void resetGeometry();
