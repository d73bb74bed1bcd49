// The DOS file services (INT 21h 3Ch, 40h, 3Eh, 41h) on a host folder, and
// the program's text-mode stream over them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "driver/program_load.h"
#include "platform/bios.h"
#include "platform/file_stream.h"
#include "platform/runtime.h"
#include "support/dos_calls.h"
#include "support/run_binary.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readHostFile;
using testing_support::TempDir;
using testing_support::TestMachine;
using Bytes = std::vector<uint8_t>;

using Result = testing_support::DosResult;

class DosFiles : public ::testing::Test {
protected:
    pc::MachineConfig config(std::optional<uint64_t> freeBytes = std::nullopt) const
    {
        return testing_support::configWithFolder(dir_.path().string(), freeBytes);
    }

    static Result call(uint8_t function, const std::string& text, uint16_t bx = 0, uint16_t cx = 0)
    {
        return testing_support::dosCall(function, text, bx, cx);
    }

    static Result create(const std::string& name) { return call(0x3C, name); }
    static Result write(uint16_t handle, const std::string& bytes)
    {
        return call(0x40, bytes, handle, static_cast<uint16_t>(bytes.size()));
    }
    static Result close(uint16_t handle) { return call(0x3E, "", handle); }
    static Result remove(const std::string& name) { return call(0x41, name); }

    std::string content(const std::string& name) const
    {
        const Bytes bytes = readHostFile(dir_ / name);
        return std::string(bytes.begin(), bytes.end());
    }

    TempDir dir_;
};

TEST_F(DosFiles, createWriteAndCloseMakeAHostFile)
{
    TestMachine t(config());
    const Result h = create("C:\\hello.bas");
    ASSERT_FALSE(h.carry);
    EXPECT_EQ(h.ax, 5) << "the first handle after the standard ones";
    EXPECT_EQ(write(h.ax, "10 PRINT").ax, 8);
    EXPECT_FALSE(close(h.ax).carry);
    EXPECT_EQ(content("HELLO.BAS"), "10 PRINT");
    EXPECT_TRUE(close(h.ax).carry) << "a handle is closed once";
    EXPECT_EQ(write(h.ax, "x").ax, 6) << "invalid handle";
}

TEST_F(DosFiles, createEmptiesAnExistingFile)
{
    std::ofstream(dir_ / "OLD.TXT") << "old contents";
    TestMachine t(config());
    const Result h = create("C:OLD.TXT");
    ASSERT_FALSE(h.carry);
    close(h.ax);
    EXPECT_EQ(content("OLD.TXT"), "");
}

TEST_F(DosFiles, handlesAreReusedAndRunOut)
{
    TestMachine t(config());
    std::vector<uint16_t> handles;
    for (int i = 0; i < 15; ++i) {
        const Result h = create("C:F" + std::to_string(i));
        ASSERT_FALSE(h.carry) << i;
        EXPECT_EQ(h.ax, 5 + i);
        handles.push_back(h.ax);
    }
    const Result none = create("C:ONEMORE");
    EXPECT_TRUE(none.carry);
    EXPECT_EQ(none.ax, 4) << "too many open files";
    close(handles[3]);
    EXPECT_EQ(create("C:ONEMORE").ax, handles[3]);
}

TEST_F(DosFiles, whatIsNoPlainFileIsNeverOpened)
{
    fs::create_directory(dir_ / "FOLDER");
    std::ofstream(dir_ / "TARGET") << "target";
    fs::create_symlink(dir_ / "TARGET", dir_ / "LINK");
    ASSERT_EQ(::mkfifo((dir_ / "PIPE").c_str(), 0600), 0);
    TestMachine t(config());
    for (const char* name : {"C:\\FOLDER", "C:\\LINK", "C:\\PIPE"}) {
        const Result h = create(name);
        EXPECT_TRUE(h.carry) << name;
        EXPECT_EQ(h.ax, 5) << name << ": access denied";
        const Result r = remove(name);
        EXPECT_TRUE(r.carry) << name;
        EXPECT_EQ(r.ax, 5) << name;
    }
    EXPECT_EQ(content("TARGET"), "target");
    EXPECT_TRUE(fs::is_symlink(dir_ / "LINK"));
}

// A folder reached by its name and through a link is one folder to DOS:
// what DOS put there one way it knows the other way, as it knows a file it
// writes a second time.
TEST_F(DosFiles, aFolderReachedTwoWaysIsKnownAsOne)
{
    fs::create_directory(dir_ / "SUB");
    fs::create_directory_symlink("SUB", dir_ / "WAY");
    TestMachine t(config());
    close(create("C:\\SUB\\FIRST").ax);
    const Result h = create("C:\\WAY\\SECOND");
    ASSERT_FALSE(h.carry);
    write(h.ax, "one");
    close(h.ax);
    const Result again = create("C:\\SUB\\SECOND");
    ASSERT_FALSE(again.carry);
    write(again.ax, "two");
    close(again.ax);
    EXPECT_EQ(content("SUB/SECOND"), "two");
    const std::vector<std::string>& notes = t.console().notes;
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& note) {
        return note.find("is written a second time") != std::string::npos;
    })) << "DOS saw the file the link led to";
}

// A file is written a second time when what has its name is the copy this
// run put there: not a file from before the run, whatever the case of its
// host name, nor one DOS deleted in between.
struct SecondWriteCase {
    const char* name;
    const char* before;              // a host file there before the run, if any
    std::vector<const char*> steps;  // "-NAME" deletes, else NAME is written
    int notes;
};

TEST_F(DosFiles, aFileIsWrittenASecondTimeOnlyWhenTheRunsOwnCopyHasTheName)
{
    const std::vector<SecondWriteCase> cases = {
        {"twice", nullptr, {"C:\\TWICE.TXT", "C:\\TWICE.TXT"}, 1},
        {"three times", nullptr, {"C:\\THRICE.TXT", "C:\\THRICE.TXT", "C:\\THRICE.TXT"}, 2},
        {"once over an old file", "old.txt", {"C:\\OLD.TXT"}, 0},
        {"twice over an old file of another case", "Old2.Txt", {"C:\\OLD2.TXT", "C:\\old2.txt"}, 1},
        {"deleted in between", nullptr, {"C:\\GONE.TXT", "-C:\\GONE.TXT", "C:\\GONE.TXT"}, 0},
        {"two names", nullptr, {"C:\\ONE.TXT", "C:\\TWO.TXT"}, 0},
    };
    for (const SecondWriteCase& c : cases) {
        TempDir dir;
        if (c.before != nullptr) std::ofstream(dir.path() / c.before) << "old";
        TestMachine t(testing_support::configWithFolder(dir.path().string()));
        for (const char* step : c.steps) {
            if (step[0] == '-') {
                EXPECT_FALSE(remove(step + 1).carry) << c.name;
                continue;
            }
            const Result h = create(step);
            ASSERT_FALSE(h.carry) << c.name;
            write(h.ax, step);
            EXPECT_FALSE(close(h.ax).carry) << c.name;
        }
        const std::vector<std::string>& notes = t.console().notes;
        EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                                [](const std::string& note) {
                                    return note.find("is written a second time in this run") != std::string::npos;
                                }),
                  c.notes)
            << c.name;
        if (c.before != nullptr) {
            EXPECT_EQ(readHostFile(dir.path() / c.before).size(), std::string(c.steps.back()).size())
                << c.name << ": the host name is kept and the last copy has it";
        }
    }
}

// DOS knows the folder from before these came, so the host is not asked
// at the create; they are refused all the same when the file would take the
// name, and left as they were, and a plain file made meanwhile is replaced
// as any existing file is.
TEST_F(DosFiles, namesMadeByAnotherWriterSinceDosLookedAreCheckedToo)
{
    TestMachine t(config());
    close(create("C:\\FIRST").ax);
    fs::create_symlink(dir_ / "FIRST", dir_ / "LINK");
    ASSERT_EQ(::mkfifo((dir_ / "PIPE").c_str(), 0600), 0);
    std::ofstream(dir_ / "PLAIN") << "old";
    for (const char* name : {"C:\\LINK", "C:\\PIPE"}) {
        const Result h = create(name);
        EXPECT_TRUE(h.carry || close(h.ax).carry) << name << ": refused at the create or the close";
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "LINK"));
    EXPECT_TRUE(fs::is_fifo(dir_ / "PIPE"));
    const Result plain = create("C:\\PLAIN");
    ASSERT_FALSE(plain.carry);
    close(plain.ax);
    EXPECT_EQ(content("PLAIN"), "");
}

TEST_F(DosFiles, removeDeletesAFileMatchedWithoutRegardToCase)
{
    std::ofstream(dir_ / "Gone.Txt") << "x";
    TestMachine t(config());
    EXPECT_FALSE(remove("C:\\GONE.TXT").carry);
    EXPECT_FALSE(fs::exists(dir_ / "Gone.Txt"));
    const Result again = remove("C:\\GONE.TXT");
    EXPECT_TRUE(again.carry);
    EXPECT_EQ(again.ax, 2) << "file not found";
    EXPECT_EQ(remove("C:\\NODIR\\X").ax, 3) << "path not found";
}

TEST_F(DosFiles, aFullDriveTakesWhatFitsAndReportsTheShortCount)
{
    TestMachine t(config(10));
    const uint16_t h = create("C:\\FULL").ax;
    EXPECT_EQ(write(h, "123456").ax, 6);
    const Result shortWrite = write(h, "789ABC");
    EXPECT_FALSE(shortWrite.carry) << "DOS reports a full disk by the count alone";
    EXPECT_EQ(shortWrite.ax, 4);
    EXPECT_EQ(write(h, "D").ax, 0);
    close(h);
    EXPECT_FALSE(fs::exists(dir_ / "FULL")) << "a file cut off by a full drive is never put in place";
    // Emptying or deleting a file gives its room back.
    const uint16_t again = create("C:\\FULL").ax;
    EXPECT_EQ(write(again, "0123456789").ax, 10);
    close(again);
    remove("C:\\FULL");
    const uint16_t other = create("C:\\OTHER").ax;
    EXPECT_EQ(write(other, "0123456789X").ax, 10);
}

// DOS reads a folder once and then follows its own changes; a wait for a
// key, when the user may change the disk, makes it read the folder anew.
TEST_F(DosFiles, whatDosKnowsOfAFolderFollowsItsChangesAndGoesAtAKeyWait)
{
    TestMachine t(config(), "\r");
    close(create("C:\\KEPT.TXT").ax);
    EXPECT_FALSE(remove("C:\\KEPT.TXT").carry);
    const Result again = create("C:\\kept.txt");
    EXPECT_FALSE(again.carry) << "a deleted file can be made anew";
    close(again.ax);

    fs::rename(dir_ / "KEPT.TXT", dir_ / "kept.txt");
    platform::Registers regs;
    regs.setAh(0x00);
    platform::int86(0x16, regs);
    const uint16_t after = create("C:\\KEPT.TXT").ax;
    write(after, "new");
    close(after);
    EXPECT_EQ(content("kept.txt"), "new") << "the name the user gave is found";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

// The keys of a wait, with something done to the host while the user is
// asked for a disk.
class KeysThatChangeTheHost : public pc::KeySource {
public:
    explicit KeysThatChangeTheHost(std::function<void()> change) : change_(std::move(change)) {}
    std::optional<uint8_t> readKey() override
    {
        if (change_) std::exchange(change_, nullptr)();
        return '\r';
    }

private:
    std::function<void()> change_;
};

// The mounted folder renamed and its name given to a link to another
// folder while DOS waits for a key: later files still go to the folder that
// was mounted, whose handle DOS holds, never through the link.
TEST_F(DosFiles, aMountedFolderReplacedByALinkDuringAKeyWaitKeepsTheFiles)
{
    fs::create_directory(dir_ / "mounted");
    fs::create_directory(dir_ / "outside");
    KeysThatChangeTheHost keys([&] {
        fs::rename(dir_ / "mounted", dir_ / "moved");
        fs::create_directory_symlink(dir_ / "outside", dir_ / "mounted");
    });
    testing_support::RecordingConsole console;
    pc::Machine machine(testing_support::configWithFolder((dir_ / "mounted").string()), console, keys, console);
    platform::attach(machine);
    loadProgram();
    close(create("C:\\BEFORE").ax);
    platform::Registers regs;
    regs.setAh(0x00);
    platform::int86(0x16, regs);
    const Result after = create("C:\\AFTER");
    ASSERT_FALSE(after.carry);
    EXPECT_EQ(write(after.ax, "later").ax, 5);
    EXPECT_FALSE(close(after.ax).carry);
    EXPECT_EQ(content("moved/AFTER"), "later");
    EXPECT_TRUE(fs::exists(dir_ / "moved" / "BEFORE"));
    EXPECT_TRUE(fs::is_empty(dir_ / "outside"));
}

TEST_F(DosFiles, devicesAreNeverHostFiles)
{
    TestMachine t(config());
    const uint16_t nul = create("C:\\WHERE\\..\\NUL.TXT").ax;
    EXPECT_EQ(write(nul, "gone").ax, 4);
    const uint16_t con = create("con").ax;
    EXPECT_EQ(write(con, "shown").ax, 5);
    const uint16_t prn = create("C:\\PRN.BAS").ax;
    const Result printer = write(prn, "paper");
    EXPECT_TRUE(printer.carry) << "no printer answers";
    EXPECT_EQ(printer.ax, 0x1D);
    EXPECT_EQ(remove("C:\\PRN.BAS").ax, 5);
    for (uint16_t h : {nul, con, prn}) EXPECT_FALSE(close(h).carry);
    EXPECT_EQ(t.console().out, "shown");
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(DosFiles, theProgramsEndClosesItsFiles)
{
    TestMachine t(config());
    int status = t.machine().run(
        [](int, char**) {
            platform::FileStream* stream = platform::openFile("C:\\LEFT.TXT", "w");
            for (char c : std::string("left\nopen")) platform::putByte(c, stream);
            platform::exitProgram(0);
        },
        "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(content("LEFT.TXT"), "left\r\nopen");
}

TEST_F(DosFiles, theStreamPassesBlocksAndReportsAFullDriveAtOnce)
{
    TestMachine t(config(1000));
    platform::FileStream* stream = platform::openFile("C:\\BLOCKS", "w");
    ASSERT_NE(stream, nullptr);
    const pc::DosFiles& dos = t.machine().files();
    for (int i = 0; i < 512; ++i) ASSERT_EQ(platform::putByte('a', stream), 'a');
    EXPECT_EQ(dos.takenBytes(stream->handle), 0u) << "nothing reaches DOS before the buffer is full";
    EXPECT_EQ(platform::putByte('b', stream), 'b');
    EXPECT_EQ(dos.takenBytes(stream->handle), 512u);
    int refused = 0;
    for (int i = 0; i < 600 && refused == 0; ++i) {
        if (platform::putByte('c', stream) == -1) refused = i;
    }
    EXPECT_EQ(refused, 511) << "the second block does not fit";
    EXPECT_EQ(platform::putByte('d', stream), -1) << "a failed stream stays failed";
    EXPECT_EQ(platform::closeFile(stream), -1);
}

// The host refuses to grow any file of this process past `bytes`, as a full
// disk would, for as long as the object lives.
class HostFileSizeLimit {
public:
    explicit HostFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~HostFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// Blocks gather before they go to the host, so a file larger than what
// gathers must still arrive whole, and a refusal that comes while passing
// gathered blocks must fail the file.
TEST_F(DosFiles, aLargeFileArrivesWholeAndAHostRefusalFailsIt)
{
    TestMachine t(config());
    constexpr int fileBytes = 200 * 1024;
    auto writeFile = [](const char* name) {
        platform::FileStream* stream = platform::openFile(name, "w");
        int refusedAt = -1;
        for (int i = 0; i < fileBytes && refusedAt < 0; ++i) {
            if (platform::putByte(static_cast<char>('a' + i % 23), stream) == -1) refusedAt = i;
        }
        return std::pair{refusedAt, platform::closeFile(stream)};
    };
    EXPECT_EQ(writeFile("C:\\WHOLE"), std::pair(-1, 0));
    std::vector<uint8_t> expected(fileBytes);
    for (int i = 0; i < fileBytes; ++i) expected[static_cast<size_t>(i)] = static_cast<uint8_t>('a' + i % 23);
    EXPECT_EQ(testing_support::folderFiles(dir_.path())["WHOLE"], expected) << "every block in its place";

    HostFileSizeLimit limit(100 * 1024);
    const auto [refusedAt, closed] = writeFile("C:\\CAPPED");
    EXPECT_GT(refusedAt, 0) << "the host's refusal reaches the program";
    EXPECT_LT(refusedAt, fileBytes);
    EXPECT_EQ(closed, -1);
}

TEST_F(DosFiles, theStreamRefusesNamesItCannotPassWhole)
{
    TestMachine t(config());
    EXPECT_EQ(platform::openFile(("C:\\" + std::string(130, 'A')).c_str(), "w"), nullptr);
    EXPECT_EQ(platform::openFile("C:\\READ", "r"), nullptr);
    EXPECT_EQ(platform::openFile("C:\\A*", "w"), nullptr);
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

// A batch's worker runs machine after machine in one process: what one
// machine leaves of a file never reaches a file of the next.
struct LeftBehind {
    const char* what;
    std::optional<uint64_t> freeBytes;
    bool closed;
};

class DosFilesAfterAnotherMachine : public DosFiles, public ::testing::WithParamInterface<LeftBehind> {};

TEST_P(DosFilesAfterAnotherMachine, writeTheirFilesAsIfAlone)
{
    const LeftBehind& first = GetParam();
    {
        TestMachine t(config(first.freeBytes));
        const uint16_t h = create("C:\\FIRST").ax;
        write(h, std::string(3000, 'x'));
        write(h, std::string(3000, 'y'));
        if (first.closed) close(h);
    }
    TestMachine t(config());
    const uint16_t h = create("C:\\SECOND").ax;
    write(h, "ab");
    write(h, "cd");
    EXPECT_FALSE(close(h).carry);
    EXPECT_EQ(content("SECOND"), "abcd");
    EXPECT_EQ(fs::exists(dir_ / "FIRST"), !first.freeBytes.has_value());
}

INSTANTIATE_TEST_SUITE_P(LeftBehind, DosFilesAfterAnotherMachine,
                         ::testing::Values(LeftBehind{"closed", std::nullopt, true},
                                           LeftBehind{"leftOpen", std::nullopt, false},
                                           LeftBehind{"cutOffByAFullDrive", 100, true},
                                           LeftBehind{"cutOffAndLeftOpen", 100, false}),
                         [](const ::testing::TestParamInfo<LeftBehind>& info) { return info.param.what; });

}  // namespace
