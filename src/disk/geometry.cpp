#include "geometry.h"

#include "platform/bios.h"

int16_t cocoGeometryActive = 0;
uint8_t savedSectorSizeCode = 2;

namespace {

constexpr uint8_t cocoSectorSizeCode = 1;  // 128 << 1 = 256 bytes

// The table is found afresh through vector 1Eh each time: something may
// have pointed the vector elsewhere since the last switch.
platform::FarPtr sectorSizeCodeByte()
{
    const platform::FarPtr vector{0x0000, 0x0078};
    const platform::FarPtr table{platform::peekWord(vector + 2), platform::peekWord(vector)};
    return table + 3;
}

}  // namespace

void useCocoGeometry()
{
    if (cocoGeometryActive != 0) return;
    const platform::FarPtr code = sectorSizeCodeByte();
    savedSectorSizeCode = platform::peekByte(code);
    platform::pokeByte(code, cocoSectorSizeCode);
    cocoGeometryActive = 1;
}

void useDosGeometry()
{
    if (cocoGeometryActive == 0) return;
    platform::pokeByte(sectorSizeCodeByte(), savedSectorSizeCode);
    cocoGeometryActive = 0;
}

void resetGeometry()
{
    cocoGeometryActive = 0;
    savedSectorSizeCode = 2;
}
