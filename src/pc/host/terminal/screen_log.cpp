#include "screen_log.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "cp437.h"
#include "host_terminal.h"

namespace pc {

ScreenLog::ScreenLog(const std::string& path)
    : path_(path), file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
{
    if (file_.get() < 0) throw std::runtime_error("cannot create the screen log " + path + ": " + std::strerror(errno));
}

// A record goes to the file whole, at once, so the log is whole up to the
// last page shown however the run ends.
void ScreenLog::record(const TextPage& page)
{
    if (failed_) return;
    ++records_;
    std::string text = "screen " + std::to_string(records_) + ": mode " + std::to_string(int{page.mode}) + ", " +
        std::to_string(page.columns) + " x " + std::to_string(page.rows) + ", cursor " +
        std::to_string(page.cursorColumn) + "," + std::to_string(page.cursorRow) +
        (page.cursorVisible ? " shown" : " hidden") + "\ntext:\n";
    for (int row = 0; row < page.rows; ++row) {
        for (int column = 0; column < page.columns; ++column) {
            text += cp437Glyph(static_cast<uint8_t>(page.cell(column, row)));
        }
        text += '\n';
    }
    text += "attributes:\n";
    for (int row = 0; row < page.rows; ++row) {
        for (int column = 0; column < page.columns; ++column) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", page.cell(column, row) >> 8);
            text += hex;
        }
        text += '\n';
    }
    // A full disk should not end the copy; the log just stops, and says so.
    if (writeToHost(file_.get(), text) != 0) {
        failed_ = true;
        std::fprintf(stderr, "trovalix: cannot write the screen log %s; it stops here\n", path_.c_str());
    }
}

}  // namespace pc
