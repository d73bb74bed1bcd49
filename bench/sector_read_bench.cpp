// Granule reads through INT 13h from the full disk in every image format the
// PC loads, as the transfer reads them: one call for the 9 sectors of each
// of the 68 granules.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cocofs/disk_layout.h"
#include "disk/geometry.h"
#include "disk/sector_read.h"
#include "full_disk.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/image_format.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/vdk_writer.h"
#include "platform/bios.h"
#include "support/test_machine.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Turns a refused image into an exception carrying the loader's message, so no benchmark runs on a
// missing disk.
pc::FloppyDisk loaded(const Bytes& image, const std::string& name)
{
    std::string error;
    std::optional<pc::LoadedImage> result = pc::loadImage(image, name, error);
    if (!result) throw std::runtime_error(error);
    return std::move(result->disk);
}

pc::DiskSides fullDiskSides() { return {bench::fullDisk().sectors()}; }

// Reads the 68 granules in order on one machine, set up outside the timed loop. All reads go to
// the same buffer, each overwriting the last.
void readEveryGranule(benchmark::State& state, pc::FloppyDisk disk)
{
    testing_support::TestMachine machine(testing_support::configWithDisk(std::move(disk)));
    const platform::FarPtr buffer = platform::programData(granuleBytes);
    for (auto _ : state) {
        for (int granule = 0; granule < granuleCount; ++granule) {
            // Two granules share a track, and track 17 is stepped over. Granule 33 gives 16 + 0 =
            // 16, granule 34 gives 17 + 1 = 18, and the last, 67, gives 33 + 1 = 34.
            const int track = granule / 2 + (granule >= granuleCount / 2 ? 1 : 0);
            useCocoGeometry();
            // An even granule starts at sector 1 and an odd one at sector 10, so the two calls
            // cover the 18 sectors of a track.
            if (readSectors(track, isEven(granule) == 1 ? 1 : 10, buffer, 0, sectorsPerGranule) != 0) {
                throw std::runtime_error("a granule did not read");
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * granuleCount * granuleBytes);
}

void BM_ReadRaw(benchmark::State& state) { readEveryGranule(state, loaded(bench::fullDisk().sectors(), "full.dsk")); }

void BM_ReadJvcWithHeader(benchmark::State& state)
{
    readEveryGranule(state, loaded(pc::writeJvc(fullDiskSides(), {{18, 1, 1, 1}, {}}), "full.dsk"));
}

void BM_ReadJvcWithAttributes(benchmark::State& state)
{
    // The fifth header value turns on the attribute byte stored with each sector, so sectors lie
    // 257 bytes apart in the file instead of 256.
    readEveryGranule(state, loaded(pc::writeJvc(fullDiskSides(), {{18, 1, 1, 1, 1}, {}}), "full.dsk"));
}

void BM_ReadVdk(benchmark::State& state) { readEveryGranule(state, loaded(pc::writeVdk(fullDiskSides()), "full.vdk")); }

// The interleave changes the order of the sectors within each track, not their contents, so the
// two captures below compare the same data laid out differently.
void BM_ReadDmk(benchmark::State& state, int interleave)
{
    pc::DmkOptions options;
    options.interleave = interleave;
    readEveryGranule(state, loaded(pc::writeDmk(fullDiskSides(), options), "full.dmk"));
}

}  // namespace

BENCHMARK(BM_ReadRaw);
BENCHMARK(BM_ReadJvcWithHeader);
BENCHMARK(BM_ReadJvcWithAttributes);
BENCHMARK(BM_ReadVdk);
BENCHMARK_CAPTURE(BM_ReadDmk, inOrder, 1);
BENCHMARK_CAPTURE(BM_ReadDmk, interleaved, 4);
