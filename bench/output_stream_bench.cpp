// The text-mode output stream over the emulated DOS file services, into a
// host folder: bytes handed to the stream per second, in runs up to each
// pass to DOS as the transfer hands them, and one at a time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "full_disk.h"
#include "platform/file_stream.h"
#include "support/run_binary.h"
#include "support/test_machine.h"

namespace {

enum class Grain { runs, bytes };

void writeFile(benchmark::State& state, const std::vector<uint8_t>& data, const char* dosName = "C:\\OUT.BIN",
               Grain grain = Grain::runs)
{
    testing_support::TempDir folder;
    testing_support::TestMachine machine(testing_support::configWithDisk(std::nullopt, folder.path().string()));
    for (auto _ : state) {
        platform::FileStream* stream = platform::openFile(dosName, "w");
        if (stream == nullptr) throw std::runtime_error("the stream did not open");
        if (grain == Grain::runs) {
            for (size_t position = 0; position < data.size();) {
                const int32_t taken = platform::putBytes(std::span(data).subspan(position), stream);
                if (taken == -1) throw std::runtime_error("the stream refused a byte");
                position += static_cast<size_t>(taken);
            }
        } else {
            for (uint8_t byte : data) platform::putByte(byte, stream);
        }
        if (platform::closeFile(stream) != 0) throw std::runtime_error("the stream did not close");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

// The largest file of the full disk: binary, a line feed in one byte of four.
void BM_OutputStreamLineFeedRich(benchmark::State& state) { writeFile(state, bench::fullDiskFiles().front().data); }

// The same size without a line feed: no CR is added.
void BM_OutputStreamNoLineFeed(benchmark::State& state)
{
    writeFile(state, std::vector<uint8_t>(bench::fullDiskFiles().front().data.size(), 'A'));
}

// The stream and the DOS calls alone: the NUL device takes every block and
// no host file system is involved.
void BM_OutputStreamToNul(benchmark::State& state) { writeFile(state, bench::fullDiskFiles().front().data, "NUL"); }

// The same, a byte at a time through putByte.
void BM_OutputStreamByteByByteToNul(benchmark::State& state)
{
    writeFile(state, bench::fullDiskFiles().front().data, "NUL", Grain::bytes);
}

}  // namespace

BENCHMARK(BM_OutputStreamLineFeedRich);
BENCHMARK(BM_OutputStreamNoLineFeed);
BENCHMARK(BM_OutputStreamToNul);
BENCHMARK(BM_OutputStreamByteByByteToNul);
