#pragma once
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "image_job.h"

namespace app {

// The record in --into of the images a batch has finished, by path, with
// each image's stamp and result, so that --resume runs only the images that
// changed or never finished. The file is always replaced whole by rename,
// so a batch ended at any point leaves the last whole record. One line an
// image: DEVICE INODE SIZE MODIFIED STATUS COPIED FAILED OUTCOME TAB PATH,
// the path escaped as in a result line.
class BatchManifest {
public:
    // Reads the record `into` holds, if any; a line that does not read back
    // is left out (its image runs again).
    explicit BatchManifest(int intoFd);

    // The result recorded for `path` when the file still has `stamp`.
    std::optional<ImageResult> recorded(const std::string& path, const ImageStamp& stamp) const;

    void record(const std::string& path, const ImageResult& result);
    // Writes the record when something changed and a second has gone since
    // the last write, or at once when `now` is set. False, with a note
    // on standard error, when it cannot be written.
    bool save(bool now);

private:
    int intoFd_;
    std::map<std::string, std::string> lines_;  // by escaped path
    bool changed_ = false;
    std::chrono::steady_clock::time_point saved_{};
};

}  // namespace app
