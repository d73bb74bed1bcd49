#pragma once
#include <cstdint>
#include <string_view>

#include "pc/images/model/floppy_disk.h"

namespace app {

// What became of an image, the field of its result line that says why; an
// OS-9 disk's outcome names its file system.
enum class Outcome { ok, empty, damaged, writeFailed, unreadable, noFilesystem, os9Ok, os9Empty, os9Damaged };
constexpr size_t outcomeCount = 9;
std::string_view outcomeName(Outcome outcome);

// What the disk in drive A: holds, looked at before the run: whether it
// has a file system the program reads, and how many live entries it lists.
struct DiskSurvey {
    bool fileSystem = false;
    bool damaged = false;  // a sector of its directory or granule table cannot be read
    uint32_t liveEntries = 0;
};
DiskSurvey surveyDisk(const pc::FloppyDisk& disk);

// The facts of one run of an image.
struct RunFacts {
    bool loaded = false;  // the image was loaded and the program ran
    DiskSurvey disk;
    uint32_t failed = 0;        // files the machine saw fail, reads given up included
    uint32_t readsGivenUp = 0;  // CoCo reads the program gave up on
};

// The one place that decides an image's outcome from what its run saw.
Outcome imageOutcome(const RunFacts& facts);

// The outcome of an OS-9 disk's run from its status and counts: a file
// not copied is damage (the reader reports it), no file at all empty.
Outcome os9Outcome(int status, uint32_t copied, uint32_t failed);

}  // namespace app
