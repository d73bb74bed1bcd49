#include "screen_presenter.h"

namespace pc {

ScreenPresenter::ScreenPresenter(const PageSource& video, Display* display, bool colours, ScreenLog* log)
    : video_(video), display_(display), colours_(colours), log_(log),
      initial_(watched() ? video.displayedPage() : TextPage{}), presented_(initial_)
{
}

ScreenPresenter::~ScreenPresenter() { finish(); }

void ScreenPresenter::sync()
{
    // Unwatched, the page is never read: that would cost a whole page of
    // cells at every console write.
    if (!watched()) return;
    TextPage page = video_.displayedPage();
    if (page == presented_) return;
    if (log_ != nullptr) log_->record(page);
    if (display_ != nullptr) {
        if (page.sameCells(initial_)) {
            finish();
        } else {
            draw(page);
        }
    }
    presented_ = std::move(page);
}

void ScreenPresenter::finish()
{
    if (!alternate_) return;
    display_->leaveAlternateScreen();
    alternate_ = false;
    // The row on the alternate screen went with it.
    if (clippingNoteOwed_) display_->note(clippingNote_);
    clippingNoteOwed_ = false;
}

void ScreenPresenter::draw(const TextPage& page)
{
    TerminalSize size = display_->size();
    if (size.columns <= 0 || size.rows <= 0) size = TerminalSize{page.columns, page.rows};
    noteClipping(page, size);
    if (!alternate_) {
        display_->enterAlternateScreen();
        alternate_ = true;
    }
    if (clippingNote_.empty() || size.rows < 2) {
        display_->draw(drawnPage(page, size, colours_));
        return;
    }
    display_->draw(clippingRow(size) + drawnPage(page, TerminalSize{size.columns, size.rows - 1}, colours_));
}

namespace {

// Nothing shows in a cell of a space or NUL on black.
bool blankCell(uint16_t cell)
{
    const uint8_t character = static_cast<uint8_t>(cell);
    return (character == 0x00 || character == 0x20) && ((cell >> 12) & 0x07) == 0;
}

bool cutsOffSomething(const TextPage& page, TerminalSize size)
{
    for (int row = 0; row < page.rows; ++row) {
        for (int column = 0; column < page.columns; ++column) {
            if ((row >= size.rows || column >= size.columns) && !blankCell(page.cell(column, row))) return true;
        }
    }
    return false;
}

}  // namespace

void ScreenPresenter::noteClipping(const TextPage& page, TerminalSize size)
{
    if (!clippingNote_.empty() || !cutsOffSomething(page, size)) return;
    clippingNote_ = "trovalix: the terminal (" + std::to_string(size.columns) + " x " + std::to_string(size.rows) +
        ") is smaller than the PC screen (" + std::to_string(page.columns) + " x " + std::to_string(page.rows) +
        "); only its top-left part is shown";
    clippingNoteOwed_ = true;
}

// The note in reverse video on the terminal's last row, cut to its width.
std::string ScreenPresenter::clippingRow(TerminalSize size) const
{
    return "\x1b[" + std::to_string(size.rows) + ";1H\x1b[0m\x1b[K\x1b[7m" +
        clippingNote_.substr(0, static_cast<size_t>(size.columns)) + "\x1b[0m";
}

}  // namespace pc
