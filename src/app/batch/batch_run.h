#pragma once
#include <string>

#include "app/settings/settings.h"
#include "pc/machine.h"

namespace app {

// Runs the program once for every image of `settings.batch`'s list, each on a
// machine of its own as a single run with that image in drive A: would, in
// worker processes that each take the next image of the list until none is
// left. Writes the result lines and gives the highest status, or 130 after
// Ctrl-C, which lets the images in progress end as a single run does on
// Ctrl-C and starts no more. An error before any image runs is one line on
// standard error and status 3.
int runBatch(app::Settings settings, const std::string& commandTail);

}  // namespace app
