#include "dir_entry.h"

#include "granule_chain.h"
#include "names/trimmed_length.h"

namespace {

// Copies a name field up to its first 00h byte, then cuts it to its trimmed length.
void copyField(const uint8_t* field, int width, char* text)
{
    int n = 0;
    while (n < width && field[n] != 0x00) {
        text[n] = static_cast<char>(field[n]);
        ++n;
    }
    text[n] = '\0';
    text[trimmedLength(text)] = '\0';
}

}  // namespace

int32_t fileSizeOf(int16_t granuleTally, uint16_t lastSectorBytes)
{
    const int32_t size = (int32_t{granuleTally} - 10) * 256 + static_cast<int16_t>(lastSectorBytes);
    // An empty file is written as one granule of no sectors, which the rule
    // alone would make -256 bytes long.
    return size < 0 ? 0 : size;
}

void decodeDirEntry(const uint8_t* entry, DecodedEntry& decoded)
{
    copyField(entry + entryName, entryNameBytes, decoded.name);
    copyField(entry + entryExtension, entryExtensionBytes, decoded.extension);
    decoded.fileType = entry[entryFileType];
    decoded.asciiFlag = entry[entryAsciiFlag];
    decoded.granuleTally = buildGranuleChain(entry[entryFirstGranule], decoded.chain);
    decoded.lastSectorBytes =
        static_cast<uint16_t>(entry[entryLastSectorBytes] * 256 + entry[entryLastSectorBytes + 1]);
    decoded.fileSize = fileSizeOf(decoded.granuleTally, decoded.lastSectorBytes);
}
