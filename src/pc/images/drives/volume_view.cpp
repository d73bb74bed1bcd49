/*
 * Picks the disk a drive sees from a loaded floppy image: volume 0 passes through whole, volume 1
 * becomes a new one-sided disk copied from the back, and other numbers fail with a message.
 */
#include "volume_view.h"

namespace pc {

namespace {

constexpr int backSide = 1;

FloppyDisk backSideOf(const FloppyDisk& disk)
{
    FloppyDisk side(disk.cylinders(), 1);
    for (int cylinder = 0; cylinder < disk.cylinders(); ++cylinder) {
        Track& track = side.track(cylinder, 0);
        track = *disk.track(cylinder, backSide);
        for (Sector& sector : track.sectors) {
            // Only IDs that give head 1 change; an ID written with another head number keeps it.
            if (sector.head == backSide) sector.head = 0;
        }
    }
    return side;
}

}  // namespace

std::optional<FloppyDisk> floppyVolume(FloppyDisk disk, int volume, std::string& error)
{
    if (volume == 0) return disk;
    if (volume != backSide) {
        error = "volume " + std::to_string(volume) +
            " asked for, but a floppy image holds at most volumes 0 and 1, "
            "one a side";
        return std::nullopt;
    }
    if (disk.heads() < 2) {
        error = "volume 1 asked for, but the image has one side";
        return std::nullopt;
    }
    return backSideOf(disk);
}

}  // namespace pc
