#pragma once

namespace platform {

// Puts the runtime's own state (data segment, console buffer) back to what a
// fresh load of the program has.
void resetRuntimeState();

// Gives the whole data segment back; part of resetRuntimeState.
void resetDataSegment();

}  // namespace platform
