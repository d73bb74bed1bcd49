#pragma once
#include <cstdint>

// The whole run: options, notice, specifications, the directory walk. Ends
// the process on every path.
[[noreturn]] void runCopy(int16_t argc, char** argv);

// Installed on interrupt 23h: notes that Ctrl-C was pressed.
void breakHandler();
