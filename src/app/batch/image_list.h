#pragma once
#include <string>
#include <vector>

namespace app {

// Reads a list of image paths, one a line, from the file `list` or, for
// "-", from standard input, a line at a time. Empty lines are skipped and a
// CR before the line feed is dropped; any other byte belongs to the path.
// A line longer than a host path can be ends the list with an error. On
// failure `error` names the list and the problem.
bool readImageList(const std::string& list, std::vector<std::string>& paths, std::string& error);

// Where an image's folder and log go below --into, from its path alone, so
// that every list gives an image the same ones: a relative path keeps its
// folders and loses its last extension (archive/games/adv.dsk gives
// archive/games/adv and archive/games/adv.log); an absolute path, or one
// that climbs with "..", gives its file name without the extension, a dash
// and eight hex digits of a hash of the path as given (adv-1a2b3c4d).
std::string outputName(const std::string& path);

// The output name of each image; empty, with the reason in `refusals`,
// for an image whose folder or log would be those of an image before it in
// the list, or would lie inside another image's folder.
struct OutputNames {
    std::vector<std::string> names;
    std::vector<std::string> refusals;
};
OutputNames outputNames(const std::vector<std::string>& paths);

// The name in --into that the batch keeps for itself.
extern const char* const manifestName;

}  // namespace app
