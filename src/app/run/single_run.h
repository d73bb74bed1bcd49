#pragma once
#include <string>

#include "app/settings/settings.h"

namespace app {

constexpr int statusStartupError = 3;

// Writes a start-up error to standard error and gives its status.
int startupError(const std::string& message);

// One run from parsed settings: opens what they name, builds the machine
// with the host terminal as screen and keyboard, and runs the program on
// the DOS arguments. Gives the exit status.
int runSingle(Settings settings);

}  // namespace app
