#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace pc {

// The sides of a disk as raw dumps, 18 sectors of 256 bytes a track, track by
// track; side 0 is the CoCo disk. The image writers take them.
constexpr int dumpSectorsPerTrack = 18;
constexpr int dumpSectorBytes = 256;
using DiskSides = std::vector<std::vector<uint8_t>>;

// Ways an image writer can spoil one sector, as a worn disk or a bad copy would.
enum class SectorFault {
    badIdCrc,          // DMK: the ID field's CRC is wrong
    badDataCrc,        // DMK: the data CRC is wrong; JVC: the CRC error attribute
    missing,           // DMK: no ID field at all; JVC: the not-found attribute
    noDataMark,        // DMK: an ID field with no data field after it
    deletedData,       // DMK: an F8h data mark; JVC: the deleted-data attribute
    pointerPastTrack,  // DMK: the sector's ID pointer points past the end of its track
};

struct SectorDamage {
    int cylinder = 0;
    int head = 0;
    int sector = 1;
    SectorFault fault = SectorFault::badDataCrc;
};

// The fault given for one sector, if any.
std::optional<SectorFault> faultAt(const std::vector<SectorDamage>& damage, int cylinder, int head, int sector);

// The tracks of each side; throws unless every side is whole tracks of the same count.
int trackCount(const DiskSides& sides);

// The 256 bytes of one sector of a side.
const uint8_t* sectorData(const DiskSides& sides, int cylinder, int head, int sector);

}  // namespace pc
