// INT 13h function 02h against the emulated PC: a read whose buffer would
// cross a 64 KiB physical boundary fails with status 09h before a byte is
// moved, as the DMA controller of a PC cannot make that transfer.
#include <gtest/gtest.h>

#include "coco_disk_builder.h"
#include "disk/geometry.h"
#include "platform/bios.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

constexpr uint8_t guard = 0xA5;

struct BoundaryCase {
    const char* name;
    platform::FarPtr buffer;
    uint8_t count;   // 256-byte sectors, from sector 1 of track 17
    uint8_t status;  // 0: read
};

void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.name; }

class DmaBoundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(DmaBoundary, refusesOnlyABufferThatCrossesIt)
{
    const BoundaryCase& c = GetParam();
    mkdisk::CocoDiskBuilder disk;
    for (int s = 1; s <= 9; ++s) {
        disk.setSectorByte(17, s, 0, static_cast<uint8_t>(0x10 + s));
        disk.setSectorByte(17, s, 255, static_cast<uint8_t>(0x20 + s));
    }
    TestMachine t(testing_support::configWithDisk(testing_support::diskFromImage(disk.sectors())));
    useCocoGeometry();
    const uint32_t bytes = c.count * 256u;
    platform::pokeByte(c.buffer, guard);
    platform::pokeByte(c.buffer + bytes, guard);

    platform::Registers regs;
    regs.setAh(0x02);
    regs.setAl(c.count);
    regs.setCh(17);
    regs.setCl(1);
    regs.setDh(0);
    regs.setDl(0);
    regs.es = c.buffer.segment;
    regs.bx = c.buffer.offset;
    const bool failed = platform::carrySet(platform::int86(0x13, regs));

    EXPECT_EQ(failed, c.status != 0);
    EXPECT_EQ(regs.ah(), c.status);
    EXPECT_EQ(regs.al(), c.status == 0 ? c.count : 0) << "sectors moved";
    EXPECT_EQ(platform::peekByte(c.buffer), c.status == 0 ? 0x11 : guard) << "the first byte";
    if (c.status == 0) {
        EXPECT_EQ(platform::peekByte(c.buffer + (bytes - 1)), 0x20 + c.count) << "the last byte";
    }
    EXPECT_EQ(platform::peekByte(c.buffer + bytes), guard) << "the byte after the buffer";
}

// The boundary at 60000h: buffers that end a byte short of it, that end on
// it and that run a byte over, reached by offset and by segment.
INSTANTIATE_TEST_SUITE_P(, DmaBoundary,
                         ::testing::Values(BoundaryCase{"endsAByteShort", {0x5000, 0xFEFF}, 1, 0},
                                           BoundaryCase{"endsAtTheBoundary", {0x5000, 0xFF00}, 1, 0},
                                           BoundaryCase{"endsOneByteOver", {0x5000, 0xFF01}, 1, 0x09},
                                           BoundaryCase{"nineSectorsEndAtTheBoundary", {0x5000, 0xF700}, 9, 0},
                                           BoundaryCase{"nineSectorsEndOneByteOver", {0x5000, 0xF701}, 9, 0x09},
                                           BoundaryCase{"bySegmentEndsAtTheBoundary", {0x5FF0, 0x0000}, 1, 0},
                                           BoundaryCase{"bySegmentEndsOneByteOver", {0x5FF0, 0x0001}, 1, 0x09},
                                           BoundaryCase{"startsOnTheBoundary", {0x6000, 0x0000}, 9, 0},
                                           BoundaryCase{"passesTheOffsetsEndButNoBoundary", {0x5010, 0xFF01}, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
