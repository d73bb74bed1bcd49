#pragma once
#include <optional>
#include <string>

#include "pc/images/model/floppy_disk.h"

namespace app {

// The map a run is to leave of the disk in drive A: (--map=FILE.svg): the
// disk as loaded, kept before the machine takes it.
struct DiskMapRequest {
    std::string path;  // empty: no map
    std::string imageName;
    std::optional<pc::FloppyDisk> disk;
};

// Draws the map after the run and writes it. A map that cannot be written
// is one line on standard error and fails a run that went well otherwise.
int withDiskMap(int status, const DiskMapRequest& request);

}  // namespace app
