// What the binary never does to host files, end to end: no old file lost to
// a cut-off copy, no write through a hard link or over an image, nothing
// left behind by a signal, no run ended by its console.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "support/expected_output.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using testing_support::asDosText;
using testing_support::BinaryRun;
using testing_support::pattern;
using testing_support::readHostFile;
using testing_support::RunSetup;
using testing_support::runTrovalix;
using testing_support::TempDir;
using Bytes = std::vector<uint8_t>;

const Bytes oldContent{'o', 'l', 'd'};

// A disk in coco.dsk and the destination folder out/ as C:.
class SafeWrites : public ::testing::Test {
protected:
    SafeWrites() { fs::create_directory(out()); }

    fs::path out() const { return dir_ / "out"; }

    BinaryRun run(const mkdisk::CocoDiskBuilder& disk, std::vector<std::string> args, const RunSetup& setup = {})
    {
        mkdisk::writeFile((dir_ / "coco.dsk").string(), disk.sectors());
        args.insert(args.begin(), {"--drive-a=" + (dir_ / "coco.dsk").string(), "--mount=C:" + out().string()});
        return runTrovalix(args, dir_.path(), setup);
    }

    std::map<std::string, Bytes> outputFiles() const { return testing_support::folderFiles(out()); }

    TempDir dir_;
};

struct SignalCase {
    const char* name;
    int signal;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalDuringAWrite : public SafeWrites, public ::testing::WithParamInterface<SignalCase> {};

// The process stops itself before its third host write, half-way through
// BIG.DAT, and gets the signal then: it ends with 128 + the signal, the
// file copied before is whole, the old BIG.DAT is as it was, and the
// temporary file it was writing is gone.
TEST_P(SignalDuringAWrite, leavesTheOldFileAndNoTemporary)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("FIRST", "TXT", pattern(100));
    disk.addFile("BIG", "DAT", pattern(150000));
    mkdisk::writeFile((out() / "BIG.DAT").string(), oldContent);
    RunSetup setup;
    setup.whenStopped = [&] {
        const auto files = outputFiles();
        EXPECT_EQ(files.size(), 3u) << "FIRST.TXT, BIG.DAT and the temporary being written";
        EXPECT_EQ(files.at("BIG.DAT"), oldContent);
        return GetParam().signal;
    };
    BinaryRun r = run(disk, {"--stop-at-write=3", "-q", "A:", "C:"}, setup);
    EXPECT_EQ(r.status, 128 + GetParam().signal) << r.err;
    EXPECT_EQ(outputFiles(),
              (std::map<std::string, Bytes>{{"FIRST.TXT", asDosText(pattern(100))}, {"BIG.DAT", oldContent}}));
}

// As above with BIG.DAT new: the file cut off never has a name in the
// folder, whichever way the host makes new files.
TEST_P(SignalDuringAWrite, leavesNoTraceOfANewFile)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("FIRST", "TXT", pattern(100));
    disk.addFile("BIG", "DAT", pattern(150000));
    RunSetup setup;
    setup.whenStopped = [&] {
        EXPECT_EQ(outputFiles().count("BIG.DAT"), 0u);
        return GetParam().signal;
    };
    BinaryRun r = run(disk, {"--stop-at-write=3", "-q", "A:", "C:"}, setup);
    EXPECT_EQ(r.status, 128 + GetParam().signal) << r.err;
    EXPECT_EQ(outputFiles(), (std::map<std::string, Bytes>{{"FIRST.TXT", asDosText(pattern(100))}}));
    EXPECT_NE(r.out.find("copying A:BIG.DAT"), std::string::npos) << "the console lines held back are written";
}

INSTANTIATE_TEST_SUITE_P(, SignalDuringAWrite,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP},
                                           SignalCase{"SIGQUIT", SIGQUIT}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two runs into one folder: the first stops half-way through BIG.DAT while
// the second writes all of its own; when the first goes on, the file is the
// whole of one of them (the last to finish), never a mix, and no temporary
// is left.
TEST_F(SafeWrites, twoRunsIntoOneFolderEachLeaveWholeFiles)
{
    mkdisk::CocoDiskBuilder first;
    first.addFile("FIRST", "TXT", pattern(100));
    first.addFile("BIG", "DAT", pattern(150000, 1));
    mkdisk::CocoDiskBuilder second;
    second.addFile("BIG", "DAT", pattern(150000, 2));
    mkdisk::writeFile((dir_ / "second.dsk").string(), second.sectors());
    RunSetup setup;
    setup.whenStopped = [&] {
        const BinaryRun other = runTrovalix(
            {"--drive-a=" + (dir_ / "second.dsk").string(), "--mount=C:" + out().string(), "-q", "A:", "C:"},
            dir_.path());
        EXPECT_EQ(other.status, 0) << other.out;
        EXPECT_EQ(readHostFile(out() / "BIG.DAT"), asDosText(pattern(150000, 2))) << "the second run's whole file";
        return 0;
    };
    const BinaryRun r = run(first, {"--stop-at-write=3", "-q", "A:", "C:"}, setup);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(outputFiles(),
              (std::map<std::string, Bytes>{{"FIRST.TXT", asDosText(pattern(100))},
                                            {"BIG.DAT", asDosText(pattern(150000, 1))}}));
}

TEST_F(SafeWrites, aHardLinkToAFileOutsideIsReplacedNeverWrittenThrough)
{
    fs::create_directory(dir_ / "outside");
    mkdisk::writeFile((dir_ / "outside" / "KEEP.TXT").string(), oldContent);
    fs::create_hard_link(dir_ / "outside" / "KEEP.TXT", out() / "KEEP.TXT");
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("KEEP", "TXT", pattern(10));
    BinaryRun r = run(disk, {"-q", "A:", "C:"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readHostFile(dir_ / "outside" / "KEEP.TXT"), oldContent);
    EXPECT_EQ(outputFiles(), (std::map<std::string, Bytes>{{"KEEP.TXT", asDosText(pattern(10))}}));
}

// A size limit (ulimit -f) is a failed write: the message, the old file as
// it was, no temporary, and the run goes on.
TEST_F(SafeWrites, aFileSizeLimitFailsTheFileAndTheRunGoesOn)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("BIG", "DAT", pattern(100000));
    disk.addFile("LAST", "TXT", pattern(100));
    mkdisk::writeFile((out() / "BIG.DAT").string(), oldContent);
    RunSetup setup;
    setup.fileSizeLimit = 64 * 1024;
    BinaryRun r = run(disk, {"-q", "A:", "C:"}, setup);
    EXPECT_NE(r.out.find("\nError writing output file C:BIG.DAT!\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("cannot write " + (out() / "BIG.DAT").string() + ": the file size limit is reached"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(outputFiles(),
              (std::map<std::string, Bytes>{{"BIG.DAT", oldContent}, {"LAST.TXT", asDosText(pattern(100))}}));
}

// Run in a folder of images, the default C: holds the image itself; a file
// of the disk with its name in any case must not overwrite it.
TEST_F(SafeWrites, theImageInADriveIsNeverWrittenOver)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("COCO", "DSK", pattern(10));
    disk.addFile("OTHER", "TXT", pattern(10));
    mkdisk::writeFile((out() / "coco.dsk").string(), disk.sectors());
    BinaryRun r = runTrovalix({"--drive-a=coco.dsk", "-q", "A:", "C:"}, out());
    EXPECT_NE(r.out.find("\nError opening output file C:COCO.DSK!\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("it is the image in drive A:"), std::string::npos) << r.err;
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(outputFiles(),
              (std::map<std::string, Bytes>{{"coco.dsk", disk.sectors()}, {"OTHER.TXT", asDosText(pattern(10))}}));
}

// The console's troubles never stop the copy: a reader that has gone away
// ends the console output quietly; any other failure is reported once at
// the end and fails the run.
struct ConsoleCase {
    const char* name;
    bool readerGone;  // else standard output is /dev/full
    int status;
    const char* error;  // what standard error says, if anything
};
void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }

class ConsoleTrouble : public SafeWrites, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(ConsoleTrouble, copiesEveryFile)
{
    mkdisk::CocoDiskBuilder disk;
    std::map<std::string, Bytes> expected;
    for (int i = 0; i < 20; ++i) {
        disk.addFile("F" + std::to_string(i), "TXT", pattern(100, i));
        expected["F" + std::to_string(i) + ".TXT"] = asDosText(pattern(100, i));
    }
    RunSetup setup;
    setup.outputReaderGone = GetParam().readerGone;
    if (!GetParam().readerGone) setup.outputFile = "/dev/full";
    BinaryRun r = run(disk, {"-q", "A:", "C:"}, setup);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_EQ(r.err, GetParam().error);
    EXPECT_EQ(outputFiles(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    , ConsoleTrouble,
    ::testing::Values(ConsoleCase{"readerGone", true, 0, ""},
                      ConsoleCase{"fullDevice", false, 2,
                                  "trovalix: standard output: No space left on device: console output was lost\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// With descriptor 1 closed, the screen log must not take its place and
// receive the console's text.
TEST_F(SafeWrites, aClosedStandardOutputIsNoFileOfTheRun)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("ONE", "TXT", pattern(10));
    RunSetup setup;
    setup.outputClosed = true;
    BinaryRun r = run(disk, {"--screen-log=" + (dir_ / "screen.log").string(), "-q", "A:", "C:"}, setup);
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes log = readHostFile(dir_ / "screen.log");
    EXPECT_EQ(std::string(log.begin(), log.end()).find("copying"), std::string::npos);
    EXPECT_EQ(outputFiles().size(), 1u);
}

TEST_F(SafeWrites, noClobberSkipsAnExistingFileAndSaysSo)
{
    mkdisk::writeFile((out() / "old.txt").string(), oldContent);
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("OLD", "TXT", pattern(10));
    disk.addFile("NEW", "TXT", pattern(20));
    BinaryRun r = run(disk, {"--no-clobber", "-q", "A:", "C:"});
    EXPECT_NE(r.out.find("\nError opening output file C:OLD.TXT!\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "trovalix: not replacing " + (out() / "old.txt").string() + ": it exists (--no-clobber)\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(outputFiles(),
              (std::map<std::string, Bytes>{{"old.txt", oldContent}, {"NEW.TXT", asDosText(pattern(20))}}));
}

// A working folder removed before the run can tell its path is a start-up
// error that says so, and nothing is written.
TEST_F(SafeWrites, aWorkingFolderThatIsGoneIsAStartUpError)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("HELLO", "TXT", pattern(10));
    mkdisk::writeFile((dir_ / "coco.dsk").string(), disk.sectors());
    fs::create_directory(dir_ / "gone");
    RunSetup setup;
    setup.workDirGone = true;
    BinaryRun r = runTrovalix({"--drive-a=" + (dir_ / "coco.dsk").string(), "-q", "A:", "C:"}, dir_ / "gone", setup);
    EXPECT_EQ(r.err, "trovalix: cannot tell the path of the working folder: No such file or directory\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

// Two CoCo names that give one target: the second replaces the first, with
// a note; with --no-clobber the first stays.
TEST_F(SafeWrites, aTargetWrittenTwiceInOneRunIsNoted)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("HELLO", "BAS", pattern(10, 1));
    disk.addFile("HELLO", "BIN", pattern(10, 2));
    const std::string target = (out() / "HELLO.TXT").string();
    BinaryRun r = run(disk, {"-q", "A:", "C:*.TXT"});
    EXPECT_EQ(r.err, "trovalix: " + target + " is written a second time in this run: the earlier copy is replaced\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readHostFile(target), asDosText(pattern(10, 2)));

    fs::remove(target);
    r = run(disk, {"--no-clobber", "-q", "A:", "C:*.TXT"});
    EXPECT_EQ(r.err, "trovalix: not replacing " + target + ": this run has written it already (--no-clobber)\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(readHostFile(target), asDosText(pattern(10, 1)));
}

// A create that fails gets the host's reason beside the program's message.
struct ReasonCase {
    const char* name;
    const char* destination;
    std::string reason;  // after "trovalix: cannot create DEST\X.TXT: "; OUT stands for the host folder
};
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class CreateFailure : public SafeWrites, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(CreateFailure, isNotedWithTheHostFolderAndTheReason)
{
    const ReasonCase& c = GetParam();
    fs::create_directory(out() / "RO");
    fs::permissions(out() / "RO", fs::perms::owner_read | fs::perms::owner_exec);
    if (c.reason.find("permission") != std::string::npos && ::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("X", "TXT", pattern(10));
    BinaryRun r = run(disk, {"-q", "A:", c.destination});
    std::string reason = c.reason;
    if (const size_t at = reason.find("OUT"); at != std::string::npos) reason.replace(at, 3, out().string());
    const std::string file = std::string(c.destination) + "X.TXT";
    EXPECT_NE(r.out.find("\nError opening output file " + file + "!\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "trovalix: cannot create " + file + ": " + reason + "\n");
    EXPECT_EQ(r.status, 2);
}

INSTANTIATE_TEST_SUITE_P(
    , CreateFailure,
    ::testing::Values(ReasonCase{"noSuchFolder", "C:\\NOPE\\", "no such folder OUT/NOPE"},
                      ReasonCase{"driveNotMounted", "E:\\",
                                 "drive E: is not mounted: give it a host folder with --mount=E:DIR"},
                      ReasonCase{"permissionDenied", "C:\\RO\\", "permission denied in the folder OUT/RO"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
