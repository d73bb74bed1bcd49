/*
 * Shows the PC's video page on a terminal, and in a log when there is one, when sync() finds it
 * changed. A page with the cells found at construction brings the normal screen back through
 * finish(); a different one goes to draw(), which first puts the alternate screen up if it is not.
 * alternate_ tells which screen is up, so a repeated finish(), as from the destructor, does
 * nothing.
 */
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
    // A note written on the alternate screen would vanish with it.
    if (!deferredNote_.empty()) display_->note(deferredNote_);
    deferredNote_.clear();
}

void ScreenPresenter::draw(const TextPage& page)
{
    TerminalSize size = display_->size();
    // An unknown size counts as the page's own, so nothing is reported as clipped.
    if (size.columns <= 0 || size.rows <= 0) size = TerminalSize{page.columns, page.rows};
    // Comes before the switch to the alternate screen, so a note for the first page drawn stays on
    // the normal screen.
    noteClipping(page, size);
    if (!alternate_) {
        display_->enterAlternateScreen();
        alternate_ = true;
    }
    display_->draw(drawnPage(page, size, colours_));
}

void ScreenPresenter::noteClipping(const TextPage& page, TerminalSize size)
{
    if (clippingNoted_ || (size.columns >= page.columns && size.rows >= page.rows)) return;
    clippingNoted_ = true;
    const std::string note = "trovalix: the terminal (" + std::to_string(size.columns) + " x " +
                             std::to_string(size.rows) + ") is smaller than the PC screen (" +
                             std::to_string(page.columns) + " x " + std::to_string(page.rows) +
                             "); only its top-left part is shown";
    if (alternate_) {
        deferredNote_ = note;
    } else {
        display_->note(note);
    }
}

}  // namespace pc
