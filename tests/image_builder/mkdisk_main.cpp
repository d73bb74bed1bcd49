// coco-mkdisk OUT.dsk FILE...: a CoCo disk image holding the given host files,
// each under its upper-cased 8.3 name, its bytes as they are.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "coco_disk_builder.h"

namespace {

// Assembles a disk image in memory from the host files named on the command line and writes it out
// in one go. Arguments are checked first; then the files are read and added in argument order, and
// the output is written after the last of them, so an input that cannot be opened ends the run
// with status 1 and no image. Wrong usage gives status 2.
std::string upper(std::string text, size_t width)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text.substr(0, width);
}

constexpr char usage[] =
    "usage: coco-mkdisk OUT.dsk [FILE]...\n"
    "Writes a CoCo RS-DOS disk image (35 x 18 x 256, raw) holding each FILE\n"
    "under its upper-cased 8.3 name.\n";

}  // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::fputs(usage, stdout);
        return 0;
    }
    // Searching backwards from position 0 makes this a prefix test. OUT alone is enough: the loop
    // below then adds nothing.
    if (argc < 2 || first.rfind("-", 0) == 0) {
        std::fputs(usage, stderr);
        return 2;
    }
    try {
        testdisk::CocoDiskBuilder disk;
        for (int i = 2; i < argc; ++i) {
            std::filesystem::path path(argv[i]);
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "coco-mkdisk: cannot read %s\n", argv[i]);
                return 1;
            }
            // The extra parentheses keep this from being parsed as a function declaration.
            std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string extension = path.extension().string();
            if (!extension.empty()) extension.erase(0, 1);
            disk.addFile(upper(path.stem().string(), 8), upper(extension, 3), data);
        }
        testdisk::writeFile(argv[1], disk.sectors());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "coco-mkdisk: %s\n", e.what());
        return 1;
    }
    return 0;
}
