/*
 * Declares a probe that rates an image's bytes and a loader that builds its disk.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "floppy_disk.h"

namespace pc {

int probeJvc(std::span<const uint8_t> image);
std::optional<FloppyDisk> loadJvc(std::span<const uint8_t> image, std::string& error);

}  // namespace pc
