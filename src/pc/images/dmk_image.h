/*
 * Scores how well an image fits the DMK layout and loads it as a disk.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "floppy_disk.h"

namespace pc {

int probeDmk(std::span<const uint8_t> image);
std::optional<FloppyDisk> loadDmk(std::span<const uint8_t> image, std::string& error);

}  // namespace pc
