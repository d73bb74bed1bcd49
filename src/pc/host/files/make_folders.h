#pragma once
#include <string>

namespace pc {

// Makes the folder `path` with every folder above it that is missing: 0
// when it is a folder now, else the host's error (ENOTDIR when something
// that is no folder has a name on the way).
int makeFolders(const std::string& path);

}  // namespace pc
