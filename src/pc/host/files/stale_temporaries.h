#pragma once

namespace pc {

// Removes from the folder `folderFd` the temporary files (.trovalix-PID-N.tmp)
// that a run ended by SIGKILL or a power cut left: only those whose process
// no longer exists on this host, never one of a live run. Each folder is
// looked at once per process.
void removeStaleTemporaries(int folderFd);

}  // namespace pc
