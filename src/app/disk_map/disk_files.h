#pragma once
#include <string>
#include <vector>

#include "pc/images/model/floppy_disk.h"

namespace app {

constexpr int mapSectorsPerTrack = 18;
constexpr int directoryTrack = 17;
constexpr int granuleTableSector = 2;
constexpr int firstDirectorySector = 3;
constexpr int lastDirectorySector = 11;

// One granule of a file, and the sectors of it the file uses.
struct FileGranule {
    int granule = 0;
    int sectors = 9;
};

// A live directory entry and the granules its chain gives.
struct DiskFile {
    std::string name;  // NAME.EXT as stored, blanks trimmed
    std::vector<FileGranule> granules;
    bool entryDamaged = false;  // a chain or size no sound disk has; `granules` holds what could be followed
};

// What side 0 of a disk holds by its own granule table and directory, read
// straight from the model as they are, with no retries and no PC.
struct DiskFiles {
    int granules = 68;
    bool tableRead = false;
    std::vector<int> unreadDirectorySectors;
    std::vector<DiskFile> files;
};

// Granule g lies on track g / 2, one further from granule 34 on (track 17
// holds none), in sectors 1 to 9 or 10 to 18.
int granuleTrack(int granule);
int granuleFirstSector(int granule);

DiskFiles readDiskFiles(const pc::FloppyDisk& disk);

}  // namespace app
