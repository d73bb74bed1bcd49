#pragma once
#include "platform/far_pointer.h"

// Reads `count` consecutive sectors of one track (head 0) into `buffer`,
// trying up to four times. 0, or the BIOS status of the last attempt.
int readSectors(int track, int firstSector, platform::FarPtr buffer, int drive, int count);

// 1 when `value` is even.
int isEven(int value);
