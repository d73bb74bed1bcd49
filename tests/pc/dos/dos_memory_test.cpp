// The DOS memory arena (INT 21h 48h and 49h): real memory control blocks in
// PC memory, first fit, splitting, merging and the errors DOS gives.
#include <gtest/gtest.h>

#include "cocofs/file_buffer.h"
#include "platform/bios.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

// Segment of the arena's first control block, so the first block handed out starts one paragraph
// later, at 0x2001.
constexpr uint16_t arenaStart = 0x2000;

struct Result {
    bool carry;
    uint16_t ax;
    // After a refused allocate this is the largest free block in paragraphs; no test here reads it
    // after a release.
    uint16_t bx;
};

// BX takes the size in 16-byte paragraphs. AX comes back as the block's segment when the request
// is granted and as an error code when it is refused, so only the carry tells the two apart.
Result allocate(uint16_t paragraphs)
{
    platform::Registers regs;
    regs.setAh(0x48);
    regs.bx = paragraphs;
    const bool carry = platform::carrySet(platform::int86(0x21, regs));
    return {carry, regs.ax, regs.bx};
}

Result release(uint16_t segment)
{
    platform::Registers regs;
    regs.setAh(0x49);
    regs.es = segment;
    const bool carry = platform::carrySet(platform::int86(0x21, regs));
    return {carry, regs.ax, regs.bx};
}

// The control block before `segment`: kind, owner and size.
struct ControlBlock {
    char kind;
    uint16_t owner;
    uint16_t size;
};

ControlBlock controlBlockAt(TestMachine& t, uint16_t mcbSegment)
{
    const pc::Memory& memory = t.machine().ram();
    // Widened to 32 bits before the multiplication: segment 0x2000 is at address 0x20000, which 16
    // bits cannot hold.
    const uint32_t at = uint32_t{mcbSegment} * 16;
    // The size is in paragraphs and does not count the control block itself.
    return {static_cast<char>(memory.byte(at)), memory.word(at + 1), memory.word(at + 3)};
}

// One KiB is 64 paragraphs and the first of the arena is a control block, so 1 KiB leaves at most
// 63 to allocate and 4 KiB leaves 255.
pc::MachineConfig withMemory(uint16_t kib)
{
    pc::MachineConfig config = testing_support::configWithDisk(std::nullopt);
    config.memoryKib = kib;
    return config;
}

TEST(MemoryArena, firstBlockFollowsTheFirstControlBlockAndSplitsTheRest)
{
    TestMachine t(withMemory(64));
    const Result a = allocate(0x100);
    ASSERT_FALSE(a.carry);
    EXPECT_EQ(a.ax, arenaStart + 1);
    const ControlBlock first = controlBlockAt(t, arenaStart);
    EXPECT_EQ(first.kind, 'M');
    EXPECT_NE(first.owner, 0);
    EXPECT_EQ(first.size, 0x100);
    const ControlBlock rest = controlBlockAt(t, arenaStart + 1 + 0x100);
    EXPECT_EQ(rest.kind, 'Z');
    EXPECT_EQ(rest.owner, 0);
    // The arena's 4096 paragraphs, less two control blocks and the 256 allocated, leave 3838.
    EXPECT_EQ(rest.size, 64 * 64 - 1 - 0x100 - 1);
    EXPECT_EQ(allocate(0x10).ax, arenaStart + 0x100 + 2);
}

TEST(MemoryArena, theSettingBoundsTheLargestBlock)
{
    TestMachine t(withMemory(1));
    const Result tooBig = allocate(64);
    EXPECT_TRUE(tooBig.carry);
    EXPECT_EQ(tooBig.ax, 0x08) << "insufficient memory";
    EXPECT_EQ(tooBig.bx, 63) << "the largest block there is";
    EXPECT_FALSE(allocate(63).carry);
    // The 63 paragraphs went out as one block, so not even a control block fits any more and the
    // largest size is 0.
    const Result none = allocate(1);
    EXPECT_TRUE(none.carry);
    EXPECT_EQ(none.bx, 0);
}

TEST(MemoryArena, theDefaultArenaEndsBelowVideoMemory)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    // A request too large to be met serves as a question: the refusal gives the largest size, here
    // 0x7FFF, which the next request then takes exactly.
    const Result all = allocate(0xFFFF);
    EXPECT_TRUE(all.carry);
    EXPECT_EQ(all.bx, 0xA000 - arenaStart - 1);
    const Result block = allocate(all.bx);
    ASSERT_FALSE(block.carry);
    // An exact fit leaves nothing to split off, so the first block is also the last of the chain.
    EXPECT_EQ(controlBlockAt(t, arenaStart).kind, 'Z');
}

TEST(MemoryArena, newBlocksAreZeroFilledEvenWhereABlockWasBefore)
{
    TestMachine t(withMemory(64));
    const uint16_t first = allocate(0x20).ax;
    for (uint32_t i = 0; i < 0x200; ++i) t.machine().ram().setByte(uint32_t{first} * 16 + i, 0xEE);
    ASSERT_FALSE(release(first).carry);
    const uint16_t again = allocate(0x20).ax;
    // First fit has to give the same block again, or the zeros below would say nothing about the
    // 0xEE bytes.
    ASSERT_EQ(again, first);
    for (uint32_t i = 0; i < 0x200; ++i) ASSERT_EQ(t.machine().ram().byte(uint32_t{again} * 16 + i), 0) << i;
}

TEST(MemoryArena, freedNeighboursMergeSoALargeBlockFitsAgain)
{
    TestMachine t(withMemory(4));  // 256 paragraphs
    const uint16_t a = allocate(80).ax;
    const uint16_t b = allocate(80).ax;
    const uint16_t c = allocate(80).ax;
    ASSERT_NE(c, 0);
    // Three blocks of 80 and their control blocks use 243 of the 256 paragraphs; the other 13 are
    // a control block and 12 free ones.
    EXPECT_TRUE(allocate(200).carry);
    ASSERT_FALSE(release(b).carry);
    ASSERT_FALSE(release(a).carry);
    EXPECT_TRUE(allocate(200).carry) << "c still holds the end";
    EXPECT_EQ(allocate(161).ax, a) << "a, b and the control block between them make 161";
    EXPECT_FALSE(release(a).carry);
    EXPECT_FALSE(release(c).carry);
    // The control blocks between free neighbours are won back too: 161 + 1 + 80 + 1 + 12 = 255.
    EXPECT_EQ(allocate(255).ax, a) << "everything is one block again";
}

TEST(MemoryArena, releasingWhatIsNoBlockIsRefused)
{
    TestMachine t(withMemory(4));
    const uint16_t a = allocate(16).ax;
    // A segment inside the block, one below the arena, and the first control block itself, which
    // is one short of the block it describes.
    for (uint16_t segment : {uint16_t(a + 1), uint16_t(0x1000), uint16_t(arenaStart)}) {
        const Result r = release(segment);
        EXPECT_TRUE(r.carry) << segment;
        EXPECT_EQ(r.ax, 0x09) << segment;
    }
    EXPECT_FALSE(release(a).carry);
    EXPECT_EQ(release(a).ax, 0x09) << "a second release of the same block";
}

TEST(MemoryArena, anOverwrittenChainIsReportedNotFollowed)
{
    TestMachine t(withMemory(4));
    const uint16_t a = allocate(16).ax;
    t.machine().ram().setByte(uint32_t{a + 16u} * 16, 'X');  // the control block after it
    const Result r = allocate(16);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 0x07) << "memory control blocks destroyed";
    // The kind is made valid again so that the size alone breaks the chain in the second half.
    t.machine().ram().setByte(uint32_t{a + 16u} * 16, 'Z');
    t.machine().ram().setWord(uint32_t{a + 16u} * 16 + 3, 0x9000);  // runs past the arena
    EXPECT_EQ(allocate(16).ax, 0x07);
}

struct BufferCase {
    uint32_t bytes;
    uint16_t paragraphs;
};

// Sizes round up to whole paragraphs, so 257 bytes take 17. The case of 69376 bytes is past what a
// 16-bit byte count holds, yet is only 4336 paragraphs. Each case has a new machine, which is why
// the block is at 0x2001:0 each time.
TEST(AllocateBuffer, asksForWholeParagraphsAndGivesTheBlockStart)
{
    for (const BufferCase& c : {BufferCase{256, 16}, BufferCase{257, 17}, BufferCase{69376, 4336}, BufferCase{1, 1}}) {
        TestMachine t(withMemory(512));
        const platform::FarPtr buffer = allocateBuffer(c.bytes);
        ASSERT_FALSE(buffer.isNull()) << c.bytes;
        EXPECT_EQ(buffer, (platform::FarPtr{arenaStart + 1, 0}));
        EXPECT_EQ(controlBlockAt(t, arenaStart).size, c.paragraphs) << c.bytes;
        releaseBuffer(buffer);
        EXPECT_EQ(controlBlockAt(t, arenaStart).owner, 0) << c.bytes;
    }
}

TEST(AllocateBuffer, isNullWhenDosHasNoRoomOrTheCountDoesNotFitBx)
{
    TestMachine t(withMemory(1));
    EXPECT_TRUE(allocateBuffer(1024).isNull());
    // This is 0x10000 paragraphs, one more than BX can hold; cut to 16 bits it would ask for 0.
    EXPECT_TRUE(allocateBuffer(0x100000).isNull());
    // 1008 bytes are exactly the 63 paragraphs there are, so this also shows that the two refusals
    // took nothing.
    EXPECT_FALSE(allocateBuffer(1008).isNull());
}

}  // namespace
