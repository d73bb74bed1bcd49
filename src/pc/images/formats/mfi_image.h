/*
 * Recognises MFI flux images by their signature and decodes their whole tracks into a disk.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pc/images/model/loaded_image.h"

namespace pc {

int probeMfi(std::span<const uint8_t> image);
std::optional<LoadedImage> loadMfi(std::span<const uint8_t> image, std::string& error);

}  // namespace pc
