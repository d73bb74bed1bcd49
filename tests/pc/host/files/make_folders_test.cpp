// Making a folder with the folders above it, as --into does.
#include "pc/host/files/make_folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Runs makeFolders on one path per case, each in a fresh folder holding a folder, a file and a
// link, and compares the returned errno value and what is then on disk.
struct FoldersCase {
    const char* name;
    const char* path;  // below the test's folder
    int error;
};

TEST(MakeFolders, makesWhatIsMissingAndRefusesWhatIsNoFolder)
{
    const std::vector<FoldersCase> cases = {
        {"there already", "old", 0},       {"one new", "old/new", 0},
        {"several new", "a/b/c", 0},       {"doubled and trailing separators", "d//e/", 0},
        {"a file", "file", ENOTDIR},       {"below a file", "file/x", ENOTDIR},
        {"a link to a folder", "link", 0},
    };
    for (const FoldersCase& c : cases) {
        TempDir dir;
        fs::create_directory(dir / "old");
        std::ofstream(dir / "file") << "x";
        // The target is relative to the link's own place, so it leads to old/ in the same
        // temporary folder.
        fs::create_directory_symlink("old", dir / "link");
        EXPECT_EQ(pc::makeFolders((dir / c.path).string()), c.error) << c.name;
        // is_directory follows links, so the link case counts as a folder.
        EXPECT_EQ(fs::is_directory(dir / c.path), c.error == 0) << c.name;
        EXPECT_TRUE(fs::is_regular_file(dir / "file")) << c.name;
    }
    EXPECT_EQ(pc::makeFolders(""), EINVAL);
}

}  // namespace
