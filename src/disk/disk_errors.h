#pragma once

// Prints the message for a BIOS disk status. 0 for status 0, else 1.
int reportDiskError(int status);
