#pragma once
#include <string>

#include "pc/host/files/unique_fd.h"
#include "text_page.h"

namespace pc {

// A text file of every page the presenter shows, for tests and bug reports.
// Each record is a header line, "text:" and one line of glyphs (UTF-8) per
// row, then "attributes:" and one line per row of two hex digits a cell:
//
//   screen 1: mode 3, 80 x 25, cursor 12,23 hidden
class ScreenLog {
public:
    // Creates or empties the file; throws std::runtime_error naming it when it cannot.
    explicit ScreenLog(const std::string& path);

    void record(const TextPage& page);

private:
    std::string path_;
    UniqueFd file_;
    int records_ = 0;
    bool failed_ = false;
};

}  // namespace pc
