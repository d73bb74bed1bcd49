// Crafted images that claim more than a disk could carry: a start-up error
// naming the file and the problem, reached with little memory, instead of
// a loader that builds what the file claims.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/model/crc.h"
#include "support/run_binary.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr long memoryBoundKib = 64 * 1024;

void put32(Bytes& b, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Every track of both sides of 256 cylinders, each `sectors` sectors of
// 8 KiB, each a fill record of one byte.
Bytes fillRecordImd(int sectors)
{
    const std::string comment = "IMD 1.18: 31/12/2026 00:00:00\r\ncrafted\x1A";
    Bytes image(comment.begin(), comment.end());
    for (int cylinder = 0; cylinder < 256; ++cylinder) {
        for (int head = 0; head < 2; ++head) {
            image.insert(
                image.end(),
                {3, static_cast<uint8_t>(cylinder), static_cast<uint8_t>(head), static_cast<uint8_t>(sectors), 6});
            for (int s = 0; s < sectors; ++s) image.push_back(static_cast<uint8_t>(s));
            for (int s = 0; s < sectors; ++s) image.insert(image.end(), {2, 0xE5});
        }
    }
    return image;
}

// MFM cells, a clock cell before each data cell.
class MfmCells {
public:
    void byte(uint8_t value)
    {
        for (int bit = 7; bit >= 0; --bit) {
            const bool data = (value >> bit) & 1;
            cells_.push_back(!(previous_ || data));
            cells_.push_back(data);
            previous_ = data;
        }
    }
    void sync()
    {
        for (int bit = 15; bit >= 0; --bit) cells_.push_back((0x4489 >> bit) & 1);
        previous_ = true;
    }
    const std::vector<bool>& cells() const { return cells_; }

private:
    std::vector<bool> cells_;
    bool previous_ = false;
};

// An SCP image of one track, one revolution: `ids` ID fields one after
// another, each naming another sector, or `flux` transitions of 4 us when
// `ids` is 0.
Bytes crowdedScp(size_t ids, size_t flux)
{
    Bytes values;
    if (ids == 0) {
        for (size_t i = 0; i < flux; ++i) values.insert(values.end(), {0, 160});
    } else {
        MfmCells track;
        for (size_t i = 0; i < ids; ++i) {
            for (int g = 0; g < 12; ++g) track.byte(0);
            for (int s = 0; s < 3; ++s) track.sync();
            const uint8_t field[] = {0xFE, static_cast<uint8_t>(i >> 8), 0, static_cast<uint8_t>(i), 1};
            uint16_t crc = pc::crcInitial;
            for (int s = 0; s < 3; ++s) crc = pc::crcCcitt(0xA1, crc);
            for (uint8_t b : field) {
                track.byte(b);
                crc = pc::crcCcitt(b, crc);
            }
            track.byte(static_cast<uint8_t>(crc >> 8));
            track.byte(static_cast<uint8_t>(crc));
        }
        unsigned since = 0;
        for (bool cell : track.cells()) {
            since += 80;  // 2 us in 25 ns ticks
            if (!cell) continue;
            values.insert(values.end(), {static_cast<uint8_t>(since >> 8), static_cast<uint8_t>(since)});
            since = 0;
        }
    }
    const size_t header = 16 + 168 * 4 + 16;
    Bytes image(header + values.size(), 0);
    std::memcpy(image.data(), "SCP", 3);
    image[5] = 1;   // revolutions
    image[10] = 1;  // side 0 only
    const size_t track = 16 + 168 * 4;
    put32(image, 16, static_cast<uint32_t>(track));
    std::memcpy(image.data() + track, "TRK", 3);
    put32(image, track + 4, 8000000);  // 200 ms
    put32(image, track + 8, static_cast<uint32_t>(values.size() / 2));
    put32(image, track + 12, 16);
    std::copy(values.begin(), values.end(), image.begin() + static_cast<long>(header));
    return image;
}

// A DMK image whose first track points 64 times at its first ID field.
Bytes overlappingDmk()
{
    Bytes image = pc::writeDmk({mkdisk::CocoDiskBuilder().sectors()});
    for (size_t i = 1; i < 64; ++i) {
        image[pc::dmkHeaderBytes + 2 * i] = image[pc::dmkHeaderBytes];
        image[pc::dmkHeaderBytes + 2 * i + 1] = image[pc::dmkHeaderBytes + 1];
    }
    return image;
}

struct CraftedCase {
    const char* name;
    const char* fileName;
    std::function<Bytes()> image;
    const char* problem;
};

void PrintTo(const CraftedCase& c, std::ostream* os) { *os << c.name; }

class CraftedImage : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(CraftedImage, isAStartUpErrorReachedWithLittleMemory)
{
    const CraftedCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string path = (dir / c.fileName).string();
    mkdisk::writeFile(path, c.image());
    const testing_support::BinaryRun run = testing_support::runTrovalix({"--drive-a=" + path, "A:", "C:"}, dir.path());
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "trovalix: " + path + ": " + c.problem + "\n");
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, memoryBoundKib);
}

INSTANTIATE_TEST_SUITE_P(
    , CraftedImage,
    ::testing::Values(
        CraftedCase{"imdOfFillRecords", "crafted.imd", [] { return fillRecordImd(255); },
                    "malformed imd image: track 0 (offset 39): its sectors take 16404 bytes, more than the 12500 a "
                    "track holds at 500 kbit/s"},
        CraftedCase{
            "dmkOfOverlappingSectors", "crafted.dmk", overlappingDmk,
            "malformed dmk image: cylinder 0 side 0: its sectors take 17024 bytes, more than the track's 6188 bytes"},
        CraftedCase{"scpTrackOfIdFields", "crafted.scp", [] { return crowdedScp(2000, 0); },
                    "malformed scp image: track 0: its sectors take 13993 bytes, more than the 6250 a track holds at "
                    "250 kbit/s"},
        // The crowded track comes first: its fault is the one named.
        CraftedCase{"scpTrackOfIdFieldsThenABrokenTrack", "crafted.scp",
                    [] {
                        Bytes image = crowdedScp(2000, 0);
                        image[7] = 1;                  // last track
                        put32(image, 20, 0x7FFFFFF0);  // track 1, far past the end
                        return image;
                    },
                    "malformed scp image: track 0: its sectors take 13993 bytes, more than the 6250 a track holds at "
                    "250 kbit/s"},
        CraftedCase{"scpRevolutionOfFlux", "crafted.scp", [] { return crowdedScp(0, 600000); },
                    "malformed scp image: track 0: revolution 0 holds 600000 flux values, more than a turn of a disk "
                    "holds"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
