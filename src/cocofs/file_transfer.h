#pragma once
#include <cstdint>

#include "common/copy_settings.h"
#include "filekinds/file_kind.h"

// The CoCo file to copy: its sound GranuleChain (entryIsDamaged gives 0),
// its size and bytes in the last sector, and where it is read from.
struct TransferSource {
    const uint8_t* chain;
    int32_t fileSize;
    uint16_t lastSectorBytes;
    int drive;
    char driveLetter;      // for the prompts
    const char* cocoName;  // for the messages
};

// The DOS file it becomes, and as what.
struct TransferTarget {
    const char* targetName;
    char driveLetter;  // for the prompts
    FileKind kind;
    HostLineEnd lineEnd;  // of the text lines that any kind but dosText writes
};

// Copies one CoCo file into its DOS file: every granule is read into one
// memory block first, then the bytes are written through a text-mode stream
// (LF as CR LF) with one 1Ah at the end, or, for any kind but dosText,
// handed to that kind's writer. With `promptForDisks` the user is asked for
// each disk before it is used. 0 when the file was written whole; otherwise
// its message has been printed (a break prints none).
int copyCocoFile(const TransferSource& source, const TransferTarget& target, int promptForDisks);

// Reserves the transfer's granuleBuffer, as loading the program does.
void reserveTransferBuffers();
