/*
 * Settles a target size in whole tracks, cuts or zero-pads the dump to it, picks the geometry and
 * reads the sectors. The target comes from the forced shape, from the dump's own size, or from the
 * nearest drive size, and each later step is measured against it. Padding only gives the geometry
 * check and the sector reader whole tracks to work on; sectors the dump did not hold in full are
 * dropped from the disk afterwards.
 */
#include "headerless_dump.h"

#include <algorithm>
#include <vector>

#include "headerless_geometry.h"
#include "rsdos_directory_check.h"
#include "sector_dump.h"

namespace pc {

namespace {

constexpr size_t trackBytes = rsdosSectorsPerTrack * rsdosSectorBytes;
constexpr unsigned cylinderLimit = 256;  // CH holds the cylinder

size_t shapeBytes(DiskShape shape) { return size_t{shape.tracks} * shape.sides * trackBytes; }

// Both tests add rather than subtract, as an unsigned difference would wrap when the other size is
// larger. For a target of 161,280 bytes it accepts 156,673 to 165,887.
bool withinATrack(size_t size, size_t target) { return size < target + trackBytes && target < size + trackBytes; }

// The size of a drive's disk that `size` misses by less than a track.
std::optional<size_t> nearDriveSize(size_t size)
{
    // The totals tried are 35, 70, 40, 80, 80 and 160 tracks. Different totals lie at least five
    // tracks apart, so a size can be near only one of them and the order of the loops does not
    // matter.
    for (unsigned tracks : driveTrackCounts) {
        for (unsigned sides = 1; sides <= 2; ++sides) {
            const size_t target = shapeBytes({tracks, sides});
            if (withinATrack(size, target)) return target;
        }
    }
    return std::nullopt;
}

// What a size that misses `target` does to the disk.
std::string sizeEffect(size_t size, size_t target)
{
    if (size > target) return "the last " + std::to_string(size - target) + " are ignored";
    // Rounded up, because a sector cut anywhere is lost: 280 missing bytes cost two sectors.
    const size_t missing = (target - size + rsdosSectorBytes - 1) / rsdosSectorBytes;
    return missing == 1 ? "the last sector reads as not found"
                        : "the last " + std::to_string(missing) + " sectors read as not found";
}

std::string sizeNote(size_t size, size_t target, DiskShape shape, const std::string& geometryNote)
{
    const std::string missed =
        size < target ? std::to_string(target - size) + " short of " : std::to_string(size - target) + " more than ";
    // The geometry note already gives the target's byte count, since it was made from the cut or
    // padded tracks; "them" refers back to those bytes.
    if (!geometryNote.empty()) {
        return geometryNote + "; the image's " + std::to_string(size) + " bytes are " + missed +
            "them: " + sizeEffect(size, target);
    }
    return std::to_string(size) + " bytes are " + missed + geometryText(shape.tracks, shape.sides) + " (" +
        std::to_string(target) + "): " + sizeEffect(size, target);
}

}  // namespace

std::optional<LoadedImage> loadHeaderlessDump(const ImageBytes& data, const std::optional<DiskShape>& forced,
                                              std::string& error)
{
    size_t target = data.size();
    if (forced) {
        target = shapeBytes(*forced);
        // A shape with no tracks or no sides has to be refused here, as a very small dump would
        // count as within a track of 0 and the last track's index below would wrap.
        if (target == 0 || !withinATrack(data.size(), target)) {
            error = std::to_string(data.size()) + " bytes do not fit " + geometryText(forced->tracks, forced->sides) +
                ", which take " + std::to_string(target);
            return std::nullopt;
        }
    } else if (data.size() % trackBytes != 0) {
        const std::optional<size_t> near = nearDriveSize(data.size());
        if (!near) {
            error = "the image ends inside track " + std::to_string(data.size() / trackBytes) + " (" +
                std::to_string(data.size() % trackBytes) + " of its " + std::to_string(trackBytes) + " bytes)";
            return std::nullopt;
        }
        target = *near;
    }
    const size_t trackCount = target / trackBytes;
    // Without a forced shape the sides are not known yet, so the total track count stands in for
    // the cylinders. No two-sided geometry is lost by this: the largest has 160 tracks.
    if ((forced ? forced->tracks : trackCount) > cylinderLimit) {
        error = "more than " + std::to_string(cylinderLimit) + " cylinders";
        return std::nullopt;
    }
    // Cut or padded to whole tracks; the padding is taken off the disk below.
    std::vector<uint8_t> padded;
    ImageBytes tracks = data.first(std::min(data.size(), target));
    if (data.size() < target) {
        padded.assign(data.bytes().begin(), data.bytes().end());
        padded.resize(target, 0);
        tracks = padded;
    }
    DumpGeometry geometry = forced ? DumpGeometry{forced->tracks, forced->sides, ""}
                                   : headerlessGeometry(tracks.bytes(), static_cast<unsigned>(trackCount));
    SectorDumpLayout layout;
    layout.sides = geometry.sides;
    FloppyDisk disk = readSectorDump(layout, tracks, trackCount);
    std::string note = geometry.note;
    if (data.size() != target) {
        const DiskShape shape{static_cast<unsigned>(trackCount / geometry.sides), geometry.sides};
        note = sizeNote(data.size(), target, shape, note);
    }
    if (data.size() < target) {
        const size_t last = trackCount - 1;
        // The dump is less than a track short, so it reaches into the last track and the
        // subtraction cannot wrap. With 161,000 of 161,280 bytes, 4,328 lie in track 34, which
        // makes 16 whole sectors.
        const size_t whole = (data.size() - last * trackBytes) / rsdosSectorBytes;
        // Sides alternate per cylinder: track 79 of a two-sided disk is cylinder 39, side 1.
        disk.track(static_cast<int>(last / geometry.sides), static_cast<int>(last % geometry.sides))
            .sectors.resize(whole);
    }
    return LoadedImage(std::move(disk), std::move(note));
}

}  // namespace pc
