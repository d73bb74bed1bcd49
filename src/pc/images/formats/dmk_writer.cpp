/*
 * Builds a whole DMK image in memory: the header, then for each cylinder and side a pointer table
 * and the track's bytes. writeDmk first has trackLengthFor write one undamaged track, to learn the
 * length that the header gives and all tracks are filled to. writeTrack then sends the gaps and
 * fields of each track through a TrackWriter, which tells where each ID mark landed so that the
 * table can point at it.
 */
#include "dmk_writer.h"

#include <stdexcept>

#include "pc/images/flux/track_cells.h"
#include "pc/images/model/crc.h"
#include "pc/images/model/field_marks.h"

namespace pc {

namespace {

constexpr size_t pointerTableBytes = 128;
constexpr uint16_t pointerDoubleDensity = 0x8000;
constexpr uint8_t flagSingleSided = 0x10;
constexpr uint8_t flagSingleDensity = 0x40;
constexpr uint8_t sizeCode = 1;

// Gaps of a double-density track; the single-density ones are kept short so
// that 18 sectors of 256 bytes fit a DMK track even with doubled bytes.
struct Gaps {
    uint8_t filler;
    size_t trackStart, beforeId, afterId, beforeData, afterData;
};
constexpr Gaps mfmGaps{0x4E, 32, 12, 22, 12, 24};
// These give 8 + 18 * 282 = 5,084 bytes, doubled 10,168, and 10,296 with the pointer table, under
// the 10,560 (2940h) that loadDmk takes at most.
constexpr Gaps fmGaps{0xFF, 8, 3, 6, 3, 4};

// The bytes of one track after its pointer table.
class TrackWriter {
public:
    TrackWriter(bool doubleDensity, bool doubledBytes) : mfm_(doubleDensity), doubled_(doubledBytes) {}

    void put(uint8_t byte, size_t count = 1)
    {
        for (size_t i = 0; i < count; ++i) {
            bytes_.push_back(byte);
            if (doubled_) bytes_.push_back(byte);
        }
    }

    // A field that starts with its mark: in MFM three sync bytes come first
    // and count in the CRC. Gives where the mark went.
    size_t field(uint8_t mark, const uint8_t* body, size_t length, bool spoilCrc)
    {
        if (mfm_) put(pc::mfmSyncByte, 3);
        uint16_t crc = mfm_ ? pc::mfmSyncCrc : pc::crcInitial;
        // Taken after the sync bytes, so that a pointer leads to the mark itself, and counted in
        // stored bytes, doubled ones twice.
        const size_t markAt = bytes_.size();
        put(mark);
        crc = pc::crcCcitt(mark, crc);
        for (size_t i = 0; i < length; ++i) {
            put(body[i]);
            crc = pc::crcCcitt(body[i], crc);
        }
        // Inverting every bit makes sure that the stored CRC differs from the right one.
        if (spoilCrc) crc = static_cast<uint16_t>(~crc);
        put(static_cast<uint8_t>(crc >> 8));
        put(static_cast<uint8_t>(crc));
        return markAt;
    }

    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    bool mfm_;
    bool doubled_;
    std::vector<uint8_t> bytes_;
};

struct TrackImage {
    std::vector<uint16_t> pointers;
    std::vector<uint8_t> bytes;
};

TrackImage writeTrack(const DiskSides& sides, int cylinder, int head, const DmkOptions& options, size_t trackLength)
{
    const bool mfm = options.density == DmkDensity::doubleDensity;
    const Gaps& gaps = mfm ? mfmGaps : fmGaps;
    TrackWriter track(mfm, options.density == DmkDensity::singleDensityDoubledBytes);
    TrackImage image;
    track.put(gaps.filler, gaps.trackStart);
    for (int id : sectorOrder(options.interleave)) {
        const std::optional<SectorFault> fault = faultAt(options.damage, cylinder, head, id);
        // A missing sector gets neither bytes nor a pointer, so its track comes out shorter, and
        // writeDmk fills it up at the end.
        if (fault == SectorFault::missing) continue;
        track.put(0x00, gaps.beforeId);
        const uint8_t idField[] = {static_cast<uint8_t>(cylinder), static_cast<uint8_t>(head), static_cast<uint8_t>(id),
                                   sizeCode};
        const size_t markAt = track.field(pc::idMark, idField, sizeof idField, fault == SectorFault::badIdCrc);
        // Offsets count from the start of the track, table included. The first MFM mark follows 32
        // gap, 12 zero and 3 sync bytes: 128 + 47 = 175, stored as 80AFh with the density bit.
        uint16_t pointer = static_cast<uint16_t>(pointerTableBytes + markAt);
        // Past the end of the track but still below 4000h, so that the offset does not run into
        // the density bit: in MFM 6,316 + 16 = 6,332.
        if (fault == SectorFault::pointerPastTrack) pointer = static_cast<uint16_t>(trackLength + 0x10);
        image.pointers.push_back(static_cast<uint16_t>(pointer | (mfm ? pointerDoubleDensity : 0)));
        track.put(gaps.filler, gaps.afterId);
        track.put(0x00, gaps.beforeData);
        if (fault == SectorFault::noDataMark) {
            track.put(gaps.filler, (mfm ? 3 : 0) + 1 + dumpSectorBytes + 2);
        } else {
            track.field(fault == SectorFault::deletedData ? pc::deletedDataMark : pc::dataMark,
                        sectorData(sides, cylinder, head, id), dumpSectorBytes, fault == SectorFault::badDataCrc);
        }
        track.put(gaps.filler, gaps.afterData);
    }
    image.bytes = std::move(track.bytes());
    return image;
}

// Every track gets the length of the longest one, filled with gap bytes.
size_t trackLengthFor(const DiskSides& sides, const DmkOptions& options)
{
    // A missing sector is the only damage that changes how many bytes a track takes, so a track
    // without damage is the longest. The length of 0 passed below does no harm, as only a damaged
    // pointer uses it.
    DmkOptions whole = options;
    whole.damage.clear();
    return pointerTableBytes + writeTrack(sides, 0, 0, whole, 0).bytes.size();
}

}  // namespace

std::vector<uint8_t> writeDmk(const DiskSides& sides, const DmkOptions& options)
{
    const int tracks = trackCount(sides);
    const size_t trackLength = trackLengthFor(sides, options);
    std::vector<uint8_t> image(dmkHeaderBytes, 0);
    image[1] = static_cast<uint8_t>(tracks);
    image[2] = static_cast<uint8_t>(trackLength);
    image[3] = static_cast<uint8_t>(trackLength >> 8);
    // Doubled bytes set no density flag: a reader takes single-density bytes as stored twice
    // unless bit 6 or 7 is set.
    image[4] = static_cast<uint8_t>((sides.size() == 1 ? flagSingleSided : 0) |
                                    (options.density == DmkDensity::singleDensity ? flagSingleDensity : 0));
    const uint8_t filler = options.density == DmkDensity::doubleDensity ? mfmGaps.filler : fmGaps.filler;
    for (int cylinder = 0; cylinder < tracks; ++cylinder) {
        for (int head = 0; head < static_cast<int>(sides.size()); ++head) {
            TrackImage track = writeTrack(sides, cylinder, head, options, trackLength);
            // Starts as zeros, so the entry after the last pointer ends the table.
            std::vector<uint8_t> table(pointerTableBytes, 0);
            for (size_t i = 0; i < track.pointers.size(); ++i) {
                table[2 * i] = static_cast<uint8_t>(track.pointers[i]);
                table[2 * i + 1] = static_cast<uint8_t>(track.pointers[i] >> 8);
            }
            // Must come before the resize, which would cut a longer track short without a word.
            if (track.bytes.size() > trackLength - pointerTableBytes) throw std::logic_error("track too long");
            track.bytes.resize(trackLength - pointerTableBytes, filler);
            image.insert(image.end(), table.begin(), table.end());
            image.insert(image.end(), track.bytes.begin(), track.bytes.end());
        }
    }
    return image;
}

// Little-endian, as writeDmk stores it; at() throws std::out_of_range for an image of fewer than 4
// bytes.
size_t dmkTrackLength(const std::vector<uint8_t>& image) { return image.at(2) | (image.at(3) << 8); }

}  // namespace pc
