#pragma once
#include <string>
#include <vector>

#include "common/copy_settings.h"
#include "pc/dos/dos_drives.h"

namespace app {

// Lines for standard error before the run, about DOS arguments that will
// not do what they seem to: a machine setting among them (it goes to the
// program), an image file given as the source instead of a drive, a
// destination that names an existing folder without the backslash that
// makes it one, and words after the destination, which the program never
// reads. `words` are the DOS arguments as DOS splits the command tail.
std::vector<std::string> dosArgumentHints(const pc::DosDrives& drives, const std::vector<std::string>& words);

// The line for standard error after a run that copied programs as DOS text
// (the default), which changes their bytes; empty when there is nothing to say.
std::string textCopyHint(const CopySettings& settings, const CopyReport& report);

}  // namespace app
