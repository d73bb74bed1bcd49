#pragma once
#include <memory>

#include "display.h"

namespace pc {

enum class ColourChoice { automatic, always, never };

// The host's standard output as a display; the terminal is put back if a
// terminating signal ends the process while the alternate screen is up.
class HostDisplay : public Display {
public:
    HostDisplay();

    TerminalSize size() const override;
    void enterAlternateScreen() override;
    void leaveAlternateScreen() override;
    void draw(std::string_view escapes) override;
    void note(std::string_view line) override;
};

// A display on standard output when it is a terminal, or whatever it is
// when colours are asked for always; otherwise none: nothing is drawn.
std::unique_ptr<Display> openHostDisplay(ColourChoice colour);

}  // namespace pc
