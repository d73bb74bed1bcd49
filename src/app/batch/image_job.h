#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "os9/os9_run.h"
#include "pc/images/drives/drive_image.h"
#include "pc/machine.h"

namespace pc {

// What every image of a batch shares: the machine the settings describe
// (without drive A: and C:), the current directory, the DOS command tail,
// the folder for the results and the program.
struct BatchCommon {
    MachineConfig machine;
    std::string currentPath;  // empty: C:\.
    std::string commandTail;
    std::filesystem::path into;
    ProgramEntry program;
    DriveChoice driveA;   // which disk of each image drive A: holds
    os9::RunChoices os9;  // for an image that holds an OS-9 disk
};

// An image that could not be run (unreadable, no known format), as a
// single run's start-up error.
constexpr int statusStartupError = 3;

struct ImageResult {
    int status = 0;
    uint32_t copied = 0;
    uint32_t failed = 0;
};

// Runs the program once on a fresh machine: `imagePath` in drive A:, drive
// C: on `into`/`name` (made when missing), the console into `into`/`name`.log.
// An image that cannot be loaded, or a folder that cannot be made, is status
// 3 with the reason in the log. `pressBreak`: Ctrl-C is pressed before the
// program's first DOS call.
ImageResult runImage(const BatchCommon& common, const std::string& imagePath, const std::string& name, bool pressBreak);

}  // namespace pc
