// What a drive holds after its image file is read once: the sectors of every
// kind of sector dump view the one buffer the bytes were read into, each at
// its place in the file, and stay whole after the load has let the buffer go.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "pc/images/drives/drive_image.h"
#include "pc/images/formats/hdb_writer.h"
#include "pc/images/formats/jvc_writer.h"
#include "support/expected_output.h"
#include "support/run_binary.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::noise;

constexpr size_t sectorBytes = 256;

Bytes rsdosDisk(uint32_t seed)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("NOISE", "DAT", noise(5000, seed));
    return disk.sectors();
}

// An OS-9 partition of 100 sectors, 18 a track: its last track is cut
// short, and the sectors it lacks read as zeros.
Bytes os9Partition()
{
    Bytes image = noise(100 * sectorBytes, 9);
    image[0] = 0;
    image[1] = 0;
    image[2] = 100;
    image[0x11] = 0;
    image[0x12] = 18;
    return image;
}

pc::DriveChoice volumeChoice(int volume)
{
    pc::DriveChoice choice;
    choice.volume = volume;
    return choice;
}

pc::DriveChoice os9Choice()
{
    pc::DriveChoice choice;
    choice.os9Partition = true;
    return choice;
}

pc::DriveChoice shapeChoice(unsigned tracks)
{
    pc::DriveChoice choice;
    choice.geometry = pc::DiskShape{tracks, 1};
    return choice;
}

struct DriveCase {
    const char* name;
    std::function<Bytes()> image;
    pc::DriveChoice choice;
    size_t start;  // of the volume in the file
    int sides;     // of the file's tracks
    int side;      // the volume's
    int tracks;
};

void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

const DriveCase drives[] = {
    {"rawDump", [] { return rsdosDisk(1); }, volumeChoice(0), 0, 1, 0, 35},
    {"hdbDrive2",
     [] {
         return pc::writeHdb({rsdosDisk(1), rsdosDisk(2), rsdosDisk(3)});
     },
     volumeChoice(2), 2 * pc::hdbDriveBytes, 1, 0, 35},
    {"backSideOfTwo",
     [] {
         Bytes image = pc::writeJvc({rsdosDisk(1), rsdosDisk(2)}, {{18, 2}, {}});
         image.erase(image.begin(), image.begin() + 2);
         return image;
     },
     volumeChoice(1), 0, 2, 1, 35},
    {"os9Partition", os9Partition, os9Choice(), 0, 1, 0, 6},
    {"shapedByHand", [] { return noise(40 * 18 * sectorBytes, 4); }, shapeChoice(40), 0, 1, 0, 40},
};

class DriveViews : public testing::TestWithParam<DriveCase> {};

TEST_P(DriveViews, everySectorViewsItsPlaceInTheFile)
{
    const DriveCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string path = (dir / "image.img").string();
    const Bytes file = c.image();
    mkdisk::writeFile(path, file);
    std::string note;
    std::string error;
    pc::FileIdentity identity;
    const std::optional<pc::FloppyDisk> disk = pc::loadDriveImage(path, c.choice, note, identity, error);
    ASSERT_TRUE(disk.has_value()) << error;
    ASSERT_EQ(disk->cylinders(), c.tracks);
    for (int cylinder = 0; cylinder < c.tracks; ++cylinder) {
        const pc::Track& track = *disk->track(cylinder, 0);
        ASSERT_EQ(track.sectors.size(), 18u) << cylinder;
        for (const pc::Sector& s : track.sectors) {
            const size_t at = c.start + ((cylinder * c.sides + c.side) * 18 + s.id - 1) * sectorBytes;
            Bytes expected(sectorBytes, 0);
            if (at < file.size()) {
                std::copy(file.begin() + static_cast<std::ptrdiff_t>(at),
                          file.begin() + static_cast<std::ptrdiff_t>(at + sectorBytes), expected.begin());
            }
            ASSERT_TRUE(s.data.isView()) << cylinder << "/" << int{s.id};
            ASSERT_EQ(s.data, expected) << cylinder << "/" << int{s.id};
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveViews, testing::ValuesIn(drives),
                         [](const testing::TestParamInfo<DriveCase>& info) { return std::string(info.param.name); });

}  // namespace
