#pragma once
#include <optional>
#include <string>

#include "pc/images/model/floppy_disk.h"

namespace pc {

// The RS-DOS disk `volume` of a floppy image as a drive sees it: volume 0 is
// the disk as it is (the program reads side 0), volume 1 the back side of a
// double-sided disk, seen as one single-sided disk whose sector IDs give
// head 0. On failure `error` says why there is no such volume.
std::optional<FloppyDisk> floppyVolume(FloppyDisk disk, int volume, std::string& error);

}  // namespace pc
