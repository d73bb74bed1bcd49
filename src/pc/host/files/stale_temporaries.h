#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Removes from the folder `folderFd` the temporary files (.trovalix-PID-N.tmp)
// that a run ended by SIGKILL or a power cut left: only those whose process
// no longer exists on this host, never one of a live run. Each folder is
// looked at once per process.
void removeStaleTemporaries(int folderFd);

// The same, from names the caller has just read from the folder (all of
// them, or at least every one that `isTemporaryName`), so it is not read again.
void removeStaleTemporaries(int folderFd, const std::vector<std::string>& entries);

// `name` has the form of a temporary file's name, of whatever run.
bool isTemporaryName(std::string_view name);

}  // namespace pc
