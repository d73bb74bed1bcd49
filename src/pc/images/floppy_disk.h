#pragma once
#include <cstdint>
#include <vector>

namespace pc {

// One sector as a controller finds it on a track: its ID field, its data,
// and what a read of it reports.
struct Sector {
    uint8_t cylinder = 0;
    uint8_t head = 0;
    uint8_t id = 1;
    uint8_t sizeCode = 1;        // data length is 128 << sizeCode
    uint8_t readStatus = 0;      // BIOS status a read gives: 0, or 10h for a data error...
    std::vector<uint8_t> data;
};

struct Track {
    std::vector<Sector> sectors;  // in the order they pass the head
};

// The one model every image format loads into; the disk service sees only this.
class FloppyDisk {
public:
    FloppyDisk(int cylinders, int heads)
        : cylinders_(cylinders), heads_(heads),
          tracks_(static_cast<size_t>(cylinders) * static_cast<size_t>(heads))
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
