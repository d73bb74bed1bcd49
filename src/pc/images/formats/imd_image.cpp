#include "imd_image.h"

#include <algorithm>
#include <vector>

#include "pc/images/model/byte_order.h"
#include "pc/images/model/track_capacity.h"

namespace pc {

// IMD: an ASCII line "IMD v.vv: date time", a comment, a 1Ah byte, then the
// tracks to the end of the file, each:
//   mode           0-2 FM at 500/300/250 kbit/s, 3-5 MFM at the same rates
//   cylinder
//   head           bit 0 the head; bit 7 a cylinder map follows, bit 6 a
//                  head map follows
//   sector count
//   size code      128 << n bytes a sector; FFh: a table of 16-bit sizes
//                  follows the maps
//   sector ID map  one byte per sector, in the order they pass the head
//   cylinder map, head map (each one byte per sector, when flagged)
//   records        one per sector in map order: 00h no data; 01h the data;
//                  02h one byte filling the sector; 03h/04h the same with a
//                  deleted-data mark; 05h/06h with a data error; 07h/08h
//                  deleted and a data error
namespace {

constexpr uint8_t endOfComment = 0x1A;
constexpr uint8_t lastMode = 5;
constexpr uint8_t firstMfmMode = 3;
constexpr uint8_t headMask = 0x3F;
constexpr uint8_t cylinderMapFlag = 0x80;
constexpr uint8_t headMapFlag = 0x40;
constexpr uint8_t sizeTable = 0xFF;
constexpr uint8_t largestSizeCode = 6;
constexpr uint8_t lastRecordType = 8;
constexpr unsigned modeKbits[] = {500, 300, 250};

struct ImdSector {
    uint8_t cylinder, head, id, sizeCode;
    size_t bytes;
};

struct ImdTrack {
    int cylinder = 0;
    int head = 0;
    std::vector<Sector> sectors;
};

// Reads forward through the file, every read checked against its end.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> image, size_t at) : image_(image), at_(at) {}
    bool atEnd() const { return at_ >= image_.size(); }
    size_t at() const { return at_; }
    bool has(size_t count) const { return image_.size() - at_ >= count; }
    std::span<const uint8_t> take(size_t count)
    {
        const std::span<const uint8_t> bytes = image_.subspan(at_, count);
        at_ += count;
        return bytes;
    }

private:
    std::span<const uint8_t> image_;
    size_t at_;
};

std::optional<uint8_t> sizeCodeFor(size_t bytes)
{
    for (uint8_t code = 0; code <= largestSizeCode; ++code) {
        if ((size_t{128} << code) == bytes) return code;
    }
    return std::nullopt;
}

// The data a CoCo controller reads: 128 << (code & 3) bytes. A sector of
// another length gives a CRC error, as the controller checks the wrong bytes.
Sector sectorFrom(const ImdSector& s, uint8_t type, std::span<const uint8_t> record, bool fm)
{
    Sector sector;
    sector.cylinder = s.cylinder;
    sector.head = s.head;
    sector.id = s.id;
    sector.sizeCode = s.sizeCode;
    sector.singleDensity = fm;
    if (type == 0) {
        sector.readStatus = sector_status::noDataMark;
        return sector;
    }
    const bool compressed = type % 2 == 0;
    const bool deleted = type == 3 || type == 4 || type >= 7;
    const bool dataError = type >= 5;
    // Only what the controller reads is kept: a fill record stays one byte.
    const size_t readable = sectorDataBytes(s.sizeCode);
    std::vector<uint8_t> data = compressed
        ? std::vector<uint8_t>(std::min(s.bytes, readable), record[0])
        : std::vector<uint8_t>(record.begin(), record.begin() + static_cast<long>(std::min(s.bytes, readable)));
    if (s.bytes != readable) {
        data.resize(readable, 0);
        sector.readStatus = sector_status::dataError;
    }
    if (dataError) sector.readStatus = sector_status::dataError;
    if (deleted) sector.readStatus = sector_status::notFound;
    sector.data = std::move(data);
    return sector;
}

std::string trackProblem(Cursor& in, ImdTrack& track)
{
    if (!in.has(5)) return "the track header is cut short";
    const std::span<const uint8_t> header = in.take(5);
    const uint8_t mode = header[0];
    const uint8_t headByte = header[2];
    const size_t count = header[3];
    const uint8_t sizeCode = header[4];
    if (mode > lastMode) return "mode " + std::to_string(mode) + " is not 0 to 5";
    if ((headByte & headMask) > 1) return "head " + std::to_string(headByte & headMask) + " is not 0 or 1";
    if (sizeCode > largestSizeCode && sizeCode != sizeTable) return "sector size code " + std::to_string(sizeCode);
    track.cylinder = header[1];
    track.head = headByte & 1;

    const size_t mapBytes = count * (1 + ((headByte & cylinderMapFlag) ? 1 : 0) + ((headByte & headMapFlag) ? 1 : 0)) +
        (sizeCode == sizeTable ? 2 * count : 0);
    if (!in.has(mapBytes)) return "the sector maps are cut short";
    const std::span<const uint8_t> ids = in.take(count);
    const std::span<const uint8_t> cylinders =
        (headByte & cylinderMapFlag) ? in.take(count) : std::span<const uint8_t>{};
    const std::span<const uint8_t> heads = (headByte & headMapFlag) ? in.take(count) : std::span<const uint8_t>{};
    const std::span<const uint8_t> sizes = sizeCode == sizeTable ? in.take(2 * count) : std::span<const uint8_t>{};

    size_t claimed = 0;
    for (size_t i = 0; i < count; ++i) {
        ImdSector s{cylinders.empty() ? header[1] : cylinders[i],
                    heads.empty() ? static_cast<uint8_t>(track.head) : heads[i], ids[i], sizeCode, 0};
        if (sizeCode == sizeTable) {
            const std::optional<uint8_t> code = sizeCodeFor(littleEndian16(sizes, 2 * i));
            if (!code)
                return "sector " + std::to_string(ids[i]) + " has " + std::to_string(littleEndian16(sizes, 2 * i)) +
                    " bytes";
            s.sizeCode = *code;
        }
        s.bytes = size_t{128} << s.sizeCode;
        if (!in.has(1)) return "sector " + std::to_string(ids[i]) + ": the record is cut short";
        const uint8_t type = in.take(1)[0];
        if (type > lastRecordType) return "sector " + std::to_string(ids[i]) + ": record type " + std::to_string(type);
        claimed += sectorFootprint(type == 0 ? 0 : s.bytes);
        if (const std::string full = overfullTrack(claimed, modeKbits[mode % 3]); !full.empty()) return full;
        const size_t recordBytes = type == 0 ? 0 : type % 2 == 0 ? 1 : s.bytes;
        if (!in.has(recordBytes)) return "sector " + std::to_string(ids[i]) + ": the record is cut short";
        track.sectors.push_back(sectorFrom(s, type, in.take(recordBytes), mode < firstMfmMode));
    }
    return "";
}

}  // namespace

int probeImd(std::span<const uint8_t> image)
{
    return image.size() >= 4 && image[0] == 'I' && image[1] == 'M' && image[2] == 'D' && image[3] == ' ' ? 2 : 0;
}

std::optional<LoadedImage> loadImd(std::span<const uint8_t> image, std::string& error)
{
    size_t commentEnd = 0;
    while (commentEnd < image.size() && image[commentEnd] != endOfComment) ++commentEnd;
    if (commentEnd == image.size()) {
        error = "the comment has no end (no 1Ah byte)";
        return std::nullopt;
    }
    Cursor in(image, commentEnd + 1);
    std::vector<ImdTrack> tracks;
    int cylinders = 0;
    int heads = 1;
    while (!in.atEnd()) {
        const size_t at = in.at();
        ImdTrack track;
        const std::string problem = trackProblem(in, track);
        if (!problem.empty()) {
            error = "track " + std::to_string(tracks.size()) + " (offset " + std::to_string(at) + "): " + problem;
            return std::nullopt;
        }
        for (const ImdTrack& t : tracks) {
            if (t.cylinder == track.cylinder && t.head == track.head) {
                error =
                    "cylinder " + std::to_string(t.cylinder) + " side " + std::to_string(t.head) + " is given twice";
                return std::nullopt;
            }
        }
        cylinders = std::max(cylinders, track.cylinder + 1);
        heads = std::max(heads, track.head + 1);
        tracks.push_back(std::move(track));
    }
    if (tracks.empty()) {
        error = "no tracks";
        return std::nullopt;
    }
    FloppyDisk disk(cylinders, heads);
    for (ImdTrack& t : tracks) disk.track(t.cylinder, t.head).sectors = std::move(t.sectors);
    return LoadedImage(std::move(disk));
}

}  // namespace pc
