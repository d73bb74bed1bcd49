#pragma once
#include <cstdint>

#include "filekinds/file_kind.h"

// Copies one CoCo file into the DOS file `targetName`: every granule is
// read into one memory block first, then the bytes are written through a
// text-mode stream (LF as CR LF) with one 1Ah at the end, or, for any kind
// but dosText, handed to that kind's writer. The entry must be sound
// (entryIsDamaged gives 0). 0 when the file was written whole; otherwise
// its message has been printed (a break prints none).
int copyCocoFile(const uint8_t* chain, int32_t fileSize, uint16_t lastSectorBytes, int drive, const char* cocoName,
                 const char* targetName, int promptForDisks, char cocoDriveLetter, char dosDriveLetter, FileKind kind);

// Reserves the transfer's granuleBuffer, as loading the program does.
void reserveTransferBuffers();
