/*
 * Turns a text page into one string of escape sequences for a terminal, cut to the smaller of the
 * two sizes. The cells are walked row by row, and a new rendition is written only where the
 * attribute byte changes. The page's mode picks the colour or the monochrome rules, and blink is
 * added to either. Nothing is kept between calls, so each string repaints the whole visible part.
 */
#include "terminal_drawing.h"

#include <algorithm>
#include <array>

#include "cp437.h"

namespace pc {

namespace {

constexpr uint8_t monochromeMode = 7;
// PC colour order (blue first) to ANSI order (red first).
constexpr std::array<int, 8> ansiColour{0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t blinkBit = 0x80;

std::string colourRendition(uint8_t attribute)
{
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    // The leading 0 resets the cell before, so its blink does not carry over. Attribute 1Eh has
    // foreground 14 and background 1, giving 90 + 3 and 40 + 4: "0;93;44".
    const int ansiForeground = (foreground < 8 ? 30 : 90) + ansiColour[static_cast<size_t>(foreground & 7)];
    return "0;" + std::to_string(ansiForeground) + ";" +
        std::to_string(40 + ansiColour[static_cast<size_t>(background)]);
}

// The monochrome adapter knows only these looks.
std::string monochromeRendition(uint8_t attribute)
{
    // The mask drops the bright and blink bits, so 08h is as blank as 00h.
    const int looks = attribute & 0x77;
    if (looks == 0x00) return "0;30;40";
    if (looks == 0x70) return "0;30;47";
    std::string sgr = (attribute & 0x08) != 0 ? "0;97;40" : "0;37;40";
    if ((attribute & 0x07) == 0x01) sgr += ";4";
    return sgr;
}

std::string cursorAt(int row, int column)
{
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

std::string rendition(uint8_t attribute, bool monochrome)
{
    std::string sgr = monochrome ? monochromeRendition(attribute) : colourRendition(attribute);
    if ((attribute & blinkBit) != 0) sgr += ";5";
    return sgr;
}

std::string drawnPage(const TextPage& page, TerminalSize size, bool colours)
{
    const int rows = std::min(page.rows, size.rows);
    const int columns = std::min(page.columns, size.columns);
    std::string out = "\x1b[?25l\x1b[0m";
    // No attribute is -1, so the first cell writes its rendition.
    int drawnAttribute = -1;
    for (int row = 0; row < rows; ++row) {
        out += cursorAt(row, 0);
        for (int column = 0; column < columns; ++column) {
            const uint16_t cell = page.cell(column, row);
            const int attribute = cell >> 8;
            if (colours && attribute != drawnAttribute) {
                out += "\x1b[" + rendition(static_cast<uint8_t>(attribute), page.mode == monochromeMode) + "m";
                drawnAttribute = attribute;
            }
            out += cp437Glyph(static_cast<uint8_t>(cell));
        }
    }
    out += "\x1b[0m";
    const bool cursorShown = page.cursorVisible && page.cursorRow < rows && page.cursorColumn < columns;
    if (cursorShown) out += cursorAt(page.cursorRow, page.cursorColumn) + "\x1b[?25h";
    return out;
}

}  // namespace pc
