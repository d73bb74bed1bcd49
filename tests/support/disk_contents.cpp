/*
 * Compares a loaded disk with the bytes of the sides it came from, sector by sector. The check
 * walks cylinders, heads and IDs 1 to 18, looking each sector up by its ID, so the order of
 * sectors on a track does not matter. A failed ASSERT ends only the check itself; the calling test
 * runs on.
 */
#include "disk_contents.h"

#include <gtest/gtest.h>

#include <vector>

namespace testing_support {

const pc::Sector* findSector(const pc::FloppyDisk& disk, int cylinder, int head, int id)
{
    const pc::Track* track = disk.track(cylinder, head);
    if (track == nullptr) return nullptr;
    for (const pc::Sector& s : track->sectors) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

void expectHolds(const pc::FloppyDisk& disk, const pc::DiskSides& sides, std::optional<bool> singleDensity)
{
    const int tracks = pc::trackCount(sides);
    ASSERT_EQ(disk.cylinders(), tracks);
    ASSERT_EQ(disk.heads(), static_cast<int>(sides.size()));
    for (int cylinder = 0; cylinder < tracks; ++cylinder) {
        for (int head = 0; head < disk.heads(); ++head) {
            const pc::Track* track = disk.track(cylinder, head);
            ASSERT_NE(track, nullptr) << cylinder << "/" << head;
            // Exactly 18 sectors, with each of the 18 IDs found below, rules out extra and
            // duplicate ones.
            ASSERT_EQ(track->sectors.size(), 18u) << cylinder << "/" << head;
            for (int id = 1; id <= 18; ++id) {
                const pc::Sector* s = findSector(disk, cylinder, head, id);
                ASSERT_NE(s, nullptr) << cylinder << "/" << head << "/" << id;
                EXPECT_EQ(s->cylinder, cylinder);
                EXPECT_EQ(s->head, head);
                EXPECT_EQ(s->sizeCode, 1);
                ASSERT_EQ(s->readStatus, 0) << cylinder << "/" << head << "/" << id;
                // Asks whether a density was given, not which: false still demands MFM.
                if (singleDensity) {
                    EXPECT_EQ(s->singleDensity, *singleDensity);
                }
                const uint8_t* data = pc::sectorData(sides, cylinder, head, id);
                ASSERT_EQ(s->data, std::vector<uint8_t>(data, data + 256)) << cylinder << "/" << head << "/" << id;
            }
        }
    }
}

}  // namespace testing_support
