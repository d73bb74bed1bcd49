#pragma once
#include <cstdint>

#include "platform/far_pointer.h"

// The CoCo disk as the program reads it.
constexpr int sectorBytes = 256;
constexpr int sectorsPerGranule = 9;
constexpr int granuleBytes = sectorsPerGranule * sectorBytes;
constexpr int granuleCount = 68;   // on a disk of 35 tracks
constexpr int mostGranules = 158;  // on a disk of 80 tracks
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

// GranuleChain: up to one number for each granule of the disk, the terminal
// value, a 0 byte.
constexpr int granuleChainSize = mostGranules + 2;

// The GranuleTable: track 17, sector 2, read once per run.
extern platform::FarPtr granuleTable;
static_assert(mostGranules <= sectorBytes, "the granule table is one sector");

// The granules of the disk being read: 68, or 2 x (tracks - 1) on a disk of
// 40 or 80 tracks, numbered from 0.
extern int16_t diskGranules;

// Takes the disk's granules from its tracks (0 when unknown), once per run.
void useDiskTracks(int tracks);

// Reserves the program's buffers, as loading the program does.
void reserveDiskLayoutBuffers();
