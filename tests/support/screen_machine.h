#pragma once
// An emulated PC for the screen tests: the program loaded and the screen
// state learnt, and a keyboard that records the displayed page each time
// the program waits for a key.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/program_load.h"
#include "pc/host/terminal/cp437.h"
#include "pc/host/terminal/keyboard.h"
#include "pc/host/terminal/text_page.h"
#include "pc/machine.h"
#include "platform/pc.h"
#include "screen/screen_state.h"
#include "support/test_machine.h"

namespace screen_test {

class WatchingKeys : public pc::KeySource {
public:
    explicit WatchingKeys(std::string keys) : keys_(std::move(keys)) {}
    std::optional<uint8_t> readKey() override
    {
        seen.push_back(machine->video().displayedPage());
        if (read >= keys_.size()) return uint8_t{0x0D};  // the end of input is Enter
        return static_cast<uint8_t>(keys_[read++]);
    }
    pc::Machine* machine = nullptr;
    std::vector<pc::TextPage> seen;
    size_t read = 0;

private:
    std::string keys_;
};

inline pc::MachineConfig configForMode(uint8_t mode)
{
    pc::MachineConfig config = testing_support::configWithDisk(std::nullopt);
    config.videoMode = mode;
    return config;
}

class ScreenMachine {
public:
    explicit ScreenMachine(uint8_t mode = 3, std::string keys = "\r")
        : keys(std::move(keys)), machine(configForMode(mode), console, this->keys, console)
    {
        this->keys.machine = &machine;
        platform::attach(machine);
        loadProgram();
        initScreen();
    }

    pc::TextPage page() { return machine.video().displayedPage(); }

    testing_support::RecordingConsole console;
    WatchingKeys keys;
    pc::Machine machine;
};

// The row as the presenter shows it: one UTF-8 glyph a cell.
inline std::string rowText(const pc::TextPage& page, int row)
{
    std::string text;
    for (int column = 0; column < page.columns; ++column) {
        text += pc::cp437Glyph(static_cast<uint8_t>(page.cell(column, row)));
    }
    return text;
}

inline std::string repeated(std::string_view glyph, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += glyph;
    return text;
}

}  // namespace screen_test
