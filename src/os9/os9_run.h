#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc/dos/dos_drives.h"
#include "pc/images/model/floppy_disk.h"

namespace os9 {

// What the host command line chose for a run that may meet an OS-9 disk.
struct RunChoices {
    enum class FileSystem { automatic, rsdos, os9 };
    FileSystem fileSystem = FileSystem::automatic;
    bool fileSystemGiven = false;  // --filesystem on the command line: the choice is always told
    bool textLineEnds = false;     // --files=auto
    bool crlf = false;             // --line-end=crlf
    bool list = false;
    bool noClobber = false;
    uint32_t stopAtWrite = 0;  // test aid: SIGSTOP before that host write; 0 never
};

// The floppy drives and folders of the run.
struct RunDrives {
    const std::array<std::optional<pc::FloppyDisk>, 2>& floppies;
    const std::array<std::optional<pc::FileIdentity>, 2>& images;
    const pc::DosDrives& drives;
};

// Where a run's lines go, and how it learns of a Ctrl-C.
struct RunIo {
    std::function<void(const std::string& text)> out;   // the copying lines, as the console shows them
    std::function<void(const std::string& line)> note;  // one line of its own, as standard error shows it
    std::function<bool()> breakSeen;                    // asked between files and blocks
};

struct RunOutcome {
    int status = 0;  // 0 all copied, 2 something not copied or nothing matched, 130 stopped by a break
    uint32_t copied = 0;
    uint32_t failed = 0;
};

// When the source drive of the DOS arguments holds an OS-9 disk (or one is
// forced), copies or lists it. Empty when the program is to run as always.
std::optional<RunOutcome> runOnOs9Disk(const RunDrives& drives, const std::vector<std::string>& dosArguments,
                                       const RunChoices& choices, const RunIo& io);

}  // namespace os9
