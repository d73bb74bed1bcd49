/*
 * Builds emulated PCs for unit tests: configs with an optional floppy and a host folder as drive
 * C:, and a machine wired to scripted keys and a console that records output. A config is made
 * first and then moved into a TestMachine, which attaches the platform layer and loads the
 * program, so runProgram can follow at once. A failed image load or mount is reported through
 * gtest without stopping the test.
 */
#include "test_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/run/program_entry.h"
#include "driver/program_load.h"
#include "pc/images/formats/jvc_image.h"
#include "platform/pc.h"

namespace testing_support {

void RecordingConsole::write(int handle, std::span<const uint8_t> bytes)
{
    (handle == 2 ? err : out) += pc::consoleText(bytes);
}

void RecordingConsole::note(std::string_view line) { notes.emplace_back(line); }

pc::FloppyDisk diskFromImage(const std::vector<uint8_t>& image)
{
    std::string error;
    std::optional<pc::LoadedImage> loaded = pc::loadJvc(image, error);
    EXPECT_TRUE(loaded.has_value()) << error;
    // EXPECT lets the test go on, so a failed load still has to return some disk.
    return loaded ? std::move(loaded->disk) : pc::FloppyDisk(0, 1);
}

pc::MachineConfig configWithDisk(std::optional<pc::FloppyDisk> driveA, const std::string& folder)
{
    pc::MachineConfig config;
    config.floppies[0] = std::move(driveA);
    std::string error;
    const std::filesystem::path root =
        folder.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(folder);
    EXPECT_TRUE(config.drives.mount('C', root, error)) << error;
    EXPECT_TRUE(config.drives.setCurrent("C:\\", error)) << error;
    return config;
}

pc::MachineConfig configWithFolder(const std::string& folder, std::optional<uint64_t> freeBytes)
{
    pc::MachineConfig config = configWithDisk(std::nullopt, folder);
    // Drives count from A: as 0, so 2 is C:.
    config.freeSpace[2] = freeBytes;
    return config;
}

TestMachine::TestMachine(pc::MachineConfig config, std::string keys)
    : keys_(std::move(keys)), machine_(std::move(config), console_, keys_, console_)
{
    platform::attach(machine_);
    loadProgram();
}

int TestMachine::runProgram(const std::string& commandTail, CopySettings copy)
{
    return machine_.run(app::programEntry(copy), commandTail);
}

}  // namespace testing_support
