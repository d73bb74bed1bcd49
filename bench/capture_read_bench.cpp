// A whole disk extracted from an SCP flux image beside the same disk as a
// raw dump: the image loaded (for SCP: revolutions decoded until each sector
// has a good copy) and the program run in process, copying all 36 files
// into a host folder, and the same for HFE bit cells. The ratio to raw is
// what a capture costs over a raw dump.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cocofs/disk_layout.h"
#include "full_disk.h"
#include "pc/images/flux/mfm_flux_cells.h"
#include "pc/images/formats/hfe_writer.h"
#include "pc/images/formats/image_format.h"
#include "pc/images/formats/scp_writer.h"
#include "pc/images/model/byte_order.h"
#include "support/run_binary.h"
#include "support/test_machine.h"

namespace {

using Bytes = std::vector<uint8_t>;

void extractWholeDisk(benchmark::State& state, const Bytes& image, const std::string& name)
{
    for (auto _ : state) {
        std::string error;
        std::optional<pc::LoadedImage> loaded = pc::loadImage(image, name, error);
        if (!loaded) throw std::runtime_error(error);
        state.PauseTiming();
        const testing_support::TempDir folder;
        state.ResumeTiming();
        testing_support::TestMachine machine(
            testing_support::configWithDisk(std::move(loaded->disk), folder.path().string()));
        if (machine.runProgram("-q A: C:") != 0) throw std::runtime_error("the extraction failed");
    }
    state.SetBytesProcessed(state.iterations() * granuleCount * granuleBytes);
}

void BM_WholeDiskRaw(benchmark::State& state) { extractWholeDisk(state, bench::fullDisk().sectors(), "full.dsk"); }

// Two revolutions a track with a drive's timing noise and speed drift.
const Bytes& scpImage()
{
    static const Bytes image = [] {
        pc::ScpOptions options;
        options.tracks.interleave = 4;
        options.revolutions = 2;
        options.noiseNs = 150;
        options.drift = 0.005;
        return pc::writeScp({bench::fullDisk().sectors()}, options);
    }();
    return image;
}

void BM_WholeDiskScp(benchmark::State& state) { extractWholeDisk(state, scpImage(), "full.scp"); }

// The SCP image of BM_WholeDiskScp loaded alone: what the capture costs.
void BM_LoadScp(benchmark::State& state)
{
    for (auto _ : state) {
        std::string error;
        std::optional<pc::LoadedImage> loaded = pc::loadImage(scpImage(), "full.scp", error);
        if (!loaded) throw std::runtime_error(error);
        benchmark::DoNotOptimize(loaded);
    }
}

// The quick clock alone over the first revolution of every track of that
// image: most of what loading it costs.
void BM_QuickClock(benchmark::State& state)
{
    const Bytes& image = scpImage();
    std::vector<std::span<const uint8_t>> firsts;
    for (size_t entry = 0; entry < 168; ++entry) {
        const size_t at = pc::littleEndian32(image, 16 + 4 * entry);
        if (at == 0) continue;
        const size_t count = pc::littleEndian32(image, at + 8);
        firsts.push_back(std::span(image).subspan(at + pc::littleEndian32(image, at + 12), 2 * count));
    }
    std::vector<uint64_t> words(4096);
    for (auto _ : state) {
        for (const std::span<const uint8_t> flux : firsts) {
            uint64_t elapsed = 0;
            const size_t cells = pc::mfmFluxCells(flux, 25, 2000, words, elapsed);
            benchmark::DoNotOptimize(words.data());
            std::fill(words.begin(), words.begin() + static_cast<long>((cells + 63) / 64), 0);
        }
    }
}

// The disk's bit cells as a drive writes them, one HFE cell per cell.
void BM_WholeDiskHfe(benchmark::State& state)
{
    pc::HfeOptions options;
    options.tracks.interleave = 4;
    static const Bytes image = pc::writeHfe({bench::fullDisk().sectors()}, options);
    extractWholeDisk(state, image, "full.hfe");
}

}  // namespace

BENCHMARK(BM_WholeDiskRaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeDiskScp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeDiskHfe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadScp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuickClock)->Unit(benchmark::kMicrosecond);
