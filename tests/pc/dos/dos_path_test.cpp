// The DOS path resolver: DOS path rules over a host folder, names matched
// without regard to case, and no way out of the drive's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pc/dos/dos_path.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

constexpr uint16_t ok = 0;
// The resolver's answer in these tests to a malformed name, a wildcard or an unmounted drive as
// well as to a missing folder.
constexpr uint16_t pathNotFound = 0x03;

// C: on root/, with WORK\, Mixed.Txt, a link to WORK and links that lead
// out of it to a folder and a file beside root/.
class DosPaths : public ::testing::Test {
protected:
    // The links cover both spellings of a way out, absolute and relative, and both kinds of
    // target, folder and file. The drive has to be mounted before setCurrent can find its root,
    // and setCurrent also makes C: the current drive, which names without a drive letter such as
    // "mixed.txt" rely on.
    DosPaths()
    {
        fs::create_directories(root() / "WORK" / "DEEP");
        fs::create_directory(dir_ / "outside");
        std::ofstream(root() / "Mixed.Txt") << "m";
        std::ofstream(dir_ / "outside" / "SECRET.TXT") << "s";
        fs::create_directory_symlink(root() / "WORK", root() / "INSIDE");
        fs::create_directory_symlink(dir_ / "outside", root() / "OUTSIDE");
        fs::create_directory_symlink("../outside", root() / "RELATIVE");
        fs::create_symlink(dir_ / "outside" / "SECRET.TXT", root() / "SECRET.TXT");
        std::string error;
        EXPECT_TRUE(drives_.mount('C', root(), error)) << error;
        EXPECT_TRUE(drives_.setCurrent("C:\\", error)) << error;
    }

    fs::path root() const { return dir_ / "root"; }

    // As DOS resolves a name with nothing of its folders known yet.
    uint16_t resolve(std::string_view path, pc::HostFile& file)
    {
        // New listings for each call, so a test can change the host folder between two resolves
        // and have the change seen.
        pc::FolderListings listings;
        return pc::resolveFilePath(drives_, listings, path, file);
    }

    // Declared before drives_, so that on destruction the drives go before the folder they were
    // mounted on.
    TempDir dir_;
    pc::DosDrives drives_;
};

struct FileCase {
    const char* path;
    uint16_t error;
    // The last part is the name the file has or would get: the host's own spelling if a file
    // matches, else the DOS name in upper case.
    const char* hostPath;  // relative to the real root
    bool exists;
    // Empty for a plain file; a device still gets a host path, so this field is what tells the two
    // apart.
    const char* device;
};

// Long names are cut to eight and three characters, so LONGFILENAME.TEXT becomes LONGFILE.TEX. A
// link to a folder is followed and must end inside the root: INSIDE\X gives WORK/X, while OUTSIDE
// and RELATIVE are refused. A link as the last name is not followed, so SECRET.TXT resolves to the
// link itself and counts as existing. A device is known by the part before the dot, in whatever
// folder it is named, and COM5 is not one.
TEST_F(DosPaths, resolveFilesByTheRulesOfDos)
{
    const FileCase cases[] = {
        {"C:\\HELLO.BAS", ok, "HELLO.BAS", false, ""},
        {"c:/work/new.txt", ok, "WORK/NEW.TXT", false, ""},
        {"C:WORK\\DEEP\\A", ok, "WORK/DEEP/A", false, ""},
        {"mixed.txt", ok, "Mixed.Txt", true, ""},
        {"C:\\WORK\\.\\..\\MIXED.TXT", ok, "Mixed.Txt", true, ""},
        {"C:\\LONGFILENAME.TEXT", ok, "LONGFILE.TEX", false, ""},
        {"C:\\NAME.", ok, "NAME", false, ""},
        {"C:\\INSIDE\\X", ok, "WORK/X", false, ""},
        {"C:\\SECRET.TXT", ok, "SECRET.TXT", true, ""},
        {"C:\\..\\X", pathNotFound, "", false, ""},
        {"C:\\WORK\\..\\..\\X", pathNotFound, "", false, ""},
        {"..\\outside\\SECRET.TXT", pathNotFound, "", false, ""},
        {"C:\\OUTSIDE\\SECRET.TXT", pathNotFound, "", false, ""},
        {"C:\\RELATIVE\\SECRET.TXT", pathNotFound, "", false, ""},
        {"C:\\NOWHERE\\X", pathNotFound, "", false, ""},
        {"C:\\MIXED.TXT\\X", pathNotFound, "", false, ""},
        {"C:\\", pathNotFound, "", false, ""},
        {"C:", pathNotFound, "", false, ""},
        {"C:\\WORK\\", pathNotFound, "", false, ""},
        {"C:\\WORK\\\\X", pathNotFound, "", false, ""},
        {"C:\\A*.TXT", pathNotFound, "", false, ""},
        {"C:\\A?", pathNotFound, "", false, ""},
        {"C:\\A B", pathNotFound, "", false, ""},
        {"C:\\A.B.C", pathNotFound, "", false, ""},
        {"C:\\.TXT", pathNotFound, "", false, ""},
        {"C:\\...", pathNotFound, "", false, ""},
        {"C:\\A\x01", pathNotFound, "", false, ""},
        {"C:\\A<B", pathNotFound, "", false, ""},
        {"Q:\\X", pathNotFound, "", false, ""},
        {"A:\\X", pathNotFound, "", false, ""},
        {"1:\\X", pathNotFound, "", false, ""},
        {"C:\\CON", ok, "CON", false, "CON"},
        {"C:\\WORK\\nul.txt", ok, "WORK/NUL.TXT", false, "NUL"},
        {"C:\\PRN.BAS", ok, "PRN.BAS", false, "PRN"},
        {"C:\\LPT1", ok, "LPT1", false, "LPT1"},
        {"C:\\COM4.X", ok, "COM4.X", false, "COM4"},
        {"C:\\COM5", ok, "COM5", false, ""},
        {"C:\\CONSOLE", ok, "CONSOLE", false, ""},
    };
    // Resolved paths have their links followed, so the expected ones must start from the real root
    // too, in case the temporary folder is itself reached through a link.
    const fs::path realRoot = fs::canonical(root());
    for (const FileCase& c : cases) {
        pc::HostFile file;
        EXPECT_EQ(resolve(c.path, file), c.error) << c.path;
        if (c.error != ok) continue;
        // Drives count from 0 for A:, so C: is 2.
        EXPECT_EQ(file.drive, 2) << c.path;
        EXPECT_EQ(fs::path(file.hostPath()), realRoot / c.hostPath) << c.path;
        EXPECT_EQ(file.exists, c.exists) << c.path;
        EXPECT_EQ(file.device, c.device) << c.path;
    }
}

// From C:\WORK, both a bare name and "C:" without a backslash start in WORK, so C:..\Y is Y in the
// root. A leading backslash starts at the root instead, and two steps up from WORK would leave the
// drive, which is refused.
TEST_F(DosPaths, relativePathsStartAtTheDrivesCurrentDirectory)
{
    std::string error;
    ASSERT_TRUE(drives_.setCurrent("C:\\WORK", error)) << error;
    const fs::path realRoot = fs::canonical(root());
    pc::HostFile file;
    ASSERT_EQ(resolve("X.TXT", file), ok);
    EXPECT_EQ(fs::path(file.hostPath()), realRoot / "WORK" / "X.TXT");
    ASSERT_EQ(resolve("C:..\\Y", file), ok);
    EXPECT_EQ(fs::path(file.hostPath()), realRoot / "Y");
    ASSERT_EQ(resolve("\\Z", file), ok);
    EXPECT_EQ(fs::path(file.hostPath()), realRoot / "Z");
    EXPECT_EQ(resolve("..\\..\\Y", file), pathNotFound);
}

// A DOS name is put in upper case before it is compared, so b.txt looks for B.TXT first even
// though the host has a b.txt. The file named work likewise must not hide the folder WORK. The
// names differ only in case, so the test needs a host file system that tells cases apart.
TEST_F(DosPaths, theExactSpellingWinsOverOtherCases)
{
    std::ofstream(root() / "work") << "a file beside the folder WORK";
    std::ofstream(root() / "WORK" / "b.txt") << "b";
    std::ofstream(root() / "WORK" / "B.TXT") << "B";
    std::ofstream(root() / "WORK" / "B.txt") << "B";
    pc::HostFile file;
    ASSERT_EQ(resolve("C:\\WORK\\b.txt", file), ok);
    EXPECT_EQ(file.hostName, "B.TXT");
    std::error_code ec;
    fs::remove(root() / "WORK" / "B.TXT", ec);
    // With B.TXT gone no spelling is exact; B.txt comes before b.txt because capital letters sort
    // first by byte value.
    ASSERT_EQ(resolve("C:\\WORK\\b.txt", file), ok);
    EXPECT_EQ(file.hostName, "B.txt") << "the first in name order";
}

// Byte 0x82 becomes U+00E9, two bytes in UTF-8. The accented letter stays in lower case, although
// plain letters are raised to capitals.
TEST_F(DosPaths, codePageNamesAreSpelledInUtf8OnTheHost)
{
    pc::HostFile file;
    ASSERT_EQ(resolve("C:\\CAF\x82.TXT", file), ok);
    EXPECT_EQ(file.hostName, "CAF\u00e9.TXT");
}

TEST_F(DosPaths, directoryLongerThanDosHoldsIsRefused)
{
    const std::string deep = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH\\X";
    pc::HostFile file;
    EXPECT_EQ(resolve(deep, file), pathNotFound);
}

struct DirectoryCase {
    const char* path;
    bool found;
    const char* directory;
};

// A trailing backslash is allowed here, while a file path that ends in one names no file. The
// directory is kept by its DOS name in upper case, without drive or leading backslash: INSIDE
// stays INSIDE, though files under it resolve to WORK. All paths are absolute, so no case depends
// on the one before.
TEST_F(DosPaths, setCurrentTakesOnlyDirectoriesInsideTheDrive)
{
    const DirectoryCase cases[] = {
        {"C:\\", true, ""},
        {"c:\\work\\", true, "WORK"},
        {"C:/Work/Deep", true, "WORK\\DEEP"},
        {"C:\\WORK\\DEEP\\..", true, "WORK"},
        {"C:\\INSIDE", true, "INSIDE"},
        {"C:\\OUTSIDE", false, ""},
        {"C:\\..", false, ""},
        {"C:\\MIXED.TXT", false, ""},
        {"C:\\NONE", false, ""},
    };
    for (const DirectoryCase& c : cases) {
        std::string error;
        EXPECT_EQ(drives_.setCurrent(c.path, error), c.found) << c.path << ": " << error;
        if (c.found) {
            EXPECT_EQ(drives_.currentDirectory(2), c.directory) << c.path;
        }
    }
}

// The root of A: can be made current with nothing mounted there, and A: then becomes the current
// drive, but a folder below it is refused, as a file such as A:\X is by the resolver.
TEST_F(DosPaths, aFloppyWithoutAFolderHasOnlyItsRoot)
{
    std::string error;
    EXPECT_TRUE(drives_.setCurrent("A:\\", error)) << error;
    EXPECT_EQ(drives_.currentDrive(), 0);
    EXPECT_FALSE(drives_.setCurrent("A:\\DIR", error));
}

}  // namespace
