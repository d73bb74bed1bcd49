// The binary on one CoCo disk written in every image format: the same files
// come out byte for byte; damaged sectors give the messages a real drive
// gives; malformed images are one line and status 3.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "disk/sector_read.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/hfe_writer.h"
#include "pc/images/formats/image_format.h"
#include "pc/images/formats/imd_writer.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/mfi_writer.h"
#include "pc/images/formats/scp_writer.h"
#include "pc/images/formats/vdk_writer.h"
#include "support/expected_output.h"
#include "support/run_binary.h"
#include "support/test_machine.h"

namespace {

using testing_support::asDosText;
using Bytes = std::vector<uint8_t>;
using pc::DiskSides;
using pc::DmkDensity;
using pc::SectorDamage;
using pc::SectorFault;
using testing_support::BinaryRun;
using testing_support::noise;

// One file as it is put on the disk and as it is later looked for on the host. The builder, the
// expected listing and the comparison of contents all work from this one description.
struct CocoFile {
    std::string name;
    std::string extension;
    Bytes data;
    std::vector<int> granules;  // empty: the next free ones
};

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// With 120 lines this gives 10 * 18 + 90 * 19 + 20 * 20 = 2290 bytes, just under the 2304 of one
// granule.
std::string lines(int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) s += "10 PRINT \"LINE " + std::to_string(i) + "\"\n";
    return s;
}

// Text with line feeds, a full granule, a file whose granules lie on both
// sides of the directory track, and a file of one line feed.
const std::vector<CocoFile>& cocoFiles()
{
    // A granule is nine sectors of 256 bytes, 2304 in all. FULL ends exactly on that border, and
    // the 6000 bytes of GAME need three granules (2304 + 2304 + 1392). Granule 33 is the second
    // half of track 16 and 34 the first half of track 18, because track 17 holds the directory and
    // has no granules.
    static const std::vector<CocoFile> files{
        {"README", "TXT", text(lines(120)), {}},
        {"FULL", "DAT", noise(2304, 1), {}},
        {"GAME", "BIN", noise(6000, 2), {33, 34, 35}},
        {"ONE", "LF", {0x0A}, {}},
    };
    return files;
}

// Index of GAME.BIN in cocoFiles(). It has to follow any change of order there, and a file must
// come after it, since the damage test also reads the entry at gameFile + 1.
constexpr size_t gameFile = 2;

Bytes cocoSide()
{
    mkdisk::CocoDiskBuilder disk;
    // The files are added in table order, and the tests expect the listing in that same order.
    for (const CocoFile& f : cocoFiles()) disk.addFile(f.name, f.extension, f.data, f.granules);
    return disk.sectors();
}

// What side 1 holds on a double-sided disk: another disk, so a read of the
// wrong side shows in the listing.
Bytes otherSide()
{
    mkdisk::CocoDiskBuilder disk;
    // The name is not in cocoFiles(), so it can't be mistaken for an expected file.
    disk.addFile("SIDE", "ONE", text("wrong side\n"));
    return disk.sectors();
}

const DiskSides& oneSide()
{
    // Built on the first call and kept, so the table's many images share one disk and the returned
    // reference stays valid.
    static const DiskSides sides{cocoSide()};
    return sides;
}

const DiskSides& twoSides()
{
    static const DiskSides sides{cocoSide(), otherSide()};
    return sides;
}

std::string cocoName(const CocoFile& f) { return f.name + "." + f.extension; }

// The listing line expected for a file. The size in it is that of the data on the disk, not of the
// converted host file.
std::string copying(const CocoFile& f)
{
    return testing_support::copyingLine(cocoName(f), static_cast<long>(f.data.size()));
}

// Gives each test its own temporary directory, as GoogleTest makes a new fixture object per test.
// A test first calls runOn, which stores the image and starts the program, and then looks at the
// output and at the files left in the directory.
class ImagesEndToEnd : public ::testing::Test {
protected:
    BinaryRun runOn(const Bytes& image, const std::string& fileName)
    {
        // The image goes one level below the working directory, apart from the extracted files,
        // which are looked for directly in dir_.
        std::filesystem::create_directory(dir_ / "images");
        // Kept in a member because the program's messages quote the path, and the tests compare
        // them in full.
        imagePath_ = (dir_ / "images" / fileName).string();
        mkdisk::writeFile(imagePath_, image);
        return testing_support::runTrovalix({"--drive-a=" + imagePath_, "-q", "A:", "C:"}, dir_.path());
    }

    // Tells only that the file exists. Its contents are the business of expectExtracted.
    bool written(const CocoFile& f) const { return std::filesystem::exists(dir_ / cocoName(f)); }

    // Looks for the names in cocoFiles() only, so a file under another name goes unnoticed.
    bool anyFileWritten() const
    {
        for (const CocoFile& f : cocoFiles()) {
            if (written(f)) return true;
        }
        return false;
    }

    void expectExtracted(const CocoFile& f) const
    {
        // The host file is compared with asDosText of the disk's data and not with the raw data,
        // so the expected bytes go through the same helper for text and binary files.
        EXPECT_EQ(testing_support::readHostFile(dir_ / cocoName(f)), asDosText(f.data)) << cocoName(f);
    }

    testing_support::TempDir dir_;
    std::string imagePath_;
};

// One image that must yield the files of cocoFiles(). The file name matters as well as the bytes,
// since its extension takes part in the detection.
struct FormatCase {
    const char* name;
    const char* fileName;
    std::function<Bytes()> image;
    std::string note = "";  // what the start-up says about a guessed geometry
};

// Test names show the case, not its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class SameFilesFromEveryFormat : public ImagesEndToEnd, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SameFilesFromEveryFormat, extractedByteForByte)
{
    const FormatCase& c = GetParam();
    const BinaryRun r = runOn(c.image(), c.fileName);
    // The whole error output is compared: it must be empty for a case without a note, and exactly
    // one line with the image's path for a case that has one.
    EXPECT_EQ(r.err, c.note.empty() ? "" : "trovalix: " + imagePath_ + ": " + c.note + "\n");
    EXPECT_EQ(r.status, 0);
    std::string listing;
    // The lines are joined before the search, so they must appear one straight after the other and
    // in order. A file from the wrong side or a message between them breaks the match.
    for (const CocoFile& f : cocoFiles()) listing += copying(f);
    EXPECT_NE(r.out.find(listing + "\n"), std::string::npos) << r.out;
    for (const CocoFile& f : cocoFiles()) expectExtracted(f);
}

// Sets the header bytes and leaves the damage list empty. The number of bytes given is the length
// of the header.
pc::JvcOptions jvcHeader(Bytes header) { return {std::move(header), {}}; }

pc::DmkOptions dmkLayout(DmkDensity density, int interleave)
{
    pc::DmkOptions options;
    options.density = density;
    options.interleave = interleave;
    return options;
}

// A drive's timing noise and speed drift, from a fixed seed.
pc::ScpOptions noisyScp()
{
    // The expected message of truncatedScp quotes a flux count and a file offset from an image
    // made with these options, so check it again when one of them changes.
    pc::ScpOptions options;
    options.tracks = {false, 4, {}};
    // Two copies of each track in the image; the scpNoGoodCopy case depends on there being more
    // than one.
    options.revolutions = 2;
    options.noiseNs = 150;
    options.drift = 0.005;
    options.seed = 898;
    return options;
}

// Both sides of a 40-track disk.
DiskSides sidesOfForty() { return {mkdisk::withTracks(cocoSide(), 40), mkdisk::withTracks(otherSide(), 40)}; }

// Two sides with no header: a JVC image without its two header bytes.
Bytes headerless(const DiskSides& sides)
{
    // The second header byte asks for two sides, and JVC stores them in turn for each cylinder.
    // Without the header the 80 tracks could also be one side: track 17 of that reading is
    // cylinder 8 of side 1 (17 = 2 * 8 + 1), while the directory on cylinder 17 of side 0 is the
    // track at index 34.
    const Bytes image = pc::writeJvc(sides, jvcHeader({18, 2}));
    return Bytes(image.begin() + 2, image.end());
}

// Each case holds the same side 0, so one expected result serves them all. Where a second side is
// present it is the one from otherSide(). Only the last case has a note, because its size alone
// doesn't settle the geometry.
INSTANTIATE_TEST_SUITE_P(
    , SameFilesFromEveryFormat,
    ::testing::Values(
        FormatCase{"raw", "coco.dsk", [] { return oneSide()[0]; }},
        FormatCase{"jvcHeader1", "coco.dsk", [] { return pc::writeJvc(oneSide(), jvcHeader({18})); }},
        FormatCase{"jvcHeader2", "coco.dsk",
                   [] {
                       // The JVC cases lengthen the header a byte at a time. A field that is left
                       // out takes its default, so the image must read the same at every length.
                       return pc::writeJvc(oneSide(), jvcHeader({18, 1}));
                   }},
        FormatCase{"jvcHeader3", "coco.dsk",
                   [] {
                       // The third byte is the sector size code: 128 shifted left by 1 is 256
                       // bytes.
                       return pc::writeJvc(oneSide(), jvcHeader({18, 1, 1}));
                   }},
        FormatCase{"jvcHeader4", "coco.dsk",
                   [] {
                       // The fourth byte is the number of the first sector on a track.
                       return pc::writeJvc(oneSide(), jvcHeader({18, 1, 1, 1}));
                   }},
        FormatCase{"jvcHeader5", "coco.dsk",
                   [] {
                       return pc::writeJvc(oneSide(), jvcHeader({18, 1, 1, 1, 0}));
                   }},
        FormatCase{"jvcAttributeBytes", "coco.dsk",
                   [] {
                       // A fifth byte of 1 puts an attribute byte before each sector, so a sector
                       // takes 257 bytes in the file and the 630 sectors of 35 tracks take 630
                       // bytes more. A reader that steps by 256 would drift by one byte a sector.
                       return pc::writeJvc(oneSide(), jvcHeader({18, 1, 1, 1, 1}));
                   }},
        FormatCase{"vdk", "coco.vdk",
                   [] {
                       // The second value is the compression, 0 for none.
                       return pc::writeVdk(oneSide(), {"COCO", 0});
                   }},
        FormatCase{"dmkDoubleDensityInterleaved", "coco.dmk",
                   [] { return pc::writeDmk(oneSide(), dmkLayout(DmkDensity::doubleDensity, 4)); }},
        FormatCase{"dmkSingleDensity", "coco.dmk",
                   [] { return pc::writeDmk(oneSide(), dmkLayout(DmkDensity::singleDensity, 2)); }},
        FormatCase{"dmkSingleDensityDoubledBytes", "coco.dmk",
                   [] { return pc::writeDmk(oneSide(), dmkLayout(DmkDensity::singleDensityDoubledBytes, 1)); }},
        FormatCase{"jvcDoubleSided", "coco.dsk",
                   [] {
                       // The side count in the header has to agree with the number of sides passed
                       // in.
                       return pc::writeJvc(twoSides(), jvcHeader({18, 2}));
                   }},
        FormatCase{"vdkDoubleSided", "coco.vdk", [] { return pc::writeVdk(twoSides()); }},
        FormatCase{"dmkDoubleSided", "coco.dmk",
                   [] { return pc::writeDmk(twoSides(), dmkLayout(DmkDensity::doubleDensity, 4)); }},
        FormatCase{"imdInterleaved", "coco.imd",
                   [] {
                       return pc::writeImd(oneSide(), {false, 4, true, false, {}});
                   }},
        FormatCase{"imdFmDoubleSided", "coco.imd",
                   [] {
                       return pc::writeImd(twoSides(), {true, 1, true, false, {}});
                   }},
        FormatCase{"hfeV1", "coco.hfe",
                   [] {
                       return pc::writeHfe(oneSide(), {1, {false, 4, {}}});
                   }},
        FormatCase{"hfeV3FmDoubleSided", "coco.hfe",
                   [] {
                       return pc::writeHfe(twoSides(), {3, {true, 1, {}}});
                   }},
        FormatCase{"scpNoisyDrifting", "coco.scp", [] { return pc::writeScp(oneSide(), noisyScp()); }},
        FormatCase{"scpFmUnderAnyName", "coco.dsk",
                   [] {
                       pc::ScpOptions options = noisyScp();
                       // Flux data in FM under a .dsk name: the signature has to win over the
                       // extension.
                       options.tracks.fm = true;
                       return pc::writeScp(twoSides(), options);
                   }},
        FormatCase{"mfi", "coco.mfi",
                   [] {
                       return pc::writeMfi(oneSide(), {false, {false, 4, {}}});
                   }},
        FormatCase{"mfiOlderSignatureDoubleSided", "coco.mfi",
                   [] {
                       return pc::writeMfi(twoSides(), {true, {false, 1, {}}});
                   }},
        FormatCase{"raw40TracksTwoSides", "coco.dsk", [] { return headerless(sidesOfForty()); },
                   "368640 bytes with no header fit 80 tracks on one side or 40 tracks on two sides; read as 40 tracks "
                   "on two sides, whose track 17 holds the directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sector 3 of track 18 lies in granule 34, the second granule of GAME.BIN.
const SectorDamage inGame(SectorFault fault) { return {18, 0, 3, fault}; }

// One image with a single bad sector, and the text the program must print between "Error on Disk
// Operation: " and the exclamation mark.
struct DamageCase {
    const char* name;
    const char* fileName;
    std::function<Bytes()> image;
    const char* message;
};

// Test names show the case, not its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedGranule : public ImagesEndToEnd, public ::testing::WithParamInterface<DamageCase> {};

// The damage lies in the file's second granule, so the first 2304 bytes of GAME.BIN can be read
// before the error comes. The test makes sure that no part of the file is left behind and that the
// files before and after it are complete.
TEST_P(DamagedGranule, skipsTheFileWithTheDriveMessageAndGoesOn)
{
    const DamageCase& c = GetParam();
    const BinaryRun r = runOn(c.image(), c.fileName);
    const CocoFile& game = cocoFiles()[gameFile];
    const std::string error = std::string("\nError on Disk Operation: ") + c.message + "!\n\a";
    // The next file's line must follow the message directly, which shows that the program went on.
    EXPECT_NE(r.out.find(copying(game) + error + copying(cocoFiles()[gameFile + 1])), std::string::npos) << r.out;
    // Status 2 stands for a run with a disk error; an image that can't be loaded gives 3.
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(written(game));
    for (size_t i = 0; i < cocoFiles().size(); ++i) {
        if (i != gameFile) expectExtracted(cocoFiles()[i]);
    }
}

pc::DmkOptions dmkDamage(SectorFault fault)
{
    pc::DmkOptions options = dmkLayout(DmkDensity::doubleDensity, 4);
    // Damages the one sector and leaves the rest of the track sound, so the error can come from
    // nowhere else.
    options.damage = {inGame(fault)};
    return options;
}

// The same fault must give the same message in every format. A bad data checksum is a data error,
// a missing sector or a bad ID checksum means that the sector is not found, and an ID without data
// behind it means that the address mark is not found.
INSTANTIATE_TEST_SUITE_P(
    , DamagedGranule,
    ::testing::Values(
        DamageCase{"dmkBadDataCrc", "coco.dmk",
                   [] { return pc::writeDmk(oneSide(), dmkDamage(SectorFault::badDataCrc)); },
                   "Data error on read (CRC or ECC)"},
        DamageCase{"jvcCrcErrorAttribute", "coco.dsk",
                   [] {
                       // The fifth header byte turns the attribute bytes on. A JVC image without
                       // them has no place to record a fault.
                       return pc::writeJvc(oneSide(), {{18, 1, 1, 1, 1}, {inGame(SectorFault::badDataCrc)}});
                   },
                   "Data error on read (CRC or ECC)"},
        DamageCase{"dmkBadIdCrc", "coco.dmk", [] { return pc::writeDmk(oneSide(), dmkDamage(SectorFault::badIdCrc)); },
                   "Requested sector not found"},
        DamageCase{"dmkMissingSector", "coco.dmk",
                   [] { return pc::writeDmk(oneSide(), dmkDamage(SectorFault::missing)); },
                   "Requested sector not found"},
        DamageCase{"jvcNotFoundAttribute", "coco.dsk",
                   [] {
                       return pc::writeJvc(oneSide(), {{18, 1, 1, 1, 1}, {inGame(SectorFault::missing)}});
                   },
                   "Requested sector not found"},
        DamageCase{"dmkNoDataMark", "coco.dmk",
                   [] { return pc::writeDmk(oneSide(), dmkDamage(SectorFault::noDataMark)); },
                   "Address mark not found"},
        DamageCase{"scpNoGoodCopy", "coco.scp",
                   [] {
                       pc::ScpOptions options = noisyScp();
                       // The image holds two revolutions, and the read must still fail, so neither
                       // of them may offer a good copy of the sector.
                       options.tracks.damage = {inGame(SectorFault::badDataCrc)};
                       return pc::writeScp(oneSide(), options);
                   },
                   "Data error on read (CRC or ECC)"},
        DamageCase{"hfeMissingSector", "coco.hfe",
                   [] {
                       return pc::writeHfe(oneSide(), {1, {false, 4, {inGame(SectorFault::missing)}}});
                   },
                   "Requested sector not found"},
        DamageCase{"imdNoData", "coco.imd",
                   [] {
                       return pc::writeImd(oneSide(), {false, 4, true, false, {inGame(SectorFault::noDataMark)}});
                   },
                   "Address mark not found"},
        DamageCase{"dmkPointerPastTheTrack", "coco.dmk",
                   [] { return pc::writeDmk(oneSide(), dmkDamage(SectorFault::pointerPastTrack)); },
                   "Requested sector not found"}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole program in process on a DMK disk whose first directory sector
// is damaged: four reads with a reset between them, then the message.
TEST(DamagedDirectory, isReadFourTimesThenReported)
{
    const struct {
        SectorFault fault;
        const char* message;
    } cases[] = {{SectorFault::badDataCrc, "Data error on read (CRC or ECC)"},
                 {SectorFault::badIdCrc, "Requested sector not found"},
                 {SectorFault::noDataMark, "Address mark not found"}};
    for (const auto& c : cases) {
        pc::DmkOptions options = dmkLayout(DmkDensity::doubleDensity, 4);
        // Track 17, side 0, sector 3. The granule table is in sector 2 of that track and stays
        // readable, so the program gets as far as the directory.
        options.damage = {{17, 0, 3, c.fault}};
        std::string error;
        std::optional<pc::LoadedImage> loaded = pc::loadImage(pc::writeDmk(oneSide(), options), "coco.dmk", error);
        // Stops the whole test, not just this round of the loop, because the disk is taken from
        // the result next.
        ASSERT_TRUE(loaded) << error;
        // The disk is moved out of the loaded image, which must not be used for it afterwards. A
        // new machine for each fault starts the call counts afresh.
        testing_support::TestMachine t(testing_support::configWithDisk(std::move(loaded->disk)));
        EXPECT_EQ(t.runProgram("-q A: C:"), 2);
        // Function 02h reads sectors: one read for the granule table, which succeeds at once, and
        // four tries at the bad sector.
        EXPECT_EQ(t.machine().disk().calls(0x02), 1 + 4) << "the granule table, then the directory sector";
        // Function 00h resets the drive. Four tries have three gaps, so no reset follows the last
        // one.
        EXPECT_EQ(t.machine().disk().calls(0x00), 3);
        const std::string expected = std::string("\nError on Disk Operation: ") + c.message + "!\n\a";
        const std::string& out = t.console().out;
        // The message must be the last thing printed. The sizes are compared first because the
        // subtraction is unsigned and would wrap around on a shorter output.
        EXPECT_TRUE(out.size() >= expected.size() &&
                    out.compare(out.size() - expected.size(), expected.size(), expected) == 0)
            << out;
    }
}

// An image that must be refused, with the text expected after the program's name and the path.
struct MalformedCase {
    const char* name;
    const char* fileName;
    std::function<Bytes()> image;
    const char* problem;
};

// Test names show the case, not its bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedImage : public ImagesEndToEnd, public ::testing::WithParamInterface<MalformedCase> {};

// The image is refused before the program prints anything to its normal output or writes one of
// the files, so a broken image can't leave half a result.
TEST_P(MalformedImage, isOneLineAndStatusThree)
{
    const MalformedCase& c = GetParam();
    const BinaryRun r = runOn(c.image(), c.fileName);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "trovalix: " + imagePath_ + ": " + c.problem + "\n");
    EXPECT_FALSE(anyFileWritten());
}

// Drops bytes from the end. The count must not exceed the image's size, or the unsigned
// subtraction wraps around to a huge length.
Bytes cut(Bytes image, size_t bytes)
{
    image.resize(image.size() - bytes);
    return image;
}

// The numbers in the messages follow from the cuts. 38 raw tracks less 256 bytes are 174848 bytes;
// 37 full tracks take 170496, which leaves 4352 for track 37. The VDK image needs 12 + 35 * 4608 =
// 161292 bytes. The DMK image needs 16 + 35 * 6316 = 221076, and 214076 bytes end inside cylinder
// 33. The SCP cut is larger than one revolution's 47577 values of two bytes, so it reaches back
// into revolution 0.
INSTANTIATE_TEST_SUITE_P(
    , MalformedImage,
    ::testing::Values(
        MalformedCase{"truncatedRawFarFromEveryDrivesSize", "coco.dsk",
                      [] { return cut(mkdisk::withTracks(oneSide()[0], 38), 256); },
                      "malformed jvc image: the image ends inside track 37 (4352 of its 4608 bytes)"},
        MalformedCase{"truncatedJvc", "coco.dsk",
                      [] {
                          // 512 is a multiple of 256, so the file size modulo 256 is still 4 and
                          // the header is still found. A cut of another size would change the
                          // header length and with it the error.
                          return cut(pc::writeJvc(oneSide(), jvcHeader({18, 1, 1, 1})), 512);
                      },
                      "malformed jvc image: the image ends inside track 34 (4096 of its 4608 bytes)"},
        MalformedCase{"truncatedVdk", "coco.vdk", [] { return cut(pc::writeVdk(oneSide()), 10000); },
                      "malformed vdk image: the image ends inside cylinder 32 side 0 (161292 bytes needed, 151292 "
                      "found)"},
        MalformedCase{"truncatedDmk", "coco.dmk",
                      [] { return cut(pc::writeDmk(oneSide(), dmkLayout(DmkDensity::doubleDensity, 4)), 7000); },
                      "malformed dmk image: the image ends inside cylinder 33 side 0 (221076 bytes needed, 214076 "
                      "found)"},
        MalformedCase{"truncatedScp", "coco.scp", [] { return cut(pc::writeScp(oneSide(), noisyScp()), 100000); },
                      "malformed scp image: track 68: revolution 0 (47577 flux values at offset 6387888) runs past the "
                      "end of the file"},
        MalformedCase{"vdkCompressed", "coco.vdk",
                      [] {
                          return pc::writeVdk(oneSide(), {"", 2});
                      },
                      "malformed vdk image: compressed images are not supported (compression 2)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Help, listsTheImageFormats)
{
    testing_support::TempDir dir;
    const BinaryRun r = testing_support::runTrovalix({"--help"}, dir.path());
    EXPECT_EQ(r.status, 0);
    // Goes through the program's own list of formats, so a new format is checked without a change
    // here.
    for (const pc::ImageFormat& format : pc::imageFormats()) {
        EXPECT_NE(r.out.find(std::string(format.description)), std::string::npos) << format.name;
    }
    // Fixed texts besides the loop, which would pass without checking anything if the list were
    // empty.
    EXPECT_NE(r.out.find("DMK (.dmk)"), std::string::npos);
    EXPECT_NE(r.out.find("VDK (.vdk)"), std::string::npos);
}

}  // namespace
