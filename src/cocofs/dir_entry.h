#pragma once
#include <cstdint>

#include "disk_layout.h"

// One directory entry, decoded.
struct DecodedEntry {
    char name[entryNameBytes + 1];
    char extension[entryExtensionBytes + 1];
    uint8_t fileType;
    uint8_t asciiFlag;
    uint8_t chain[granuleChainSize];
    int16_t granuleTally;
    uint16_t lastSectorBytes;
    int32_t fileSize;
};

// Decodes the 32-byte DirEntry at `entry`; needs the GranuleTable.
void decodeDirEntry(const uint8_t* entry, DecodedEntry& decoded);

// (granuleTally - 10) x 256 + lastSectorBytes, never below 0.
int32_t fileSizeOf(int16_t granuleTally, uint16_t lastSectorBytes);
