// bench-full-disk OUT.dsk [EXPECTED]: writes the full disk as a raw image
// and, given a folder, the DOS files a copy of the whole disk must give.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "full_disk.h"

namespace {

// A line feed goes out as CR LF, and one 1Ah ends the file.
std::vector<uint8_t> dosFile(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    for (uint8_t byte : data) {
        if (byte == 0x0A) out.push_back(0x0D);
        out.push_back(byte);
    }
    out.push_back(0x1A);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench-full-disk OUT.dsk [EXPECTED]\n");
        return 2;
    }
    try {
        mkdisk::writeFile(argv[1], bench::fullDisk().sectors());
        if (argc == 3) {
            const std::filesystem::path expected(argv[2]);
            std::filesystem::create_directories(expected);
            for (const bench::FullDiskFile& file : bench::fullDiskFiles()) {
                const std::string name = file.name + "." + file.extension;
                mkdisk::writeFile((expected / name).string(), dosFile(file.data));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-full-disk: %s\n", e.what());
        return 1;
    }
    return 0;
}
