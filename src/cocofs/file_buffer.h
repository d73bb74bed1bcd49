#pragma once
#include <cstdint>

#include "platform/far_pointer.h"

// A DOS memory block of at least `bytes` bytes, zero-filled, addressed from
// its first byte as one run even past 64 KiB; null when DOS has no room.
platform::FarPtr allocateBuffer(uint32_t bytes);

// Gives a block from allocateBuffer back to DOS.
void releaseBuffer(platform::FarPtr buffer);
