// The OS-9 reader on a drive loaded from an image file made of the fuzz
// input: byte 0 picks the file's extension (bits 0-2), the OS-9 partition of
// a hard-disk image (bit 3), the listing (bit 4) and --files=auto (bit 5);
// the rest is the file. The walk, the listing and the copy must end and
// write nothing outside the destination folder.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "os9/detection.h"
#include "os9/directory_walk.h"
#include "os9/os9_copy.h"
#include "os9/os9_listing.h"
#include "pc/images/drives/drive_image.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* imageNames[] = {"fuzz.dsk", "fuzz.jvc", "fuzz.dmk", "fuzz.hfe",
                                      "fuzz.scp", "fuzz.imd", "fuzz.vdk", "fuzz.vhd"};

struct WorkDir {
    WorkDir()
    {
        std::string pattern = (fs::temp_directory_path() / "trovalix-fuzz-os9-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
        fs::create_directory(path / "out");
    }
    ~WorkDir()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

const WorkDir& workDir()
{
    static const WorkDir dir;
    return dir;
}

// Only the destination folder may be left once the image is gone.
void checkNothingEscaped()
{
    for (const fs::directory_entry& entry : fs::directory_iterator(workDir().path)) {
        if (entry.path().filename() != "out") std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    const fs::path image = workDir().path / imageNames[selector & 7];
    mkdisk::writeFile(image.string(), std::vector<uint8_t>(data + 1, data + size));
    pc::DriveChoice choice;
    choice.os9Partition = (selector & 0x08) != 0;
    std::string note, error, problem;
    pc::FileIdentity identity;
    const std::optional<pc::FloppyDisk> disk = pc::loadDriveImage(image.string(), choice, note, identity, error);
    const std::optional<os9::Volume> volume = disk ? os9::openVolume(*disk, problem) : std::optional<os9::Volume>();
    if (volume) {
        const std::vector<os9::TreeEntry> tree = os9::walkTree(*volume);
        const os9::Print ignore = [](const std::string&) {};
        if (selector & 0x10) {
            os9::listTree(*volume, tree, "A:", "*.*", ignore);
        } else {
            os9::CopyJob job;
            job.source = "A:";
            job.target = pc::openRootFolder((workDir().path / "out").string(), error);
            if (!job.target) std::abort();
            job.targetName = "C:\\";
            job.textLineEnds = (selector & 0x20) != 0;
            job.keep.push_back(identity);
            job.print = ignore;
            os9::copyTree(*volume, tree, job);
        }
    }
    fs::remove(image);
    checkNothingEscaped();
    for (const fs::directory_entry& entry : fs::directory_iterator(workDir().path / "out")) fs::remove_all(entry);
    return 0;
}
