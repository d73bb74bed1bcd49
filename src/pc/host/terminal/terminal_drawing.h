#pragma once
#include <cstdint>
#include <string>

#include "text_page.h"

namespace pc {

struct TerminalSize {
    int columns = 0;
    int rows = 0;
};

// The escape sequences that draw `page` from the top-left corner of a
// terminal of `size`, cut to it: CP437 glyphs as UTF-8, the cursor where the
// page has it (hidden when it is off or outside), and with `colours` the
// attributes as ANSI colours (mode 7 as normal, bright, underlined, reverse).
std::string drawnPage(const TextPage& page, TerminalSize size, bool colours);

// The ANSI rendition (SGR parameters) of a PC attribute.
std::string rendition(uint8_t attribute, bool monochrome);

}  // namespace pc
