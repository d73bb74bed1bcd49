// bench-flux-noise: spoils an SCP capture as a worn drive would, and counts
// what the image layer still reads from it.
//   bench-flux-noise files DIR
//     writes F01.BIN to F68.BIN, 200 bytes each, the same every run
//   bench-flux-noise spoil IN.scp OUT.scp SIGMA_NS SPEED SEED
//     a normal spread of SIGMA_NS on every flux interval, and each track
//     played at its own speed, uniform within +-SPEED (0.004 = 0.4 %)
//   bench-flux-noise count CLEAN.scp SPOILED.scp
//     prints the sectors of CLEAN, how many SPOILED gives good and equal,
//     and how many it gives good with other bytes (which must be none;
//     each is named on standard error)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "pc/images/formats/image_format.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, not an error; spoil then turns it away by
// its size.
Bytes readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Little-endian, as the SCP header and track tables are. The caller must make sure that four bytes
// exist at `at`. The top byte is widened to unsigned before its shift, since a value of 80h or
// more would reach the sign bit of an int.
uint32_t get32(const Bytes& b, size_t at)
{
    return static_cast<uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) |
        (static_cast<uint32_t>(b[at + 3]) << 24);
}

void put32(Bytes& b, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

int files(const std::string& dir)
{
    // The fixed seed and the direct use of the engine, whose sequence the C++ standard lays down,
    // make the files the same with any library.
    std::mt19937 engine(1);
    for (int i = 1; i <= 68; ++i) {
        char name[16];
        // The name brings its own slash, so DIR is given without one; the folder must already
        // exist, as the stream does not create it.
        std::snprintf(name, sizeof name, "/F%02d.BIN", i);
        Bytes data(200);
        for (uint8_t& b : data) b = static_cast<uint8_t>(engine());
        std::ofstream(dir + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    return 0;
}

int spoil(const char* in, const char* out, double sigmaNs, double speed, unsigned seed)
{
    Bytes image = readFile(in);
    // 16 header bytes and 168 track offsets of four bytes, 688 in all, must be there before any of
    // them is read.
    if (image.size() < 16 + 168 * 4 || image[0] != 'S' || image[1] != 'C' || image[2] != 'P') {
        std::fprintf(stderr, "%s: not an SCP image\n", in);
        return 1;
    }
    // Byte 11 is the capture resolution in steps of 25 ns above the first: 0 gives 25 ns a tick, 1
    // gives 50 ns.
    const double tickNs = 25.0 * (image[11] + 1);
    const unsigned revolutions = image[5];
    // One engine feeds both distributions, so results depend on the order of draws: a track's
    // speed first, then one noise value per interval. Adding or moving a draw changes the output
    // for a given seed.
    std::mt19937 engine(seed);
    std::normal_distribution<double> noise(0, sigmaNs);
    std::uniform_real_distribution<double> speeds(-speed, speed);
    for (size_t entry = 0; entry < 168; ++entry) {
        const size_t track = get32(image, 16 + 4 * entry);
        // A zero offset marks a track that was not captured; it is passed over before the speed is
        // drawn and so uses up no random number.
        if (track == 0) continue;
        // Drawn once per track, so all its revolutions share one speed. Above 1 the intervals
        // grow, as on a drive turning slowly.
        const double scale = 1 + speeds(engine);
        for (unsigned r = 0; r < revolutions; ++r) {
            // After the four-byte track header, each revolution has 12 bytes: its duration, its
            // number of flux intervals and their offset from the track header.
            const size_t at = track + 4 + 12 * r;
            // The duration is stretched by the same factor as the intervals, so that the two still
            // agree; noise is left out of it.
            put32(image, at, static_cast<uint32_t>(std::lround(get32(image, at) * scale)));
            const size_t count = get32(image, at + 4);
            const size_t flux = track + get32(image, at + 8);
            for (size_t i = 0; i < count; ++i) {
                const size_t v = flux + 2 * i;
                // Flux values are big-endian, unlike the tables. With 25 ns ticks, 00 A0 is 160
                // ticks or 4000 ns; a scale of 1.004 makes it 4016, noise of +100 makes it 4116,
                // and that rounds to 165 ticks, stored as 00 A5.
                const double ns = ((image[v] << 8) | image[v + 1]) * tickNs * scale + noise(engine);
                // The lower bound keeps noise from writing a zero, which in SCP means an overflow
                // and not an interval; the upper one keeps the value within its 16 bits.
                const long ticks = std::clamp(std::lround(ns / tickNs), 1L, 0xFFFFL);
                image[v] = static_cast<uint8_t>(ticks >> 8);
                image[v + 1] = static_cast<uint8_t>(ticks);
            }
        }
    }
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return 0;
}

std::optional<pc::FloppyDisk> load(const char* path)
{
    std::string error;
    std::optional<pc::LoadedImage> loaded = pc::loadImage(readFile(path), path, error);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return std::nullopt;
    }
    return std::move(loaded->disk);
}

int count(const char* cleanPath, const char* spoiledPath)
{
    // Both images are loaded before either is tested, so one run reports the errors of both.
    const std::optional<pc::FloppyDisk> clean = load(cleanPath);
    const std::optional<pc::FloppyDisk> spoiled = load(spoiledPath);
    if (!clean || !spoiled) return 1;
    size_t total = 0, recovered = 0, wrong = 0;
    for (int c = 0; c < clean->cylinders(); ++c) {
        for (int h = 0; h < clean->heads(); ++h) {
            const pc::Track* track = spoiled->track(c, h);
            for (const pc::Sector& want : clean->track(c, h)->sectors) {
                ++total;
                // The sector is already in the total, so a track missing from the spoiled image
                // counts as not recovered.
                if (track == nullptr) continue;
                for (const pc::Sector& got : track->sectors) {
                    // The whole ID must match, not just the sector number. A copy with a read
                    // error is neither recovered nor wrong: it was lost, but honestly reported as
                    // such.
                    if (got.id != want.id || got.cylinder != want.cylinder || got.head != want.head ||
                        got.readStatus != pc::sector_status::good)
                        continue;
                    if (got.data == want.data) {
                        // The search goes on after a match, so a second good copy with the same ID
                        // is compared too and cannot hide wrong bytes.
                        ++recovered;
                    } else {
                        ++wrong;
                        std::fprintf(stderr, "wrong bytes: cylinder %d side %d sector %d\n", c, h, int{got.id});
                    }
                }
            }
        }
    }
    // The exit status is 0 whatever the counts are, so a script has to read the third number to
    // learn of wrong bytes.
    std::printf("%zu %zu %zu\n", total, recovered, wrong);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The argument counts below include the program name and the mode, so the five values of spoil
    // make 7.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "spoil" && argc == 7)
        return spoil(argv[2], argv[3], std::stod(argv[4]), std::stod(argv[5]),
                     static_cast<unsigned>(std::stoul(argv[6])));
    if (mode == "count" && argc == 4) return count(argv[2], argv[3]);
    if (mode == "files" && argc == 3) return files(argv[2]);
    std::fprintf(stderr,
                 "usage: bench-flux-noise spoil IN.scp OUT.scp SIGMA_NS SPEED SEED\n"
                 "       bench-flux-noise count CLEAN.scp SPOILED.scp\n");
    return 2;
}
