// The text-mode stream's two ways in: a byte at a time and in runs, which
// must write the same file and give the caller a chance to see a break at
// every pass to DOS; and the line feed expansion under them.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/line_feed_expansion.h"
#include "support/run_binary.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The reference for text mode, done the plainest way. Carriage returns already in the input are
// kept, so CR LF becomes CR CR LF.
Bytes withCrLf(const Bytes& bytes)
{
    Bytes expanded;
    for (uint8_t b : bytes) {
        if (b == platform::lineFeed) expanded.push_back(platform::carriageReturn);
        expanded.push_back(b);
    }
    return expanded;
}

// Every pattern of line feeds an 8-byte group can hold, one group each.
Bytes everyGroupPattern()
{
    Bytes bytes;
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        for (unsigned place = 0; place < 8; ++place) {
            // The lowest bit decides the first byte of the group: pattern 5 puts line feeds at
            // places 0 and 2 and 0xD5 at the other six.
            bytes.push_back((pattern >> place) & 1 ? platform::lineFeed : static_cast<uint8_t>(pattern ^ 0xD0));
        }
    }
    return bytes;
}

// The count is also the seed, so a given count yields the same bytes on each run and a failure can
// be repeated. About lineFeedInFour bytes of every four are made line feeds; the rest are drawn
// from all byte values and may be line feeds or carriage returns too.
Bytes randomBytes(size_t count, unsigned lineFeedInFour)
{
    std::mt19937 random(count);
    Bytes bytes(count);
    for (uint8_t& b : bytes) b = random() % 4 < lineFeedInFour ? platform::lineFeed : static_cast<uint8_t>(random());
    return bytes;
}

struct Input {
    const char* name;
    Bytes bytes;
};

std::vector<Input> inputs()
{
    Bytes lastPlace(511, 'a');
    lastPlace.push_back(platform::lineFeed);  // its CR takes the last place of the first block
    lastPlace.push_back('b');
    return {
        {"empty", {}},
        {"oneLineFeed", {platform::lineFeed}},
        {"noLineFeed", Bytes(1500, 'a')},
        {"onlyLineFeeds", Bytes(700, platform::lineFeed)},
        {"lineFeedAtTheLastPlace", lastPlace},
        {"everyGroupPattern", everyGroupPattern()},
        {"lineFeedRich", randomBytes(5000, 1)},
        {"carriageReturnsAndLineFeeds", randomBytes(3001, 2)},
    };
}

// The expansion may stop before the end of its input when room is short. What it did take must be
// expanded exactly, it must not stop earlier than it has to, and the bytes behind the room must
// stay as they were.
TEST(LineFeedExpansion, copiesWhatSurelyFitsAndWritesNothingPastTheEnd)
{
    constexpr uint8_t guard = 0xEE;
    for (const Input& input : inputs()) {
        // With twice the input's size as room, the whole input must be taken: after d of n bytes
        // at most 2d places are used, so stopping early would leave at least two free and fail the
        // check below.
        for (size_t room : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{15}, size_t{16}, size_t{17}, size_t{31},
                            size_t{32}, size_t{33}, size_t{40}, size_t{512}, 2 * input.bytes.size()}) {
            // The 32 extra bytes lie behind the end given to the call, so a store that runs past
            // the room changes a guard byte instead of foreign memory.
            Bytes out(room + 32, guard);
            uint8_t* to = out.data();
            // The call moves to past the last byte it wrote and returns how many input bytes it
            // used; the two differ by the carriage returns added.
            const size_t done = platform::expandLineFeeds(input.bytes, to, out.data() + room);
            const Bytes expected = withCrLf(Bytes(input.bytes.begin(), input.bytes.begin() + done));
            const size_t written = static_cast<size_t>(to - out.data());
            ASSERT_EQ(Bytes(out.begin(), out.begin() + written), expected) << input.name << " room " << room;
            // One input byte can need two places, so stopping is allowed when fewer than two are
            // left. Were written larger than room, the unsigned difference would wrap to a huge
            // number and fail here as well.
            EXPECT_TRUE(done == input.bytes.size() || room - written < 2) << input.name << " room " << room;
            EXPECT_EQ(Bytes(out.begin() + room, out.end()), Bytes(32, guard)) << input.name << " room " << room;
        }
    }
}

class OutputStream : public ::testing::Test {
protected:
    pc::MachineConfig config(std::optional<uint64_t> freeBytes = std::nullopt) const
    {
        return testing_support::configWithFolder(dir_.path().string(), freeBytes);
    }

    Bytes content(const char* name) const { return testing_support::readHostFile(dir_ / name); }

    // The host folder the machine shows as drive C:, so a file written to C:\RUNS is read back
    // from here as RUNS.
    testing_support::TempDir dir_;
};

// Byte by byte, the places where the stream passed a block to DOS: just
// after these counts of bytes a break could first be seen.
std::vector<size_t> passesOneByOne(const Bytes& bytes, platform::FileStream* stream, const pc::DosFiles& dos)
{
    std::vector<size_t> passes;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // DOS's count of bytes taken for this handle is compared before and after each byte; a
        // change means this very byte made the stream hand over a block.
        const uint32_t before = dos.takenBytes(stream->handle);
        platform::putByte(bytes[i], stream);
        if (dos.takenBytes(stream->handle) != before) passes.push_back(i + 1);
    }
    return passes;
}

// Text mode expands line feeds; binary mode writes every byte as it is.
struct StreamMode {
    const char* mode;
    // Turns the input into the content the file must have in this mode.
    Bytes (*expected)(const Bytes&);
};
const StreamMode streamModes[] = {{"w", withCrLf}, {"wb", [](const Bytes& bytes) { return bytes; }}};

// Writing byte by byte gives the reference: the file's content and the points where blocks went to
// DOS. The same input is then written in runs, which must come back to the caller at those same
// points and at the end of the input.
TEST_F(OutputStream, runsWriteWhatBytesWriteAndReturnAtEveryPassToDos)
{
    testing_support::TestMachine t(config());
    const pc::DosFiles& dos = t.machine().files();
    for (const StreamMode& mode : streamModes) {
        for (const Input& input : inputs()) {
            SCOPED_TRACE(mode.mode);
            platform::FileStream* single = platform::openFile("C:\\SINGLE", mode.mode);
            const std::vector<size_t> passes = passesOneByOne(input.bytes, single, dos);
            ASSERT_EQ(platform::closeFile(single), 0);

            platform::FileStream* runs = platform::openFile("C:\\RUNS", mode.mode);
            std::vector<size_t> returns;
            // putBytes may take less than it is offered, so the rest is offered again until
            // nothing remains. An empty input makes no call and expects no return.
            for (size_t taken = 0; taken < input.bytes.size();) {
                const int32_t count = platform::putBytes(std::span(input.bytes).subspan(taken), runs);
                // A count of zero would keep this loop running forever, so the test ends here
                // instead.
                ASSERT_GT(count, 0) << input.name;
                taken += static_cast<size_t>(count);
                returns.push_back(taken);
            }
            ASSERT_EQ(platform::closeFile(runs), 0);

            std::vector<size_t> expectedReturns = passes;
            // The last run returns because the input is used up, even without a pass to DOS. If
            // passes came after bytes 513 and 1025 of 1500, the returns must be 513, 1025 and
            // 1500; if the last pass falls on the final byte, it isn't listed twice.
            if (!input.bytes.empty() && (passes.empty() || passes.back() != input.bytes.size())) {
                expectedReturns.push_back(input.bytes.size());
            }
            EXPECT_EQ(returns, expectedReturns) << input.name;
            EXPECT_EQ(content("RUNS"), mode.expected(input.bytes)) << input.name;
            EXPECT_EQ(content("SINGLE"), content("RUNS")) << input.name;
        }
    }
}

TEST_F(OutputStream, onlyTextAndBinaryWritingAreModes)
{
    testing_support::TestMachine t(config());
    for (const char* mode : {"r", "a", "w+", "wt", ""}) {
        EXPECT_EQ(platform::openFile("C:\\ODD", mode), nullptr) << mode;
    }
    // A refused mode must be turned down before a file is created.
    EXPECT_FALSE(fs::exists(dir_ / "ODD"));
}

TEST_F(OutputStream, aRunStopsAtTheByteAFullDriveRefuses)
{
    for (const StreamMode& mode : streamModes) {
        SCOPED_TRACE(mode.mode);
        // Both modes write to the same folder, and the last check must not meet a file from the
        // round before.
        fs::remove(dir_ / "FULL");
        // With 1000 bytes free, one block of 512 bytes fits but a second would need 1024.
        testing_support::TestMachine t(config(1000));
        const Bytes bytes(3000, 'r');
        platform::FileStream* stream = platform::openFile("C:\\FULL", mode.mode);
        size_t taken = 0;
        int32_t count = 0;
        // The loop also ends on zero, so the check after it makes sure that it was the failure
        // value that ended it.
        while ((count = platform::putBytes(std::span(bytes).subspan(taken), stream)) > 0)
            taken += static_cast<size_t>(count);
        EXPECT_EQ(count, -1) << "the run that fills the second block meets the refusal";
        EXPECT_EQ(taken, 513u) << "the first block passed with the byte after it";
        EXPECT_EQ(platform::putBytes(bytes, stream), -1) << "a failed stream stays failed";
        EXPECT_EQ(platform::closeFile(stream), -1);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "FULL")) << "a file cut off by a full drive is never put in place";
    }
}

}  // namespace
