#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pc/images/model/image_bytes.h"
#include "pc/images/model/loaded_image.h"

namespace pc {

// The tracks of each side and the sides of a disk.
struct DiskShape {
    unsigned tracks = 0;
    unsigned sides = 1;
};

// Loads a sector dump with no header: 18 sectors of 256 bytes a track, sides
// alternating per cylinder, in the shape `forced` gives or else the one its
// size and track 17 give (headerless_geometry.h). A dump up to one track
// short of its shape, as a copy cut off before the end gives, is read with
// the sectors it lacks not found, as a drive reports a sector it cannot
// find; up to one track more is ignored. The note says so. A size further
// from any drive's, or from `forced`, is the error.
std::optional<LoadedImage> loadHeaderlessDump(const ImageBytes& data, const std::optional<DiskShape>& forced,
                                              std::string& error);

}  // namespace pc
