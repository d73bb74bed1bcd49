#pragma once
#include <string>
#include <string_view>

namespace pc {

// How bytes from a disk or the command line are shown to the host: as one
// line that no terminal takes for a control sequence. Control bytes, DEL,
// and bytes that are no UTF-8 character (or are a C1 control in UTF-8) come
// out as \xNN; TAB, LF and CR as \t, \n, \r. Valid UTF-8 text passes as it is.
enum class TextUse {
    note,   // a line on standard error or in a log: a backslash is itself (DOS paths)
    field,  // a field of a result line: a backslash is \\, so the field reads back exactly
};

std::string safeText(std::string_view bytes, TextUse use = TextUse::note);

}  // namespace pc
