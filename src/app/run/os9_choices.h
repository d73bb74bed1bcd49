#pragma once
#include "app/settings/settings.h"
#include "os9/os9_run.h"

namespace app {

// What the settings ask of a run that meets an OS-9 disk.
os9::RunChoices os9ChoicesOf(const Settings& settings);

// A run whose source drive holds an OS-9 disk (or is forced to): the
// host-side reader copies or lists it, its lines on standard output and
// error. Empty when the program is to run.
std::optional<int> os9Status(const Settings& settings);

}  // namespace app
