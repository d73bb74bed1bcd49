// The program's command line from the fuzz input, against a fixed disk in
// A: and B:. NUL bytes separate the host arguments, which the start-up joins
// into the DOS command tail as the binary does.
#include <cstdint>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "coco_disk_builder.h"
#include "fuzz_machine.h"
#include "pc/images/formats/image_format.h"

namespace {

// Enter for every prompt a short run can meet; after them the keyboard
// reports the end of input, which is Enter as well.
const std::string keys(8, '\r');

const pc::FloppyDisk& fixedDisk()
{
    static const pc::FloppyDisk disk = [] {
        mkdisk::CocoDiskBuilder builder;
        builder.addFile("HELLO", "BAS", std::vector<uint8_t>(384, 'h'));
        builder.addFile("MY FILE", "TXT", std::vector<uint8_t>{'a', '\n', 'b', '\r', '\n', 0x1A});
        builder.addFile("DATA", "DAT", std::vector<uint8_t>(5000, 0x0A), {33, 34, 35});
        builder.addFile("X", "", std::vector<uint8_t>(1, 0));
        std::string error;
        std::optional<pc::LoadedImage> loaded = pc::loadImage(builder.sectors(), "fixed.dsk", error);
        if (!loaded) std::abort();
        return std::move(loaded->disk);
    }();
    return disk;
}

std::vector<std::string> hostArguments(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string tail;
    std::string error;
    if (!app::buildCommandTail(hostArguments(data, size), tail, error)) return 0;
    fuzzing::runProgram({fixedDisk(), fixedDisk()}, tail, keys);
    return 0;
}
