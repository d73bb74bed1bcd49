// Each image format loaded into the disk model: geometry, sector IDs, data
// and read status, and the one-line error for every malformed image.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "coco_disk_builder.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/image_format.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/vdk_writer.h"
#include "pc/images/model/crc.h"
#include "support/disk_contents.h"
#include "support/malformed_image.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pc::DiskSides;
using pc::SectorDamage;
using pc::SectorFault;
using testing_support::changed;
using testing_support::expectHolds;
using testing_support::findSector;
using testing_support::MalformedCase;

// The 35 cylinders enter the counts written out further down: a side is 35 * 18 * 256 = 161280
// bytes, and with the 12-byte VDK header that makes the 161292 bytes a cut image is told it needs.
// Changing this number means working those messages out again.
constexpr int tracks = 35;

// Every sector's bytes differ from every other's, so a sector read from the
// wrong place shows.
Bytes patternSide(uint8_t salt)
{
    Bytes side;
    for (int cylinder = 0; cylinder < tracks; ++cylinder) {
        for (int sector = 1; sector <= 18; ++sector) {
            // The sum wraps at 256. Cylinder 17, sector 3 starts at 17 * 7 + 3 * 13 = 158 (9Eh)
            // and each byte after it is one higher. Within a track the sectors' first bytes lie 13
            // apart, at most 221 in all, so no two sectors of a track are alike.
            for (int i = 0; i < 256; ++i) side.push_back(static_cast<uint8_t>(cylinder * 7 + sector * 13 + i + salt));
        }
    }
    return side;
}

// Built on the first call and kept until the program ends, so the reference may be held freely,
// and the tables of cases can store this function instead of a copy of the disk.
const DiskSides& oneSide()
{
    static const DiskSides sides{patternSide(0)};
    return sides;
}

const DiskSides& twoSides()
{
    // The salt 80h flips the top bit of every byte of side 1 against side 0, so a loader that
    // swaps the sides gets every byte wrong.
    static const DiskSides sides{patternSide(0), patternSide(0x80)};
    return sides;
}

pc::FloppyDisk load(const Bytes& image, const std::string& name)
{
    std::string error;
    std::optional<pc::LoadedImage> loaded = pc::loadImage(image, name, error);
    // A fatal ASSERT cannot be used in a function that returns a value, so a refused image is only
    // noted here and the test goes on.
    EXPECT_TRUE(loaded.has_value()) << error;
    return loaded ? std::move(loaded->disk) : pc::FloppyDisk(0, 1);
}

struct LoadCase {
    const char* name;
    // A function, so the image is made when its test runs and not when the table of cases is set
    // up.
    std::function<Bytes()> image;
    const char* fileName;
    // The contents the loaded disk must have. It has to name the same sides that the image
    // function writes.
    const DiskSides& (*sides)();
};

// Test names show the case, not its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadsEveryFormat : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadsEveryFormat, withEverySectorInItsPlace)
{
    const LoadCase& c = GetParam();
    expectHolds(load(c.image(), c.fileName), c.sides());
}

// Leaves the damage list at its default, so these images have no faults unless a test puts them
// in.
pc::DmkOptions dmk(pc::DmkDensity density, int interleave = 1)
{
    pc::DmkOptions options;
    options.density = density;
    options.interleave = interleave;
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    , LoadsEveryFormat,
    ::testing::Values(LoadCase{"rawDump", [] { return oneSide()[0]; }, "d.dsk", oneSide},
                      LoadCase{"jvcSectorsPerTrack",
                               [] {
                                   // The first inner list is the JVC header byte by byte, the
                                   // second the damage, here none. The cases that follow add one
                                   // header byte at a time: sectors per track, sides, size code,
                                   // first sector ID, attribute flag. All must load as the same
                                   // disk, so a field left out has to fall back to the value spelt
                                   // out in the longer headers.
                                   return pc::writeJvc(oneSide(), {{18}, {}});
                               },
                               "d.dsk", oneSide},
                      LoadCase{"jvcSides",
                               [] {
                                   return pc::writeJvc(oneSide(), {{18, 1}, {}});
                               },
                               "d.dsk", oneSide},
                      LoadCase{"jvcSizeCode",
                               [] {
                                   // Size code 1 means 128 << 1 = 256 bytes.
                                   return pc::writeJvc(oneSide(), {{18, 1, 1}, {}});
                               },
                               "d.dsk", oneSide},
                      LoadCase{"jvcFirstSector",
                               [] {
                                   return pc::writeJvc(oneSide(), {{18, 1, 1, 1}, {}});
                               },
                               "d.dsk", oneSide},
                      LoadCase{"jvcAttributesOff",
                               [] {
                                   return pc::writeJvc(oneSide(), {{18, 1, 1, 1, 0}, {}});
                               },
                               "d.dsk", oneSide},
                      LoadCase{"jvcAttributesOn",
                               [] {
                                   // With the flag set each sector has an attribute byte beside
                                   // its 256 data bytes. The loader must step by 257 and keep that
                                   // byte out of the data.
                                   return pc::writeJvc(oneSide(), {{18, 1, 1, 1, 1}, {}});
                               },
                               "d.dsk", oneSide},
                      LoadCase{"jvcUnusedHeaderBytes",
                               [] {
                                   // The two 9s lie past the five header bytes that have a
                                   // meaning. They must be skipped as header and not taken for the
                                   // first data bytes.
                                   return pc::writeJvc(oneSide(), {{18, 1, 1, 1, 0, 9, 9}, {}});
                               },
                               "d.dsk", oneSide},
                      LoadCase{"jvcDoubleSided",
                               [] {
                                   return pc::writeJvc(twoSides(), {{18, 2}, {}});
                               },
                               "d.dsk", twoSides},
                      LoadCase{"vdk", [] { return pc::writeVdk(oneSide()); }, "d.vdk", oneSide},
                      LoadCase{"vdkWithDiskName",
                               [] {
                                   return pc::writeVdk(oneSide(), {"GAMES DISK", 0});
                               },
                               "d.vdk", oneSide},
                      LoadCase{"vdkDoubleSided", [] { return pc::writeVdk(twoSides()); }, "d.vdk", twoSides},
                      LoadCase{"dmkDoubleDensity", [] { return pc::writeDmk(oneSide()); }, "d.dmk", oneSide},
                      LoadCase{"dmkInterleaved",
                               [] { return pc::writeDmk(oneSide(), dmk(pc::DmkDensity::doubleDensity, 4)); }, "d.dmk",
                               oneSide},
                      LoadCase{"dmkSingleDensity",
                               [] { return pc::writeDmk(oneSide(), dmk(pc::DmkDensity::singleDensity, 5)); }, "d.dmk",
                               oneSide},
                      LoadCase{"dmkSingleDensityDoubledBytes",
                               [] { return pc::writeDmk(oneSide(), dmk(pc::DmkDensity::singleDensityDoubledBytes)); },
                               "d.dmk", oneSide},
                      LoadCase{"dmkDoubleSided", [] { return pc::writeDmk(twoSides()); }, "d.dmk", twoSides}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JvcImage, takesItsGeometryFromTheHeader)
{
    // 40 tracks of 9 sectors of 512 bytes, numbered from 0.
    Bytes image{9, 1, 2, 0};
    // Each sector is filled with its running number in the file, modulo 256.
    for (int i = 0; i < 40 * 9 * 512; ++i) image.push_back(static_cast<uint8_t>(i / 512));
    const pc::FloppyDisk disk = load(image, "d.dsk");
    // The header has no track count, so it follows from the size: 40 * 9 * 512 = 184320 data bytes
    // at 9 * 512 = 4608 a track.
    ASSERT_EQ(disk.cylinders(), 40);
    ASSERT_NE(disk.track(39, 0), nullptr);
    const pc::Track& track = *disk.track(39, 0);
    ASSERT_EQ(track.sectors.size(), 9u);
    EXPECT_EQ(track.sectors.front().id, 0);
    EXPECT_EQ(track.sectors.back().id, 8);
    EXPECT_EQ(track.sectors.back().sizeCode, 2);
    // The last sector is number 39 * 9 + 8 = 359, which as a byte is 359 - 256 = 103.
    EXPECT_EQ(track.sectors.back().data, Bytes(512, static_cast<uint8_t>(39 * 9 + 8)));
}

TEST(DmkImage, keepsTheSectorsInTheOrderTheyPassTheHead)
{
    const pc::FloppyDisk disk = load(pc::writeDmk(oneSide(), dmk(pc::DmkDensity::doubleDensity, 4)), "d.dmk");
    ASSERT_NE(disk.track(17, 0), nullptr);
    std::vector<int> ids;
    for (const pc::Sector& s : disk.track(17, 0)->sectors) ids.push_back(s.id);
    // Interleave 4 puts each next ID four places on, modulo 18, or in the next free place if that
    // one is taken. IDs 1 to 5 go to places 0, 4, 8, 12 and 16, 6 goes to 20 - 18 = 2, and 10
    // would come to 0, which holds 1, so it goes to 1.
    EXPECT_EQ(ids, (std::vector<int>{1, 10, 6, 15, 2, 11, 7, 16, 3, 12, 8, 17, 4, 13, 9, 18, 5, 14}));
}

TEST(DmkImage, takesTheIdFieldAsRecordedNotThePhysicalTrack)
{
    Bytes image = pc::writeDmk(oneSide());
    // Rewrite the ID of the first sector of cylinder 2 as cylinder 9, sector 40, size 2, with a fresh CRC.
    const size_t track = pc::dmkHeaderBytes + 2 * pc::dmkTrackLength(image);
    // The track starts with its table of ID pointers, low byte first. The top two bits are not
    // part of the offset, so the mask drops them; the rest counts from the start of the track,
    // table included, to the FEh mark of the ID field.
    const size_t mark = track + ((image[track] | (image[track + 1] << 8)) & 0x3FFF);
    // After the mark come cylinder, side, sector and size code, then the CRC. The side at mark + 2
    // is left as it was.
    image[mark + 1] = 9;
    image[mark + 3] = 40;
    image[mark + 4] = 2;
    // The CRC takes in the three sync bytes before the mark as well: 3 syncs, the mark and 4 ID
    // bytes make the 8. It is stored high byte first, unlike the pointers. Without a matching CRC
    // the loader would drop the sector and the test would not get to see the new ID.
    const uint16_t crc = pc::crcCcitt(std::span(image).subspan(mark - 3, 8));
    image[mark + 5] = static_cast<uint8_t>(crc >> 8);
    image[mark + 6] = static_cast<uint8_t>(crc);
    const pc::FloppyDisk disk = load(image, "d.dmk");
    ASSERT_NE(disk.track(2, 0), nullptr);
    ASSERT_FALSE(disk.track(2, 0)->sectors.empty());
    const pc::Sector& first = disk.track(2, 0)->sectors.front();
    EXPECT_EQ(first.cylinder, 9);
    EXPECT_EQ(first.id, 40);
    EXPECT_EQ(first.sizeCode, 2);
    EXPECT_EQ(first.readStatus, 0x10) << "a 512-byte read runs into the next sector's gap, so its CRC fails";
}

struct DamageCase {
    const char* name;
    SectorFault fault;
    // Picks both the writer and the file name: JVC if set, otherwise DMK.
    bool jvc;
    std::optional<uint8_t> status;  // unset: the sector is not on the track at all
};

// Test names show the case, not its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class Damage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damage, givesTheStatusARealDriveGives)
{
    const DamageCase& c = GetParam();
    // The fault goes to cylinder 17, side 0, sector 3, well inside the disk, so there are good
    // sectors before and after it.
    const std::vector<SectorDamage> damage{{17, 0, 3, c.fault}};
    // The fifth header byte is 1 because the attribute bytes are where a JVC image records a
    // fault.
    const Bytes image = c.jvc ? pc::writeJvc(oneSide(), {{18, 1, 1, 1, 1}, damage})
                              : pc::writeDmk(oneSide(), {pc::DmkDensity::doubleDensity, 4, damage});
    const pc::FloppyDisk disk = load(image, c.jvc ? "d.dsk" : "d.dmk");
    const pc::Sector* sector = findSector(disk, 17, 0, 3);
    if (!c.status) {
        EXPECT_EQ(sector, nullptr);
        ASSERT_NE(disk.track(17, 0), nullptr);
        // Only the damaged sector may go: 18 less one.
        EXPECT_EQ(disk.track(17, 0)->sectors.size(), 17u);
    } else {
        ASSERT_NE(sector, nullptr);
        EXPECT_EQ(sector->readStatus, *c.status);
    }
    // Neighbours by ID. In the DMK images interleave 4 puts them four places before and after
    // sector 3 on the track.
    for (int id : {2, 4}) {
        const pc::Sector* neighbour = findSector(disk, 17, 0, id);
        ASSERT_NE(neighbour, nullptr) << id;
        EXPECT_EQ(neighbour->readStatus, 0) << "its neighbours stay good";
    }
}

// A fault in the ID field or its pointer takes the sector off the track, as there is nothing left
// to find it by. A fault in the data field leaves it there with a status: 10h for a bad CRC, 02h
// for no data mark, 04h for deleted data. JVC and DMK must agree where both can show the same
// fault.
INSTANTIATE_TEST_SUITE_P(, Damage,
                         ::testing::Values(DamageCase{"dmkBadDataCrc", SectorFault::badDataCrc, false, 0x10},
                                           DamageCase{"dmkBadIdCrc", SectorFault::badIdCrc, false, std::nullopt},
                                           DamageCase{"dmkMissing", SectorFault::missing, false, std::nullopt},
                                           DamageCase{"dmkNoDataMark", SectorFault::noDataMark, false, 0x02},
                                           DamageCase{"dmkDeletedData", SectorFault::deletedData, false, 0x04},
                                           DamageCase{"dmkPointerPastTheTrack", SectorFault::pointerPastTrack, false,
                                                      std::nullopt},
                                           DamageCase{"jvcCrcError", SectorFault::badDataCrc, true, 0x10},
                                           DamageCase{"jvcNotFound", SectorFault::missing, true, std::nullopt},
                                           DamageCase{"jvcDeletedData", SectorFault::deletedData, true, 0x04}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the first ID pointer of a DMK track lies.
size_t dmkPointer(const Bytes& image, int track, int index)
{
    // Each table entry is two bytes, low byte first, so index 1 lies two bytes after index 0. The
    // result is the place of the low byte. Tracks are counted as stored, which equals the cylinder
    // only on a one-sided image.
    return pc::dmkHeaderBytes + static_cast<size_t>(track) * pc::dmkTrackLength(image) + 2 * static_cast<size_t>(index);
}

// Hand-made DMK damage the writer does not make: each loses one sector of
// cylinder 0, or none, and never the disk.
TEST(DmkImage, aDamagedTrackLosesSectorsNotTheDisk)
{
    const struct {
        const char* name;
        std::function<void(Bytes&)> change;
        // How many of cylinder 0's 18 sectors must still be there after the change.
        size_t sectorsLeft;
    } cases[] = {
        {"pointerIntoTheTable",
         [](Bytes& b) {
             // Makes the pointer 8010h: the top bit set as a flag, and offset 10h, which lies
             // inside the 128-byte pointer table where no ID field can be.
             b[dmkPointer(b, 0, 0)] = 0x10;
             b[dmkPointer(b, 0, 0) + 1] = 0x80;
         },
         17},
        {"pointerBesideTheIdMark", [](Bytes& b) { b[dmkPointer(b, 0, 0)] += 1; }, 17},
        {"idFieldCutByTheTrackEnd",
         [](Bytes& b) {
             const size_t track = pc::dmkHeaderBytes;
             const size_t length = pc::dmkTrackLength(b);
             // A real ID mark, so the loader cannot refuse it for the wrong byte. But an ID field
             // takes 7 bytes with its CRC and only 3 are left before the track ends.
             b[track + length - 3] = 0xFE;
             b[dmkPointer(b, 0, 0)] = static_cast<uint8_t>(length - 3);
             // The high byte of the offset with the flag in bit 15 put back. A length of 6316
             // gives 6313 = 18A9h, stored as A9h 98h.
             b[dmkPointer(b, 0, 0) + 1] = static_cast<uint8_t>(((length - 3) >> 8) | 0x80);
         },
         17},
        {"leftoversInHeaderBytes12To15",
         [](Bytes& b) {
             // These four bytes mark a real drive only when they hold 78h 56h 34h 12h. Other
             // values there must not get the image refused.
             b[12] = 0x01;
             b[15] = 0x80;
         },
         18},
        {"singleDensityFlagOnADoubleDensityDisk", [](Bytes& b) { b[4] |= 0x40; }, 18},
    };
    for (const auto& c : cases) {
        Bytes image = pc::writeDmk(oneSide());
        c.change(image);
        const pc::FloppyDisk disk = load(image, "d.dmk");
        ASSERT_NE(disk.track(0, 0), nullptr) << c.name;
        ASSERT_NE(disk.track(1, 0), nullptr) << c.name;
        EXPECT_EQ(disk.track(0, 0)->sectors.size(), c.sectorsLeft) << c.name;
        // The sectors that stay must also read good, so a loader that keeps a broken sector with
        // an error status fails here even if the count is right.
        for (const pc::Sector& s : disk.track(0, 0)->sectors) EXPECT_EQ(s.readStatus, 0) << c.name << " " << int{s.id};
        // Cylinder 1 was not touched, so this shows that the damage stays in its own track.
        EXPECT_EQ(disk.track(1, 0)->sectors.size(), 18u) << c.name;
    }
}

// The data mark as far from its ID as the gap between them grows: found
// while a controller still waits for it (43 bytes in MFM), not after.
TEST(DmkImage, findsTheDataMarkWithinTheControllersWait)
{
    // As written the data mark is at 22 + 12 + 3 = 37 bytes past the ID field, the 38th byte. Five
    // more make it the 43rd, just in time; six make it the 44th, and the sector then has no data
    // mark (02h).
    for (const auto& [extra, status] : {std::pair{0, 0x00}, std::pair{5, 0x00}, std::pair{6, 0x02}}) {
        Bytes image = pc::writeDmk(oneSide());
        // Push sector 1's data field of cylinder 0 later by moving the bytes between it and sector 2.
        const size_t track = pc::dmkHeaderBytes;
        // The first pointer leads to sector 1, as the image is written without interleave.
        const size_t id = track + ((image[track] | (image[track + 1] << 8)) & 0x3FFF);
        const size_t dataStart = id + 7 + 22;  // the gap before the data: 12 zeros, 3 syncs, the mark
        // Everything after this place moves on by the extra bytes, so the data field keeps its
        // content and CRC and only its distance from the ID grows.
        image.insert(image.begin() + static_cast<long>(dataStart), static_cast<size_t>(extra), 0x4E);
        // Takes the same number of bytes out again behind the data field: 15 zeros and syncs, the
        // mark, 256 data bytes, 2 CRC bytes and 24 bytes of gap are passed first. The track keeps
        // its length, and sector 2 and those after it stay where their pointers say.
        image.erase(image.begin() + static_cast<long>(dataStart + 15 + 256 + 3 + 24 + static_cast<size_t>(extra)),
                    image.begin() + static_cast<long>(dataStart + 15 + 256 + 3 + 24 + 2 * static_cast<size_t>(extra)));
        const pc::FloppyDisk disk = load(image, "d.dmk");
        ASSERT_NE(findSector(disk, 0, 0, 1), nullptr);
        EXPECT_EQ(findSector(disk, 0, 0, 1)->readStatus, status) << extra << " bytes more";
    }
}

// Sectors stored a byte at a time are views of the image, whether its bytes
// were shared or only lent (then copied once), and stay whole once the
// caller's bytes are gone; FM sectors with doubled bytes are their own.
struct DmkBytesCase {
    const char* name;
    pc::DmkDensity density;
    // Whether the sector data must point into the image instead of owning its bytes.
    bool views;
};

void PrintTo(const DmkBytesCase& c, std::ostream* os) { *os << c.name; }

class DmkSectorBytes : public ::testing::TestWithParam<DmkBytesCase> {};

TEST_P(DmkSectorBytes, viewTheImageWhereStoredOnceAndOutliveItsBytes)
{
    const DmkBytesCase& c = GetParam();
    for (const bool shared : {true, false}) {
        std::optional<pc::LoadedImage> loaded;
        std::string error;
        {
            // The file lives only in this inner block. By the time the checks run the test has let
            // go of it, so the disk must have kept the shared owner or made its own copy.
            auto file = std::make_shared<const Bytes>(pc::writeDmk(oneSide(), dmk(c.density)));
            // The shared form hands over the owner along with the bytes; the lent form gives the
            // bytes alone.
            loaded = shared ? pc::loadImage(pc::ImageBytes(*file, file), "d.dmk", error)
                            : pc::loadImage(pc::ImageBytes(*file), "d.dmk", error);
        }
        ASSERT_TRUE(loaded.has_value()) << error;
        const pc::FloppyDisk& disk = loaded->disk;
        expectHolds(disk, oneSide());
        for (const pc::Sector& s : disk.track(0, 0)->sectors) {
            // Bytes stored twice do not lie one after another in the image, so a view cannot show
            // them and the sector needs its own storage.
            EXPECT_EQ(s.data.isView(), c.views) << (shared ? "shared" : "lent") << " sector " << int{s.id};
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, DmkSectorBytes,
                         ::testing::Values(DmkBytesCase{"doubleDensity", pc::DmkDensity::doubleDensity, true},
                                           DmkBytesCase{"singleDensity", pc::DmkDensity::singleDensity, true},
                                           DmkBytesCase{"singleDensityDoubledBytes",
                                                        pc::DmkDensity::singleDensityDoubledBytes, false}),
                         [](const testing::TestParamInfo<DmkBytesCase>& info) { return std::string(info.param.name); });

// A one-track image cut right after its last sector's CRC: that sector's
// data is viewed up to two bytes before the image's end, and reads good.
TEST(DmkImage, readsASectorWhoseCrcEndsTheImage)
{
    Bytes image = pc::writeDmk(oneSide());
    const size_t track = pc::dmkHeaderBytes;
    size_t lastId = 0;
    for (size_t i = 0; i < 64; ++i) {
        const size_t pointer = image[track + 2 * i] | (image[track + 2 * i + 1] << 8);
        // A zero entry ends the table before its 64 places are used up. With sectors written in
        // order, the last pointer seen is that of the last sector on the track.
        if (pointer == 0) break;
        lastId = pointer & 0x3FFF;
    }
    // The 15 are 12 zeros and 3 syncs, the last 3 the data mark and 2 CRC bytes. Nothing of the
    // gap after the data is kept.
    const size_t length = lastId + 7 + 22 + 15 + 256 + 3;  // ID, gap, zeros and syncs, mark, data, CRC
    // The header must agree with the shorter file: byte 1 is the track count and bytes 2 and 3 the
    // track length, low byte first. Left as they were, the image would be refused as cut short.
    image[1] = 1;
    image[2] = static_cast<uint8_t>(length);
    image[3] = static_cast<uint8_t>(length >> 8);
    image.resize(track + length);
    const auto file = std::make_shared<const Bytes>(image);
    std::string error;
    const std::optional<pc::LoadedImage> loaded = pc::loadImage(pc::ImageBytes(*file, file), "d.dmk", error);
    ASSERT_TRUE(loaded.has_value()) << error;
    const pc::Track& sectors = *loaded->disk.track(0, 0);
    ASSERT_EQ(sectors.sectors.size(), 18u);
    const pc::Sector& last = sectors.sectors.back();
    EXPECT_EQ(last.readStatus, 0);
    // Compares addresses, not contents: the data must end in the caller's own buffer, two CRC
    // bytes before its end. That holds only because the file is passed with its owner and so is
    // not copied.
    EXPECT_EQ(last.data.end(), file->data() + file->size() - 2);
    const uint8_t* expected = pc::sectorData(oneSide(), 0, 0, last.id);
    EXPECT_EQ(last.data, Bytes(expected, expected + 256));
}

// What lies in the gap between sector 1's ID field and its data field, in
// MFM: a mark counts only right after a sync byte, wherever in the gap.
struct GapCase {
    const char* name;
    std::vector<std::pair<size_t, uint8_t>> bytes;  // from the end of the ID field
    // A mark right after a sync byte opens the data field wherever it is. With A1h at 3 and FBh at
    // 4 the data is read from byte 5 on, so the CRC does not fit: 10h. A mark without a sync is
    // passed over, and with all three syncs gone there is no data mark: 02h.
    uint8_t status;
};

void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class DmkGap : public ::testing::TestWithParam<GapCase> {};

TEST_P(DmkGap, takesTheFirstMarkAfterASyncByte)
{
    Bytes image = pc::writeDmk(oneSide());
    const size_t track = pc::dmkHeaderBytes;
    // The 7 are the ID mark, its four bytes and the CRC, so place 0 is the first byte of the gap.
    const size_t afterId = track + ((image[track] | (image[track + 1] << 8)) & 0x3FFF) + 7;
    // Bytes are written over and not inserted, so everything else on the track stays in place.
    for (const auto& [at, byte] : GetParam().bytes) image[afterId + at] = byte;
    const pc::FloppyDisk disk = load(image, "d.dmk");
    ASSERT_NE(findSector(disk, 0, 0, 1), nullptr);
    EXPECT_EQ(findSector(disk, 0, 0, 1)->readStatus, GetParam().status);
}

// The gap as written: 22 bytes 4Eh, 12 zeros, three syncs at 34, the mark at 37.
INSTANTIATE_TEST_SUITE_P(, DmkGap,
                         ::testing::Values(GapCase{"asWritten", {}, 0x00},
                                           GapCase{"aMarkWithoutSyncEarlier", {{5, 0xFB}, {6, 0xF8}}, 0x00},
                                           GapCase{"aLoneSyncEarlier", {{3, 0xA1}}, 0x00},
                                           GapCase{"aSyncAtTheGapsStart", {{0, 0xA1}}, 0x00},
                                           GapCase{"aSyncAndMarkEarlier", {{3, 0xA1}, {4, 0xFB}}, 0x10},
                                           GapCase{"aSyncAndMarkAtTheGapsStart", {{0, 0xA1}, {1, 0xF8}}, 0x04},
                                           GapCase{"noSyncBeforeTheMark", {{34, 0x00}, {35, 0x00}, {36, 0x00}}, 0x02},
                                           GapCase{"onlyTheLastSync", {{34, 0x00}, {35, 0x00}}, 0x00}),
                         [](const testing::TestParamInfo<GapCase>& info) { return std::string(info.param.name); });

// `image` without its last `bytes` bytes.
Bytes cut(Bytes image, size_t bytes)
{
    // The count must not exceed the image's size, or the subtraction wraps to a huge one. The
    // image comes by value, so the caller's copy stays whole.
    image.resize(image.size() - bytes);
    return image;
}

// Returns a copy, so a case may resize it without touching the disk the other tests share.
Bytes raw() { return oneSide()[0]; }
Bytes vdk() { return pc::writeVdk(oneSide()); }
Bytes dmkImage() { return pc::writeDmk(oneSide()); }

// A JVC header in front of `dataBytes` zero bytes.
Bytes jvcWithHeader(Bytes header, size_t dataBytes = 4608)
{
    // The default of 4608 bytes is one track of 18 sectors of 256. Data sizes here are multiples
    // of 256, so the file size modulo 256 is the length of the header.
    header.resize(header.size() + dataBytes, 0);
    return header;
}

class Malformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, isOneLineNamingTheFileAndTheProblem) { testing_support::expectRefused(GetParam()); }

// Each case gives its name, the image, the file name and the whole error text, so any change to
// the loader's wording has to be made here too.
INSTANTIATE_TEST_SUITE_P(
    , Malformed,
    ::testing::Values(
        MalformedCase{"empty", [] { return Bytes{}; }, "d.dsk", "d.dsk: empty file, not a floppy image"},
        MalformedCase{"unknown", [] { return Bytes(300, 0xFF); }, "d.img",
                      "d.img: not a floppy image of a known format"},
        MalformedCase{"rawEndingInsideATrackFarFromEveryDrivesSize",
                      [] {
                          Bytes image = raw();
                          // The raw side is 35 tracks, so this makes it longer, with zeros: 37
                          // whole tracks and 512 bytes of the one numbered 37.
                          image.resize(37 * 4608 + 512);
                          return image;
                      },
                      "d.dsk", "d.dsk: malformed jvc image: the image ends inside track 37 (512 of its 4608 bytes)"},
        MalformedCase{"jvcCutInsideASectorWithAttributes",
                      [] {
                          // A track here is 18 * 257 = 4626 bytes, counting the attribute bytes.
                          // The 4252 in the message is not 4626 less the 256 cut off, which would
                          // be 4370, because it also depends on how much of the file the loader
                          // counts as header.
                          return cut(pc::writeJvc(oneSide(), {{18, 1, 1, 1, 1}, {}}), 256);
                      },
                      "d.dsk", "d.dsk: malformed jvc image: the image ends inside track 34 (4252 of its 4626 bytes)"},
        MalformedCase{"jvcNoSectorsPerTrack", [] { return jvcWithHeader({0}); }, "d.dsk",
                      "d.dsk: malformed jvc image: header gives 0 sectors per track"},
        MalformedCase{"jvcThreeSides",
                      [] {
                          return jvcWithHeader({18, 3});
                      },
                      "d.dsk", "d.dsk: malformed jvc image: header gives 3 sides"},
        MalformedCase{"jvcSizeCodeFour",
                      [] {
                          return jvcWithHeader({18, 1, 4});
                      },
                      "d.dsk", "d.dsk: malformed jvc image: header gives sector size code 4"},
        MalformedCase{"jvcIdsPast255",
                      [] {
                          // Eighteen sectors from 240 would end at 240 + 17 = 257, more than an ID
                          // byte can hold.
                          return jvcWithHeader({18, 1, 1, 240});
                      },
                      "d.dsk", "d.dsk: malformed jvc image: sector IDs run past 255"},
        MalformedCase{"jvcOnlyAHeader",
                      [] {
                          return Bytes{18, 1};
                      },
                      "d.dsk", "d.dsk: malformed jvc image: no sector data"},
        MalformedCase{"jvcTooManyCylinders",
                      [] {
                          // One sector of 128 bytes a track makes 258 cylinders. 257 would already
                          // be too many, but 257 * 128 is not a multiple of 256 and would change
                          // the remainder that stands for the header's length.
                          return jvcWithHeader({1, 1, 0}, 258 * 128);
                      },
                      "d.dsk", "d.dsk: malformed jvc image: more than 256 cylinders"},
        MalformedCase{"vdkCutShort", [] { return cut(vdk(), 100); }, "d.vdk",
                      "d.vdk: malformed vdk image: the image ends inside cylinder 34 side 0 (161292 bytes needed, "
                      "161192 found)"},
        MalformedCase{"vdkHeaderCutShort",
                      [] {
                          // The signature and a header length of 12, low byte first, in a file of
                          // only 4 bytes.
                          return Bytes{'d', 'k', 12, 0};
                      },
                      "d.vdk", "d.vdk: malformed vdk image: the header is cut short"},
        MalformedCase{"vdkHeaderLengthTooSmall", [] { return changed(vdk(), [](Bytes& b) { b[2] = 11; }); }, "d.vdk",
                      "d.vdk: malformed vdk image: header length 11 is less than 12"},
        MalformedCase{"vdkHeaderLengthPastTheFile",
                      [] { return Bytes{'d', 'k', 0x00, 0x01, 0x10, 0x10, 0, 0, 35, 1, 0, 0}; }, "d.vdk",
                      "d.vdk: malformed vdk image: header length 256 runs past the end of the file"},
        MalformedCase{"vdkCompressed",
                      [] {
                          // The second field is the compression value, which must be 0 for the
                          // image to load.
                          return pc::writeVdk(oneSide(), {"", 1});
                      },
                      "d.vdk", "d.vdk: malformed vdk image: compressed images are not supported (compression 1)"},
        MalformedCase{"vdkNoTracks", [] { return changed(vdk(), [](Bytes& b) { b[8] = 0; }); }, "d.vdk",
                      "d.vdk: malformed vdk image: header gives 0 tracks"},
        MalformedCase{"vdkThreeSides", [] { return changed(vdk(), [](Bytes& b) { b[9] = 3; }); }, "d.vdk",
                      "d.vdk: malformed vdk image: header gives 3 sides"},
        MalformedCase{"dmkCutShort", [] { return cut(dmkImage(), 1); }, "d.dmk",
                      "d.dmk: malformed dmk image: the image ends inside cylinder 34 side 0 (221076 bytes needed, "
                      "221075 found)"},
        MalformedCase{"dmkRealDrive",
                      [] {
                          return changed(dmkImage(), [](Bytes& b) {
                              // Bytes 12 to 15 together are 12345678h, low byte first. All four
                              // are needed to mark a real drive.
                              b[12] = 0x78;
                              b[13] = 0x56;
                              b[14] = 0x34;
                              b[15] = 0x12;
                          });
                      },
                      "d.dmk", "d.dmk: malformed dmk image: the header describes a real drive, not an image"},
        MalformedCase{"dmkTrackLengthTooLarge",
                      [] {
                          return changed(dmkImage(), [](Bytes& b) {
                              // 2941h, low byte first, is one more than the longest track allowed.
                              b[2] = 0x41;
                              b[3] = 0x29;
                          });
                      },
                      "d.dmk", "d.dmk: malformed dmk image: track length 2941h is not between 81h and 2940h"},
        MalformedCase{"dmkTrackLengthOnlyTheTable",
                      [] {
                          return changed(dmkImage(), [](Bytes& b) {
                              // 80h is 64 pointers of two bytes, a track with a table and nothing
                              // after it. The shortest one allowed has a byte more.
                              b[2] = 0x80;
                              b[3] = 0x00;
                          });
                      },
                      "d.dmk", "d.dmk: malformed dmk image: track length 80h is not between 81h and 2940h"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
