// The whole program over an image made of the fuzz input: byte 0 picks the
// image file's extension, which breaks ties in the format detection, and
// the copy mode (the DOS copy, auto, or the listing); the rest is the file.
// A refused image must be one line naming the file.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz_machine.h"
#include "pc/images/formats/image_format.h"

namespace {
constexpr const char* imageNames[] = {"fuzz.dsk", "fuzz.vdk", "fuzz.dmk", "fuzz", "fuzz.imd", "fuzz.hfe", "fuzz.scp"};
const CopySettings copyModes[] = {
    {}, {FilesMode::automatic, HostLineEnd::crlf, false}, {FilesMode::dos, HostLineEnd::lf, true}};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string name = imageNames[data[0] % std::size(imageNames)];
    std::string error;
    std::optional<pc::LoadedImage> loaded = pc::loadImage(std::span(data + 1, size - 1), name, error);
    if (!loaded) {
        if (error.rfind(name + ": ", 0) != 0 || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (loaded->note.rfind(name + ": ", 0) != 0 && !loaded->note.empty()) std::abort();
    const CopySettings& copy = copyModes[data[0] / std::size(imageNames) % std::size(copyModes)];
    fuzzing::runProgram({std::move(loaded->disk), std::nullopt}, "-q A: C:", "", copy);
    return 0;
}
