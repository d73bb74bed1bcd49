// Wildcard matching of the candidate names of the full disk, as the main run
// matches each live entry against the source specification.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "full_disk.h"
#include "names/wildcard_match.h"

namespace {

std::vector<std::string> candidateNames()
{
    std::vector<std::string> names;
    for (const bench::FullDiskFile& file : bench::fullDiskFiles())
        names.push_back("C:" + file.name + "." + file.extension);
    return names;
}

// The names are built before the loop, so only the matching is timed. DoNotOptimize keeps the
// compiler from dropping calls whose results go unused.
void BM_SpecMatches(benchmark::State& state, const char* pattern)
{
    const std::vector<std::string> names = candidateNames();
    for (auto _ : state) {
        for (const std::string& name : names) benchmark::DoNotOptimize(specMatches(pattern, name.c_str()));
    }
    // One iteration matches the whole list, so the rate is per name and not per pass.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
    state.SetLabel("names");
}

void BM_WildcardMatch(benchmark::State& state, const char* pattern, const char* text)
{
    for (auto _ : state) benchmark::DoNotOptimize(wildcardMatch(pattern, text));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("matches");
}

}  // namespace

BENCHMARK_CAPTURE(BM_SpecMatches, everyFile, "A:*.*");
BENCHMARK_CAPTURE(BM_SpecMatches, namePattern, "A:F*1?.B*");
// The star has to take in seven letters B before the final A can match.
BENCHMARK_CAPTURE(BM_WildcardMatch, starThenPlain, "*A", "BBBBBBBA");
// Eight question marks meet eight letters, with no star to try at several lengths.
BENCHMARK_CAPTURE(BM_WildcardMatch, questionMarks, "????????", "PROGRAMS");
