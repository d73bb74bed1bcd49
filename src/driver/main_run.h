#pragma once
#include <cstdint>

#include "common/copy_settings.h"

// The whole run: options, notice, specifications, the directory walk, each
// file made as `settings` asks; `report` gets what the front may tell the
// user afterwards. Ends the process on every path.
[[noreturn]] void runCopy(int16_t argc, char** argv, const CopySettings& settings, CopyReport& report);

// Installed on interrupt 23h: notes that Ctrl-C was pressed.
void breakHandler();
