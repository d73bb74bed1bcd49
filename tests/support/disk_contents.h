#pragma once
#include <optional>

#include "pc/images/model/floppy_disk.h"
#include "pc/images/model/sector_damage.h"

// What a loaded disk holds, against the sides it was written from.
namespace testing_support {

// The sector with ID `id` on a track, or null.
const pc::Sector* findSector(const pc::FloppyDisk& disk, int cylinder, int head, int id);

// The disk holds exactly the sides' sectors, with their IDs, all readable;
// recorded in FM or MFM as `singleDensity` says, when it says.
void expectHolds(const pc::FloppyDisk& disk, const pc::DiskSides& sides,
                 std::optional<bool> singleDensity = std::nullopt);

}  // namespace testing_support
