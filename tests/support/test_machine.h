#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/copy_settings.h"
#include "pc/host/terminal/console.h"
#include "pc/host/terminal/keyboard.h"
#include "pc/machine.h"

namespace testing_support {

// Keeps what the program wrote to handles 1 and 2, as the host would show
// it, and the host notes, one line each.
class RecordingConsole : public pc::Console, public pc::HostNotes {
public:
    void write(int handle, std::span<const uint8_t> bytes) override;
    void note(std::string_view line) override;
    std::string out;
    std::string err;
    std::vector<std::string> notes;
};

// A JVC or raw image loaded into the disk model; fails the test on error.
pc::FloppyDisk diskFromImage(const std::vector<uint8_t>& image);

// A machine config with the working drive C: on `folder` (the system's temp
// folder when empty) as the current drive.
pc::MachineConfig configWithDisk(std::optional<pc::FloppyDisk> driveA, const std::string& folder = "");

// No disk, C: on `folder`, with room for `freeBytes` more when given.
pc::MachineConfig configWithFolder(const std::string& folder, std::optional<uint64_t> freeBytes = std::nullopt);

// An emulated PC with a recording console and scripted keys, attached to the
// program with the program freshly loaded, for unit tests of program units.
class TestMachine {
public:
    explicit TestMachine(pc::MachineConfig config, std::string keys = "");

    pc::Machine& machine() { return machine_; }
    RecordingConsole& console() { return console_; }

    // Runs the whole program on `commandTail` with the machine settings'
    // `copy` choices; gives its exit status.
    int runProgram(const std::string& commandTail, CopySettings copy = {});

private:
    RecordingConsole console_;
    pc::ScriptedKeys keys_;
    pc::Machine machine_;
};

}  // namespace testing_support
