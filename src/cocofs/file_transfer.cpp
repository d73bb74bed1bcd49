#include "file_transfer.h"

// Stand-in until the file transfer is built: nothing is copied.
int copyCocoFile(const uint8_t*, int32_t, uint16_t, int, const char*, const char*, int, char, char) { return 0; }
