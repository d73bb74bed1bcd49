#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "pc/images/model/floppy_disk.h"

namespace pc {

// The OS-9 partition that starts a hard-disk image shared with HDB-DOS, as
// one side of tracks of its own sectors per track: LSN 0 gives its sectors
// (bytes 0-2) and sectors per track (11-12). Only the partition's bytes are
// read. On failure `error` says what is wrong.
std::optional<FloppyDisk> readOs9Partition(int fd, uint64_t imageBytes, std::string& error);

}  // namespace pc
