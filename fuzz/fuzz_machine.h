#pragma once
#include <array>
#include <optional>
#include <string>

#include "common/copy_settings.h"
#include "pc/images/model/floppy_disk.h"

namespace fuzzing {

using Floppies = std::array<std::optional<pc::FloppyDisk>, 2>;

// Runs the whole program as the binary does, on a new emulated PC: `floppies`
// in A: and B:, drive C: on a scratch folder as the current drive, `keys` on
// the keyboard, the console recorded. The scratch folder is emptied after
// the run, so nothing is left behind and no run sees another's files.
// `copy` holds what --files, --line-end and --list would give.
int runProgram(Floppies floppies, const std::string& commandTail, const std::string& keys, CopySettings copy = {});

}  // namespace fuzzing
