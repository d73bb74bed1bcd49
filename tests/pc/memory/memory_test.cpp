// The emulated PC's memory starts all zero for every machine, also when its
// pages are those a machine before it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "pc/memory/memory.h"

namespace {

// The first byte that is not zero, or the size when all are.
size_t firstWritten(pc::Memory& memory)
{
    const std::span<uint8_t> all = memory.all();
    return static_cast<size_t>(std::find_if(all.begin(), all.end(), [](uint8_t b) { return b != 0; }) - all.begin());
}

struct Written {
    const char* what;
    uint32_t at;
    uint32_t count;
};

// A process keeps the pages of its machines from the second on: each
// test's machines come after one.
class AfterAMachine : public testing::Test {
protected:
    void SetUp() override { pc::Memory first; }
};

class FreshMemory : public AfterAMachine, public testing::WithParamInterface<Written> {};

TEST_P(FreshMemory, isAllZeroAfterAMachineThatWroteIt)
{
    {
        pc::Memory before;
        before.fill(GetParam().at, GetParam().count, 0xA5);
        ASSERT_LT(firstWritten(before), pc::memory_map::addressSpace);
    }
    pc::Memory after;
    EXPECT_EQ(firstWritten(after), pc::memory_map::addressSpace);
}

INSTANTIATE_TEST_SUITE_P(Memory, FreshMemory,
                         testing::Values(Written{"firstByte", 0, 1}, Written{"vectorsAndBiosData", 0, 0x500},
                                         Written{"lastByte", 0xFFFFF, 1}, Written{"acrossTheWrap", 0xFFFF0, 0x20},
                                         Written{"pageEdge", 0x1FFF, 2}, Written{"everyByte", 0, 0x100000}),
                         [](const testing::TestParamInfo<Written>& info) { return info.param.what; });

TEST_F(AfterAMachine, eachOfSeveralMemoriesIsAllZeroAfterSeveral)
{
    {
        pc::Memory first;
        pc::Memory second;
        first.fill(0x20000, 0x100, 1);
        second.fill(0xF0000, 0x100, 2);
    }
    pc::Memory first;
    pc::Memory second;
    EXPECT_EQ(firstWritten(first), pc::memory_map::addressSpace);
    EXPECT_EQ(firstWritten(second), pc::memory_map::addressSpace);
}

TEST_F(AfterAMachine, aChildsMemoryIsAllZeroAfterTheParentsMachine)
{
    auto before = std::make_unique<pc::Memory>();
    before->fill(0x10000, 0x1000, 3);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        before.reset();
        pc::Memory mine;
        ::_exit(firstWritten(mine) == pc::memory_map::addressSpace ? 0 : 1);
    }
    before.reset();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's memory was not all zero";
    pc::Memory after;
    EXPECT_EQ(firstWritten(after), pc::memory_map::addressSpace);
}

}  // namespace
