/*
 * Recognises JVC sector dumps, scoring 1 or 0, and loads them into a disk or sets `error`.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pc/images/model/image_bytes.h"
#include "pc/images/model/loaded_image.h"

namespace pc {

int probeJvc(std::span<const uint8_t> image);
std::optional<LoadedImage> loadJvc(const ImageBytes& image, std::string& error);

}  // namespace pc
