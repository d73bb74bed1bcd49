#include "dmk_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pc/images/model/crc.h"
#include "pc/images/model/field_marks.h"
#include "pc/images/model/track_capacity.h"

namespace pc {

// DMK header, 16 bytes:
//   0      FFh = write-protected
//   1      tracks (cylinders)
//   2-3    track length, little-endian, the pointer table included
//   4      flags: bit 4 single-sided, bit 6 single density only, bit 7
//          ignore density (bytes stored once)
//   5-11   reserved
//   12-15  zero; 12345678h marks a real drive, not an image (other values
//          are taken as a careless writer's leftovers)
// Then the tracks, sides alternating per cylinder. Each starts with 64
// little-endian pointers to the FEh of each ID field, counted from the start
// of the track and ended by 0: bit 15 double density, offset = value & 3FFFh.
// In single density every byte is stored twice unless flag bit 6 or 7 is set.
// Where flag bit 6 and a pointer's bit 15 disagree the pointer wins: it was
// written with the field it points at.
namespace {

constexpr size_t headerBytes = 16;
constexpr size_t pointerTableBytes = 128;
constexpr size_t pointerCount = pointerTableBytes / 2;
constexpr size_t largestTrack = 0x2940;
constexpr uint32_t realDriveMark = 0x12345678;

constexpr uint8_t flagSingleSided = 0x10;
constexpr uint8_t flagSingleDensity = 0x40;
constexpr uint8_t flagIgnoreDensity = 0x80;
constexpr uint16_t pointerDoubleDensity = 0x8000;
constexpr uint16_t pointerOffsetMask = 0x3FFF;

struct DmkHeader {
    unsigned tracks = 0;
    size_t trackLength = 0;
    unsigned sides = 2;
    uint8_t flags = 0;
    uint32_t driveMark = 0;

    size_t imageBytes() const { return headerBytes + size_t{tracks} * sides * trackLength; }
};

DmkHeader readHeader(std::span<const uint8_t> image)
{
    DmkHeader h;
    h.tracks = image[1];
    h.trackLength = image[2] | (image[3] << 8);
    h.flags = image[4];
    h.sides = (h.flags & flagSingleSided) ? 1 : 2;
    h.driveMark = static_cast<uint32_t>(image[12] | (image[13] << 8) | (image[14] << 16)) |
        (static_cast<uint32_t>(image[15]) << 24);
    return h;
}

std::string hex(size_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%zXh", value);
    return text;
}

std::string headerProblem(const DmkHeader& h)
{
    if (h.driveMark == realDriveMark) return "the header describes a real drive, not an image";
    if (h.tracks == 0) return "header gives 0 tracks";
    if (h.trackLength <= pointerTableBytes || h.trackLength > largestTrack) {
        return "track length " + hex(h.trackLength) + " is not between " + hex(pointerTableBytes + 1) + " and " +
            hex(largestTrack);
    }
    return "";
}

// The bytes of one field as the controller sees them: in single density
// with doubled bytes, every second byte of the track.
struct FieldBytes {
    std::span<const uint8_t> track;
    size_t start;
    size_t stride;  // 1, or 2 for doubled bytes
    bool doubleDensity;

    // A shift, not a division: it is asked at every field of every track.
    size_t held() const { return start <= track.size() ? (track.size() - start) >> (stride - 1) : 0; }
    bool holds(size_t count) const { return held() >= count; }
    uint8_t operator[](size_t index) const { return track[start + index * stride]; }
    FieldBytes from(size_t index) const { return {track, start + index * stride, stride, doubleDensity}; }
    uint16_t storedCrc(size_t at) const { return static_cast<uint16_t>(((*this)[at] << 8) | (*this)[at + 1]); }

    // In MFM the CRC also covers the three sync bytes before the mark.
    uint16_t crcOver(size_t count) const
    {
        uint16_t crc = doubleDensity ? mfmSyncCrc : crcInitial;
        for (size_t i = 0; i < count; ++i) crc = crcCcitt((*this)[i], crc);
        return crc;
    }
};

bool isDataMark(uint8_t byte) { return byte == dataMark || byte == deletedDataMark; }

// The data field after an ID field: its mark within the controller's window,
// in MFM right after a sync byte.
std::optional<FieldBytes> findDataField(const FieldBytes& afterId)
{
    const size_t window = std::min(afterId.doubleDensity ? mfmDataMarkWindow : fmDataMarkWindow, afterId.held());
    if (window == 0) return std::nullopt;
    size_t i = 0;
    // No MFM mark stands before the first sync byte, so the gap up to it is
    // passed in one search; MFM bytes are always stored once.
    if (afterId.doubleDensity) {
        const uint8_t* gap = afterId.track.data() + afterId.start;
        const void* sync = std::memchr(gap, mfmSyncByte, window);
        if (sync == nullptr) return std::nullopt;
        i = static_cast<size_t>(static_cast<const uint8_t*>(sync) - gap) + 1;
    }
    for (; i < window; ++i) {
        if (!isDataMark(afterId[i])) continue;
        if (!afterId.doubleDensity || (i > 0 && afterId[i - 1] == mfmSyncByte)) return afterId.from(i);
    }
    return std::nullopt;
}

// Bytes stored once are viewed where they lie in the image, which the disk
// then keeps; doubled ones are taken out into bytes of the sector's own.
void readData(const FieldBytes& field, const ImageBytes& trackBytes, Sector& sector)
{
    const size_t length = sectorDataBytes(sector.sizeCode);
    if (!field.holds(1 + length + 2)) {
        sector.readStatus = sector_status::dataError;  // the track ends inside the data
        return;
    }
    if (field.stride == 1) {
        sector.data = trackBytes.sector(field.start + 1, length);
    } else {
        sector.data.resize(length);
        uint8_t* data = sector.data.data();
        for (size_t i = 0; i < length; ++i) data[i] = field[1 + i];
    }
    // Read through const: a view read otherwise is copied into bytes of its own.
    const SectorBytes& bytes = sector.data;
    if (field[0] == deletedDataMark) {
        sector.readStatus = sector_status::notFound;
    } else if (crcCcitt(bytes, field.crcOver(1)) != field.storedCrc(1 + length)) {
        sector.readStatus = sector_status::dataError;
    }
}

// A sector whose ID CRC fails is one the controller never finds: none.
std::optional<Sector> readSector(const FieldBytes& id, const ImageBytes& trackBytes)
{
    if (id.crcOver(5) != id.storedCrc(5)) return std::nullopt;
    Sector sector;
    sector.cylinder = id[1];
    sector.head = id[2];
    sector.id = id[3];
    sector.sizeCode = id[4];
    sector.singleDensity = !id.doubleDensity;
    if (std::optional<FieldBytes> data = findDataField(id.from(idFieldBytes))) {
        readData(*data, trackBytes, sector);
    } else {
        sector.readStatus = sector_status::noDataMark;
    }
    return sector;
}

uint16_t pointerAt(std::span<const uint8_t> bytes, size_t index)
{
    return static_cast<uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

// A pointer that leads nowhere loses its sector, as a controller that finds
// no ID mark there would; the rest of the track still reads. Sectors whose
// fields overlap, taking more than the track's bytes, are no recording:
// gives what is wrong then.
std::string readTrack(const DmkHeader& h, const ImageBytes& trackBytes, Track& track)
{
    const std::span<const uint8_t> bytes = trackBytes.bytes();
    size_t pointers = 0;
    while (pointers < pointerCount && pointerAt(bytes, pointers) != 0) ++pointers;
    track.sectors.reserve(pointers);
    size_t taken = 0;
    for (size_t i = 0; i < pointers; ++i) {
        const uint16_t pointer = pointerAt(bytes, i);
        const bool doubleDensity = (pointer & pointerDoubleDensity) != 0;
        const bool bytesOnce = doubleDensity || (h.flags & (flagSingleDensity | flagIgnoreDensity));
        const FieldBytes id{bytes, size_t{pointer} & pointerOffsetMask, bytesOnce ? 1u : 2u, doubleDensity};
        if (id.start < pointerTableBytes || !id.holds(idFieldBytes) || id[0] != idMark) continue;
        if (std::optional<Sector> sector = readSector(id, trackBytes)) {
            taken += sectorFootprint(sector->data.size()) * id.stride;
            track.sectors.push_back(std::move(*sector));
        }
    }
    if (taken > bytes.size() - pointerTableBytes) {
        return "its sectors take " + std::to_string(taken) + " bytes, more than the track's " +
            std::to_string(bytes.size() - pointerTableBytes) + " bytes";
    }
    return "";
}

}  // namespace

int probeDmk(std::span<const uint8_t> image)
{
    if (image.size() < headerBytes || (image[0] != 0x00 && image[0] != 0xFF)) return 0;
    const DmkHeader h = readHeader(image);
    if (!headerProblem(h).empty() && h.driveMark != realDriveMark) return 0;
    return image.size() == h.imageBytes() ? 2 : 1;
}

std::optional<LoadedImage> loadDmk(const ImageBytes& imageBytes, std::string& error)
{
    const std::span<const uint8_t> image = imageBytes.bytes();
    if (image.size() < headerBytes) {
        error = "the header is cut short";
        return std::nullopt;
    }
    const DmkHeader h = readHeader(image);
    error = headerProblem(h);
    if (!error.empty()) return std::nullopt;
    if (image.size() < h.imageBytes()) {
        const size_t track = (image.size() - headerBytes) / h.trackLength;
        error = "the image ends inside cylinder " + std::to_string(track / h.sides) + " side " +
            std::to_string(track % h.sides) + " (" + std::to_string(h.imageBytes()) + " bytes needed, " +
            std::to_string(image.size()) + " found)";
        return std::nullopt;
    }

    FloppyDisk disk(static_cast<int>(h.tracks), static_cast<int>(h.sides));
    const ImageBytes tracks = imageBytes.first(h.imageBytes()).shared();
    for (size_t t = 0; t < size_t{h.tracks} * h.sides; ++t) {
        const int cylinder = static_cast<int>(t / h.sides);
        const int head = static_cast<int>(t % h.sides);
        error =
            readTrack(h, tracks.subspan(headerBytes + t * h.trackLength, h.trackLength), disk.track(cylinder, head));
        if (!error.empty()) {
            error = "cylinder " + std::to_string(cylinder) + " side " + std::to_string(head) + ": " + error;
            return std::nullopt;
        }
    }
    return disk;
}

}  // namespace pc
