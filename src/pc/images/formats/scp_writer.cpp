/*
 * Builds an SCP flux image in one growing byte vector. The header and a zeroed track table come
 * first, then each track's header followed by the flux of its passes. Offsets are patched in as
 * each block's start becomes known, and the checksum goes in last because it covers what follows
 * the header. One noise generator serves the whole image, so the order in which passes are made
 * decides their bytes.
 */
#include "scp_writer.h"

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace pc {

namespace {

constexpr size_t headerBytes = 16;
constexpr size_t trackEntries = 168;
constexpr double tickNs = 25;
constexpr double mfmCellNs = 2000;

// Little-endian, over bytes that must already exist: it never grows the image.
void put32(std::vector<uint8_t>& image, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) image[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A normal spread from the fully specified engine (Box-Muller), so that the
// same seed gives the same image with every standard library.
class Noise {
public:
    explicit Noise(uint32_t seed) : engine_(seed) {}
    double next(double sigma)
    {
        // Returns before drawing, so a noiseless image leaves the engine untouched.
        if (sigma == 0) return 0;
        // The added 1 keeps u1 above 0, where the logarithm would be infinite.
        const double u1 = (static_cast<double>(engine_()) + 1) / 4294967297.0;
        const double u2 = static_cast<double>(engine_()) / 4294967296.0;
        return sigma * std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
    }

private:
    std::mt19937 engine_;
};

struct Pass {
    uint32_t ticks = 0;
    std::vector<uint8_t> flux;  // big-endian 16-bit values
};

// `ideal` carries the drifting clock without noise, so jitter on one transition does not shift
// those after it. Two MFM cells between transitions are 4000 ns, 160 ticks, stored as 00 A0.
Pass fluxOf(const std::vector<uint8_t>& cells, double cellNs, const ScpOptions& options, Noise& noise)
{
    const double revolutionNs = static_cast<double>(cells.size()) * cellNs;
    Pass pass;
    double ideal = 0;
    double last = 0;
    for (uint8_t cell : cells) {
        ideal += cellNs * (1 + options.drift * std::sin(2 * std::numbers::pi * ideal / revolutionNs));
        if (!cell) continue;
        const double at = ideal + noise.next(options.noiseNs);
        const long ticks = std::lround((at - last) / tickNs);
        // A stored 0 means 65,536 ticks carried into the next value, which this writer does not
        // produce; longer gaps throw.
        if (ticks < 1 || ticks > 0xFFFF) throw std::logic_error("a flux interval out of range");
        pass.flux.push_back(static_cast<uint8_t>(ticks >> 8));
        pass.flux.push_back(static_cast<uint8_t>(ticks));
        last = at;
    }
    // Counts the cells after the last transition too, which no flux value covers.
    pass.ticks = static_cast<uint32_t>(std::lround(ideal / tickNs));
    return pass;
}

}  // namespace

std::vector<uint8_t> writeScp(const DiskSides& sides, const ScpOptions& options)
{
    if (options.revolutions < 1 || options.revolutions > 5) throw std::invalid_argument("1 to 5 revolutions");
    const int tracks = trackCount(sides);
    const bool bothSides = sides.size() == 2;
    std::vector<uint8_t> image(headerBytes + trackEntries * 4, 0);
    image[0] = 'S';
    image[1] = 'C';
    image[2] = 'P';
    image[3] = 0x22;
    image[4] = 0x80;  // "other" disk type
    image[5] = static_cast<uint8_t>(options.revolutions);
    image[6] = 0;
    // The last table entry: 35 tracks give 68 on one side, 69 on two.
    image[7] = static_cast<uint8_t>(2 * (tracks - 1) + (bothSides ? 1 : 0));
    image[8] = 0x01;  // index-aligned
    image[9] = 0;
    image[10] = bothSides ? 0 : 1;
    image[11] = 0;
    Noise noise(options.seed);
    const double cellNs = options.tracks.fm ? 2 * mfmCellNs : mfmCellNs;
    for (int cylinder = 0; cylinder < tracks; ++cylinder) {
        for (int head = 0; head < static_cast<int>(sides.size()); ++head) {
            // With one side the odd entries stay 0, meaning no track.
            const size_t entry = static_cast<size_t>(2 * cylinder + head);
            const size_t start = image.size();
            put32(image, headerBytes + 4 * entry, static_cast<uint32_t>(start));
            image.resize(start + 4 + 12 * static_cast<size_t>(options.revolutions), 0);
            image[start] = 'T';
            image[start + 1] = 'R';
            image[start + 2] = 'K';
            image[start + 3] = static_cast<uint8_t>(entry);
            for (int r = 0; r < options.revolutions; ++r) {
                // A fresh copy per pass keeps the first pass's damage out of the later ones.
                TrackCellOptions pass = options.tracks;
                if (r == 0)
                    pass.damage.insert(pass.damage.end(), options.firstRevolutionDamage.begin(),
                                       options.firstRevolutionDamage.end());
                const Pass flux = fluxOf(trackCells(sides, cylinder, head, pass), cellNs, options, noise);
                const size_t at = start + 4 + 12 * static_cast<size_t>(r);
                put32(image, at, flux.ticks);
                put32(image, at + 4, static_cast<uint32_t>(flux.flux.size() / 2));
                // Relative to the track header, and taken before the flux is appended, while the
                // image's end is still where it will start.
                put32(image, at + 8, static_cast<uint32_t>(image.size() - start));
                image.insert(image.end(), flux.flux.begin(), flux.flux.end());
            }
        }
    }
    uint32_t checksum = 0;
    for (size_t i = headerBytes; i < image.size(); ++i) checksum += image[i];
    put32(image, 12, checksum);
    return image;
}

}  // namespace pc
