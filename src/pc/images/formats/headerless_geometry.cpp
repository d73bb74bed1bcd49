/*
 * Decides whether a run of whole tracks is one side or two. The track count alone settles it
 * unless both readings match a drive, which happens only at 80 tracks; then the directory evidence
 * found under each reading is compared, and one side is the answer when neither wins.
 */
#include "headerless_geometry.h"

#include "rsdos_directory_check.h"

namespace pc {

namespace {

constexpr size_t trackBytes = rsdosSectorBytes * rsdosSectorsPerTrack;

bool isDriveTracks(unsigned tracks)
{
    for (unsigned t : driveTrackCounts) {
        if (t == tracks) return true;
    }
    return false;
}

// What track 17 of side 0 holds when the image is read in this geometry.
int directoryEvidenceAt(std::span<const uint8_t> data, unsigned tracks, unsigned sides)
{
    // With alternating sides, track 17 of side 0 is track 17 of the file for one side but track 34
    // for two. The first sector is numbered from 1, hence the subtraction.
    const size_t start =
        (rsdosDirectoryTrack * sides * rsdosSectorsPerTrack + rsdosDirectoryFirstSector - 1) * rsdosSectorBytes;
    // Two granules a track, the directory track left out: 40 tracks have 78.
    return directoryEvidence(data.subspan(start, rsdosDirectorySectors * rsdosSectorBytes),
                             static_cast<int>(2 * (tracks - 1)));
}

}  // namespace

std::string geometryText(unsigned tracks, unsigned sides)
{
    return std::to_string(tracks) + " tracks on " + (sides == 1 ? "one side" : "two sides");
}

DumpGeometry headerlessGeometry(std::span<const uint8_t> data, unsigned trackCount)
{
    const bool oneSide = isDriveTracks(trackCount);
    const bool twoSides = trackCount % 2 == 0 && isDriveTracks(trackCount / 2);
    // A count that matches no drive also ends here, as one side.
    if (!twoSides) return {trackCount, 1, ""};
    if (!oneSide) return {trackCount / 2, 2, ""};
    // Both readings below take a subspan, which must lie inside the data.
    if (data.size() < trackBytes * trackCount) return {trackCount, 1, ""};

    const int asOneSide = directoryEvidenceAt(data, trackCount, 1);
    const int asTwoSides = directoryEvidenceAt(data, trackCount / 2, 2);
    const std::string sizeText = std::to_string(data.size()) + " bytes with no header fit " +
        geometryText(trackCount, 1) + " or " + geometryText(trackCount / 2, 2) + "; read as ";
    if (asTwoSides > asOneSide && asTwoSides > 0) {
        return {trackCount / 2, 2, sizeText + geometryText(trackCount / 2, 2) + ", whose track 17 holds the directory"};
    }
    if (asOneSide > asTwoSides && asOneSide > 0) {
        return {trackCount, 1, sizeText + geometryText(trackCount, 1) + ", whose track 17 holds the directory"};
    }
    return {trackCount, 1, sizeText + geometryText(trackCount, 1) + ", the order the file holds the tracks in"};
}

}  // namespace pc
