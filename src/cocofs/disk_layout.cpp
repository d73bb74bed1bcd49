#include "disk_layout.h"

#include "platform/bios.h"

platform::FarPtr granuleTable;

void reserveDiskLayoutBuffers() { granuleTable = platform::programData(sectorBytes); }
