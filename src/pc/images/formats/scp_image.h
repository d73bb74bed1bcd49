#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "image_source.h"
#include "pc/images/model/loaded_image.h"

namespace pc {

int probeScp(std::span<const uint8_t> image);
std::optional<LoadedImage> loadScp(std::span<const uint8_t> image, std::string& error);
// The same, each track's revolutions read from `image` only as its reading
// wants them. A failed read gives nothing, the source saying why.
std::optional<LoadedImage> loadScp(ImageSource& image, std::string& error);

}  // namespace pc
