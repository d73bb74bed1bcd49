#pragma once
#include <cstdint>

// Copies one CoCo file into the DOS file `targetName`. 0 when the file was
// written whole; otherwise its message has been printed.
int copyCocoFile(const uint8_t* chain, int32_t fileSize, uint16_t lastSectorBytes, int drive,
                 const char* cocoName, const char* targetName, int promptForDisks, char cocoDriveLetter,
                 char dosDriveLetter);
