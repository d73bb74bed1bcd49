#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pc/images/model/image_bytes.h"
#include "pc/images/model/loaded_image.h"

namespace pc {

int probeDmk(std::span<const uint8_t> image);
// Sectors recorded a byte at a time view the image's bytes (shared first).
std::optional<LoadedImage> loadDmk(const ImageBytes& image, std::string& error);

}  // namespace pc
