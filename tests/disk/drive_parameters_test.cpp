// INT 13h function 08h against the emulated PC: the geometry of the image in
// the drive, in the registers where a PC BIOS puts a drive's, and the
// program's reading of it.
#include <gtest/gtest.h>

#include "coco_disk_builder.h"
#include "disk/drive_parameters.h"
#include "pc/images/formats/jvc_writer.h"
#include "platform/bios.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

// The registers hold highest numbers, not counts, for tracks and heads: 40 tracks on two sides
// give ch 39 and dh 1. Sectors count from 1, so cl is 18 as it stands.
struct GeometryCase {
    const char* name;
    int tracks;
    int sides;
    uint8_t ch, cl, dh, bl;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class DriveParameters : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(DriveParameters, giveTheImagesTracksHeadsAndSectors)
{
    const GeometryCase& c = GetParam();
    const std::vector<uint8_t> side = mkdisk::CocoDiskBuilder(c.tracks).sectors();
    // Each side gets the same bytes, since only the shape of the image matters here; the side
    // count is also written in the JVC header.
    const pc::DiskSides sides(static_cast<size_t>(c.sides), side);
    TestMachine t(testing_support::configWithDisk(
        testing_support::diskFromImage(pc::writeJvc(sides, {{18, static_cast<uint8_t>(c.sides)}, {}}))));
    platform::Registers regs;
    regs.setAh(0x08);
    regs.setDl(0);
    ASSERT_FALSE(platform::carrySet(platform::int86(0x13, regs)));
    EXPECT_EQ(regs.ah(), 0);
    EXPECT_EQ(regs.ch(), c.ch);
    EXPECT_EQ(regs.cl(), c.cl);
    EXPECT_EQ(regs.dh(), c.dh);
    EXPECT_EQ(regs.dl(), 2) << "the machine's floppy drives";
    EXPECT_EQ(regs.bl(), c.bl);
    // Vector 1Eh lies at 1Eh * 4 = 78h, offset word first and segment word after it. Linear
    // addresses are compared because different segment and offset pairs can name the same byte.
    const platform::FarPtr table{platform::peekWord({0, 0x7A}), platform::peekWord({0, 0x78})};
    EXPECT_EQ((platform::FarPtr{regs.es, regs.di}.linear()), table.linear()) << "ES:DI: the diskette table";
    // driveTracks returns a count, so a highest track of 34 has to come out as 35.
    EXPECT_EQ(driveTracks(0), c.tracks);
}

INSTANTIATE_TEST_SUITE_P(, DriveParameters,
                         ::testing::Values(GeometryCase{"tracks35", 35, 1, 34, 18, 0, 1},
                                           GeometryCase{"tracks40TwoSides", 40, 2, 39, 18, 1, 1},
                                           GeometryCase{"tracks80", 80, 1, 79, 18, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DriveParametersWithoutADisk, failAndTheProgramKnowsNoTracks)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    // Both floppy drives are empty, 2 is past the two floppy drives, and 80h is the BIOS number of
    // the first hard disk.
    for (uint8_t drive : {0, 1, 2, 0x80}) {
        platform::Registers regs;
        regs.setAh(0x08);
        regs.setDl(drive);
        // As a plain uint8_t the drive would be printed as a character.
        EXPECT_TRUE(platform::carrySet(platform::int86(0x13, regs))) << int{drive};
        EXPECT_EQ(driveTracks(drive), 0) << int{drive};
    }
}

}  // namespace
