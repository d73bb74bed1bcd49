// --map=FILE.svg end to end: the picture of a damaged disk, its cells by
// status, its errors, and how a real browser draws it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/scp_writer.h"
#include "support/expected_output.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using pc::SectorFault;
using testing_support::BinaryRun;
using testing_support::pattern;

// GAME.BIN in granules 10 and 11 (track 5), NOTES.TXT in granule 20 (track
// 10, sectors 1 to 9); a CRC error and a deleted sector in GAME.BIN, a CRC
// error in a free granule, a sector of NOTES.TXT not found.
Bytes damagedDisk()
{
    mkdisk::CocoDiskBuilder disk;
    // A granule is 9 sectors of 256 bytes, 2304 in all, so 4000 bytes fill granule 10 and 7
    // sectors of granule 11. Granule 11 starts at sector 10 of track 5, which puts the deleted
    // sector 12 within the file's used part.
    disk.addFile("GAME", "BIN", pattern(4000, 1), {10, 11}, 2);
    // 500 bytes take two sectors, 256 and 244, so the missing sector 2 is the file's last. Type 3
    // and the flag FF mark an ASCII text file.
    disk.addFile("NOTES", "TXT", pattern(500, 2), {20}, 3, 0xFF);
    // The header's fifth byte turns on the attribute byte of each sector, which carries the
    // faults. Each fault gives track, side, sector and kind.
    return pc::writeJvc({disk.sectors()},
                        {{18, 1, 1, 1, 1},
                         {{5, 0, 3, SectorFault::badDataCrc},
                          {5, 0, 12, SectorFault::deletedData},
                          {30, 0, 7, SectorFault::badDataCrc},
                          {10, 0, 2, SectorFault::missing}}});
}

// One sector's cell as read back from the picture; `file` is empty where no file owns the sector.
struct Cell {
    int track, side, sector;
    std::string status, file;
};

// The attributes must stand next to each other in just this order. A cell written otherwise is
// skipped without an error, which is why the tests check the number of cells before they look at
// what the cells say.
std::vector<Cell> cellsOf(const std::string& svg)
{
    // The iterators point to this regex, so it has to outlive the loop. Its name hides
    // testing_support::pattern within this function.
    const std::regex pattern("<rect class=\"sector\"[^>]*data-track=\"(\\d+)\" data-side=\"(\\d+)\" "
                             "data-sector=\"(\\d+)\" data-status=\"([a-z]+)\" data-file=\"([^\"]*)\"");
    std::vector<Cell> cells;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pattern); it != std::sregex_iterator(); ++it) {
        cells.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), (*it)[4], (*it)[5]});
    }
    return cells;
}

std::string readText(const fs::path& path)
{
    const Bytes bytes = testing_support::readHostFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Each test has a folder of its own, which holds the image, the map and the copied files. A second
// run in the same test writes the image anew but finds what the first one left.
class DiskMap : public ::testing::Test {
protected:
    // The arguments go in the order drive, settings, DOS arguments. The default ones copy all
    // files of drive A: to the test's folder.
    BinaryRun run(const Bytes& image, const std::vector<std::string>& settings,
                  const std::vector<std::string>& dosArguments = {"-q", "A:", "C:"})
    {
        mkdisk::writeFile(imagePath(), image);
        std::vector<std::string> args{"--drive-a=" + imagePath()};
        args.insert(args.end(), settings.begin(), settings.end());
        args.insert(args.end(), dosArguments.begin(), dosArguments.end());
        return testing_support::runTrovalix(args, dir_.path());
    }

    std::string imagePath() const { return (dir_ / "coco.dsk").string(); }
    fs::path mapPath() const { return dir_ / "map.svg"; }

    testing_support::TempDir dir_;
};

TEST_F(DiskMap, countsEveryCellOfADamagedDiskByStatusAndLeavesTheCopyAsItWas)
{
    // The run without a map is the yardstick: asking for a map may change neither the messages nor
    // the status of the copy.
    const BinaryRun plain = run(damagedDisk(), {});
    // The copies of the first run have to go, or the second would meet existing files and could
    // differ for that reason alone.
    fs::remove_all(dir_ / "GAME.BIN");
    fs::remove_all(dir_ / "NOTES.TXT");
    const BinaryRun mapped = run(damagedDisk(), {"--map=" + mapPath().string()});
    EXPECT_EQ(mapped.out, plain.out);
    EXPECT_EQ(mapped.err, plain.err);
    // Status 2 comes from the damaged files and not from the map, as the plain run ends with it
    // too.
    EXPECT_EQ(mapped.status, 2);
    EXPECT_EQ(plain.status, 2);

    const std::string svg = readText(mapPath());
    const std::vector<Cell> cells = cellsOf(svg);
    ASSERT_EQ(cells.size(), 35u * 18u);
    std::map<std::string, int> byStatus;
    for (const Cell& c : cells) ++byStatus[c.status];
    // 35 tracks of 18 sectors make 630 cells; the four faults leave 626 good.
    EXPECT_EQ(byStatus, (std::map<std::string, int>{{"good", 626}, {"crc", 2}, {"deleted", 1}, {"missing", 1}}));
    std::map<std::string, std::string> damagedOwner;
    for (const Cell& c : cells) {
        // The key is track:sector, without the side, which is enough for a disk with one side.
        if (c.status != "good") damagedOwner[std::to_string(c.track) + ":" + std::to_string(c.sector)] = c.file;
    }
    // The empty name at 30:7 matters: damage in a free granule is drawn, but no file is blamed for
    // it.
    EXPECT_EQ(damagedOwner,
              (std::map<std::string, std::string>{
                  {"5:3", "GAME.BIN"}, {"5:12", "GAME.BIN"}, {"30:7", ""}, {"10:2", "NOTES.TXT"}}));
    EXPECT_NE(svg.find(">GAME.BIN: 1 CRC error, 1 deleted</text>"), std::string::npos);
    EXPECT_NE(svg.find(">NOTES.TXT: 1 not found</text>"), std::string::npos);
    // With the > before and the </text> after, each mark must be a whole text element and not part
    // of a longer one.
    for (const char* mark : {">Drive A: coco.dsk - 35 tracks, one side</text>", ">Legend</text>",
                             ">granule table (2), directory (3-11)</text>", ">Damaged files</text>"}) {
        EXPECT_NE(svg.find(mark), std::string::npos) << mark;
    }
}

// A capture's cell says which revolution gave its good copy: a speck of
// dust in the first pass leaves that sector to the second.
TEST_F(DiskMap, ofACaptureNamesTheRevolutionOfEachGoodCopy)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("GAME", "BIN", pattern(4000, 1), {10, 11}, 2);
    pc::ScpOptions capture;
    // The damage is in the first revolution only, so a good copy remains in the next and the run
    // ends with status 0.
    capture.firstRevolutionDamage = {{5, 0, 3, SectorFault::badDataCrc}};
    const BinaryRun r = run(pc::writeScp({disk.sectors()}, capture), {"--map=" + mapPath().string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string svg = readText(mapPath());
    // Only good cells that carry a revolution match, so a cell lacking either shows up as a wrong
    // count below.
    const std::regex revolutionOf("data-track=\"(\\d+)\" data-side=\"0\" data-sector=\"(\\d+)\" "
                                  "data-status=\"good\" data-file=\"[^\"]*\" data-revolution=\"(\\d+)\"");
    std::map<std::string, int> revolutions;
    std::map<int, int> byRevolution;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), revolutionOf); it != std::sregex_iterator(); ++it) {
        revolutions[(*it)[1].str() + ":" + (*it)[2].str()] = std::stoi((*it)[3]);
        ++byRevolution[std::stoi((*it)[3])];
    }
    // This check has to come before the lookup of 5:3, since operator[] would add an entry if that
    // cell were absent. The keys also fold repeated cells into one, so 630 means 630 different
    // sectors.
    EXPECT_EQ(revolutions.size(), 35u * 18u) << "every good cell of a capture names its revolution";
    // Revolutions count from 0, so 1 is the second pass. The next check makes sure that no other
    // sector was taken from it.
    EXPECT_EQ(revolutions["5:3"], 1);
    EXPECT_EQ(byRevolution[1], 1);
    EXPECT_NE(svg.find(">r1</text>"), std::string::npos);
}

TEST_F(DiskMap, ofAListingOfTwoSidesHasAGridForEach)
{
    mkdisk::CocoDiskBuilder front(40);
    front.addFile("HELLO", "BAS", pattern(700, 3));
    // The back side is 40 tracks without files. Two header bytes are enough, sectors per track and
    // sides, because a JVC header may be cut short and the rest takes its defaults.
    const Bytes image = pc::writeJvc({front.sectors(), mkdisk::withTracks({}, 40)}, {{18, 2}, {}});
    const BinaryRun r = run(image, {"--list", "--map=" + mapPath().string()});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<Cell> cells = cellsOf(readText(mapPath()));
    // 40 tracks of 18 sectors on two sides make 1440 cells, and half of them, 720, must belong to
    // side 1.
    ASSERT_EQ(cells.size(), 40u * 18u * 2u);
    int backSide = 0;
    for (const Cell& c : cells) backSide += c.side == 1 ? 1 : 0;
    EXPECT_EQ(backSide, 40 * 18);
}

TEST_F(DiskMap, replacesAnOldMapWholeAndLeavesNoTemporaryFile)
{
    // The old file is filled with x, so a map that was appended, or not written at all, would not
    // begin with the XML declaration.
    mkdisk::writeFile(mapPath().string(), Bytes(100000, 'x'));
    run(damagedDisk(), {"--list", "--map=" + mapPath().string()});
    // rfind from position 0 can match only at the start, which makes it a test for the beginning
    // of the text.
    EXPECT_EQ(readText(mapPath()).rfind("<?xml", 0), 0u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    // As --list copies no files, a third name could only be a leftover.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"coco.dsk", "map.svg"}));
}

TEST_F(DiskMap, thatCannotBeWrittenFailsTheRunAndLeavesNothing)
{
    // The image is written here and not through run(), which has no parameter for the setup. It is
    // larger than the limit itself, but the limit is meant for the program under test and the
    // image is already there when that starts.
    mkdisk::writeFile(imagePath(), damagedDisk());
    testing_support::RunSetup setup;
    setup.fileSizeLimit = 20000;  // the map is larger
    const BinaryRun r = testing_support::runTrovalix(
        {"--drive-a=" + imagePath(), "--list", "--map=" + mapPath().string(), "-q", "A:*.TXT"}, dir_.path(), setup);
    EXPECT_EQ(r.status, 2);
    // "File too large" is the system's own text for a write beyond the size limit, so the cause of
    // the failure reaches the user.
    EXPECT_EQ(r.err, "trovalix: " + mapPath().string() + ": cannot write the disk map: File too large\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename().string());
    // Neither a cut-off map nor a temporary file may stay behind.
    EXPECT_EQ(names, std::vector<std::string>{"coco.dsk"});
}

struct MapError {
    const char* name;
    // A function and not a list, because the cases are built before the test's folder exists; the
    // test calls it with the folder's path.
    std::function<std::vector<std::string>(const fs::path& dir)> settings;
    std::string err;  // DIR stands for the test's folder
};

void PrintTo(const MapError& c, std::ostream* os) { *os << c.name; }

// DiskMap is already a Test, so only the parameter interface is added. TestWithParam would bring
// in a second Test base.
class DiskMapErrors : public DiskMap, public ::testing::WithParamInterface<MapError> {};

TEST_P(DiskMapErrors, areStartUpErrorsNamingTheFile)
{
    // The link's target does not exist. If the program followed the link, elsewhere.svg would
    // appear, which the last check rules out.
    fs::create_symlink(dir_ / "elsewhere.svg", dir_ / "link.svg");
    // The list for the batch case exists but is empty, so the error can't be about a list that
    // can't be opened.
    mkdisk::writeFile((dir_ / "list.txt").string(), {});
    const std::vector<std::string> settings = GetParam().settings(dir_.path());
    // The image is sound enough to load in each case, so what stops the run is the map setting.
    mkdisk::writeFile(imagePath(), damagedDisk());
    const BinaryRun r = testing_support::runTrovalix(settings, dir_.path());
    std::string err = GetParam().err;
    for (size_t at; (at = err.find("DIR")) != std::string::npos;) err.replace(at, 3, dir_.path().string());
    // Status 3 is for errors at start-up, unlike the 2 of a run that began and then failed. The
    // whole error output is compared, so a second message would fail the test as well.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "trovalix: " + err + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere.svg"));
}

INSTANTIATE_TEST_SUITE_P(
    , DiskMapErrors,
    ::testing::Values(MapError{"aLinkInTheWay",
                               [](const fs::path& d) {
                                   return std::vector<std::string>{"--drive-a=" + (d / "coco.dsk").string(),
                                                                   "--map=" + (d / "link.svg").string(), "-q"};
                               },
                               "DIR/link.svg: cannot write the disk map: a symbolic link is in the way"},
                      MapError{"aFolderThatIsNot",
                               [](const fs::path& d) {
                                   // The folder "none" is never created, and the program is
                                   // expected not to create it either.
                                   return std::vector<std::string>{"--drive-a=" + (d / "coco.dsk").string(),
                                                                   "--map=" + (d / "none" / "map.svg").string(), "-q"};
                               },
                               "DIR/none/map.svg: cannot write the disk map: No such file or directory"},
                      MapError{"noFileName",
                               [](const fs::path& d) {
                                   return std::vector<std::string>{"--drive-a=" + (d / "coco.dsk").string(),
                                                                   "--map=" + d.string() + "/", "-q"};
                               },
                               "DIR/: cannot write the disk map: a file name is needed"},
                      MapError{"theImageItself",
                               [](const fs::path& d) {
                                   // Writing this map would replace the very image it is drawn
                                   // from.
                                   return std::vector<std::string>{"--drive-a=" + (d / "coco.dsk").string(),
                                                                   "--map=" + (d / "coco.dsk").string(), "-q"};
                               },
                               "--map=DIR/coco.dsk: the file is a disk image of this run"},
                      MapError{"noImageInDriveA",
                               [](const fs::path& d) {
                                   // The image is there, but in drive B, so it is the drive that
                                   // counts and not whether some image was given.
                                   return std::vector<std::string>{"--drive-b=" + (d / "coco.dsk").string(),
                                                                   "--map=" + (d / "map.svg").string(), "-q"};
                               },
                               "--map needs an image in drive A: (--drive-a)"},
                      MapError{"aBatch",
                               [](const fs::path& d) {
                                   return std::vector<std::string>{"--images=" + (d / "list.txt").string(),
                                                                   "--into=" + (d / "out").string(),
                                                                   "--map=" + (d / "map.svg").string()};
                               },
                               "--map cannot be given with --images: each image would draw over one file"}),
    [](const auto& info) { return std::string(info.param.name); });

// The pixels of a PNG of 8-bit RGB or RGBA, as a browser writes a screenshot.
struct Picture {
    // Both stay 0 if no header chunk is found. The pixels run row by row from the top, without
    // alpha.
    uint32_t width = 0, height = 0;
    std::vector<std::array<uint8_t, 3>> pixels;
};

// The caller makes sure that four bytes follow `at`. Each byte is widened to uint32_t before the
// shift, since a promoted int shifted by 24 could reach the sign bit.
uint32_t bigEndian32(const Bytes& b, size_t at)
{
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Gives whichever of left, above and above-left is nearest to a + b - c, with ties going to a,
// then b. For 10, 20 and 12 the estimate is 18, the distances are 8, 2 and 6, and the result is
// 20. The sums are ints because the estimate can leave the range of a byte.
uint8_t paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

Picture decodePng(const Bytes& png)
{
    Picture picture;
    Bytes compressed;
    size_t channels = 0;
    // The first 8 bytes are the PNG signature. Each chunk after it has 12 bytes besides its data:
    // length, type and, at the end, a CRC, which is not checked here.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = bigEndian32(png, at);
        const std::string type(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
        if (type == "IHDR") {
            picture.width = bigEndian32(png, at + 8);
            picture.height = bigEndian32(png, at + 12);
            EXPECT_EQ(png[at + 16], 8) << "bit depth";
            // Colour type 6 is RGBA and 2 is RGB. Any other leaves 0 channels, and the picture is
            // returned with its size but without pixels.
            channels = png[at + 17] == 6 ? 4 : png[at + 17] == 2 ? 3 : 0;
            EXPECT_EQ(png[at + 20], 0) << "no interlace";
        } else if (type == "IDAT") {
            // The compressed stream may be spread over several IDAT chunks and can be unpacked
            // only once they are joined in order.
            compressed.insert(compressed.end(), png.begin() + static_cast<long>(at) + 8,
                              png.begin() + static_cast<long>(at) + 8 + length);
        }
        at += 12 + length;
    }
    if (channels == 0) return picture;
    const size_t stride = picture.width * channels;
    // Each row has one byte more than its pixels, the number of its filter: a row of 100 RGBA
    // pixels takes 401 bytes.
    Bytes raw(picture.height * (stride + 1));
    uLongf rawLength = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &rawLength, compressed.data(), compressed.size()), Z_OK);
    // The row above the first one counts as zeros, as the filters require.
    Bytes previous(stride, 0), row(stride);
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t* in = &raw[y * (stride + 1) + 1];
        for (size_t x = 0; x < stride; ++x) {
            // a is the same channel of the pixel to the left, b of the one above, c of the one
            // above and to the left. `row` already holds decoded values up to x, so the columns
            // must be worked through from left to right.
            const int a = x >= channels ? row[x - channels] : 0, b = previous[x],
                      c = x >= channels ? previous[x - channels] : 0;
            const int predicted = filter == 1 ? a
                : filter == 2                 ? b
                : filter == 3                 ? (a + b) / 2
                : filter == 4                 ? paeth(a, b, c)
                                              : 0;
            // The sum wraps at 256, as PNG filters are defined: 200 + 100 gives 44.
            row[x] = static_cast<uint8_t>(in[x] + predicted);
        }
        for (size_t x = 0; x < stride; x += channels) picture.pixels.push_back({row[x], row[x + 1], row[x + 2]});
        previous = row;
    }
    return picture;
}

// Gives the first executable found, trying the name chromium in all folders before the other name,
// or an empty string, on which the test is skipped.
std::string chromium()
{
    for (const char* name : {"chromium", "chromium-browser"}) {
        for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/snap/bin/"}) {
            const std::string path = std::string(folder) + name;
            if (::access(path.c_str(), X_OK) == 0) return path;
        }
    }
    return "";
}

TEST_F(DiskMap, drawsInARealBrowserWithEveryStatusColour)
{
    const std::string browser = chromium();
    if (browser.empty()) GTEST_SKIP() << "chromium is not installed";
    run(damagedDisk(), {"--list", "--map=" + mapPath().string()});
    const std::string svg = readText(mapPath());
    std::smatch size;
    ASSERT_TRUE(std::regex_search(svg, size, std::regex("<svg [^>]*width=\"(\\d+)\" height=\"(\\d+)\"")));
    // The window takes the size given in the SVG, so that the screenshot shows the whole map at
    // one pixel per unit.
    const std::string width = size[1], height = size[2];
    const fs::path shot = dir_ / "map.png";
    // A profile in the test's folder keeps the browser away from the user's own and vanishes with
    // the folder.
    const std::string command = browser + " --headless --no-sandbox --disable-gpu --hide-scrollbars " +
        "--user-data-dir=" + (dir_ / "profile").string() + " --window-size=" + width + "," + height +
        " --screenshot=" + shot.string() + " file://" + mapPath().string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(fs::exists(shot));

    const Picture picture = decodePng(testing_support::readHostFile(shot));
    EXPECT_EQ(picture.width, static_cast<uint32_t>(std::stoi(width)));
    EXPECT_EQ(picture.height, static_cast<uint32_t>(std::stoi(height)));
    std::map<std::array<uint8_t, 3>, size_t> colours;
    for (const auto& pixel : picture.pixels) ++colours[pixel];
    const size_t white = colours[{0xFF, 0xFF, 0xFF}];
    // More than a fifth of the pixels must not be white; an SVG the browser could not draw would
    // leave an almost empty page.
    EXPECT_GT(picture.pixels.size() - white, picture.pixels.size() / 5) << "mostly blank";
    // Each status has its colour: a cell's inside is 23 x 13 pixels of it.
    for (const std::array<uint8_t, 3>& colour :
         {std::array<uint8_t, 3>{0x3F, 0x9E, 0x4D}, std::array<uint8_t, 3>{0xE8, 0x41, 0x2C},
          std::array<uint8_t, 3>{0x2B, 0x2B, 0x2B}, std::array<uint8_t, 3>{0x8A, 0x5C, 0xF5}}) {
        // A cell's inside is 299 pixels, so 200 is reached by a single cell, with room for marks
        // drawn over it. That matters for the statuses which just one sector of this disk has.
        EXPECT_GT(colours[colour], 200u) << int{colour[0]} << "," << int{colour[1]} << "," << int{colour[2]};
    }
}

}  // namespace
