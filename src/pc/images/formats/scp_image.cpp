#include "scp_image.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "pc/images/flux/flux_track.h"
#include "pc/images/model/byte_order.h"

namespace pc {

// SCP header, 16 bytes, then the track table:
//   0-2    "SCP"                   3   version
//   4      disk type               5   revolutions per track
//   6      first track             7   last track
//   8      flags: bit 0 index-aligned, bit 1 96 tpi, bit 2 360 rpm, bit 3
//          normalised, bit 5 a footer follows
//   9      flux value width in bits, 0 = 16
//   10     heads: 0 both, 1 side 0 only, 2 side 1 only
//   11     resolution: a tick is 25 ns x (n + 1)
//   12-15  checksum of the rest of the file (not trusted: the sector CRCs
//          say more about each sector than it says about the whole)
//   16     168 little-endian 32-bit offsets of track headers; entry
//          cylinder x 2 + head, 0 for none
// A track header: "TRK", the entry number, then per revolution its length
// in ticks, its flux value count and the offset of its values from the
// track header (32 bits each). A flux value is the big-endian 16-bit tick
// count between two transitions; 0 adds 65,536 ticks to the next value.
namespace {

constexpr size_t headerBytes = 16;
constexpr size_t trackEntries = 168;
constexpr size_t trackTableEnd = headerBytes + trackEntries * 4;
constexpr size_t trackHeaderBytes = 4;
constexpr size_t revolutionBytes = 12;
constexpr double baseTickNs = 25;
constexpr uint8_t bothHeads = 0;
constexpr uint8_t sideZeroOnly = 1;
constexpr uint8_t sideOneOnly = 2;
// A CoCo disk: 2 us MFM cells at 300 rpm; a revolution's length scales it
// for a drive at another speed.
constexpr double mfmCellNs = 2000;
constexpr double revolutionNs = 200e6;
constexpr double shortestRevolutionNs = 150e6;
constexpr double longestRevolutionNs = 250e6;

struct ScpHeader {
    unsigned revolutions = 0;
    unsigned firstTrack = 0;
    unsigned lastTrack = 0;
    unsigned width = 0;
    unsigned heads = 0;
    double tickNs = baseTickNs;
};

ScpHeader readHeader(std::span<const uint8_t> image)
{
    ScpHeader h;
    h.revolutions = image[5];
    h.firstTrack = image[6];
    h.lastTrack = image[7];
    h.width = image[9];
    h.heads = image[10];
    h.tickNs = baseTickNs * (image[11] + 1);
    return h;
}

std::string headerProblem(const ScpHeader& h)
{
    if (h.revolutions == 0) return "header gives 0 revolutions";
    if (h.width != 0 && h.width != 16) return "flux values of " + std::to_string(h.width) + " bits are not supported";
    if (h.heads > sideOneOnly) return "header gives heads " + std::to_string(h.heads);
    if (h.lastTrack < h.firstTrack || h.lastTrack >= trackEntries) {
        return "tracks " + std::to_string(h.firstTrack) + " to " + std::to_string(h.lastTrack) +
            " do not fit the track table";
    }
    return "";
}

// A revolution whose flux ends well before the index came back was cut
// short: the sectors it does not reach are not known to be missing.
constexpr double wholeRevolution = 0.95;

// Where a revolution's flux lies in the file.
struct RevolutionPlace {
    uint64_t offset;
    size_t count;
    double lengthNs;
};

// The revolutions of one track, each read from the image when first asked
// for; past a megabyte held, the others are let go first.
class ScpRevolutions : public FluxRevolutions {
public:
    ScpRevolutions(ImageSource& image, double tickNs, std::vector<RevolutionPlace> places)
        : image_(image), tickNs_(tickNs), places_(std::move(places)), held_(places_.size())
    {
    }

    size_t count() const override { return places_.size(); }

    const FluxRevolution& revolution(size_t r) override
    {
        Held& held = held_[r];
        if (!held.read) readRevolution(r);
        return held.revolution;
    }

private:
    static constexpr size_t heldFluxBytes = 1 << 20;

    struct Held {
        bool read = false;
        std::vector<uint8_t> bytes;
        FluxRevolution revolution;
    };

    void readRevolution(size_t r)
    {
        const RevolutionPlace& place = places_[r];
        const size_t bytes = 2 * place.count;
        if (heldBytes_ + bytes > heldFluxBytes) {
            for (Held& other : held_) other = Held{};
            heldBytes_ = 0;
        }
        Held& held = held_[r];
        held.read = true;
        std::span<const uint8_t> flux = image_.view(place.offset, bytes);
        if (flux.size() != bytes) {
            held.bytes.resize(bytes);
            heldBytes_ += bytes;
            // A revolution that cannot be read reads as no flux; the loader
            // then gives the source's failure.
            if (!image_.read(place.offset, held.bytes)) held.bytes.clear();
            flux = held.bytes;
        }
        held.revolution = revolutionOf(flux, place.lengthNs);
    }

    FluxRevolution revolutionOf(std::span<const uint8_t> flux, double lengthNs) const
    {
        FluxRevolution r{flux, tickNs_, mfmCellNs, false};
        if (lengthNs >= shortestRevolutionNs && lengthNs <= longestRevolutionNs) r.cellNs *= lengthNs / revolutionNs;
        r.wholeNs = wholeRevolution * lengthNs;
        return r;
    }

    ImageSource& image_;
    double tickNs_;
    std::vector<RevolutionPlace> places_;
    std::vector<Held> held_;
    size_t heldBytes_ = 0;
};

struct TrackPlace {
    int cylinder;
    int head;
};

// Entry e of the table. One side alone is normally still entered as
// cylinder x 2 + head; a file with side-0-only entries at odd places
// numbers its cylinders one after another.
TrackPlace placeOf(size_t entry, const ScpHeader& h, bool consecutive)
{
    if (consecutive) return {static_cast<int>(entry), h.heads == sideOneOnly ? 1 : 0};
    return {static_cast<int>(entry / 2), static_cast<int>(entry % 2)};
}

// Tracks waiting to be decoded side by side, in the order the file gives them.
class TrackBatch {
public:
    void add(size_t entry, Track& into, std::unique_ptr<ScpRevolutions> revolutions)
    {
        entries_.push_back(entry);
        into_.push_back(&into);
        revolutions_.push_back(std::move(revolutions));
    }

    bool full() const { return into_.size() == sideBySide; }

    // Empty, or what is wrong with the first track that is wrong.
    std::string decode()
    {
        std::vector<FluxRevolutions*> revolutions;
        for (const std::unique_ptr<ScpRevolutions>& r : revolutions_) revolutions.push_back(r.get());
        const std::vector<std::string> problems = decodeCocoFluxTracks(into_, revolutions);
        std::string problem;
        for (size_t t = 0; t < problems.size() && problem.empty(); ++t) {
            if (!problems[t].empty()) problem = "track " + std::to_string(entries_[t]) + ": " + problems[t];
        }
        entries_.clear();
        into_.clear();
        revolutions_.clear();
        return problem;
    }

private:
    // Four clocks keep a processor's floating-point units busy.
    static constexpr size_t sideBySide = 4;
    std::vector<size_t> entries_;
    std::vector<Track*> into_;
    std::vector<std::unique_ptr<ScpRevolutions>> revolutions_;
};

}  // namespace

int probeScp(std::span<const uint8_t> image)
{
    return image.size() >= 3 && image[0] == 'S' && image[1] == 'C' && image[2] == 'P' ? 2 : 0;
}

std::optional<LoadedImage> loadScp(ImageSource& image, std::string& error)
{
    const uint64_t size = image.size();
    if (size < trackTableEnd) {
        error = "the header is cut short";
        return std::nullopt;
    }
    std::array<uint8_t, trackTableEnd> table{};
    if (!image.read(0, table)) return std::nullopt;
    const ScpHeader h = readHeader(table);
    error = headerProblem(h);
    if (!error.empty()) return std::nullopt;

    bool oddEntries = false;
    for (size_t e = h.firstTrack; e <= h.lastTrack; ++e) {
        if (e % 2 == 1 && littleEndian32(table, headerBytes + 4 * e) != 0) oddEntries = true;
    }
    const bool consecutive = h.heads != bothHeads && oddEntries;
    const TrackPlace last = placeOf(h.lastTrack, h, consecutive);
    const int heads = h.heads == sideZeroOnly || (h.heads == bothHeads && !oddEntries) ? 1 : 2;
    FloppyDisk disk(last.cylinder + 1, heads);

    // Each flux value has its own two bytes: revolutions that share them
    // are not a capture.
    uint64_t fluxBytes = 0;
    TrackBatch batch;
    // A fault found in a track's entries comes after what the tracks before
    // it give, as though each were decoded before the next is looked at.
    const auto fail = [&](std::string problem) {
        error = batch.decode();
        if (error.empty()) error = std::move(problem);
        return std::nullopt;
    };
    const size_t revolutionTable = h.revolutions * revolutionBytes;
    std::vector<uint8_t> trackHeader(trackHeaderBytes + revolutionTable);
    for (size_t e = h.firstTrack; e <= h.lastTrack; ++e) {
        const uint64_t at = littleEndian32(table, headerBytes + 4 * e);
        if (at == 0) continue;
        const std::string where = "track " + std::to_string(e) + ": ";
        if (at < trackTableEnd || at > size || size - at < trackHeader.size()) {
            return fail(where + "the track header (offset " + std::to_string(at) + ") runs past the end of the file");
        }
        if (!image.read(at, trackHeader)) return fail("");
        if (trackHeader[0] != 'T' || trackHeader[1] != 'R' || trackHeader[2] != 'K') {
            return fail(where + "no \"TRK\" at offset " + std::to_string(at));
        }
        std::vector<RevolutionPlace> places;
        for (unsigned r = 0; r < h.revolutions; ++r) {
            const size_t entry = trackHeaderBytes + r * revolutionBytes;
            const size_t count = littleEndian32(trackHeader, entry + 4);
            const uint64_t offset = littleEndian32(trackHeader, entry + 8);
            if (offset > size - at || (size - at - offset) / 2 < count) {
                return fail(where + "revolution " + std::to_string(r) + " (" + std::to_string(count) +
                            " flux values at offset " + std::to_string(at + offset) +
                            ") runs past the end of the file");
            }
            if (count > mostFluxPerRevolution) {
                return fail(where + "revolution " + std::to_string(r) + " holds " + std::to_string(count) +
                            " flux values, more than a turn of a disk holds");
            }
            fluxBytes += 2 * count;
            if (fluxBytes > size) {
                return fail(where + "revolution " + std::to_string(r) +
                            " holds flux values an earlier one already holds");
            }
            places.push_back({at + offset, count, littleEndian32(trackHeader, entry) * h.tickNs});
        }
        const TrackPlace place = placeOf(e, h, consecutive);
        if (place.head >= heads) continue;  // a side the header leaves out
        batch.add(e, disk.track(place.cylinder, place.head),
                  std::make_unique<ScpRevolutions>(image, h.tickNs, std::move(places)));
        if (batch.full()) {
            error = batch.decode();
            if (!error.empty()) return std::nullopt;
        }
    }
    error = batch.decode();
    if (!error.empty() || !image.failure().empty()) return std::nullopt;
    return LoadedImage(std::move(disk));
}

std::optional<LoadedImage> loadScp(std::span<const uint8_t> image, std::string& error)
{
    ByteSource source(image);
    return loadScp(source, error);
}

}  // namespace pc
