/*
 * Shows a framed notice in the middle of the screen until Enter is pressed, then restores what was
 * there. showNotice picks the text by screen width, scanBlock measures it, and windowFits decides
 * whether anything is drawn at all. Colours reach the drawing calls only through screenState, so
 * the foreground is set before each piece of text. The covered cells go to one static buffer, so
 * only one notice can be open at a time.
 */
#include "opening_notice.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "framed_window.h"
#include "names/trimmed_length.h"
#include "screen_state.h"
#include "window_text.h"

namespace {

constexpr int16_t wideScreenColumns = 75;
constexpr int16_t monochromeMode = 7;
constexpr int16_t brightWhite = 15;
constexpr int16_t lastParagraphColour = 6;
// Enough for a window filling an 80 by 50 screen, 4000 cells.
constexpr int saveAreaCells = 4096;
// The prompt and the two corners of the bottom border.
constexpr int16_t promptWindowWidth = 33;
// The same values as noticeColours below; resetNoticeColours copies them back, so the two lists
// must agree.
constexpr int16_t initialColours[noticeColourCount] = {10, 4, 2, 9, 15, 3, 13};

uint16_t saveArea[saveAreaCells];

struct BlockScan {
    int16_t lines = 0;
    int16_t widest = 0;
    int16_t blanks = 0;
};

bool isBlankLine(const char* line) { return trimmedLength(line) == 0; }

BlockScan scanBlock(TextBlock block)
{
    BlockScan scan;
    // Only the end marker stops the scan, so a block must have one; the marker itself is not
    // counted.
    for (int16_t i = 0; !isEndOfBlock(block[i]); ++i) {
        ++scan.lines;
        scan.widest = std::max(scan.widest, static_cast<int16_t>(std::strlen(block[i])));
        if (isBlankLine(block[i])) ++scan.blanks;
    }
    return scan;
}

// The window must lie on the screen, hold its prompt and fit the save area;
// on a screen too small for it the notice is left out.
bool windowFits(int16_t left, int16_t top, int16_t right, int16_t bottom, const BlockScan& scan)
{
    const int16_t width = static_cast<int16_t>(right - left + 1);
    const int16_t height = static_cast<int16_t>(bottom - top + 1);
    // A text two columns narrower than the screen gives left 0 and right equal to the column
    // count, which is off the screen, so it is refused.
    return scan.lines > 0 && left >= 0 && top >= 0 && right < screenState.columns && bottom < screenState.rows &&
        width >= promptWindowWidth && width * height <= saveAreaCells;
}

// A monochrome screen shows only normal and bright: every colour but black
// and bright white becomes normal.
void useMonochromeColours(int16_t* colours, int16_t blanks)
{
    // With six blank lines the default colours become 7, 7, 7, 7, 15, 7, 7. The second bound keeps
    // a text with more blanks inside the array.
    for (int16_t i = 0; i <= blanks && i < noticeColourCount; ++i) {
        if (colours[i] != 0 && colours[i] != brightWhite) colours[i] = 7;
    }
}

}  // namespace

int16_t noticeColours[noticeColourCount] = {10, 4, 2, 9, 15, 3, 13};

void resetNoticeColours() { std::copy(std::begin(initialColours), std::end(initialColours), noticeColours); }

void showNotice(const char* title, TextBlock narrow, TextBlock wide, int16_t* colours)
{
    initScreen();
    selectPage(screenState.page);
    const TextBlock block = screenState.columns >= wideScreenColumns ? wide : narrow;
    const BlockScan scan = scanBlock(block);
    // On 80 by 25, a text of 18 lines, the widest 53, gives left 12, right 68, top 2 and bottom
    // 23.
    const int16_t left = static_cast<int16_t>((screenState.columns - scan.widest - 2) / 2);
    const int16_t right = static_cast<int16_t>(screenState.columns - left);
    const int16_t top = static_cast<int16_t>((screenState.rows - scan.lines - 2) / 2);
    const int16_t bottom = static_cast<int16_t>(screenState.rows - top);
    // Leaves before the colours are changed or a cell is touched.
    if (!windowFits(left, top, right, bottom, scan)) return;
    if (screenState.mode == monochromeMode) useMonochromeColours(colours, scan.blanks);
    screenState.foreground = colours[0];
    screenState.background = 0;

    int16_t rememberedColumn = 0;
    int16_t rememberedRow = 0;
    openWindow(left, top, right, bottom, title, saveArea, &rememberedColumn, &rememberedRow);
    int16_t k = 1;
    for (int16_t i = 0; i < scan.lines; ++i) {
        screenState.foreground = colours[k];
        // Two rows below the top border, which leaves one empty row under it.
        centreText(block[i], static_cast<int16_t>(top + 2 + i), left, right);
        // The colour changes after a blank line and wraps from 6 to 1, never to 0, the window's
        // own colour.
        if (isBlankLine(block[i]) && ++k > lastParagraphColour) k = 1;
    }
    screenState.foreground = colours[0];
    frameWaitForEnter(bottom, left, right);
    closeWindow(left, top, right, bottom, saveArea, rememberedColumn, rememberedRow);
}
