#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "pc/host/files/host_folder.h"
#include "pc/images/formats/headerless_dump.h"
#include "pc/images/model/floppy_disk.h"

namespace pc {

// Which RS-DOS disk of an image a drive holds: on a double-sided floppy
// image volume 1 is the back side; on an HDB-DOS image volume N is drive N,
// its drives found from the size and content or starting at a sector given
// by hand; or the OS-9 partition that starts the image. A sector dump
// without a header is read in the shape `geometry` gives, when given,
// instead of the one its size and track 17 suggest.
struct DriveChoice {
    int volume = 0;
    std::optional<uint64_t> hdbOffsetSectors;
    std::optional<DiskShape> geometry;
    bool os9Partition = false;  // the OS-9 partition at the start of the image, not an RS-DOS disk
};

// The image path that names standard input.
constexpr const char* standardInputImage = "-";

// Loads the disk a drive sees from the image file `path` (or standard
// input, for standardInputImage), opened once: an
// HDB-DOS drive read alone, or a floppy image of any known format. `note`
// gets one line when the size fitted two geometries and the one taken is a
// guess; `identity` is the file that was read, which no DOS file may write
// over. On failure `error` names the file and the first thing found wrong.
std::optional<FloppyDisk> loadDriveImage(const std::string& path, const DriveChoice& choice, std::string& note,
                                         FileIdentity& identity, std::string& error);

}  // namespace pc
