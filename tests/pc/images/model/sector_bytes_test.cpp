// The sectors of a sector dump as views into the one buffer the image is in:
// every view keeps the buffer alive, none points into bytes only lent to the
// loader, and a write to a sector takes a copy of its own, so it reaches no
// other disk loaded from the same buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/images/formats/image_format.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/vdk_writer.h"
#include "support/expected_output.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pc::DiskSides;

constexpr int tracks = 35;
constexpr size_t sectorBytes = 256;

const DiskSides& sides()
{
    static const DiskSides both{testing_support::noise(tracks * 18 * sectorBytes, 1),
                                testing_support::noise(tracks * 18 * sectorBytes, 2)};
    return both;
}

Bytes expectedData(int cylinder, int head, int id)
{
    const Bytes& side = sides()[static_cast<size_t>(head)];
    const auto at = side.begin() + static_cast<std::ptrdiff_t>((cylinder * 18 + id - 1) * sectorBytes);
    return Bytes(at, at + sectorBytes);
}

struct DumpCase {
    const char* name;
    const char* fileName;
    std::function<Bytes()> image;
    int heads;
};

void PrintTo(const DumpCase& c, std::ostream* os) { *os << c.name; }

const DumpCase dumps[] = {
    {"rawDump", "d.dsk", [] { return sides()[0]; }, 1},
    {"jvcTwoSides", "d.jvc",
     [] {
         return pc::writeJvc(sides(), {{18, 2}, {}});
     },
     2},
    {"jvcWithStatusBytes", "d.jvc",
     [] {
         return pc::writeJvc({sides()[0]}, {{18, 1, 1, 1, 1}, {}});
     },
     1},
    {"vdk", "d.vdk", [] { return pc::writeVdk(sides()); }, 2},
};

pc::FloppyDisk loaded(const pc::ImageBytes& image, const std::string& name)
{
    std::string error;
    std::optional<pc::LoadedImage> disk = pc::loadImage(image, name, error);
    EXPECT_TRUE(disk.has_value()) << error;
    return disk ? std::move(disk->disk) : pc::FloppyDisk(0, 1);
}

bool within(const pc::SectorBytes& data, const Bytes& buffer)
{
    const auto at = reinterpret_cast<std::uintptr_t>(data.data());
    const auto first = reinterpret_cast<std::uintptr_t>(buffer.data());
    return at >= first && at + data.size() <= first + buffer.size();
}

// Every sector of the disk holds its data, as a view into `buffer` when given.
void expectViews(const pc::FloppyDisk& disk, int heads, const Bytes* buffer)
{
    ASSERT_EQ(disk.cylinders(), tracks);
    ASSERT_EQ(disk.heads(), heads);
    for (int cylinder = 0; cylinder < tracks; ++cylinder) {
        for (int head = 0; head < heads; ++head) {
            const pc::Track& track = *disk.track(cylinder, head);
            ASSERT_EQ(track.sectors.size(), 18u);
            for (const pc::Sector& s : track.sectors) {
                ASSERT_TRUE(s.data.isView()) << cylinder << "/" << head << "/" << int{s.id};
                if (buffer != nullptr) {
                    ASSERT_TRUE(within(s.data, *buffer)) << cylinder << "/" << head;
                }
                ASSERT_EQ(s.data, expectedData(cylinder, head, s.id)) << cylinder << "/" << head << "/" << int{s.id};
            }
        }
    }
}

class SharedDump : public testing::TestWithParam<DumpCase> {};

TEST_P(SharedDump, sectorsViewTheSharedBufferAndKeepItAliveAfterItsOwnerLetsGo)
{
    const DumpCase& c = GetParam();
    auto buffer = std::make_shared<const Bytes>(c.image());
    const std::weak_ptr<const Bytes> watched = buffer;
    std::optional<pc::FloppyDisk> disk = loaded(pc::ImageBytes(*buffer, buffer), c.fileName);
    const Bytes& bytes = *buffer;
    buffer.reset();
    ASSERT_FALSE(watched.expired()) << "the disk holds the buffer";
    expectViews(*disk, c.heads, &bytes);
    const pc::FloppyDisk copy = *disk;
    disk.reset();
    ASSERT_FALSE(watched.expired()) << "a copy of the disk holds it too";
    expectViews(copy, c.heads, nullptr);
}

TEST_P(SharedDump, bytesOnlyLentAreCopiedOnceAndOutliveTheLoad)
{
    const DumpCase& c = GetParam();
    const pc::FloppyDisk disk = loaded(c.image(), c.fileName);
    expectViews(disk, c.heads, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Dumps, SharedDump, testing::ValuesIn(dumps),
                         [](const testing::TestParamInfo<DumpCase>& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    std::function<void(pc::SectorBytes&)> write;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

const WriteCase writes[] = {
    {"index", [](pc::SectorBytes& b) { b[0] = static_cast<uint8_t>(b[0] ^ 0xFF); }},
    {"throughData", [](pc::SectorBytes& b) { b.data()[255] = static_cast<uint8_t>(b.data()[255] ^ 0xFF); }},
    {"throughIterators", [](pc::SectorBytes& b) { std::fill(b.begin() + 10, b.end(), uint8_t{0xE5}); }},
    {"resize", [](pc::SectorBytes& b) { b.resize(128); }},
    {"assign", [](pc::SectorBytes& b) { b.assign(sides()[1].begin(), sides()[1].begin() + 256); }},
};

class SectorWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(SectorWrite, changesOnlyTheSectorWrittenTo)
{
    const auto buffer = std::make_shared<const Bytes>(sides()[0]);
    const Bytes before = *buffer;
    const pc::ImageBytes image(*buffer, buffer);
    pc::FloppyDisk written = loaded(image, "d.dsk");
    const pc::FloppyDisk other = loaded(image, "d.dsk");
    const pc::FloppyDisk copy = written;
    pc::Sector& sector = written.track(17, 0).sectors[2];

    pc::SectorBytes expected = expectedData(17, 0, 3);
    GetParam().write(expected);
    GetParam().write(sector.data);

    EXPECT_EQ(sector.data, expected);
    EXPECT_FALSE(sector.data.isView());
    EXPECT_EQ(*buffer, before);
    EXPECT_EQ(other.track(17, 0)->sectors[2].data, expectedData(17, 0, 3));
    EXPECT_EQ(copy.track(17, 0)->sectors[2].data, expectedData(17, 0, 3));
    EXPECT_TRUE(written.track(17, 0).sectors[3].data.isView()) << "the sectors not written to stay views";

    // A copy of the written sector has bytes of its own too.
    pc::Sector again = sector;
    sector.data.assign(before.begin(), before.begin() + 16);
    EXPECT_EQ(again.data, expected);
}

// The last view of a buffer given its own bytes from that buffer: the copy
// is made before the view lets the buffer go.
TEST(SectorBytes, theLastViewOfABufferCanTakeItsOwnBytes)
{
    auto buffer = std::make_shared<const Bytes>(expectedData(3, 0, 4));
    pc::SectorBytes data(*buffer, buffer);
    buffer.reset();
    const pc::SectorBytes& view = data;
    data.assign(view.begin() + 1, view.end());
    Bytes tail = expectedData(3, 0, 4);
    tail.erase(tail.begin());
    EXPECT_EQ(data, tail);
}

// A view moved into a sector keeps the buffer alive there, and the one it
// came from is left empty and its own, as a moved vector is.
TEST(SectorBytes, aMovedViewTakesTheBufferAlongAndLeavesNothingBehind)
{
    auto buffer = std::make_shared<const Bytes>(expectedData(3, 0, 4));
    pc::SectorBytes from(*buffer, buffer);
    buffer.reset();
    pc::SectorBytes to(std::move(from));
    EXPECT_TRUE(to.isView());
    EXPECT_EQ(to, expectedData(3, 0, 4));
    EXPECT_FALSE(from.isView());
    EXPECT_TRUE(from.empty());
    from = std::move(to);
    EXPECT_EQ(from, expectedData(3, 0, 4));
    EXPECT_TRUE(to.empty());
}

INSTANTIATE_TEST_SUITE_P(Writes, SectorWrite, testing::ValuesIn(writes),
                         [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

}  // namespace
