#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/images/model/floppy_disk.h"

namespace pc {

// Where an image's size fits more than one geometry, the one whose track 17
// holds what Disk BASIC writes there is the disk's.
constexpr size_t rsdosDirectorySectors = 10;  // sector 2, the granule table, and the directory in 3 to 11
constexpr size_t rsdosSectorBytes = 256;
constexpr size_t rsdosSectorsPerTrack = 18;
constexpr size_t rsdosDirectoryTrack = 17;
constexpr size_t rsdosDirectoryFirstSector = 2;  // the granule table
constexpr size_t rsdosFirstEntrySector = 3;
constexpr size_t rsdosLastEntrySector = 11;

// The granules Disk BASIC counts on a disk of `cylinders` tracks: 2 x
// (tracks - 1) on 40 and 80 tracks, 68 on any other.
int rsdosGranules(int cylinders);

// Granule g lies on track g / 2, one further from granule 34 on (track 17
// holds none), in sectors 1 to 9 or 10 to 18.
int rsdosGranuleTrack(int granule);
int rsdosGranuleFirstSector(int granule);

// How much `sectors` (sectors 2 to 11 of a track 17) look like a granule
// table for `granules` granules and a directory that fits it: a point for
// each granule value and entry field a sound disk could hold, one off for
// each it could not. An erased track scores 0, a table and directory
// written by Disk BASIC more than 0 even with a stray byte or a damaged
// entry, noise and zeros less.
int directoryEvidence(std::span<const uint8_t> sectors, int granules);

// True when the evidence is for a directory.
bool holdsRsdosDirectory(std::span<const uint8_t> sectors, int granules);

// The same for side 0 of a loaded disk, its sectors of track 17 as a drive
// reads them (one that reads badly is no directory), for the granules Disk
// BASIC counts on its tracks.
bool diskHoldsRsdosDirectory(const FloppyDisk& disk);

}  // namespace pc
