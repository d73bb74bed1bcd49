#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/images/model/floppy_disk.h"

namespace pc {

// One revolution of a flux capture: the times between transitions as
// big-endian 16-bit tick counts, a 0 adding 65,536 ticks to the next.
struct FluxRevolution {
    std::span<const uint8_t> flux;
    double tickNs = 25;
    double cellNs = 2000;   // an MFM cell at the speed this revolution turned
    bool cutShort = false;  // the flux ends well before the index came back
    // Flux that ends sooner than this was cut short too: judged by the
    // reading, which sums the whole revolution's ticks as it goes, where a
    // loader would read all of it once more first.
    double wholeNs = 0;
};

// Whether a revolution whose transitions came `ticks` after its start was
// cut short.
inline bool cutShort(const FluxRevolution& r, double ticks) { return r.cutShort || ticks * r.tickNs < r.wholeNs; }

// The revolutions of one track, each at hand when asked for: a capture read
// from a file need hold only the ones a track's reading still wants.
class FluxRevolutions {
public:
    virtual ~FluxRevolutions() = default;
    virtual size_t count() const = 0;
    // Valid until the next call.
    virtual const FluxRevolution& revolution(size_t r) = 0;
};

// No drive writes flux closer than every half microsecond: a revolution of
// 250 ms (a drive at 240 rpm, the slowest a capture is taken for) holds
// fewer transitions than this.
constexpr size_t mostFluxPerRevolution = 500000;

// What a controller reads from the revolutions of one track: revolution
// after revolution until every sector has a good copy. Where one is still
// missing, the track is read again with other clocks, then revolutions are
// laid over each other transition by transition and the doubtful
// transitions given their second guess; only a copy whose CRC checks is
// taken. The encoding is MFM unless the first revolution finds only FM.
// `quickFirst`: a cheaper reading of the first revolution is tried first,
// and taken where it gives every sector a good copy; with false, the
// track is read as though there were none (to compare them).
Track decodeFluxTrack(const std::vector<FluxRevolution>& revolutions, bool quickFirst = true);

// The cheaper reading on its own: the track when the first revolution
// gives every sector a good copy and nothing doubtful, as the reader's
// first reading would leave it.
std::optional<Track> quickFluxTrack(const FluxRevolution& first);

// Decodes the revolutions into `track`, which a CoCo drive turns at its
// rate: empty, or what is wrong when the track holds more than a turn can.
std::string decodeCocoFluxTrack(Track& track, const std::vector<FluxRevolution>& revolutions);

// The same for several tracks, each into its place, each with at least one
// revolution: what is wrong with each, in the same order. They are read
// side by side, which a processor does faster than one after another.
std::vector<std::string> decodeCocoFluxTracks(const std::vector<Track*>& into,
                                              const std::vector<FluxRevolutions*>& revolutions);

}  // namespace pc
