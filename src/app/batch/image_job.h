#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "common/copy_settings.h"
#include "image_outcome.h"
#include "os9/os9_run.h"
#include "output_folders.h"
#include "pc/host/files/host_folder.h"
#include "pc/images/drives/drive_image.h"
#include "pc/machine.h"

namespace app {

// What every image of a batch shares: the machine the settings describe
// (without drive A: and C:), the current directory, the DOS command tail,
// the folder for the results, held open, and the program's file settings.
struct BatchCommon {
    pc::MachineConfig machine;
    std::string currentPath;  // empty: C:\.
    std::string commandTail;
    int intoFd = -1;                              // --into, opened once: every folder and log is reached from it
    CopySettings copy;                            // what the program makes of each file
    pc::DriveChoice driveA;                       // which disk of each image drive A: holds
    os9::RunChoices os9;                          // for an image that holds an OS-9 disk
    std::shared_ptr<pc::HostFolder> into;         // --into again, for the logs that lie in it
    std::unordered_set<std::string> namesInInto;  // what it held as the batch began
};

// An image that could not be run (unreadable, no known format), as a
// single run's start-up error.
constexpr int statusStartupError = 3;
// A log that could not be written, as a file that could not be.
constexpr int statusLogFailed = 2;

// An image file as it was when its run began: a changed file has another.
struct ImageStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified = 0;  // nanoseconds since 1970
    bool operator==(const ImageStamp&) const = default;
};

struct ImageResult {
    int status = 0;
    uint32_t copied = 0;
    uint32_t failed = 0;
    Outcome outcome = Outcome::ok;
    ImageStamp stamp;
};

// The stamp of the file `path` names (a link followed); false when there
// is none.
bool stampOf(const std::string& path, ImageStamp& stamp);

// Runs the program once on a fresh machine: `imagePath` in drive A:, drive
// C: on the folder `name` below --into (made when missing), the console into
// `name`.log beside it, each reached from --into's handle, or from the
// folder holding them that `folders` holds, without following a link. An image that cannot be loaded (not a plain file,
// no known format, not enough memory), or a folder that cannot be made, is status 3 with the reason in the log.
// `pressBreak`: Ctrl-C is pressed before the program's first DOS call. `finished` gets the result once the log is in
// place, with the ending signals held off meanwhile (as takeEndingSignalsInWorker lets them be), so that a signal
// leaves an image with both its log and its result sent, or neither.
void runImage(const BatchCommon& common, OutputFolders& folders, const std::string& imagePath, const std::string& name,
              bool pressBreak, const std::function<void(const ImageResult&)>& finished);

}  // namespace app
