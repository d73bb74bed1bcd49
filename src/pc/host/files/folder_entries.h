#pragma once
#include <string>
#include <vector>

namespace pc {

// The names of the entries of the folder `folderFd`, without "." and "..",
// read through a handle of their own so the folder's position is never
// moved; none when it cannot be read.
std::vector<std::string> folderEntries(int folderFd);

}  // namespace pc
