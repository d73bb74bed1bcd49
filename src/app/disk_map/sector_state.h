#pragma once
#include <string_view>

#include "pc/images/model/floppy_disk.h"

namespace app {

// What a read of one sector position gives.
enum class SectorState { good, crc, missing, deleted };

// The sector with ID `id` of `track` as a read finds it: not found when no
// ID field gives it or its data field is missing, deleted when its data
// carries the deleted mark, which a read does not take.
SectorState sectorState(const pc::Track* track, int id);

// The sector itself, or null when no ID field gives it.
const pc::Sector* findSector(const pc::Track* track, int id);

// "good", "crc", "missing", "deleted".
std::string_view stateName(SectorState state);

}  // namespace app
