#pragma once
#include <string>
#include <vector>

#include "pc/dos/dos_drives.h"

namespace app {

// Lines for standard error before the run, about DOS arguments that will
// not do what they seem to: a machine setting among them (it goes to the
// program), and a destination that names an existing folder without the
// backslash that makes it one. `words` are the DOS arguments as DOS splits
// the command tail.
std::vector<std::string> dosArgumentHints(const pc::DosDrives& drives, const std::vector<std::string>& words);

}  // namespace app
