// What one image costs besides its files: the binary started and ended
// (--version, and a run on an empty disk), against the same run on a fresh
// machine inside this process, as a batch does it.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/run/program_entry.h"
#include "coco_disk_builder.h"
#include "pc/host/files/host_notes.h"
#include "pc/host/terminal/console.h"
#include "pc/host/terminal/keyboard.h"
#include "pc/images/drives/image_file.h"
#include "pc/machine.h"
#include "support/run_binary.h"

namespace {

// An empty disk has no file to match: the program says so with status 2.
constexpr int nothingMatched = 2;

// Times one fork, exec and wait per iteration, so the cost of creating the process is part of the
// result. The arguments are taken by value because execv wants writable char pointers, which
// args.data() can give.
void startBinary(benchmark::State& state, std::vector<std::string> args, const std::filesystem::path& folder,
                 int expectedStatus = 0)
{
    std::string binary = TROVALIX_BINARY;
    // The pointers refer into binary and args, so neither may be resized or reassigned before the
    // loop ends. The list must close with a null pointer for execv.
    std::vector<char*> argv{binary.data()};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0) {
            // The folder changes in the child, which leaves the benchmark's own working folder
            // alone. The codes 126 and 127 differ from both expected values, 0 and 2, so a failed
            // set-up or exec is reported below. _exit keeps the child from flushing stdio buffers
            // copied from the parent.
            if (::chdir(folder.c_str()) != 0 || !::freopen("/dev/null", "w", stdout)) ::_exit(126);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal is
        // caught first.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus) state.SkipWithError("the binary failed");
    }
}

std::string emptyDisk(const testing_support::TempDir& dir)
{
    const std::string path = (dir / "empty.dsk").string();
    mkdisk::writeFile(path, mkdisk::CocoDiskBuilder().sectors());
    return path;
}

void versionOnly(benchmark::State& state)
{
    const testing_support::TempDir dir;
    startBinary(state, {"--version"}, dir.path());
}

void emptyDiskRun(benchmark::State& state)
{
    const testing_support::TempDir dir;
    // The image is written while the arguments are built, before the timed loop starts.
    startBinary(state, {"--drive-a=" + emptyDisk(dir), "-q", "A:", "C:"}, dir.path(), nothingMatched);
}

// Takes both roles the machine asks for, console and host notes, and drops the text so that output
// costs next to nothing.
class SilentConsole : public pc::Console, public pc::HostNotes {
public:
    void write(int, std::span<const uint8_t>) override {}
    void note(std::string_view) override {}
};

// Loading the image, mounting C: and building the machine are inside the loop, since the started
// binary pays for them too. The config is moved into the machine, so each iteration needs a new
// one.
void emptyDiskInProcess(benchmark::State& state)
{
    const testing_support::TempDir dir;
    const std::string image = emptyDisk(dir);
    for (auto _ : state) {
        std::string error;
        pc::MachineConfig config;
        std::optional<pc::LoadedImage> loaded = pc::loadImageFile(image, error);
        if (loaded) config.floppies[0] = std::move(loaded->disk);
        if (!config.drives.mount('C', dir.path().string(), error) || !config.drives.setCurrent("C:\\", error)) {
            state.SkipWithError(error.c_str());
        }
        SilentConsole console;
        pc::ScriptedKeys keys("");
        pc::Machine machine(std::move(config), console, keys, console);
        const int status = machine.run(app::programEntry({}), "-q A: C:");
        if (status != nothingMatched) state.SkipWithError("the run failed");
    }
}

BENCHMARK(versionOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(emptyDiskRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(emptyDiskInProcess)->Unit(benchmark::kMicrosecond);

}  // namespace
