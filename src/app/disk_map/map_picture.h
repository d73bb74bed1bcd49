#pragma once
#include <string>

#include "pc/images/model/floppy_disk.h"

namespace app {

// The picture of `disk` as an SVG document: one cell per sector position
// (track by sector, each side a grid of its own) coloured by what a read of
// it gives, each granule of side 0 labelled with the file that owns it,
// track 17 marked, a legend, and the damaged files listed beside it. Every
// cell carries data-track, data-side, data-sector, data-status (good, crc,
// missing, deleted) and data-file (the owning file's name or empty), and
// data-revolution when the capture says which revolution gave the data.
std::string mapPicture(const pc::FloppyDisk& disk, const std::string& title);

}  // namespace app
