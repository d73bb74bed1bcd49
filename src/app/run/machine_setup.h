#pragma once
#include <string>
#include <vector>

#include "app/settings/settings.h"

namespace app {

// Opens on the host what the parsed settings name for a single run: loads
// and checks the images (once the drive's volume and offset are known), opens
// the mounted folders (C: is the working folder unless mounted), makes the
// screen log and sets the current directory, all into `settings.machine`.
// For a batch, C: and the current directory are left to each image.
// `notes` gets one line for each guess a loader made. On failure `error`
// names the setting or file and the problem.
bool setUpMachine(Settings& settings, std::vector<std::string>& notes, std::string& error);

// What every run does before its program starts: the DOS arguments joined
// into `tail`, setUpMachine, and its notes on standard error.
bool prepareRun(Settings& settings, std::string& tail, std::string& error);

}  // namespace app
