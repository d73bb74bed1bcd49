#pragma once
#include "common/copy_settings.h"
#include "pc/machine.h"

namespace app {

// The program as a machine runs it: loaded afresh, then run with the
// front's file settings; `report`, when given, gets what the run tells the
// front.
pc::ProgramEntry programEntry(const CopySettings& settings, CopyReport* report = nullptr);

}  // namespace app
