// New host files made both ways a host may make them: unnamed and linked
// into place, and under a temporary name renamed into place. Either way
// nothing takes the name before the commit, an old file or a hard link is
// replaced and never written through, and nothing is left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "pc/host/files/host_folder.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using pc::FileRoute;
using pc::NameSeen;
using testing_support::readHostFile;
using testing_support::TempDir;

// Runs each TEST_P once per FileRoute, against a real temporary folder. The fixture sets the route
// through a free function before the test body opens a folder, so it holds for the folders opened
// after that. A test then gets a writer from createFile, writes to it and commits it, or drops it,
// and looks at the result through std::filesystem and readHostFile instead of through the folder
// under test. Rival files and hard links made between those steps show which file a commit
// touched.
std::span<const uint8_t> bytesOf(const std::string& text)
{
    // The span borrows the string's bytes. A literal passed as `text` becomes a temporary that
    // lives to the end of the full expression, so the span may be used within that write call but
    // not stored.
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class FileRoutes : public ::testing::TestWithParam<FileRoute> {
protected:
    FileRoutes() { pc::useFileRoute(GetParam()); }
    // The route is not tied to a folder, so it is put back here; otherwise namedOnly would carry
    // over into later tests of the same process.
    ~FileRoutes() override { pc::useFileRoute(FileRoute::unnamedWhereItCan); }

    std::shared_ptr<pc::HostFolder> openRoot()
    {
        std::string error;
        std::shared_ptr<pc::HostFolder> folder = pc::openRootFolder(dir_.path(), error);
        // ASSERT_NE cannot be used in a function that returns a value, so a failed open is
        // recorded here and the null goes back to the caller.
        EXPECT_NE(folder, nullptr) << error;
        return folder;
    }

    // Writes `text` as `name` and commits it: the host's error, or 0.
    static int put(pc::HostFolder& folder, const std::string& name, const std::string& text, bool replace = true,
                   NameSeen seen = NameSeen::unknown)
    {
        pc::ReplacedFile replaced;
        int error = 0;
        std::unique_ptr<pc::HostFileWriter> writer = folder.createFile(name, replaced, error, seen);
        if (!writer) return error;
        // Leaving here destroys the writer without a commit, so a failed write must not give the
        // file its name.
        if (int failure = writer->write(bytesOf(text))) return failure;
        return writer->commit(replace);
    }

    // Each name is followed by a space, in the unspecified order of the directory iterator. Names
    // with a leading dot are included, so a leftover temporary shows up too.
    std::string names() const
    {
        std::string all;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
            all += entry.path().filename().string() + " ";
        }
        return all;
    }

    fs::path at(const std::string& name) const { return dir_.path() / name; }

    TempDir dir_;
};

std::string text(const fs::path& path)
{
    const std::vector<uint8_t> bytes = readHostFile(path);
    return {bytes.begin(), bytes.end()};
}

TEST_P(FileRoutes, aFileTakesItsNameOnlyAtItsCommitAndNoneWithout)
{
    std::shared_ptr<pc::HostFolder> folder = openRoot();
    pc::ReplacedFile replaced;
    int error = 0;
    {
        // The inner block ends this writer's life with data written but no commit.
        std::unique_ptr<pc::HostFileWriter> dropped = folder->createFile("DROP.TXT", replaced, error);
        ASSERT_NE(dropped, nullptr) << error;
        ASSERT_EQ(dropped->write(bytesOf("cut off")), 0);
        EXPECT_FALSE(fs::exists(at("DROP.TXT")));
    }
    EXPECT_EQ(names(), "") << "a writer that goes without a commit leaves nothing";
    std::unique_ptr<pc::HostFileWriter> writer = folder->createFile("NEW.TXT", replaced, error);
    ASSERT_NE(writer, nullptr) << error;
    ASSERT_EQ(writer->write(bytesOf("whole")), 0);
    EXPECT_FALSE(fs::exists(at("NEW.TXT")));
    ASSERT_EQ(writer->commit(true), 0);
    EXPECT_EQ(text(at("NEW.TXT")), "whole");
    EXPECT_EQ(names(), "NEW.TXT ");
}

TEST_P(FileRoutes, anOldFileOrAHardLinkIsReplacedWithItsModeNeverWrittenThrough)
{
    std::ofstream(at("OLD.TXT")) << "old";
    ::chmod(at("OLD.TXT").c_str(), 0640);
    // Both names now share one inode. Writing into OLD.TXT in place would change TWIN.TXT as well,
    // so "old" under the twin proves that a new file took the name.
    fs::create_hard_link(at("OLD.TXT"), at("TWIN.TXT"));
    std::shared_ptr<pc::HostFolder> folder = openRoot();
    ASSERT_EQ(put(*folder, "OLD.TXT", "new"), 0);
    EXPECT_EQ(text(at("OLD.TXT")), "new");
    EXPECT_EQ(text(at("TWIN.TXT")), "old");
    // 0640 is read and write for the owner and read for the group; the new file has to carry over
    // the mode set on the old one.
    EXPECT_EQ(fs::status(at("OLD.TXT")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(put(*folder, "TWIN.TXT", "kept?", false), EEXIST) << "without replace a taken name stays";
    EXPECT_EQ(text(at("TWIN.TXT")), "old");
    // Only the length is compared, because the order of the two names is not fixed: 8 + 9 = 17
    // characters, and any further file would make it longer.
    EXPECT_EQ(names().size(), std::string("OLD.TXT TWIN.TXT ").size()) << names();
}

// One rival for the name: `take` creates it at the given place, and the other fields say what the
// commit must then return and leave there.
struct TakenCase {
    const char* name;
    void (*take)(const fs::path& place);
    bool replace;
    int error;  // of the commit; 0: replaced
    bool replacedNow;
};

// A name seen free and taken by another writer before the commit: only a
// plain file is replaced, and only where replacing is allowed.
TEST_P(FileRoutes, aNameSeenFreeAndTakenSinceIsReplacedOnlyWhenAPlainFileHasIt)
{
    // The position in this table gives the file name, F0 to F4. The checks after the loop rely on
    // F2 being the link, F3 the folder and F4 the pipe.
    const TakenCase cases[] = {
        {"plain file", [](const fs::path& p) { std::ofstream(p) << "theirs"; }, true, 0, true},
        {"plain file, no replace", [](const fs::path& p) { std::ofstream(p) << "theirs"; }, false, EEXIST, false},
        {"link", [](const fs::path& p) { fs::create_symlink("elsewhere", p); }, true, EACCES, false},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, true, EACCES, false},
        {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true, EACCES, false},
    };
    std::shared_ptr<pc::HostFolder> folder = openRoot();
    int n = 0;
    for (const TakenCase& c : cases) {
        const std::string name = "F" + std::to_string(n++);
        pc::ReplacedFile replaced;
        int error = 0;
        std::unique_ptr<pc::HostFileWriter> writer = folder->createFile(name, replaced, error, NameSeen::free);
        ASSERT_NE(writer, nullptr) << c.name;
        ASSERT_EQ(writer->write(bytesOf("ours")), 0);
        // The rival arrives after createFile was told the name is free, so only the commit can
        // notice it.
        c.take(at(name));
        EXPECT_EQ(writer->commit(c.replace), c.error) << c.name;
        // The writer goes before the folder is looked at, so that whatever it clears up after a
        // refused commit is done.
        writer.reset();
        // symlink_status looks at the entry itself; following the link in F2 would find nothing,
        // as its target does not exist.
        const fs::file_status what = fs::symlink_status(at(name));
        // Text is read only where a plain file is expected or found: opening the pipe for reading
        // would block with no writer at the other end.
        if (c.replacedNow) {
            EXPECT_EQ(text(at(name)), "ours") << c.name;
        } else if (what.type() == fs::file_type::regular) {
            EXPECT_EQ(text(at(name)), "theirs") << c.name;
        }
        EXPECT_EQ(names().find(".trovalix"), std::string::npos) << c.name << ": " << names();
    }
    EXPECT_TRUE(fs::is_symlink(at("F2")));
    EXPECT_TRUE(fs::is_directory(at("F3")));
    EXPECT_TRUE(fs::is_fifo(at("F4")));
}

// A folder the run has just made holds what the run put there: a name put
// once is replaced the second time as any old file is.
TEST_P(FileRoutes, aFolderMadeNowListsWhatTheRunPutThere)
{
    fs::create_directory(at("MADE"));
    const int fd = ::open(at("MADE").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::shared_ptr<pc::HostFolder> folder = pc::adoptRootFolder(fd, true);
    EXPECT_TRUE(folder->list().empty());
    ASSERT_EQ(put(*folder, "A.TXT", "first"), 0);
    ASSERT_EQ(folder->makeFolder("SUB"), 0);
    std::vector<std::string> listed = folder->list();
    // The test does not rely on the order in which list() gives the names.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"A.TXT", "SUB"}));
    // The twin lies outside MADE, so it keeps the first inode in view without showing up in the
    // folder's own list.
    fs::create_hard_link(at("MADE/A.TXT"), at("TWIN.TXT"));
    pc::ReplacedFile replaced;
    int error = 0;
    std::unique_ptr<pc::HostFileWriter> writer = folder->createFile("A.TXT", replaced, error);
    ASSERT_NE(writer, nullptr) << error;
    EXPECT_TRUE(replaced.exists) << "the host is asked about a name the run has put there";
    ASSERT_EQ(writer->write(bytesOf("second")), 0);
    ASSERT_EQ(writer->commit(true), 0);
    EXPECT_EQ(text(at("MADE/A.TXT")), "second");
    EXPECT_EQ(text(at("TWIN.TXT")), "first");
    EXPECT_EQ(folder->remove("A.TXT"), 0);
    EXPECT_EQ(folder->list(), (std::vector<std::string>{"SUB"}));
}

// A temporary of a run that is gone goes at the first create, whether the
// folder was listed before it or not; a listing alone removes nothing, and
// one of a live run stays.
TEST_P(FileRoutes, aDeadRunsTemporaryGoesAtTheFirstCreate)
{
    // The child exits at once and is waited for, which leaves a process number that no longer
    // belongs to a process. Without the wait it would remain as a zombie and still count as
    // existing. _exit keeps the child from running the test program's exit handlers.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = ".trovalix-" + std::to_string(gone) + "-0.tmp";
    // The parent of the test process serves as the live run: it is running, and it is not the
    // process that does the create.
    const std::string live = ".trovalix-" + std::to_string(::getppid()) + "-0.tmp";
    for (const bool listedFirst : {true, false}) {
        SCOPED_TRACE(listedFirst ? "listed first" : "not listed");
        const fs::path place = at(listedFirst ? "LISTED" : "UNLISTED");
        fs::create_directory(place);
        std::ofstream(place / dead) << "old";
        std::ofstream(place / live) << "live";
        std::string error;
        std::shared_ptr<pc::HostFolder> folder = pc::openRootFolder(place, error);
        ASSERT_NE(folder, nullptr) << error;
        if (listedFirst) {
            const std::vector<std::string> listed = folder->list();
            EXPECT_NE(std::find(listed.begin(), listed.end(), dead), listed.end());
            EXPECT_TRUE(fs::exists(place / dead)) << "a listing removes nothing";
        }
        // After a listing the name is passed as seen free, otherwise as unknown; the clean-up must
        // happen on both paths.
        ASSERT_EQ(put(*folder, "A.TXT", "a", true, listedFirst ? NameSeen::free : NameSeen::unknown), 0);
        EXPECT_FALSE(fs::exists(place / dead));
        EXPECT_TRUE(fs::exists(place / live));
        EXPECT_EQ(text(place / "A.TXT"), "a");
    }
}

INSTANTIATE_TEST_SUITE_P(, FileRoutes, ::testing::Values(FileRoute::unnamedWhereItCan, FileRoute::namedOnly),
                         [](const auto& info) {
                             return std::string(info.param == FileRoute::namedOnly ? "named" : "unnamed");
                         });

}  // namespace
