#pragma once
#include <string>

namespace app {

// Whether a file can be put at `path`: its folder exists, and nothing is
// there but a plain file. On failure `error` names the file and says why.
bool checkMapTarget(const std::string& path, std::string& error);

// Writes `content` to `path` under a temporary name in its folder and
// renames it into place, so that the file is whole or absent and nothing is
// ever written through a link or into a device at the name.
bool writeMapFile(const std::string& path, const std::string& content, std::string& error);

}  // namespace app
