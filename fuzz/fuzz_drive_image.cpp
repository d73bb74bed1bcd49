// What a drive holds, from an image file made of the fuzz input: byte 0
// picks the file's extension (bits 0-1), the volume (bits 2-3) and whether
// the HDB-DOS offset is given by hand, in byte 1 (bit 4); the rest is the
// file. A refused image must be one line naming the file; a note too.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "fuzz_machine.h"
#include "pc/images/drives/drive_image.h"

namespace {

constexpr const char* imageNames[] = {"fuzz.dsk", "fuzz.vhd", "fuzz.dmk", "fuzz"};

// The folder the image files go to, removed when the fuzzer ends.
struct WorkDir {
    WorkDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "trovalix-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~WorkDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

const std::filesystem::path& workDir()
{
    static const WorkDir dir;
    return dir.path;
}

bool oneLineNaming(const std::string& text, const std::string& path)
{
    return text.rfind(path + ": ", 0) == 0 && text.find('\n') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const uint8_t selector = data[0];
    const std::string path = (workDir() / imageNames[selector & 3]).string();
    pc::DriveChoice choice;
    choice.volume = (selector >> 2) & 3;
    if (selector & 0x10) choice.hdbOffsetSectors = data[1];
    mkdisk::writeFile(path, std::vector<uint8_t>(data + 2, data + size));
    std::string note;
    pc::FileIdentity identity;
    std::string error;
    std::optional<pc::FloppyDisk> disk = pc::loadDriveImage(path, choice, note, identity, error);
    if (!note.empty() && !oneLineNaming(note, path)) std::abort();
    if (!disk) {
        if (!oneLineNaming(error, path)) std::abort();
        return 0;
    }
    fuzzing::runProgram({std::move(disk), std::nullopt}, "-q A: C:", "");
    return 0;
}
