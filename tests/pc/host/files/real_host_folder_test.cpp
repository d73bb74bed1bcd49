// Real host folders, walked both ways a host may walk them: by the kernel
// beneath the root, and a name at a time as on a host without that walk.
// Whichever way, no link or `..` leads out of the root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "pc/host/files/host_folder.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using pc::FolderWalk;
using testing_support::TempDir;

// Whether this host walks beneath a folder in one step; where it cannot,
// both walks go a name at a time.
bool kernelWalksBeneath()
{
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how);
    if (fd >= 0) ::close(static_cast<int>(fd));
    return fd >= 0 || (errno != ENOSYS && errno != EPERM);
}

// root/ with WORK/DEEP/, a file, links that stay inside and links that lead
// to outside/ beside it.
class RealFolders : public ::testing::TestWithParam<FolderWalk> {
protected:
    RealFolders()
    {
        fs::create_directories(root() / "WORK" / "DEEP");
        fs::create_directories(outside() / "DEEP");
        std::ofstream(root() / "FILE.TXT") << "f";
        fs::create_directory_symlink(root() / "WORK", root() / "INSIDE");
        fs::create_directory_symlink("WORK", root() / "NEAR");
        fs::create_directory_symlink(outside(), root() / "OUTSIDE");
        fs::create_directory_symlink("../outside", root() / "RELATIVE");
        fs::create_directory_symlink("../root/WORK", root() / "BACKIN");
        fs::create_directory_symlink(outside(), root() / "WORK" / "OUT");
        fs::create_symlink("FILE.TXT", root() / "TOFILE");
    }

    fs::path root() const { return fs::canonical(dir_.path()) / "root"; }
    fs::path outside() const { return fs::canonical(dir_.path()) / "outside"; }

    std::shared_ptr<pc::HostFolder> openRoot()
    {
        std::string error;
        std::shared_ptr<pc::HostFolder> folder = pc::openRootFolder(root(), error, GetParam());
        EXPECT_NE(folder, nullptr) << error;
        return folder;
    }

    // Where opening `names` one below the other from the root leads, from
    // the temporary folder; empty when a step is refused.
    std::string walk(const std::vector<std::string>& names)
    {
        std::shared_ptr<pc::HostFolder> folder = openRoot();
        for (const std::string& name : names) {
            if (folder == nullptr) return "";
            folder = folder->openFolder(name);
        }
        return folder == nullptr ? "" : fs::path(folder->where()).lexically_relative(fs::canonical(dir_.path()));
    }

    TempDir dir_;
};

struct WalkCase {
    std::vector<std::string> names;
    const char* byKernel;  // empty: refused
    const char* byName;
};

TEST_P(RealFolders, followAnEntryOnlyWhereItStaysInsideTheRoot)
{
    const WalkCase cases[] = {
        {{"WORK"}, "root/WORK", "root/WORK"},
        {{"WORK", "DEEP"}, "root/WORK/DEEP", "root/WORK/DEEP"},
        {{"INSIDE"}, "root/WORK", ""},
        {{"NEAR"}, "root/WORK", ""},
        {{"NEAR", "DEEP"}, "root/WORK/DEEP", ""},
        {{"OUTSIDE"}, "", ""},
        {{"RELATIVE"}, "", ""},
        {{"BACKIN"}, "", ""},
        {{"WORK", "OUT"}, "", ""},
        {{"TOFILE"}, "", ""},
        {{"FILE.TXT"}, "", ""},
        {{".."}, "", ""},
    };
    for (const WalkCase& c : cases) {
        const bool byKernel = GetParam() == FolderWalk::kernelWhereItCan && kernelWalksBeneath();
        const std::string expected = byKernel ? c.byKernel : c.byName;
        std::string names;
        for (const std::string& name : c.names) names += "/" + name;
        EXPECT_EQ(walk(c.names), expected) << names;
    }
}

// The walk starts at the root each time, so a folder swapped for a link
// after it was opened does not take the next step out.
TEST_P(RealFolders, doNotFollowAFolderSwappedForALink)
{
    std::shared_ptr<pc::HostFolder> top = openRoot();
    ASSERT_NE(top, nullptr);
    std::shared_ptr<pc::HostFolder> work = top->openFolder("WORK");
    ASSERT_NE(work, nullptr);
    fs::rename(root() / "WORK", root() / "WAS");
    fs::create_directory_symlink(outside(), root() / "WORK");
    EXPECT_EQ(work->openFolder("DEEP"), nullptr);
}

// The working folder is opened as itself, not by the path the caller took
// for it, and goes by that path without the host being asked again.
TEST(WorkingFolder, isTheFolderItselfNamedByThePathGiven)
{
    TempDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    std::string error;
    std::shared_ptr<pc::HostFolder> folder = pc::openWorkingFolder("/no/such/folder", error);
    fs::current_path(before);
    ASSERT_NE(folder, nullptr) << error;
    EXPECT_EQ(folder->where(), "/no/such/folder");
    pc::ReplacedFile replaced;
    int made = 0;
    std::unique_ptr<pc::HostFileWriter> writer = folder->createFile("A.TXT", replaced, made);
    ASSERT_NE(writer, nullptr) << made;
    ASSERT_EQ(writer->commit(true), 0);
    EXPECT_TRUE(fs::exists(dir.path() / "A.TXT"));
}

INSTANTIATE_TEST_SUITE_P(, RealFolders, ::testing::Values(FolderWalk::kernelWhereItCan, FolderWalk::byName),
                         [](const auto& info) {
                             return std::string(info.param == FolderWalk::byName ? "byName" : "byKernel");
                         });

}  // namespace
