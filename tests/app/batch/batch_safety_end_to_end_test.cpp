// What a batch never does, end to end, as a single run never does it: no
// worker outlives a signal and no temporary file is left; nothing is written
// through a link, a pipe or a device at an image's folder or log; no raw
// control byte reaches standard error, a log or a result line; a re-run with
// --resume runs only what changed; a list that is no list, an entry that is
// no file and an output that cannot be written are errors, never a hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "coco_disk_builder.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BinaryRun;
using testing_support::readHostFile;
using testing_support::RunSetup;
using testing_support::runTrovalix;
using testing_support::TempDir;
using Bytes = std::vector<uint8_t>;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

mkdisk::CocoDiskBuilder disk(int seed, int size = 2000)
{
    mkdisk::CocoDiskBuilder builder;
    builder.addFile("HELLO", "BAS", text(std::to_string(seed) + " PRINT\n"));
    builder.addFile("BIG", "DAT", Bytes(static_cast<size_t>(size + seed), static_cast<uint8_t>('a' + seed % 26)));
    return builder;
}

std::vector<std::string> lines(const std::string& out)
{
    std::vector<std::string> result;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

size_t fieldCount(const std::string& line)
{
    return static_cast<size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
}

// Every file below `folder` whose name is a run's temporary.
std::vector<std::string> temporaries(const fs::path& folder)
{
    std::vector<std::string> found;
    if (!fs::exists(folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".trovalix-") && entry.path().extension() == ".tmp") {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// The program's own beep passes, as on its console; nothing else does.
bool hasRawControl(const std::string& s)
{
    for (const char c : s) {
        const auto b = static_cast<uint8_t>(c);
        if ((b < 0x20 && b != '\n' && b != '\t' && b != '\a') || b == 0x7F) return true;
    }
    return s.find("\xc2\x9b") != std::string::npos;
}

class BatchSafety : public ::testing::Test {
protected:
    std::vector<std::string> writeImages(int count, int size = 2000)
    {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) paths.push_back(writeImage("d" + std::to_string(i) + ".dsk", disk(i, size)));
        writeList(paths);
        return paths;
    }

    std::string writeImage(const std::string& name, const mkdisk::CocoDiskBuilder& builder)
    {
        fs::create_directories(dir_ / "images");
        mkdisk::writeFile((dir_ / "images" / name).string(), builder.sectors());
        return "images/" + name;
    }

    void writeList(const std::vector<std::string>& paths)
    {
        std::string list;
        for (const std::string& path : paths) list += path + "\n";
        mkdisk::writeFile((dir_ / "list").string(), text(list));
    }

    std::vector<std::string> batchArgs(const std::vector<std::string>& settings) const
    {
        std::vector<std::string> args{"--images=list", "--into=" + into().string()};
        args.insert(args.end(), settings.begin(), settings.end());
        args.insert(args.end(), {"A:", "C:"});
        return args;
    }

    BinaryRun batch(const std::vector<std::string>& settings, const RunSetup& setup = {})
    {
        return runTrovalix(batchArgs(settings), dir_.path(), setup);
    }

    fs::path into() const { return dir_ / "into"; }

    TempDir dir_;
};

// --- Signals -------------------------------------------------------------

struct SignalCase {
    const char* name;
    int signal;
    bool toGroup;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalToABatch : public BatchSafety, public ::testing::WithParamInterface<SignalCase> {};

// A batch started in a process group of its own, its standard output on
// a pipe, its standard error on /dev/null.
struct StartedBatch {
    pid_t pid = -1;
    int out = -1;

    // Reads standard output to its end and gives it, with the batch's wait status.
    std::string finish(int& status)
    {
        std::string output;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out, buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
        ::close(out);
        if (::waitpid(pid, &status, 0) != pid) ADD_FAILURE() << "no batch to wait for";
        return output;
    }
};

StartedBatch startBatch(const std::vector<std::string>& args, const fs::path& workDir)
{
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        std::vector<std::string> copies(args);
        std::vector<char*> argv{const_cast<char*>(testing_support::trovalixPath())};
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(testing_support::trovalixPath(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::setpgid(child, child);
    return StartedBatch{child, out[0]};
}

void waitForFile(const fs::path& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && !fs::exists(path)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// True when no child is left to this process within a few seconds.
bool noChildLeft()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The test process takes the batch's orphans, if any, so that a worker that
// outlived the batch is seen. SIGKILL cannot be caught by the batch: its
// workers end as it dies, and clean up.
TEST_P(SignalToABatch, endsEveryWorkerLeavesNoTemporaryAndReportsWhatFinished)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::vector<std::string> paths = writeImages(80, 150000);
    StartedBatch started = startBatch(batchArgs({"--jobs=3"}), dir_.path());
    // Once a few images are done, some are surely being written.
    waitForFile(into() / "images" / "d3.log");
    ::kill(GetParam().toGroup ? -started.pid : started.pid, GetParam().signal);
    int status = 0;
    const std::string output = started.finish(status);
    if (GetParam().signal == SIGKILL) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam().signal);
    }
    EXPECT_TRUE(noChildLeft()) << "a worker outlived the batch";
    EXPECT_EQ(temporaries(into()), std::vector<std::string>{});
    const std::vector<std::string> results = lines(output);
    EXPECT_LT(results.size(), paths.size());
    // A caught signal leaves every image with a log and a line, or neither.
    if (GetParam().signal != SIGKILL) {
        size_t logs = 0;
        for (const auto& entry : fs::directory_iterator(into() / "images")) logs += entry.path().extension() == ".log";
        EXPECT_EQ(logs, results.size());
        EXPECT_GE(results.size(), 1u);
    }
    for (const std::string& line : results) {
        EXPECT_TRUE(line.starts_with("0\t2\t0\tok\t")) << line;
        const std::string image = line.substr(line.rfind('\t') + 1);
        EXPECT_TRUE(fs::exists(into() / (fs::path(image).replace_extension().string() + ".log"))) << image;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , SignalToABatch,
    ::testing::Values(SignalCase{"termToBatch", SIGTERM, false}, SignalCase{"termToGroup", SIGTERM, true},
                      SignalCase{"hupToGroup", SIGHUP, true}, SignalCase{"quitToBatch", SIGQUIT, false},
                      SignalCase{"quitToGroup", SIGQUIT, true}, SignalCase{"usr1ToGroup", SIGUSR1, true},
                      SignalCase{"alrmToBatch", SIGALRM, false}, SignalCase{"killToBatch", SIGKILL, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The batch's worker processes; empty when none is left within a few seconds
// of being stopped.
std::vector<pid_t> stoppedWorkers(pid_t batch)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream children("/proc/" + std::to_string(batch) + "/task/" + std::to_string(batch) + "/children");
        std::vector<pid_t> stopped;
        for (pid_t pid = 0; children >> pid;) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(stat, line);
            if (line.find(") T ") != std::string::npos) stopped.push_back(pid);
        }
        if (!stopped.empty()) return stopped;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

// A worker killed in the middle of an image takes that image with it: the
// image gets its line as a start-up error, the images it finished before
// keep theirs, and none it never took gets one.
TEST_F(BatchSafety, anImageLostWithItsWorkerIsReportedAndTheImagesBeforeItKeepTheirLines)
{
    mkdisk::CocoDiskBuilder oneFile;
    oneFile.addFile("HELLO", "BAS", text("10 PRINT\n"));
    writeImages(3);
    writeList({writeImage("one.dsk", oneFile), "images/d1.dsk", "images/d2.dsk"});
    // Every image's machine stops at its second host write: the first image
    // has one file, so only the second stops.
    StartedBatch started = startBatch(batchArgs({"--jobs=1", "--stop-at-write=2"}), dir_.path());
    const std::vector<pid_t> workers = stoppedWorkers(started.pid);
    ASSERT_EQ(workers.size(), 1u);
    ::kill(workers[0], SIGKILL);
    int status = 0;
    const std::string output = started.finish(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(lines(output),
              (std::vector<std::string>{"0\t1\t0\tok\timages/one.dsk", "3\t0\t0\tunreadable\timages/d1.dsk"}));
}

// A worker holds the folder below --into its last image went to; removed
// while the batch runs, it is made again for the next image there.
TEST_F(BatchSafety, aFolderOfImagesRemovedMidRunIsMadeAgainForTheNextImage)
{
    mkdisk::CocoDiskBuilder oneFile;
    oneFile.addFile("HELLO", "BAS", text("10 PRINT\n"));
    writeImages(2);
    writeList({writeImage("one.dsk", oneFile), "images/d1.dsk", writeImage("two.dsk", oneFile)});
    StartedBatch started = startBatch(batchArgs({"--jobs=1", "--stop-at-write=2"}), dir_.path());
    const std::vector<pid_t> workers = stoppedWorkers(started.pid);
    ASSERT_EQ(workers.size(), 1u);
    fs::remove_all(into() / "images");
    ::kill(workers[0], SIGCONT);
    int status = 0;
    const std::vector<std::string> results = lines(started.finish(status));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], "0\t1\t0\tok\timages/one.dsk");
    EXPECT_EQ(results[2], "0\t1\t0\tok\timages/two.dsk");
    EXPECT_TRUE(fs::exists(into() / "images" / "two" / "HELLO.BAS"));
    EXPECT_TRUE(fs::exists(into() / "images" / "two.log"));
}

// --- Confinement ---------------------------------------------------------

// Links, pipes and hard links where an image's folder and log go: nothing
// is written outside --into, nothing blocks, and each such image says so.
TEST_F(BatchSafety, linksAndPipesAtAnImagesFolderOrLogLeadNowhere)
{
    const std::vector<std::string> paths = writeImages(4);
    fs::create_directories(into() / "images");
    fs::create_directory(dir_ / "outside");
    mkdisk::writeFile((dir_ / "outside" / "keep").string(), text("keep"));
    fs::create_directory_symlink(dir_ / "outside", into() / "images" / "d0");
    ASSERT_EQ(::mkfifo((into() / "images" / "d1.log").c_str(), 0666), 0);
    fs::create_hard_link(dir_ / "outside" / "keep", into() / "images" / "d2.log");
    const BinaryRun run = batch({"--jobs=2"});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(testing_support::folderFiles(dir_ / "outside"), (std::map<std::string, Bytes>{{"keep", text("keep")}}));
    const std::vector<std::string> results = lines(run.out);
    ASSERT_EQ(results.size(), 4u) << run.out;
    EXPECT_TRUE(results[0].starts_with("3\t")) << results[0];
    EXPECT_TRUE(results[1].starts_with("2\t2\t0\t")) << results[1];
    EXPECT_NE(run.err.find("images/d1.log: cannot write the log"), std::string::npos) << run.err;
    // A hard link is replaced, never written through.
    EXPECT_TRUE(results[2].starts_with("0\t2\t0\tok")) << results[2];
    EXPECT_NE(readHostFile(into() / "images" / "d2.log"), text("keep"));
    EXPECT_TRUE(results[3].starts_with("0\t2\t0\tok")) << results[3];
}

// --into is held from the start: swapped for a link mid-run, it sends
// nothing to the link's target.
TEST_F(BatchSafety, intoSwappedForALinkMidRunMovesNothing)
{
    const std::vector<std::string> paths = writeImages(60, 150000);
    fs::create_directory(dir_ / "outside");
    StartedBatch started = startBatch(batchArgs({"--jobs=2"}), dir_.path());
    waitForFile(into() / "images" / "d2.log");
    fs::rename(into(), dir_ / "held");
    fs::create_directory_symlink(dir_ / "outside", into());
    int status = 0;
    const std::string output = started.finish(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(lines(output).size(), paths.size());
    EXPECT_TRUE(fs::is_empty(dir_ / "outside"));
    EXPECT_TRUE(fs::exists(dir_ / "held" / "images" / "d59" / "BIG.DAT"));
}

// An image that takes more memory than the process may have is an error of
// that image alone, and the batch goes on.
TEST_F(BatchSafety, anImageTooBigForMemoryIsAnErrorOfItsOwn)
{
    // An image read whole of some 30 MB is more than a run may map under the
    // limit below, which leaves room for disks of sectors. (A flux capture
    // is read a track at a time, so this is an IMD whose comment never ends.)
    Bytes big(30'000'000, ' ');
    std::copy_n("IMD ", 4, big.begin());
    fs::create_directories(dir_ / "images");
    mkdisk::writeFile((dir_ / "images" / "big.imd").string(), big);
    const std::vector<std::string> paths = writeImages(2);
    writeList({paths[0], "images/big.imd", paths[1]});
    RunSetup setup;
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer takes more address space than any limit left to the run";
#endif
    setup.memoryLimit = rlim_t{24} << 20;
    const BinaryRun run = batch({"--jobs=1"}, setup);
    const std::vector<std::string> results = lines(run.out);
    ASSERT_EQ(results.size(), 3u) << run.out << run.err;
    EXPECT_TRUE(results[0].starts_with("0\t2\t0\tok\t"));
    EXPECT_TRUE(results[1].starts_with("3\t0\t0\tunreadable\t")) << results[1];
    EXPECT_TRUE(results[2].starts_with("0\t2\t0\tok\t")) << "the next image runs";
    const Bytes log = readHostFile(into() / "images" / "big.log");
    EXPECT_NE(std::string(log.begin(), log.end()).find("big.imd: cannot read image: Cannot allocate memory"),
              std::string::npos);
    const BinaryRun single = runTrovalix({"--drive-a=images/big.imd", "-q", "A:"}, dir_.path(), setup);
    EXPECT_EQ(single.status, 3) << single.err;
    EXPECT_EQ(single.err, "trovalix: images/big.imd: cannot read image: Cannot allocate memory\n");
}

// An image lying in --into under the name its log would take is never
// written over.
TEST_F(BatchSafety, anImageInIntoIsNeverItsOwnLog)
{
    fs::create_directories(into());
    mkdisk::writeFile((into() / "x.log").string(), disk(1).sectors());
    mkdisk::writeFile((dir_ / "list").string(), text("x.log\n"));
    const BinaryRun run = runTrovalix({"--images=../list", "--into=.", "A:", "C:"}, into());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(readHostFile(into() / "x.log"), disk(1).sectors());
    EXPECT_NE(run.err.find("x.log: cannot write the log: it is the image itself"), std::string::npos) << run.err;
}

// So too in a folder below --into that the batch did not make, whichever
// worker reaches it first, and the images beside it get their logs.
TEST_F(BatchSafety, anImageInAFolderBelowIntoIsNeverItsOwnLog)
{
    for (const char* jobs : {"--jobs=1", "--jobs=3"}) {
        fs::remove_all(into());
        fs::create_directories(into() / "sub");
        mkdisk::writeFile((into() / "sub" / "x.log").string(), disk(1).sectors());
        std::string list;
        for (int i = 0; i < 6; ++i) {
            const std::string image = "sub/y" + std::to_string(i) + ".dsk";
            mkdisk::writeFile((into() / image).string(), disk(2).sectors());
            list += image + "\n" + (i == 2 ? "sub/x.log\n" : "");
        }
        mkdisk::writeFile((dir_ / "list").string(), text(list));
        const BinaryRun run = runTrovalix({"--images=../list", "--into=.", jobs, "A:", "C:"}, into());
        EXPECT_EQ(run.status, 2) << jobs << ": " << run.err;
        EXPECT_EQ(readHostFile(into() / "sub" / "x.log"), disk(1).sectors()) << jobs;
        EXPECT_NE(run.err.find("sub/x.log: cannot write the log: it is the image itself"), std::string::npos)
            << jobs << ": " << run.err;
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(fs::is_regular_file(into() / "sub" / ("y" + std::to_string(i) + ".log")));
    }
}

// --- Control bytes -------------------------------------------------------

TEST_F(BatchSafety, controlBytesInNamesAndPathsReachNoOutputRaw)
{
    mkdisk::CocoDiskBuilder builder;
    builder.addFile("A\x1b[31m", "TXT", text("red"));
    builder.addFile("B\x9b"
                    "2J",
                    "TXT", text("clear"));
    builder.addFile("C\nX", "TXT", text("line"));
    const std::string image = writeImage("es\x1b]2;c\tx.dsk", builder);
    writeList({image});
    const BinaryRun run = batch({});
    EXPECT_FALSE(hasRawControl(run.err)) << run.err;
    const std::vector<std::string> results = lines(run.out);
    ASSERT_EQ(results.size(), 1u) << run.out;
    EXPECT_EQ(fieldCount(results[0]), 5u) << results[0];
    EXPECT_FALSE(hasRawControl(results[0])) << results[0];
    EXPECT_TRUE(results[0].ends_with("\timages/es\\x1b]2;c\\tx.dsk")) << results[0];
    for (const auto& entry : fs::recursive_directory_iterator(into())) {
        if (entry.path().extension() == ".log") {
            const Bytes log = readHostFile(entry.path());
            EXPECT_FALSE(hasRawControl(std::string(log.begin(), log.end()))) << std::string(log.begin(), log.end());
        }
    }
    // A command-line value at start-up.
    const BinaryRun bad = runTrovalix({"--drive-a=no\x1b[2Jimage", "A:"}, dir_.path());
    EXPECT_EQ(bad.status, 3);
    EXPECT_NE(bad.err.find("no\\x1b[2Jimage"), std::string::npos) << bad.err;
    EXPECT_FALSE(hasRawControl(bad.err)) << bad.err;
}

// --- Resume --------------------------------------------------------------

TEST_F(BatchSafety, resumeRunsOnlyWhatChangedOrNeverFinished)
{
    const std::vector<std::string> paths = writeImages(3);
    writeList({paths[0], paths[1]});
    const BinaryRun first = batch({});
    ASSERT_EQ(first.status, 0) << first.err;
    const auto logTime = fs::last_write_time(into() / "images" / "d0.log");
    const Bytes firstFolder = readHostFile(into() / "images" / "d0" / "BIG.DAT");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writeImage("d1.dsk", disk(7));
    writeList(paths);
    const BinaryRun again = batch({"--resume"});
    EXPECT_EQ(again.status, 0) << again.err;
    const std::vector<std::string> firstLines = lines(first.out);
    const std::vector<std::string> results = lines(again.out);
    ASSERT_EQ(results.size(), 3u) << again.out;
    EXPECT_EQ(results[0], firstLines[0]) << "recorded, not run";
    EXPECT_EQ(fs::last_write_time(into() / "images" / "d0.log"), logTime);
    EXPECT_EQ(readHostFile(into() / "images" / "d0" / "BIG.DAT"), firstFolder);
    EXPECT_EQ(readHostFile(into() / "images" / "d1" / "BIG.DAT").at(0), 'h') << "changed: run again";
    EXPECT_TRUE(fs::exists(into() / "images" / "d2.log")) << "never finished: run";
    // Without --resume every image runs.
    const BinaryRun all = batch({});
    EXPECT_NE(fs::last_write_time(into() / "images" / "d0.log"), logTime);
    EXPECT_EQ(lines(all.out), results);
}

// --- Bounds --------------------------------------------------------------

TEST_F(BatchSafety, aListWithoutLineEndsIsAnError)
{
    const BinaryRun run = runTrovalix({"--images=/dev/zero", "--into=" + into().string(), "A:"}, dir_.path());
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("--images=/dev/zero: line 1 is longer than a path can be"), std::string::npos) << run.err;
}

TEST_F(BatchSafety, anEntryThatIsNoFileIsRefusedWithoutBlocking)
{
    const std::vector<std::string> paths = writeImages(2);
    ASSERT_EQ(::mkfifo((dir_ / "images" / "pipe.dsk").c_str(), 0666), 0);
    fs::create_directory(dir_ / "images" / "folder.dsk");
    writeList({paths[0], "images/pipe.dsk", "images/folder.dsk", "/dev/null", paths[1]});
    RunSetup setup;
    setup.timeoutSeconds = 10;
    const BinaryRun run = batch({"--jobs=1"}, setup);
    EXPECT_EQ(run.status, 3) << run.err;
    const std::vector<std::string> results = lines(run.out);
    ASSERT_EQ(results.size(), 5u) << run.out;
    EXPECT_TRUE(results[0].starts_with("0\t2\t0\tok\t"));
    for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(results[i].starts_with("3\t0\t0\tunreadable\t")) << results[i];
    EXPECT_TRUE(results[4].starts_with("0\t2\t0\tok\t"));
    const Bytes log = readHostFile(into() / "images" / "pipe.log");
    EXPECT_NE(std::string(log.begin(), log.end()).find("not a plain file"), std::string::npos);
}

TEST_F(BatchSafety, resultLinesThatCannotBeWrittenFailTheBatch)
{
    writeImages(2);
    RunSetup setup;
    setup.outputFile = "/dev/full";
    const BinaryRun run = batch({}, setup);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("standard output: No space left on device: result lines were lost"), std::string::npos)
        << run.err;
}

// --- Leftovers -----------------------------------------------------------

// A temporary of a run that is gone goes; one of a live process stays.
TEST_F(BatchSafety, staleTemporariesOfDeadRunsAreRemoved)
{
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    fs::create_directories(dir_ / "out");
    const std::string dead = ".trovalix-" + std::to_string(gone) + "-0.tmp";
    const std::string live = ".trovalix-" + std::to_string(::getpid()) + "-0.tmp";
    mkdisk::writeFile((dir_ / "out" / dead).string(), text("old"));
    mkdisk::writeFile((dir_ / "out" / live).string(), text("live"));
    mkdisk::writeFile((dir_ / "coco.dsk").string(), disk(1).sectors());
    const BinaryRun run =
        runTrovalix({"--drive-a=coco.dsk", "--mount=C:" + (dir_ / "out").string(), "-q", "A:", "C:"}, dir_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "out" / dead));
    EXPECT_TRUE(fs::exists(dir_ / "out" / live));
}

TEST_F(BatchSafety, aReplacedFileKeepsItsOwnerAndMode)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    fs::create_directories(dir_ / "out");
    const fs::path target = dir_ / "out" / "HELLO.BAS";
    mkdisk::writeFile(target.string(), text("old"));
    ASSERT_EQ(::chown(target.c_str(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    mkdisk::writeFile((dir_ / "coco.dsk").string(), disk(1).sectors());
    const BinaryRun run =
        runTrovalix({"--drive-a=coco.dsk", "--mount=C:" + (dir_ / "out").string(), "-q", "A:", "C:"}, dir_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    struct stat file {};
    ASSERT_EQ(::stat(target.c_str(), &file), 0);
    EXPECT_EQ(file.st_uid, 1234u);
    EXPECT_EQ(file.st_gid, 5678u);
    EXPECT_EQ(file.st_mode & 07777, 0640u);
    EXPECT_NE(readHostFile(target), text("old"));
}

TEST_F(BatchSafety, aScreenLogNamingTheImageIsAStartUpError)
{
    mkdisk::writeFile((dir_ / "coco.dsk").string(), disk(1).sectors());
    const BinaryRun run = runTrovalix({"--drive-a=coco.dsk", "--screen-log=coco.dsk", "A:"}, dir_.path());
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("--screen-log=coco.dsk: it is the image in drive A:"), std::string::npos) << run.err;
    EXPECT_EQ(readHostFile(dir_ / "coco.dsk"), disk(1).sectors());
}

}  // namespace
