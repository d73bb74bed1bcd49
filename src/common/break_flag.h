#pragma once
#include <cstdint>

// 1 once Ctrl-C has been seen: set by the break handler, never cleared.
extern int16_t breakSeen;
