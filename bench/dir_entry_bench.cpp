// Directory entries decoded and granule chains built from the granule table
// in PC memory, as the main run does for each entry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "cocofs/dir_entry.h"
#include "cocofs/disk_layout.h"
#include "cocofs/granule_chain.h"
#include "full_disk.h"
#include "platform/bios.h"
#include "support/test_machine.h"

namespace {

constexpr int directorySectors = lastDirectorySector - firstDirectorySector + 1;
constexpr int directoryEntries = directorySectors * entriesPerSector;

// The granule table of `disk` where the main run reads it to.
void readGranuleTable(mkdisk::CocoDiskBuilder& disk)
{
    const uint8_t* table = disk.sector(directoryTrack, granuleTableSector);
    std::copy_n(table, sectorBytes, platform::farSpan(granuleTable, sectorBytes).begin());
}

void BM_DecodeDirectory(benchmark::State& state)
{
    mkdisk::CocoDiskBuilder disk = bench::fullDisk();
    testing_support::TestMachine machine(testing_support::configWithDisk(std::nullopt));
    readGranuleTable(disk);
    const uint8_t* directory = disk.sector(directoryTrack, firstDirectorySector);
    DecodedEntry decoded{};
    for (auto _ : state) {
        for (int i = 0; i < directoryEntries; ++i) {
            const uint8_t* entry = directory + i * dirEntryBytes;
            if (entry[entryName] == entryUnused || entry[entryName] == directoryEnd) continue;
            decodeDirEntry(entry, decoded);
            benchmark::DoNotOptimize(decoded);
        }
    }
    state.SetItemsProcessed(state.iterations() * directoryEntries);
    state.SetLabel("entries");
}

// The longest chain a disk can hold: all 68 granules in one file.
void BM_BuildLongestChain(benchmark::State& state)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("WHOLE", "BIN", std::vector<uint8_t>(granuleCount * granuleBytes, 0x0A));
    testing_support::TestMachine machine(testing_support::configWithDisk(std::nullopt));
    readGranuleTable(disk);
    uint8_t chain[granuleChainSize];
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildGranuleChain(0, chain));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * granuleCount);
    state.SetLabel("granules");
}

}  // namespace

BENCHMARK(BM_DecodeDirectory);
BENCHMARK(BM_BuildLongestChain);
