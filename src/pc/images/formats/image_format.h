#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "image_source.h"
#include "pc/images/model/image_bytes.h"
#include "pc/images/model/loaded_image.h"

namespace pc {

// A floppy image format: how to recognise it and how to load it. A new format
// is one more row in the table of image_formats.cpp.
struct ImageFormat {
    std::string_view name;
    std::string_view description;
    // How sure the format is that the bytes are its own: 0 not at all, 1 the
    // size fits, 2 a signature matches. The file extension breaks ties.
    int (*probe)(std::span<const uint8_t> image);
    std::string_view extensions;  // blank-separated, lower case, with the dot
    // Gives the disk, or says in `error` the first thing found wrong.
    std::optional<LoadedImage> (*load)(const ImageBytes& image, std::string& error);
};

std::span<const ImageFormat> imageFormats();

// A file name's extension from its last dot, in lower case; empty where the
// name has no dot.
std::string lowerExtension(std::string_view fileName);

// Picks the format for an image: the content decides, the extension breaks
// ties and names the format of a file whose content fits none.
const ImageFormat* detectImageFormat(std::span<const uint8_t> image, std::string_view fileName);

// Loads the bytes of an image file called `name`, as loadImageFile does.
std::optional<LoadedImage> loadImage(const ImageBytes& image, const std::string& name, std::string& error);

// Whether an image whose first bytes are `start` loads from an ImageSource,
// read where its loader asks instead of whole: an SCP capture.
bool loadsOnDemand(std::span<const uint8_t> start);
// Loads such an image, as loadImage does.
std::optional<LoadedImage> loadImage(ImageSource& source, const std::string& name, std::string& error);

}  // namespace pc
