#pragma once
#include <string>

#include "display.h"
#include "host_display.h"
#include "screen_log.h"
#include "text_page.h"

namespace pc {

// How the displayed page reaches the host, as the start-up settings give it.
struct PresenterConfig {
    bool hostTerminal = false;  // draw on the host's standard output
    ColourChoice colour = ColourChoice::automatic;
    std::string screenLog;  // empty: no log
};

// Shows the displayed page at the sync points (before a keyboard wait,
// before console output, at exit). The first time the cells differ from
// those at start it takes the terminal's alternate screen; when they are
// back it leaves it, so the user's terminal is as it was. A terminal smaller
// than the page shows its top-left part and, when that cuts off anything
// but blanks, a note on its last row.
class ScreenPresenter {
public:
    // `display` and `log` may be null and must outlive the presenter.
    ScreenPresenter(const PageSource& video, Display* display, bool colours, ScreenLog* log);
    ~ScreenPresenter();
    ScreenPresenter(const ScreenPresenter&) = delete;
    ScreenPresenter& operator=(const ScreenPresenter&) = delete;

    void sync();
    // Leaves the alternate screen, if it is up.
    void finish();

private:
    // A terminal or a log sees the screen.
    bool watched() const { return display_ != nullptr || log_ != nullptr; }
    void draw(const TextPage& page);
    void noteClipping(const TextPage& page, TerminalSize size);
    std::string clippingRow(TerminalSize size) const;

    const PageSource& video_;
    Display* display_;
    bool colours_;
    ScreenLog* log_;
    TextPage initial_;
    TextPage presented_;
    bool alternate_ = false;
    // Once the terminal cuts off something shown, the note stands on its
    // last row while the page is up, and goes to standard error after.
    std::string clippingNote_;
    bool clippingNoteOwed_ = false;
};

}  // namespace pc
