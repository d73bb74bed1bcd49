#pragma once
#include "os9/os9_run.h"
#include "startup.h"

namespace pc {

// What the settings ask of a run that meets an OS-9 disk.
os9::RunChoices os9ChoicesOf(const Settings& settings);

}  // namespace pc
