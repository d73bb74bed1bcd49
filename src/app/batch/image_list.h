#pragma once
#include <string>
#include <vector>

namespace pc {

// Reads a list of image paths, one a line, from the file `list` or, for
// "-", from standard input. Empty lines are skipped and a CR before the line
// feed is dropped; any other byte belongs to the path. On failure `error`
// names the list and the problem.
bool readImageList(const std::string& list, std::vector<std::string>& paths, std::string& error);

// The name of each image's folder and log: its file name without the last
// extension. A name already given, or whose log would be, gets ".2", ".3",
// ... in list order, so that no two images share a folder or a log.
std::vector<std::string> outputNames(const std::vector<std::string>& paths);

}  // namespace pc
