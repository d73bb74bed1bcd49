// Sector reads with retries, the geometry switch and the disk error messages,
// against the emulated PC.
#include <gtest/gtest.h>

#include "coco_disk_builder.h"
#include "disk/disk_errors.h"
#include "disk/geometry.h"
#include "disk/sector_read.h"
#include "platform/bios.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

// Linear address of byte 3 in the BIOS diskette parameter table, the sector size code: 1 stands
// for 256-byte sectors, 2 for 512. The geometry tests read this byte directly to see which size is
// in force.
constexpr uint32_t sizeCodeAddress = 0xFEFC7 + 3;

// Marks byte 0 of track 17, sector 3 with 42h and puts a fault on that same sector of drive 0.
// With a count in times the sector reads again once the count is used up, 0 means no failure, and
// unset keeps it failing.
pc::MachineConfig diskWithFault(std::optional<int> times, uint8_t status = 0x10)
{
    mkdisk::CocoDiskBuilder disk;
    disk.setSectorByte(17, 3, 0, 0x42);
    pc::MachineConfig config = testing_support::configWithDisk(testing_support::diskFromImage(disk.sectors()));
    config.diskFaults.push_back(pc::DiskFault{0, 17, 3, status, times});
    return config;
}

struct RetryCase {
    const char* name;
    std::optional<int> failures;  // unset: every read fails
    int expectedResult;
    int expectedReads;
    // One less than the reads, since a reset comes between attempts and the last failure is not
    // followed by one.
    int expectedResets;
};

// Test names show the case, not its bytes.
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class ReadRetries : public ::testing::TestWithParam<RetryCase> {};

TEST_P(ReadRetries, triesFourTimesWithAResetBetweenAttempts)
{
    const RetryCase& c = GetParam();
    // The machine has to exist first: programData and useCocoGeometry are given no machine and act
    // on the one in place.
    TestMachine t(diskWithFault(c.failures));
    const platform::FarPtr buffer = platform::programData(256);
    useCocoGeometry();
    EXPECT_EQ(readSectors(17, 3, buffer, 0, 1), c.expectedResult);
    // Function 02h is the BIOS read and 00h the reset. Counting both shows the retries, which a
    // result of 0 would hide.
    EXPECT_EQ(t.machine().disk().calls(0x02), c.expectedReads);
    EXPECT_EQ(t.machine().disk().calls(0x00), c.expectedResets);
    if (c.expectedResult == 0) {
        EXPECT_EQ(platform::peekByte(buffer), 0x42);
    }
}

// With three failures, reads 1 to 3 give 10h, each followed by a reset, and read 4 gives 0. When
// no read succeeds, the fourth 10h is returned after the same three resets.
INSTANTIATE_TEST_SUITE_P(, ReadRetries,
                         ::testing::Values(RetryCase{"firstTryWorks", 0, 0, 1, 0},
                                           RetryCase{"threeFailuresThenSuccess", 3, 0, 4, 3},
                                           RetryCase{"everyTryFails", std::nullopt, 0x10, 4, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadSectors, fourthStatusIsReturnedWhenStatusesDiffer)
{
    mkdisk::CocoDiskBuilder disk;
    pc::MachineConfig config = testing_support::configWithDisk(testing_support::diskFromImage(disk.sectors()));
    // The first three reads use up this fault, so the fourth meets the next one and gets 40h.
    // Keeping the first status instead of the last would return 10h.
    config.diskFaults.push_back(pc::DiskFault{0, 17, 3, 0x10, 3});
    config.diskFaults.push_back(pc::DiskFault{0, 17, 3, 0x40, std::nullopt});
    TestMachine t(std::move(config));
    useCocoGeometry();
    EXPECT_EQ(readSectors(17, 3, platform::programData(256), 0, 1), 0x40);
}

TEST(ReadSectors, dosGeometryCannotFindCocoSectors)
{
    mkdisk::CocoDiskBuilder disk;
    TestMachine t(testing_support::configWithDisk(testing_support::diskFromImage(disk.sectors())));
    // The size code is still the DOS one for 512-byte sectors, so the 256-byte sector is not
    // found. The same read works after the switch, which leaves the geometry as the only
    // difference.
    EXPECT_EQ(readSectors(17, 2, platform::programData(256), 0, 1), 0x04);
    useCocoGeometry();
    EXPECT_EQ(readSectors(17, 2, platform::programData(256), 0, 1), 0);
}

TEST(ReadSectors, readsAWholeGranuleInOneCall)
{
    mkdisk::CocoDiskBuilder disk;
    // Sectors 10 to 18 are the second granule of track 16. Each carries its own number in its last
    // byte, so a sector that is missing, short or out of place shows up.
    for (int s = 10; s <= 18; ++s) disk.setSectorByte(16, s, 255, static_cast<uint8_t>(s));
    TestMachine t(testing_support::configWithDisk(testing_support::diskFromImage(disk.sectors())));
    const platform::FarPtr buffer = platform::programData(9 * 256);
    useCocoGeometry();
    ASSERT_EQ(readSectors(16, 10, buffer, 0, 9), 0);
    // One BIOS call has to fetch the nine sectors; nine single reads would fill the buffer just
    // the same.
    EXPECT_EQ(t.machine().disk().calls(0x02), 1);
    // The last byte of sector 10 + i lies at i * 256 + 255: offset 255 holds 10 and offset 2303
    // holds 18.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(platform::peekByte(buffer + (i * 256 + 255)), 10 + i);
}

TEST(ReadSectors, errorsOfTheDiskService)
{
    mkdisk::CocoDiskBuilder disk;
    TestMachine t(testing_support::configWithDisk(testing_support::diskFromImage(disk.sectors())));
    useCocoGeometry();
    const platform::FarPtr buffer = platform::programData(256);
    EXPECT_EQ(readSectors(17, 19, buffer, 0, 1), 0x04) << "sector past the track";
    // Sector 18 exists, but the second sector of the run would be number 19, and a read does not
    // carry on into the next track.
    EXPECT_EQ(readSectors(17, 18, buffer, 0, 2), 0x04) << "run past the track";
    EXPECT_EQ(readSectors(35, 1, buffer, 0, 1), 0x04) << "track past the image";
    EXPECT_EQ(readSectors(17, 2, buffer, 1, 1), 0x80) << "empty drive";
    // 1FFF:000F is linear 1FFFFh, the last byte below a 64 KiB boundary, so a 256-byte transfer
    // has to cross it.
    EXPECT_EQ(readSectors(17, 1, platform::FarPtr{0x1FFF, 0x000F}, 0, 1), 0x09) << "across 64 KiB";
}

TEST(ReadSectors, aDriveThatCannotBeReadIsExplainedOnTheHostOncePerDrive)
{
    mkdisk::CocoDiskBuilder disk;
    TestMachine t(testing_support::configWithDisk(testing_support::diskFromImage(disk.sectors())));
    useCocoGeometry();
    const platform::FarPtr buffer = platform::programData(256);
    const std::string pointer =
        "a CoCo disk is read from a floppy drive: give it with --drive-a=IMAGE and copy from A:";
    using Notes = std::vector<std::string>;
    EXPECT_EQ(readSectors(17, 2, buffer, 0, 1), 0);
    EXPECT_EQ(t.console().notes, Notes{}) << "a drive that reads says nothing";
    // Drive 1 is B:, which has no image. The read is tried four times inside readSectors, yet the
    // note must appear once.
    EXPECT_EQ(readSectors(17, 2, buffer, 1, 1), 0x80);
    EXPECT_EQ(t.console().notes, Notes{"drive B: holds no disk image; give it one with --drive-b=IMAGE"})
        << "four tries, one line";
    t.console().notes.clear();
    // Drive 2 is asked twice with drive 5 in between. Two notes in all show that the record is
    // kept per drive and not just for the last one used.
    EXPECT_EQ(readSectors(17, 2, buffer, 2, 1), 0x01);
    EXPECT_EQ(readSectors(17, 2, buffer, 5, 1), 0x01);
    EXPECT_EQ(readSectors(17, 2, buffer, 2, 1), 0x01);
    EXPECT_EQ(t.console().notes,
              (Notes{"C: is a folder drive, not a floppy drive; " + pointer, "F: is not a floppy drive; " + pointer}));
    EXPECT_EQ(t.console().out.find("trovalix:"), std::string::npos) << "the notes stay off standard output";
}

TEST(Geometry, switchesTheSectorSizeCodeAndPutsItBack)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    pc::Memory& memory = t.machine().ram();
    EXPECT_EQ(memory.byte(sizeCodeAddress), 2);
    useCocoGeometry();
    EXPECT_EQ(memory.byte(sizeCodeAddress), 1);
    EXPECT_EQ(cocoGeometryActive, 1);
    // Switching twice must keep the saved 2. If this call saved the current code again, it would
    // store 1, and useDosGeometry would put back 1.
    useCocoGeometry();
    useDosGeometry();
    EXPECT_EQ(memory.byte(sizeCodeAddress), 2) << "a second switch must not save the CoCo code";
    EXPECT_EQ(cocoGeometryActive, 0);
}

TEST(Geometry, dosGeometryWithoutASwitchWritesNothing)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    pc::Memory& memory = t.machine().ram();
    // 3 is neither of the two codes the switch uses, so a write of 1 or 2 would be seen.
    memory.setByte(sizeCodeAddress, 3);
    useDosGeometry();
    EXPECT_EQ(memory.byte(sizeCodeAddress), 3);
}

TEST(Geometry, findsTheTableThroughTheVectorEachTime)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    pc::Memory& memory = t.machine().ram();
    useCocoGeometry();
    // Something points vector 1Eh at a copy of the table meanwhile.
    memory.setVector(0x1E, platform::FarPtr{0x3000, 0x0000});
    // Byte 3 of the copy at 3000:0000 is linear 30003h. The saved 2 has to land here, where the
    // vector points now, and not at an address remembered from the first switch.
    memory.setByte(0x30003, 1);
    useDosGeometry();
    EXPECT_EQ(memory.byte(0x30003), 2);
}

struct MessageCase {
    int status;
    const char* text;
};

TEST(ReportDiskError, everyStatusHasItsMessage)
{
    const MessageCase cases[] = {
        {0x01, "Illegal command passed to driver"},
        {0x02, "Address mark not found"},
        {0x03, "Disk write protected"},
        {0x04, "Requested sector not found"},
        {0x05, "Reset failed"},
        {0x06, "Diskette removed"},
        {0x07, "Bad parameter table"},
        {0x08, "DMA overrun on operation"},
        {0x09, "DMA across 64k boundry"},
        {0x0A, "Bad sector flag"},
        {0x10, "Data error on read (CRC or ECC)"},
        {0x11, "ECC corrected data"},
        {0x20, "Controller failed"},
        {0x40, "Seek failure"},
        {0x80, "Disk timed out (failed to respond)"},
        {0x0B, "Unknown error type reported"},
        {0xFF, "Unknown error type reported"},
    };
    for (const MessageCase& c : cases) {
        // A new machine for each status starts with an empty console, so the output can be
        // compared whole.
        TestMachine t(testing_support::configWithDisk(std::nullopt));
        EXPECT_EQ(reportDiskError(c.status), 1);
        EXPECT_EQ(t.console().out, std::string("\nError on Disk Operation: ") + c.text + "!\n\a") << c.status;
    }
}

TEST(ReportDiskError, statusZeroPrintsNothing)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    EXPECT_EQ(reportDiskError(0), 0);
    EXPECT_EQ(t.console().out, "");
}

TEST(IsEven, looksAtBitZero)
{
    EXPECT_EQ(isEven(0), 1);
    EXPECT_EQ(isEven(33), 0);
    EXPECT_EQ(isEven(34), 1);
    // In two's complement -1 has bit 0 set, so it counts as odd.
    EXPECT_EQ(isEven(-1), 0);
}

}  // namespace
