#pragma once
#include <cstdint>

#include "common/copy_settings.h"

// How one file reaches DOS. dosText is the transfer's own text copy (LF as
// CR LF, one 1Ah added); the others are written by writeFileKind.
enum class FileKind { dosText, exact, asciiText, basicListing };

// The kind for a file of this DirEntry type and ASCII flag under the
// --files setting `files`: with auto, ASCII files (flag FFh) become host
// text, tokenized programs (type 0, flag 00h) listings, everything else exact.
FileKind fileKindOf(uint8_t fileType, uint8_t asciiFlag, FilesMode files);
