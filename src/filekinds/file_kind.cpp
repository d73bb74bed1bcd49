/*
 * Picks a file's kind: the dos and exact settings decide alone, while automatic tests the ASCII
 * flag before the type, so a type 0 file with flag FFh is text.
 */
#include "file_kind.h"

namespace {

constexpr uint8_t basicProgram = 0;
constexpr uint8_t asciiFile = 0xFF;
constexpr uint8_t binaryFile = 0x00;

}  // namespace

FileKind fileKindOf(uint8_t fileType, uint8_t asciiFlag, FilesMode files)
{
    switch (files) {
    case FilesMode::dos: return FileKind::dosText;
    case FilesMode::exact: return FileKind::exact;
    case FilesMode::automatic: break;
    }
    if (asciiFlag == asciiFile) return FileKind::asciiText;
    if (fileType == basicProgram && asciiFlag == binaryFile) return FileKind::basicListing;
    return FileKind::exact;
}
