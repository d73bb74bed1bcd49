#pragma once
#include <string_view>

#include "terminal_drawing.h"

namespace pc {

// The terminal the presenter draws the PC screen on.
class Display {
public:
    virtual ~Display() = default;
    // Columns and rows; 0 when the size is not known.
    virtual TerminalSize size() const = 0;
    virtual void enterAlternateScreen() = 0;
    // Puts the terminal back as it was before the alternate screen.
    virtual void leaveAlternateScreen() = 0;
    virtual void draw(std::string_view escapes) = 0;
    // One line for the user, on standard error.
    virtual void note(std::string_view line) = 0;
};

}  // namespace pc
