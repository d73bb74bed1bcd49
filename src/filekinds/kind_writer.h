#pragma once
#include <cstdint>
#include <span>

#include "common/copy_settings.h"
#include "file_kind.h"

// Creates the DOS file `targetName` and writes `data`, the CoCo file's
// bytes, as `kind` (not dosText) has them, through a binary stream: no
// byte is added, and text lines end in `lineEnd`. 0 when the file was written whole; otherwise its message
// has been printed (a break prints none). A damaged program keeps what
// could be listed (all its bytes when it has no header at all), and its
// message names `cocoName`.
int writeFileKind(FileKind kind, std::span<const uint8_t> data, const char* targetName, const char* cocoName,
                  HostLineEnd lineEnd);
