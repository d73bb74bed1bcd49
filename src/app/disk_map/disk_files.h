#pragma once
#include <string>
#include <vector>

#include "pc/images/formats/rsdos_directory_check.h"
#include "pc/images/model/floppy_disk.h"

namespace app {

// The image layer's RS-DOS geometry, in the ints the map counts in.
constexpr int mapSectorsPerTrack = static_cast<int>(pc::rsdosSectorsPerTrack);
constexpr int directoryTrack = static_cast<int>(pc::rsdosDirectoryTrack);
constexpr int granuleTableSector = static_cast<int>(pc::rsdosDirectoryFirstSector);
constexpr int firstDirectorySector = static_cast<int>(pc::rsdosFirstEntrySector);
constexpr int lastDirectorySector = static_cast<int>(pc::rsdosLastEntrySector);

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

DiskFiles readDiskFiles(const pc::FloppyDisk& disk);

}  // namespace app
