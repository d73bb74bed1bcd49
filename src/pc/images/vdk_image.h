/*
 * Declares the probe and the loader for VDK images, the loader yielding an optional FloppyDisk.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "floppy_disk.h"

namespace pc {

int probeVdk(std::span<const uint8_t> image);
std::optional<FloppyDisk> loadVdk(std::span<const uint8_t> image, std::string& error);

}  // namespace pc
