#include "screen_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "cp437.h"

namespace pc {

ScreenLog::ScreenLog(const std::string& path) : path_(path), file_(path, std::ios::binary | std::ios::trunc)
{
    if (!file_) throw std::runtime_error("cannot create the screen log " + path + ": " + std::strerror(errno));
}

void ScreenLog::record(const TextPage& page)
{
    if (failed_) return;
    ++records_;
    file_ << "screen " << records_ << ": mode " << int{page.mode} << ", " << page.columns << " x " << page.rows
          << ", cursor " << page.cursorColumn << ',' << page.cursorRow << (page.cursorVisible ? " shown" : " hidden")
          << "\ntext:\n";
    for (int row = 0; row < page.rows; ++row) {
        for (int column = 0; column < page.columns; ++column) {
            file_ << cp437Glyph(static_cast<uint8_t>(page.cell(column, row)));
        }
        file_ << '\n';
    }
    file_ << "attributes:\n";
    for (int row = 0; row < page.rows; ++row) {
        for (int column = 0; column < page.columns; ++column) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", page.cell(column, row) >> 8);
            file_ << hex;
        }
        file_ << '\n';
    }
    file_.flush();
    // A full disk should not end the copy; the log just stops, and says so.
    if (!file_) {
        failed_ = true;
        std::fprintf(stderr, "trovalix: cannot write the screen log %s; it stops here\n", path_.c_str());
    }
}

}  // namespace pc
