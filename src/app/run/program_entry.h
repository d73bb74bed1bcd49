#pragma once
#include "common/copy_settings.h"
#include "pc/machine.h"

namespace app {

// The program as a machine runs it: loaded afresh, then run with the
// front's file settings.
pc::ProgramEntry programEntry(const CopySettings& settings);

}  // namespace app
