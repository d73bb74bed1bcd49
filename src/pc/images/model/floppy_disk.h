#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sector_bytes.h"

namespace pc {

// What a read of a sector reports, as a PC BIOS gives it after the controller
// has looked at the sector's fields.
namespace sector_status {
constexpr uint8_t good = 0x00;
constexpr uint8_t noDataMark = 0x02;  // an ID field with no data field after it
constexpr uint8_t notFound = 0x04;    // also a deleted-data sector: the read does not take it
constexpr uint8_t dataError = 0x10;   // the data CRC fails
}  // namespace sector_status

// A controller of CoCo drives takes the low two bits of the size code.
constexpr size_t sectorDataBytes(uint8_t sizeCode) { return size_t{128} << (sizeCode & 3); }

// One sector as a controller finds it on a track: its ID field, its data,
// and what a read of it reports.
struct Sector {
    uint8_t cylinder = 0;
    uint8_t head = 0;
    uint8_t id = 1;
    uint8_t sizeCode = 1;  // as the ID field gives it; the data is 128 << (sizeCode & 3) bytes
    uint8_t readStatus = sector_status::good;
    bool singleDensity = false;  // recorded in FM, not MFM
    SectorBytes data;            // whole when readStatus is good
    int revolution = -1;         // a capture's revolution (from 0) the data was taken from; -1 unknown or none
};

// Only the sectors a controller can find: one whose ID field is unreadable is
// not on the list, so a read of it gives "not found" as on a real drive.
struct Track {
    std::vector<Sector> sectors;  // in the order they pass the head
};

// The one model every image format loads into; the disk service sees only this.
class FloppyDisk {
public:
    FloppyDisk(int cylinders, int heads)
        : cylinders_(cylinders), heads_(heads), tracks_(static_cast<size_t>(cylinders) * static_cast<size_t>(heads))
    {
    }

    int cylinders() const { return cylinders_; }
    int heads() const { return heads_; }

    // Null when the head or cylinder lies outside the disk.
    const Track* track(int cylinder, int head) const
    {
        if (cylinder < 0 || cylinder >= cylinders_ || head < 0 || head >= heads_) {
            return nullptr;
        }
        return &tracks_[static_cast<size_t>(cylinder) * static_cast<size_t>(heads_) + static_cast<size_t>(head)];
    }
    Track& track(int cylinder, int head)
    {
        return tracks_[static_cast<size_t>(cylinder) * static_cast<size_t>(heads_) + static_cast<size_t>(head)];
    }

private:
    int cylinders_;
    int heads_;
    std::vector<Track> tracks_;
};

}  // namespace pc
