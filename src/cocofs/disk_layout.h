#pragma once
#include <cstdint>

#include "platform/far_pointer.h"

// The CoCo disk as the program reads it.
constexpr int sectorBytes = 256;
constexpr int sectorsPerGranule = 9;
constexpr int granuleBytes = sectorsPerGranule * sectorBytes;
constexpr int granuleCount = 68;
constexpr int lastGranule = granuleCount - 1;   // above it: a terminal value
constexpr int directoryTrack = 17;
constexpr int granuleTableSector = 2;
constexpr int firstDirectorySector = 3;
constexpr int lastDirectorySector = 11;
constexpr int entriesPerSector = 8;
constexpr int dirEntryBytes = 32;

// A DirEntry, by offset.
constexpr int entryName = 0;
constexpr int entryNameBytes = 8;
constexpr int entryExtension = 8;
constexpr int entryExtensionBytes = 3;
constexpr int entryFileType = 11;
constexpr int entryAsciiFlag = 12;
constexpr int entryFirstGranule = 13;
constexpr int entryLastSectorBytes = 14;  // big-endian

constexpr uint8_t entryUnused = 0x00;
constexpr uint8_t directoryEnd = 0xFF;

// GranuleChain: up to 68 granule numbers, the terminal value, a 0 byte.
constexpr int granuleChainSize = granuleCount + 2;

// The GranuleTable: track 17, sector 2, read once per run.
extern platform::FarPtr granuleTable;

// Reserves the program's buffers, as loading the program does.
void reserveDiskLayoutBuffers();
