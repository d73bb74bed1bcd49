// Loading an image into the disk model, per format, from bytes in memory
// shared as a file's are once read: the work each image of a collection does
// before its machine runs.
#include <benchmark/benchmark.h>

#include <memory>

#include "full_disk.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/image_format.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/vdk_writer.h"

namespace {

void loadEach(benchmark::State& state, const std::vector<uint8_t>& bytes, const std::string& name)
{
    const auto file = std::make_shared<const std::vector<uint8_t>>(bytes);
    const pc::ImageBytes image(*file, file);
    std::string error;
    for (auto _ : state) {
        std::optional<pc::LoadedImage> disk = pc::loadImage(image, name, error);
        if (!disk) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(disk);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

const pc::DiskSides& sides()
{
    static const pc::DiskSides full{bench::fullDisk().sectors()};
    return full;
}

void rawDump(benchmark::State& state) { loadEach(state, sides()[0], "full.dsk"); }
void jvcWithStatusBytes(benchmark::State& state)
{
    loadEach(state, pc::writeJvc(sides(), {{18, 1, 1, 1, 1}, {}}), "full.jvc");
}
void vdk(benchmark::State& state) { loadEach(state, pc::writeVdk(sides()), "full.vdk"); }
void dmkInterleaved(benchmark::State& state)
{
    loadEach(state, pc::writeDmk(sides(), {pc::DmkDensity::doubleDensity, 3, {}}), "full.dmk");
}

BENCHMARK(rawDump);
BENCHMARK(jvcWithStatusBytes);
BENCHMARK(vdk);
BENCHMARK(dmkInterleaved);

}  // namespace
