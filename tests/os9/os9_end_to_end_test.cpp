// The binary on OS-9 disks the tests build: every file of a tree three
// folders deep at its path, byte-exact, in each container; the listing; a
// pattern; each kind of damage reported and contained; hostile names that
// write nothing outside the destination.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "os9_disk_builder.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/hfe_writer.h"
#include "pc/images/formats/imd_writer.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/scp_writer.h"
#include "pc/images/formats/vdk_writer.h"
#include "support/expected_output.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Files = std::map<std::string, Bytes>;
using mkdisk::Os9DiskBuilder;
using testing_support::BinaryRun;
using testing_support::noise;
using testing_support::RunSetup;

// Builds OS-9 disks in memory, runs the binary on them and compares the destination folder with
// the files expected there. One map of paths and contents serves both to fill the tree disk and to
// judge the copy, so a file that is missing, changed or unexpected fails the same comparison. The
// fixture keeps the image outside the mounted destination, so it does not appear in the result.
// Container, damage and signal tests are parameterized over this fixture; the others mostly build
// small disks of their own.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// An OS-9 directory entry has 29 bytes for the name, so this name fills the field to its last
// byte.
const std::string longName = "AbCdEfGhIjKlMnOpQrStUvWxYz012";  // 29 characters

// The tree every container carries, by host path below the destination.
Files treeFiles()
{
    // The sizes 0, 1, 255, 256 and 257 lie around the edge of a 256-byte sector, where a wrong
    // count of sectors or of bytes in the last one would show. Deep.TXT has 10 bytes, the count
    // the container test expects in its copying line. Paths here use forward slashes, as
    // filesBelow gives them.
    return {
        {"a", noise(1, 1)},
        {"Empty.dat", {}},
        {"Ff.BIN", noise(255, 2)},
        {"Sector.Txt", noise(256, 3)},
        {"OneMore.txt", noise(257, 4)},
        {longName, noise(1000, 5)},
        {"Lvl1/Big.Bin", noise(70000, 6)},
        {"Lvl1/Lvl2/Frag.dat", noise(3000, 7)},
        {"Lvl1/Lvl2/Lvl3/Deep.TXT", text("deep\rdown\r")},
    };
}

// The numbers are the LSNs of the file descriptors that addFile and addFolder return. Tests use
// them to read a descriptor, to change its segments or size, or to point a further directory entry
// at it.
struct TreeDisk {
    Os9DiskBuilder disk;
    uint32_t lvl1 = 0, lvl2 = 0, lvl3 = 0, big = 0, frag = 0, deep = 0, sector = 0;
};

TreeDisk treeDisk(Os9DiskBuilder disk)
{
    // Moving the builder in lets a caller choose the geometry or a partition, while the tree put
    // on it stays the same.
    TreeDisk t{std::move(disk)};
    const Files files = treeFiles();
    for (const char* name : {"a", "Empty.dat", "Ff.BIN"}) t.disk.addFile(t.disk.root(), name, files.at(name));
    t.sector = t.disk.addFile(t.disk.root(), "Sector.Txt", files.at("Sector.Txt"));
    t.disk.addFile(t.disk.root(), "OneMore.txt", files.at("OneMore.txt"));
    t.disk.addFile(t.disk.root(), longName, files.at(longName));
    t.lvl1 = t.disk.addFolder(t.disk.root(), "Lvl1");
    t.big = t.disk.addFile(t.lvl1, "Big.Bin", files.at("Lvl1/Big.Bin"), 5);
    t.lvl2 = t.disk.addFolder(t.lvl1, "Lvl2");
    t.frag = t.disk.addFile(t.lvl2, "Frag.dat", files.at("Lvl1/Lvl2/Frag.dat"), 4);
    t.lvl3 = t.disk.addFolder(t.lvl2, "Lvl3");
    t.deep = t.disk.addFile(t.lvl3, "Deep.TXT", files.at("Lvl1/Lvl2/Lvl3/Deep.TXT"));
    return t;
}

// Every file below `folder`, by its path from there.
Files filesBelow(const fs::path& folder)
{
    // Folders are not recorded, so an empty map means no files, not an empty folder. The folder
    // itself must exist: the iterator throws when it cannot open it.
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = testing_support::readHostFile(entry.path());
        }
    }
    return files;
}

class Os9Runs : public ::testing::Test {
protected:
    // The folder that --mount gives as C: has to exist before the binary starts.
    void SetUp() override { fs::create_directory(out()); }
    fs::path out() const { return dir_ / "out"; }

    BinaryRun run(const Bytes& image, const std::string& name, std::vector<std::string> args,
                  const RunSetup& setup = {})
    {
        // The image is written beside the out folder, not in it, so a comparison of the
        // destination does not meet it. Both options go before the caller's arguments, since
        // options end at the first argument that is not one.
        mkdisk::writeFile((dir_ / name).string(), image);
        args.insert(args.begin(), {"--drive-a=" + (dir_ / name).string(), "--mount=C:" + out().string()});
        return testing_support::runTrovalix(args, dir_.path(), setup);
    }
    BinaryRun copy(const Os9DiskBuilder& disk, std::vector<std::string> extra = {})
    {
        // The caller's options stay in front of the source and the destination, where they still
        // count as options.
        extra.insert(extra.end(), {"-q", "A:", "C:"});
        return run(disk.bytes(), "os9.dsk", extra);
    }

    testing_support::TempDir dir_;
};

// The geometry is used to build the disk and the function then packs its sides into the
// container's format. The tree is therefore the same in each row, and a difference in the result
// points to the container or its geometry.
struct Container {
    const char* name;
    const char* file;
    int tracks;
    int sides;
    std::function<Bytes(const pc::DiskSides&)> write;
};

class Os9Containers : public Os9Runs, public ::testing::WithParamInterface<Container> {};

TEST_P(Os9Containers, everyFileComesOutByteExactAtItsPath)
{
    // Checking the whole destination catches files that are extra or in the wrong folder as well
    // as wrong bytes. The copying line is checked for the deepest file, whose path has to be shown
    // with slashes on the OS-9 side and backslashes on the DOS side.
    const Container& c = GetParam();
    const TreeDisk tree = treeDisk(Os9DiskBuilder(c.tracks, c.sides));
    const BinaryRun r = run(c.write(tree.disk.sides()), c.file, {"-q", "A:", "C:"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(filesBelow(out()), treeFiles());
    EXPECT_NE(r.err.find("A: holds an OS-9 disk"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("copying A:/Lvl1/Lvl2/Lvl3/Deep.TXT to C:\\Lvl1\\Lvl2\\Lvl3\\Deep.TXT - 10 bytes\n"),
              std::string::npos)
        << r.out;
}

// Returns the first side alone, so it suits rows with one side; a disk with two sides needs a
// container that carries both.
Bytes raw(const pc::DiskSides& sides) { return sides[0]; }
// The header gives 18 sectors per track and the number of sides. One row below stores this format
// under .dsk and another under .jvc, so both file names are covered.
Bytes jvc(const pc::DiskSides& sides) { return pc::writeJvc(sides, {{18, static_cast<uint8_t>(sides.size())}, {}}); }

INSTANTIATE_TEST_SUITE_P(
    , Os9Containers,
    ::testing::Values(Container{"raw35", "os9.dsk", 35, 1, raw}, Container{"raw40", "os9.dsk", 40, 1, raw},
                      Container{"raw80", "os9.dsk", 80, 1, raw}, Container{"jvc80TwoSides", "os9.dsk", 80, 2, jvc},
                      Container{"jvc40TwoSides", "os9.jvc", 40, 2, jvc},
                      Container{"dmk", "os9.dmk", 40, 1, [](const auto& s) { return pc::writeDmk(s); }},
                      Container{"dmkTwoSides", "os9.dmk", 35, 2, [](const auto& s) { return pc::writeDmk(s); }},
                      Container{"hfe", "os9.hfe", 35, 2, [](const auto& s) { return pc::writeHfe(s); }},
                      Container{"scp", "os9.scp", 35, 1, [](const auto& s) { return pc::writeScp(s); }},
                      Container{"vdk", "os9.vdk", 40, 2, [](const auto& s) { return pc::writeVdk(s); }},
                      Container{"imd", "os9.imd", 35, 1, [](const auto& s) { return pc::writeImd(s); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The OS-9 partition first, then two RS-DOS drives: --volume-a=os9 reads
// the partition, a number still the drives.
TEST_F(Os9Runs, theOs9PartitionOfAnHdbDosImage)
{
    const TreeDisk tree = treeDisk(Os9DiskBuilder::partition(2000));
    Bytes image = tree.disk.bytes();
    mkdisk::CocoDiskBuilder drive;
    drive.addFile("DRIVE1", "TXT", text("drive one\n"));
    // An empty drive 0 stands between the partition and the drive with the file. Volume 1 is
    // therefore right only if both the partition and one whole drive are passed over.
    const Bytes empty = mkdisk::CocoDiskBuilder().sectors();
    image.insert(image.end(), empty.begin(), empty.end());
    image.insert(image.end(), drive.sectors().begin(), drive.sectors().end());
    BinaryRun r = run(image, "disk.vhd", {"--volume-a=os9", "-q", "A:", "C:"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(filesBelow(out()), treeFiles());
    // The destination is emptied between the runs; otherwise the tree from the first would still
    // be there and the second comparison would fail.
    fs::remove_all(out());
    fs::create_directory(out());
    r = run(image, "disk.vhd", {"--volume-a=1", "-q", "A:", "C:"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The file from the RS-DOS drive goes through the text conversion: its line feed becomes CR LF
    // and 0x1A is added at the end. The OS-9 files above came out byte for byte.
    EXPECT_EQ(filesBelow(out()), (Files{{"DRIVE1.TXT", text("drive one\r\n\x1A")}}));
    EXPECT_EQ(r.err.find("OS-9"), std::string::npos) << r.err;
}

TEST_F(Os9Runs, anOs9PartitionThatTheImageCannotHoldIsAStartupError)
{
    const std::string path = (dir_ / "disk.vhd").string();
    // An image of 100 bytes does not even hold one 256-byte sector, so there is no complete LSN 0
    // to take the partition's size from.
    BinaryRun r = run(Bytes(100, 0), "disk.vhd", {"--volume-a=os9", "-q", "A:", "C:"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "trovalix: " + path + ": too small for an OS-9 partition\n");
    Os9DiskBuilder partition = Os9DiskBuilder::partition(100);
    // The sector count stands in the first three bytes, highest first. The partition has 100
    // sectors, 0x000064; setting the top byte to 1 makes 0x010064, which is 65536 + 100 = 65636,
    // far more than the image holds.
    partition.sector(0)[0] = 0x01;  // 65,636 sectors
    r = run(partition.bytes(), "disk.vhd", {"--volume-a=os9", "-q", "A:", "C:"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "trovalix: " + path + ": the OS-9 partition's LSN 0 gives 65636 sectors, the image holds 100\n");
}

TEST_F(Os9Runs, theListingShowsEveryFileAndFolderInTreeOrderAndTheFreeSpace)
{
    Os9DiskBuilder disk;
    // Sub takes 96 bytes because an OS-9 folder has entries of 32 bytes, and it holds three: the
    // two for itself and its parent, and note.txt. Its contents are listed right after it and
    // before Top, which lies one level higher.
    const uint32_t sub = disk.addFolder(disk.root(), "Sub");
    disk.addFile(sub, "note.txt", text("hi\r"));
    disk.addFile(disk.root(), "Top", noise(300, 9));
    const BinaryRun r = run(disk.bytes(), "os9.dsk", {"--list", "-q", "A:"});
    EXPECT_EQ(r.status, 0) << r.err;
    // 630 sectors: LSN 0, the map, root (1 + 2), Sub (1 + 2), note (1 + 1), Top (1 + 2).
    EXPECT_EQ(r.out,
              "/Sub  96 bytes  d-ewrewr  2026/12/31 15:26\n"
              "/Sub/note.txt  3 bytes  ---wr-wr  2026/12/31 15:26\n"
              "/Top  300 bytes  ---wr-wr  2026/12/31 15:26\n"
              "617 free clusters, 157952 bytes\n");
    // Nothing may be written in a listing run, although the destination is mounted as in the
    // others.
    EXPECT_EQ(filesBelow(out()), Files{});
}

TEST_F(Os9Runs, aPatternTakesMatchingNamesInEveryFolderWithoutRegardToCase)
{
    // The three matching files write their extension as Txt, txt and TXT, so a match that regarded
    // case would lose two. The copies keep the spelling from the disk and their folders below the
    // destination, as Deep.TXT shows.
    const TreeDisk tree = treeDisk(Os9DiskBuilder());
    fs::create_directory(out() / "OUT");
    const BinaryRun r = run(tree.disk.bytes(), "os9.dsk", {"-q", "A:*.TXT", "C:\\OUT\\"});
    EXPECT_EQ(r.status, 0) << r.out;
    const Files all = treeFiles();
    EXPECT_EQ(filesBelow(out() / "OUT"),
              (Files{{"Sector.Txt", all.at("Sector.Txt")},
                     {"OneMore.txt", all.at("OneMore.txt")},
                     {"Lvl1/Lvl2/Lvl3/Deep.TXT", all.at("Lvl1/Lvl2/Lvl3/Deep.TXT")}}));
    // A pattern that matches nothing in the whole tree gives status 2, the same as a run that had
    // to skip a file.
    EXPECT_EQ(run(tree.disk.bytes(), "os9.dsk", {"-q", "A:*.XYZ", "C:"}).status, 2);
}

TEST_F(Os9Runs, filesAutoTurnsTheCrLineEndsOfTextIntoHostLineEnds)
{
    Os9DiskBuilder disk;
    // The first file is plain text with CR line ends. The second also holds a CR, but its bytes
    // 0x00 and 0xFF keep it from being taken for text, so its CR must stay as it is.
    disk.addFile(disk.root(), "notes", text("one\rtwo\r"));
    disk.addFile(disk.root(), "data", Bytes{'\r', 0x00, 0xFF});
    EXPECT_EQ(copy(disk, {"--files=auto"}).status, 0);
    EXPECT_EQ(filesBelow(out()), (Files{{"notes", text("one\ntwo\n")}, {"data", Bytes{'\r', 0x00, 0xFF}}}));
    // The second and third runs go to the same destination, so they must replace the notes file of
    // the run before. The last one has no --files option and gives back the bytes of the disk
    // unchanged.
    EXPECT_EQ(copy(disk, {"--files=auto", "--line-end=crlf"}).status, 0);
    EXPECT_EQ(filesBelow(out()).at("notes"), text("one\r\ntwo\r\n"));
    EXPECT_EQ(copy(disk).status, 0);
    EXPECT_EQ(filesBelow(out()).at("notes"), text("one\rtwo\r"));
}

// The function damages the finished tree disk before its image is written. The lost paths are
// relative to the destination and must match keys of treeFiles, since erasing an unknown key does
// nothing and the comparison would then expect too many files.
struct DamageCase {
    const char* name;
    std::function<void(TreeDisk&)> spoil;
    std::string report;  // in the damage line
    std::vector<std::string> lost;
};

class Os9Damage : public Os9Runs, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(Os9Damage, isReportedWithThePathAndTheRestIsCopied)
{
    // A damaged entry must cost no more than the files it stands for. The expected result is the
    // full tree without the lost paths, so a walk that ended early would fail as surely as one
    // that wrote a damaged file.
    TreeDisk tree = treeDisk(Os9DiskBuilder());
    GetParam().spoil(tree);
    const BinaryRun r = copy(tree.disk);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(GetParam().report), std::string::npos) << r.out;
    Files expected = treeFiles();
    for (const std::string& lost : GetParam().lost) expected.erase(lost);
    EXPECT_EQ(filesBelow(out()), expected) << r.out;
}

const std::vector<std::string> belowLvl2 = {"Lvl1/Lvl2/Frag.dat", "Lvl1/Lvl2/Lvl3/Deep.TXT"};

// The disk has 630 sectors, so LSN 640, LSN 700 and the descriptor at 5000 lie beyond its end. The
// raised size is 3000 + 256 * 8 = 5048 bytes, while 12 sectors hold 3072. Cases with no lost files
// add a bad entry beside the sound ones: the tree arrives complete, yet the status is 2.
INSTANTIATE_TEST_SUITE_P(
    , Os9Damage,
    ::testing::Values(
        DamageCase{"segmentBeyondTheDisk",
                   [](TreeDisk& t) { t.disk.setSegment(t.big, 2, 700, 3); },
                   "Damaged OS-9 entry A:/Lvl1/Big.Bin skipped: a segment (LSN 700, 3 sectors) lies beyond the disk",
                   {"Lvl1/Big.Bin"}},
        DamageCase{"sizeBeyondTheSegments",
                   [](TreeDisk& t) { t.disk.setSize(t.frag, 3000 + 256 * 8); },
                   "Damaged OS-9 entry A:/Lvl1/Lvl2/Frag.dat skipped: its size of 5048 bytes is larger than its 12",
                   {"Lvl1/Lvl2/Frag.dat"}},
        DamageCase{"aFolderHoldingItsAncestor",
                   [](TreeDisk& t) {
                       // Bit 7 marks the last character of an OS-9 name, so this entry is called
                       // Up. It leads from Lvl3 back to Lvl1, and a walk that followed it would go
                       // round without end.
                       t.disk.addRawEntry(t.lvl3, {'U', 'p' | 0x80}, t.lvl1);
                   },
                   "A:/Lvl1/Lvl2/Lvl3/Up skipped: a folder that contains one of its ancestors (/Lvl1)",
                   {}},
        DamageCase{"sectorsSharedByTwoFiles",
                   [](TreeDisk& t) {
                       const uint8_t* big = t.disk.sector(t.big);
                       // The segment list of an OS-9 file descriptor starts at offset 0x10 with a
                       // three-byte LSN, highest byte first: the bytes 00 01 2C would give 256 +
                       // 44 = 300.
                       const uint32_t first = (uint32_t{big[0x10]} << 16) | (big[0x11] << 8) | big[0x12];
                       // Deep.TXT has 10 bytes, so one sector is enough for its size and the
                       // sharing is the only thing wrong with it. It is the one left out; Big.Bin
                       // is still copied.
                       t.disk.setSegment(t.deep, 0, first, 1);
                   },
                   "A:/Lvl1/Lvl2/Lvl3/Deep.TXT skipped: it shares sectors with /Lvl1/Big.Bin",
                   {"Lvl1/Lvl2/Lvl3/Deep.TXT"}},
        DamageCase{"aNameWithoutItsEndBit",
                   [](TreeDisk& t) { t.disk.addRawEntry(t.lvl2, std::vector<uint8_t>(29, 'N'), t.deep); },
                   "A:/Lvl1/Lvl2/NNNNNNNNNNNNNNNNNNNNNNNNNNNNN skipped: a name without its end bit",
                   {}},
        DamageCase{"aDescriptorBeyondTheDisk",
                   [](TreeDisk& t) { t.disk.addRawEntry(t.lvl1, {'X' | 0x80}, 5000); },
                   "A:/Lvl1/X skipped: its descriptor (LSN 5000) cannot be read",
                   {}},
        DamageCase{"aFolderWhoseDirectoryIsBeyondTheDisk", [](TreeDisk& t) { t.disk.setSegment(t.lvl2, 0, 640, 2); },
                   "A:/Lvl1/Lvl2 skipped: a segment (LSN 640, 2 sectors)", belowLvl2}),
    [](const auto& info) { return std::string(info.param.name); });

// A sector that reads badly in a DMK image: the file that holds it is left
// out, and no part of it is written.
TEST_F(Os9Runs, anUnreadableSectorSkipsItsFileOnly)
{
    TreeDisk tree = treeDisk(Os9DiskBuilder());
    const uint8_t* fd = tree.disk.sector(tree.sector);
    // The first data sector is read from the descriptor, not assumed, so the test still hits
    // Sector.Txt if the builder lays files out differently.
    const uint32_t lsn = (uint32_t{fd[0x10]} << 16) | (fd[0x11] << 8) | fd[0x12];
    pc::DmkOptions options;
    // On one side with 18 sectors per track, the LSN divided by 18 is the track and the remainder
    // plus 1 the sector, as sectors count from 1. LSN 40 would be track 2, sector 5.
    options.damage.push_back(
        {static_cast<int>(lsn / 18), 0, static_cast<int>(lsn % 18 + 1), pc::SectorFault::badDataCrc});
    const BinaryRun r = run(pc::writeDmk(tree.disk.sides(), options), "os9.dmk", {"-q", "A:", "C:"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("A:/Sector.Txt skipped: LSN " + std::to_string(lsn) + " cannot be read"), std::string::npos)
        << r.out;
    Files expected = treeFiles();
    expected.erase("Sector.Txt");
    EXPECT_EQ(filesBelow(out()), expected);
}

// Names with a slash, "..", "." or control bytes are refused with a note
// that shows no raw control byte; nothing lands outside the destination.
TEST_F(Os9Runs, hostileNamesWriteNothingOutsideTheDestination)
{
    Os9DiskBuilder disk;
    // The volume name holds ESC and BEL, a sequence that terminals take as a command to set their
    // title. It must not reach the output raw either.
    disk.setVolumeName("\x1B]0;x\x07");
    // The hostile entries below point at this sound descriptor, so the name is the only reason to
    // refuse them.
    const uint32_t file = disk.addFile(disk.root(), "fine", text("ok"));
    const std::vector<std::vector<uint8_t>> hostile = {{'.', '.', '/', 'e', 'v', 'i', 'l' | 0x80},
                                                       {'.', '.' | 0x80},
                                                       {'.' | 0x80},
                                                       {'a', 0x1B, '[', '2', 'J' | 0x80},
                                                       {'b', 0x07 | 0x80}};
    for (const auto& name : hostile) disk.addRawEntry(disk.root(), name, file);
    const BinaryRun r = copy(disk);
    EXPECT_EQ(r.status, 2) << r.out;
    // From the out folder, the name ../evil would lead to the folder above it, so the search
    // covers the whole temporary folder.
    EXPECT_EQ(filesBelow(dir_.path()).count("evil"), 0u);
    EXPECT_EQ(filesBelow(out()), (Files{{"fine", text("ok")}}));
    for (char c : r.out + r.err) EXPECT_FALSE(c == 0x1B || c == 0x07) << r.out << r.err;
    // The control byte is shown as the four characters \x1B, so the report still tells which entry
    // was refused.
    EXPECT_NE(r.out.find("A:/a\\x1B[2J skipped: a name with a control byte"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("A:/../evil skipped: a name with a slash"), std::string::npos) << r.out;
}

TEST_F(Os9Runs, theFileSystemChoice)
{
    Os9DiskBuilder os9;
    os9.addFile(os9.root(), "f", text("x"));
    mkdisk::CocoDiskBuilder rsdos;
    rsdos.addFile("HELLO", "TXT", text("hi\n"));
    // Forced to RS-DOS, an OS-9 disk is the empty disk the program sees.
    BinaryRun r = run(os9.bytes(), "os9.dsk", {"--filesystem=rsdos", "-q", "A:", "C:"});
    EXPECT_NE(r.out.find("No file matching A:*.* found!"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("A: read as an RS-DOS disk"), std::string::npos) << r.err;
    // An RS-DOS disk runs as always, and says nothing of file systems unless asked.
    r = run(rsdos.sectors(), "rsdos.dsk", {"-q", "A:", "C:"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    r = run(rsdos.sectors(), "rsdos.dsk", {"--filesystem=auto", "--list", "-q", "A:"});
    EXPECT_EQ(r.err, "trovalix: A: holds an RS-DOS disk\n");
    // A forced choice is not given up when the disk does not fit it. The run ends with status 2,
    // and the message names what LSN 0 gives as the reason.
    r = run(rsdos.sectors(), "rsdos.dsk", {"--filesystem=os9", "-q", "A:", "C:"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("A: is not an OS-9 disk: LSN 0 gives"), std::string::npos) << r.err;
    // The image has the full size of a 35-track disk, so it is the contents, not the length, that
    // rule out both file systems.
    r = run(Bytes(35 * 18 * 256, 0xE5), "blank.dsk", {"--filesystem=auto", "-q", "A:", "C:"});
    EXPECT_NE(r.err.find("A: holds neither an RS-DOS nor an OS-9 disk"), std::string::npos) << r.err;
}

TEST_F(Os9Runs, anEmptyDiskHasNoMatchingFile)
{
    const BinaryRun r = copy(Os9DiskBuilder());
    EXPECT_EQ(r.status, 2);
    // The whole output is compared, so the message must stand alone, with no other line before or
    // after it.
    EXPECT_EQ(r.out, "\nNo file matching A:*.* found!\n");
}

// A collection copies an OS-9 disk as a single run does, beside an RS-DOS
// disk run by the program; the outcome and the log name the file system.
TEST_F(Os9Runs, aCollectionCopiesOs9DisksLikeSingleRuns)
{
    const TreeDisk tree = treeDisk(Os9DiskBuilder());
    mkdisk::CocoDiskBuilder rsdos;
    rsdos.addFile("HELLO", "TXT", text("hi\n"));
    mkdisk::writeFile((dir_ / "tree.dsk").string(), tree.disk.bytes());
    mkdisk::writeFile((dir_ / "plain.dsk").string(), rsdos.sectors());
    // Relative paths keep their names: the folders are into/tree and into/plain.
    const std::string list = "tree.dsk\nplain.dsk\n";
    // The two images use different file systems, and their order in the list is the order expected
    // in the report.
    mkdisk::writeFile((dir_ / "list").string(), text(list));
    const fs::path into = dir_ / "into";
    BinaryRun r = testing_support::runTrovalix(
        {"--images=" + (dir_ / "list").string(), "--into=" + into.string(), "A:", "C:"}, dir_.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The second column is the number of files copied: the nine of treeFiles and the single one of
    // the RS-DOS disk. The outcome has the prefix os9- for the disk read as OS-9.
    EXPECT_EQ(r.out, "0\t9\t0\tos9-ok\ttree.dsk\n0\t1\t0\tok\tplain.dsk\n");
    EXPECT_EQ(filesBelow(into / "tree"), treeFiles());
    EXPECT_EQ(filesBelow(into / "plain"), (Files{{"HELLO.TXT", text("hi\r\n\x1A")}}));
    const Bytes log = testing_support::readHostFile(into / "tree.log");
    EXPECT_NE(std::string(log.begin(), log.end()).find("trovalix: A: holds an OS-9 disk"), std::string::npos);
    // The run is broken off at the first image, which is the OS-9 disk, and must end with 130 and
    // no file from it. The folder for that image must still exist, since filesBelow throws on an
    // absent one.
    r = testing_support::runTrovalix({"--images=" + (dir_ / "list").string(), "--into=" + (dir_ / "again").string(),
                                      "--break-at-image=1", "--jobs=1", "A:", "C:"},
                                     dir_.path());
    EXPECT_EQ(r.status, 130) << r.out;
    EXPECT_EQ(filesBelow(dir_ / "again" / "tree"), Files{});
}

// The expected status is 128 plus the signal's number: 130 for SIGINT (2), 143 for SIGTERM (15)
// and 129 for SIGHUP (1).
struct SignalCase {
    const char* name;
    int signal;
    int status;
};

class Os9Signals : public Os9Runs, public ::testing::WithParamInterface<SignalCase> {};

// A signal half-way through the second file: the first is in place, the
// second never appears, not even as a temporary file.
TEST_P(Os9Signals, stopTheRunWithNothingHalfWritten)
{
    Os9DiskBuilder disk;
    disk.addFile(disk.root(), "first", noise(100, 1));
    // At 150,000 bytes this file takes 586 sectors, so it still fits on the 630-sector disk beside
    // the small one and is long enough to be caught part-way.
    disk.addFile(disk.root(), "second", noise(150000, 2));
    RunSetup setup;
    // The callback supplies the signal for the moment when --stop-at-write holds the run, which
    // ties the interruption to a certain write and not to timing.
    setup.whenStopped = [&] { return GetParam().signal; };
    const BinaryRun r = run(disk.bytes(), "os9.dsk", {"--stop-at-write=3", "-q", "A:", "C:"}, setup);
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
    EXPECT_EQ(filesBelow(out()), (Files{{"first", noise(100, 1)}}));
}

INSTANTIATE_TEST_SUITE_P(, Os9Signals,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT, 130}, SignalCase{"SIGTERM", SIGTERM, 143},
                                           SignalCase{"SIGHUP", SIGHUP, 129}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
