#pragma once
#include <memory>

#include "display.h"
#include "pc/host/files/unique_fd.h"

namespace pc {

enum class ColourChoice { automatic, always, never };

// A host terminal as a display: standard output, or the controlling
// terminal opened for the screen alone. The terminal is put back if a
// terminating signal ends the process while the alternate screen is up.
class HostDisplay : public Display {
public:
    // `terminal` is the descriptor to draw on; an invalid one means standard output.
    explicit HostDisplay(UniqueFd terminal = UniqueFd());

    TerminalSize size() const override;
    void enterAlternateScreen() override;
    void leaveAlternateScreen() override;
    void draw(std::string_view escapes) override;
    void note(std::string_view line) override;

private:
    int fd() const;

    UniqueFd terminal_;
};

// Where the screen is drawn: standard output when it is a terminal, or
// whatever it is when colours are asked for always; the controlling
// terminal when only standard input is one (output redirected, as pagers
// do). None, so nothing is drawn, for a pipe or file, or a terminal that
// cannot place the cursor (TERM dumb or unset).
std::unique_ptr<Display> openHostDisplay(ColourChoice colour);

// Whether the screen is drawn in colour: automatic means yes unless
// NO_COLOR is set to a text that is not empty.
bool drawsColours(ColourChoice colour);

}  // namespace pc
