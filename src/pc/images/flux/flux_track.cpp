#include "flux_track.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "cell_decoder.h"
#include "flux_pll.h"
#include "mfm_field_scanner.h"
#include "mfm_flux_cells.h"
#include "pc/images/model/field_marks.h"
#include "pc/images/model/track_capacity.h"

namespace pc {

namespace {

// The clocks a second reading tries: quicker to follow the phase, slower,
// following each transition at once (timing noise that does not even out
// over the next transition), and one that finds the nominal rate again
// after it lost the beat.
constexpr std::array otherClocks{
    PllSettings{0.5, 0.04, 0.1, 0}, PllSettings{0.7, 0.05, 0.1, 0},  PllSettings{0.9, 0.05, 0.1, 0},
    PllSettings{1.0, 0.1, 0.1, 0},  PllSettings{0.15, 0.01, 0.1, 0}, PllSettings{0.3, 0.02, 0.1, 8},
};
// Second guesses tried for one sector, the most doubtful transitions first:
// each try is one more chance for a CRC to check by accident, so few.
constexpr size_t guessesPerSector = 8;
// Revolutions laid over the one that gave the sector's copy.
constexpr size_t overlaidRevolutions = 4;
// How far the same transition may lie in two revolutions, in transitions:
// the index sensor and the start of the capture are not exact.
constexpr size_t alignmentReach = 96;
// The same, where the other revolution's reading found the sector too.
constexpr size_t sightedReach = 8;
// Transitions before a sector's ID field for the clock to lock on the gap.
constexpr size_t lockLead = 160;
constexpr size_t nowhere = std::numeric_limits<size_t>::max();
// Clocks run side by side: enough to keep a processor's floating-point
// units busy while each waits on its own previous step.
constexpr size_t clocksSideBySide = 4;

uint32_t keyOf(const Sector& s)
{
    return uint32_t{s.cylinder} << 24 | uint32_t{s.head} << 16 | uint32_t{s.id} << 8 | s.sizeCode;
}

// Where a pass found a sector: the flux value its last field ended at.
struct Sighting {
    uint32_t key;
    uint8_t status;
    size_t end;
};

// The intervals, in ns, of the flux values from `from` to `to`.
std::vector<double> intervals(const FluxRevolution& r, size_t from, size_t to)
{
    std::vector<double> out;
    const size_t values = r.flux.size() / 2;
    to = std::min(to, values);
    if (from >= to) return out;
    out.reserve(to - from);
    double carried = 0;
    for (size_t v = from; v < to; ++v) {
        const unsigned ticks = unsigned{r.flux[2 * v]} << 8 | r.flux[2 * v + 1];
        if (ticks == 0) {
            carried += 65536;
            continue;
        }
        out.push_back((carried + ticks) * r.tickNs);
        carried = 0;
    }
    return out;
}

struct StreamRead {
    TrackPass pass;
    std::vector<Sighting> sightings;  // of a whole revolution
    std::vector<float> doubts;        // per interval of a row, when asked for
};

// One reading of a row of intervals with one clock, the transition at
// `otherWay` (an interval index) given its second guess.
StreamRead readStream(const std::vector<double>& row, double cellNs, CellEncoding encoding, const PllSettings& clock,
                      size_t otherWay = nowhere, bool keepDoubts = false)
{
    StreamRead read;
    CellDecoder decoder(encoding, true);
    FluxPll pll(cellNs, clock);
    if (keepDoubts) read.doubts.reserve(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        pll.transition(row[i], decoder, i == otherWay);
        if (keepDoubts) read.doubts.push_back(static_cast<float>(pll.doubt()));
    }
    read.pass = decoder.finish();
    return read;
}

// A whole revolution, one flux value a step, or a block of transitions at
// a time. The sightings are kept in flux values (not intervals) of the
// revolution.
class RevolutionReading {
public:
    RevolutionReading(const FluxRevolution& r, CellEncoding encoding, const PllSettings& clock)
        : revolution_(r), decoder_(encoding, true),
          pll_(encoding == CellEncoding::mfm ? r.cellNs : 2 * r.cellNs, clock), values_(r.flux.size() / 2)
    {
    }

    bool done() const { return next_ >= values_; }

    void step()
    {
        const size_t v = next_++;
        const unsigned ticks = unsigned{revolution_.flux[2 * v]} << 8 | revolution_.flux[2 * v + 1];
        if (ticks == 0) {
            carried_ += 65536;
            return;
        }
        pll_.transition((carried_ + ticks) * revolution_.tickNs, decoder_);
        reached_ += carried_ + ticks;
        carried_ = 0;
        noteSightings(v);
    }

    // The intervals of up to `most` transitions from where the reading
    // stands, each with the flux value it ends at: how many.
    size_t intervalsAhead(double* intervals, uint32_t* at, size_t most)
    {
        // Locals, which the stores below cannot be taken to change. The sum
        // of whole ticks is exact, as the one of step() is.
        const uint8_t* flux = revolution_.flux.data();
        const double tickNs = revolution_.tickNs;
        size_t v = next_;
        double carried = carried_;
        double reached = reached_;
        size_t count = 0;
        for (; count < most && v < values_; ++v) {
            const unsigned ticks = unsigned{flux[2 * v]} << 8 | flux[2 * v + 1];
            if (ticks == 0) {
                carried += 65536;
                continue;
            }
            intervals[count] = (carried + ticks) * tickNs;
            at[count++] = static_cast<uint32_t>(v);
            reached += carried + ticks;
            carried = 0;
        }
        next_ = v;
        carried_ = carried;
        reached_ = reached;
        return count;
    }

    FluxPll& pll() { return pll_; }

    // The cells the clock gave for those transitions, to the decoder.
    void give(const long* cells, const uint32_t* at, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            FluxPll::give(cells[i], decoder_);
            noteSightings(at[i]);
        }
    }

    StreamRead finish()
    {
        read_.pass = decoder_.finish();
        for (size_t i = 0; i < read_.sightings.size(); ++i) {
            read_.sightings[i].key = keyOf(read_.pass.sectors[i]);
            read_.sightings[i].status = read_.pass.sectors[i].readStatus;
        }
        if (cutShort(revolution_, reached_)) read_.pass.doubtful = true;
        return std::move(read_);
    }

private:
    void noteSightings(size_t v)
    {
        for (; seen_ < decoder_.sectorsFound(); ++seen_) read_.sightings.push_back({0, 0, v});
    }

    const FluxRevolution& revolution_;
    CellDecoder decoder_;
    FluxPll pll_;
    size_t values_;
    size_t next_ = 0;
    size_t seen_ = 0;
    double carried_ = 0;
    double reached_ = 0;  // ticks to the last transition: whole, which a double holds exactly
    StreamRead read_;
};

StreamRead readRevolution(const FluxRevolution& r, CellEncoding encoding, const PllSettings& clock)
{
    RevolutionReading reading(r, encoding, clock);
    while (!reading.done()) reading.step();
    return reading.finish();
}

// The first reading of the first revolution of each track, the tracks side
// by side: each clock's arithmetic waits on its own previous step, so the
// processor works on the others meanwhile. The clocks go a block of
// transitions at a time, away from the decoders' branches.
std::vector<StreamRead> firstRevolutionsSideBySide(const std::vector<FluxRevolutions*>& tracks)
{
    constexpr size_t block = 256;
    std::vector<RevolutionReading> readings;
    readings.reserve(tracks.size());
    for (FluxRevolutions* revolutions : tracks)
        readings.emplace_back(revolutions->revolution(0), CellEncoding::mfm, PllSettings{});
    for (size_t first = 0; first < readings.size(); first += clocksSideBySide) {
        const size_t lanes = std::min(clocksSideBySide, readings.size() - first);
        std::array<std::array<double, block>, clocksSideBySide> intervals{};
        std::array<std::array<uint32_t, block>, clocksSideBySide> at{};
        std::array<std::array<long, block>, clocksSideBySide> cells{};
        for (bool going = true; going;) {
            std::array<size_t, clocksSideBySide> counts{};
            for (size_t lane = 0; lane < lanes; ++lane) {
                RevolutionReading& reading = readings[first + lane];
                counts[lane] = reading.intervalsAhead(intervals[lane].data(), at[lane].data(), block);
            }
            const size_t shortest = *std::min_element(counts.begin(), counts.end());
            const size_t longest = *std::max_element(counts.begin(), counts.end());
            // Copies, which stay in registers; a lane past the last track
            // takes no step.
            const auto pllOf = [&](size_t lane) { return readings[first + std::min(lane, lanes - 1)].pll(); };
            std::array<FluxPll, clocksSideBySide> plls = [&]<size_t... lane>(std::index_sequence<lane...>)
            {
                return std::array<FluxPll, clocksSideBySide>{pllOf(lane)...};
            }
            (std::make_index_sequence<clocksSideBySide>());
            going = longest > 0;
            size_t k = 0;
            for (; k < shortest; ++k) {
                for (size_t lane = 0; lane < clocksSideBySide; ++lane)
                    cells[lane][k] = plls[lane].step(intervals[lane][k]);
            }
            for (; k < longest; ++k) {
                for (size_t lane = 0; lane < lanes; ++lane) {
                    if (k < counts[lane]) cells[lane][k] = plls[lane].step(intervals[lane][k]);
                }
            }
            for (size_t lane = 0; lane < lanes; ++lane) {
                readings[first + lane].pll() = plls[lane];
                readings[first + lane].give(cells[lane].data(), at[lane].data(), counts[lane]);
            }
        }
    }
    std::vector<StreamRead> reads;
    for (RevolutionReading& reading : readings) reads.push_back(reading.finish());
    return reads;
}

bool allGood(const Track& track)
{
    return std::all_of(track.sectors.begin(), track.sectors.end(),
                       [](const Sector& s) { return s.readStatus == sector_status::good; });
}

// The offset into `other` at which it best matches `row`, interval by
// interval. The one expected is tried first: the others then stop adding
// up as soon as they are worse.
size_t bestOffset(const std::vector<double>& row, const std::vector<double>& other, size_t expected)
{
    size_t best = nowhere;
    double bestCost = std::numeric_limits<double>::infinity();
    for (size_t step = 0; step + row.size() <= other.size() + 1; ++step) {
        const size_t d = step == 0 ? expected : step - 1;
        if (d + row.size() > other.size() || (step > 0 && d == expected)) continue;
        double cost = 0;
        for (size_t k = 0; k < row.size() && cost < bestCost; ++k) cost += std::abs(row[k] - other[d + k]);
        if (cost < bestCost) {
            bestCost = cost;
            best = d;
        }
    }
    return best;
}

// Each interval the middle of what the rows give for it: the mean of two,
// the median of more, so that one revolution's stray transition loses.
std::vector<double> overlay(const std::vector<std::vector<double>>& rows)
{
    std::vector<double> out(rows[0].size());
    std::vector<double> column(rows.size());
    for (size_t k = 0; k < out.size(); ++k) {
        for (size_t r = 0; r < rows.size(); ++r) column[r] = rows[r][k];
        if (rows.size() == 2) {
            out[k] = (column[0] + column[1]) / 2;
        } else {
            std::nth_element(column.begin(), column.begin() + static_cast<long>(column.size() / 2), column.end());
            out[k] = column[column.size() / 2];
        }
    }
    return out;
}

class TrackReader {
public:
    // `first`: the first reading of the first revolution, when already read.
    TrackReader(FluxRevolutions& revolutions, std::optional<StreamRead> first = std::nullopt)
        : revolutions_(revolutions), first_(std::move(first))
    {
    }

    Track read()
    {
        if (!firstReading()) return std::move(track_);
        otherClocksReading();
        for (Sector& s : track_.sectors) {
            if (s.readStatus == sector_status::dataError) rescue(s);
        }
        return std::move(track_);
    }

private:
    // Gives true when a sector still wants a good copy.
    bool firstReading()
    {
        for (size_t r = 0; r < revolutions_.count(); ++r) {
            StreamRead read =
                r == 0 && first_ ? std::move(*first_) : readRevolution(revolutions_.revolution(r), encoding_, {});
            if (r == 0 && read.pass.sectors.empty() && !read.pass.doubtful) {
                StreamRead fm = readRevolution(revolutions_.revolution(r), CellEncoding::fm, {});
                if (!fm.pass.sectors.empty() || fm.pass.doubtful) {
                    encoding_ = CellEncoding::fm;
                    read = std::move(fm);
                }
            }
            sightings_.push_back(std::move(read.sightings));
            for (Sector& s : read.pass.sectors) s.revolution = static_cast<int>(r);
            const bool doubtful = read.pass.doubtful;
            addPass(track_, std::move(read.pass));
            if (!doubtful && allGood(track_)) return false;
            // More than a track holds: the loader refuses it, no use reading on.
            if (sectorBytes(track_) > trackCapacity(cocoKbits)) return false;
        }
        return true;
    }

    void otherClocksReading()
    {
        for (const PllSettings& clock : otherClocks) {
            bool sure = false;
            for (size_t r = 0; r < revolutions_.count(); ++r) {
                StreamRead read = readRevolution(revolutions_.revolution(r), encoding_, clock);
                sure = sure || !read.pass.doubtful;
                for (Sector& s : read.pass.sectors) {
                    if (s.readStatus == sector_status::good && !confirmed(s, r))
                        s.readStatus = sector_status::dataError;
                    s.revolution = static_cast<int>(r);
                }
                addPass(track_, std::move(read.pass));
            }
            if (sure && allGood(track_)) return;
        }
    }

    // Past the first reading, a copy whose CRC checks is taken only once
    // two of the sources (each revolution, and the revolutions laid over
    // each other) have given it: many reads give many chances for a CRC to
    // check by accident, and two sources do not err the same way.
    bool confirmed(const Sector& copy, size_t source)
    {
        std::vector<Candidate>& seen = candidates_[keyOf(copy)];
        for (Candidate& c : seen) {
            if (c.data != copy.data) continue;
            c.sources |= uint64_t{1} << std::min<size_t>(source, 63);
            return std::popcount(c.sources) >= 2;
        }
        seen.push_back({copy.data, uint64_t{1} << std::min<size_t>(source, 63)});
        return false;
    }

    double cellNs(const FluxRevolution& r) const { return encoding_ == CellEncoding::mfm ? r.cellNs : 2 * r.cellNs; }

    // The flux values a sector ending at `end` may take, from before its ID
    // field (with room for the clock to lock) to just past its CRC.
    size_t reach(const Sector& s) const
    {
        const size_t bytes = 3 + idFieldBytes + mfmDataMarkWindow + 4 + sectorDataBytes(s.sizeCode) + 2;
        // An MFM transition comes at most every second cell, FM at every cell.
        return bytes * 16 / (encoding_ == CellEncoding::mfm ? 2 : 1) + lockLead;
    }

    size_t sightingOf(size_t r, uint32_t key) const
    {
        for (const Sighting& s : sightings_[r]) {
            if (s.key == key) return s.end;
        }
        return nowhere;
    }

    // `source`: the revolution the row came from, or the count of
    // revolutions for revolutions laid over each other.
    bool take(const StreamRead& read, Sector& sector, size_t source)
    {
        for (const Sector& s : read.pass.sectors) {
            if (keyOf(s) == keyOf(sector) && s.readStatus == sector_status::good && confirmed(s, source)) {
                sector = s;
                // A copy of revolutions laid over each other is of none of them.
                sector.revolution = source < revolutions_.count() ? static_cast<int>(source) : -1;
                return true;
            }
        }
        return false;
    }

    void rescue(Sector& sector)
    {
        const uint32_t key = keyOf(sector);
        size_t base = nowhere;
        size_t end = nowhere;
        for (size_t r = 0; r < sightings_.size() && base == nowhere; ++r) {
            for (const Sighting& s : sightings_[r]) {
                if (s.key == key && s.status == sector_status::dataError) {
                    base = r;
                    end = s.end;
                    break;
                }
            }
        }
        if (base == nowhere) return;
        const size_t back = reach(sector);
        const size_t from = end > back ? end - back : 0;
        const std::vector<double> row = intervals(revolutions_.revolution(base), from, end + 8);
        const double cell = cellNs(revolutions_.revolution(base));

        std::vector<std::vector<double>> rows{row};
        std::vector<size_t> sources{base};
        for (size_t r = 0; r < revolutions_.count() && rows.size() <= overlaidRevolutions; ++r) {
            if (r == base) continue;
            const size_t seen = r < sightings_.size() ? sightingOf(r, key) : nowhere;
            const size_t centre = seen != nowhere ? seen : end;
            const size_t spread = seen != nowhere ? sightedReach : alignmentReach;
            const size_t start = centre > back + spread ? centre - back - spread : 0;
            const std::vector<double> other = intervals(revolutions_.revolution(r), start, centre + 8 + spread);
            const size_t d = bestOffset(row, other, centre > back ? centre - back - start : 0);
            if (d == nowhere) continue;
            rows.emplace_back(other.begin() + static_cast<long>(d), other.begin() + static_cast<long>(d + row.size()));
            sources.push_back(r);
        }
        if (rows.size() > 1) {
            const std::vector<double> laid = overlay(rows);
            const size_t laidSource = revolutions_.count();
            if (take(readStream(laid, cell, encoding_, {}), sector, laidSource)) return;
            for (const PllSettings& clock : otherClocks) {
                if (take(readStream(laid, cell, encoding_, clock), sector, laidSource)) return;
            }
            if (secondGuesses(laid, cell, sector, laidSource)) return;
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            if (secondGuesses(rows[i], cell, sector, sources[i])) return;
        }
    }

    bool secondGuesses(const std::vector<double>& row, double cell, Sector& sector, size_t source)
    {
        const PllSettings steady = otherClocks[3];
        const StreamRead first = readStream(row, cell, encoding_, steady, nowhere, true);
        std::vector<size_t> order;
        for (size_t i = lockLead; i < first.doubts.size(); ++i) order.push_back(i);
        const size_t tries = std::min(guessesPerSector, order.size());
        std::partial_sort(order.begin(), order.begin() + static_cast<long>(tries), order.end(),
                          [&](size_t a, size_t b) { return first.doubts[a] > first.doubts[b]; });
        for (size_t t = 0; t < tries; ++t) {
            if (take(readStream(row, cell, encoding_, steady, order[t]), sector, source)) return true;
        }
        return false;
    }

    FluxRevolutions& revolutions_;
    std::optional<StreamRead> first_;
    CellEncoding encoding_ = CellEncoding::mfm;
    Track track_;
    std::vector<std::vector<Sighting>> sightings_;  // per revolution of the first reading
    struct Candidate {
        std::vector<uint8_t> data;
        uint64_t sources;
    };
    std::unordered_map<uint32_t, std::vector<Candidate>> candidates_;
};

// Room for the cells of a revolution: a CoCo track holds 100,000, and a
// revolution that gives many more is no sound MFM track.
constexpr size_t quickReadingWords = 4096;
constexpr double leastTicksPerCell = 2;

// The first revolution read with the cheap clock and the field scanner,
// the clock checked as every reading checks it: the track when that gives
// every sector a good copy and nothing doubtful, as the reader's first
// reading would have stopped there. Anything less (a sector lost or
// damaged, a field gone by unread, the flux cut short, an FM track) is
// read again from the start by the track reader, which alone decides what
// is lost.
std::optional<Track> quickTrack(const FluxRevolution& r, std::vector<uint64_t>& words)
{
    // A cell of a few ticks is no capture the quick clock's fixed point is
    // made for.
    if (r.cutShort || !(r.cellNs >= leastTicksPerCell * r.tickNs)) return std::nullopt;
    words.resize(quickReadingWords);
    uint64_t ticks = 0;
    const size_t cells = mfmFluxCells(r.flux, r.tickNs, r.cellNs, words, ticks);
    if (cells == tooManyCells) return std::nullopt;
    const std::span<uint64_t> used = std::span(words).first((cells + 63) / 64);
    TrackPass pass = scanMfmFields(used, cells, true);
    std::fill(used.begin(), used.end(), 0);
    if (cutShort(r, static_cast<double>(ticks)) || pass.doubtful || pass.sectors.empty()) return std::nullopt;
    Track track;
    for (Sector& s : pass.sectors) s.revolution = 0;
    addPass(track, std::move(pass));
    if (!allGood(track)) return std::nullopt;
    return track;
}

// Revolutions already in memory.
class HeldRevolutions : public FluxRevolutions {
public:
    explicit HeldRevolutions(const std::vector<FluxRevolution>& revolutions) : revolutions_(revolutions) {}
    size_t count() const override { return revolutions_.size(); }
    const FluxRevolution& revolution(size_t r) override { return revolutions_[r]; }

private:
    const std::vector<FluxRevolution>& revolutions_;
};

}  // namespace

std::optional<Track> quickFluxTrack(const FluxRevolution& first)
{
    std::vector<uint64_t> words;
    return quickTrack(first, words);
}

Track decodeFluxTrack(const std::vector<FluxRevolution>& revolutions, bool quickFirst)
{
    if (quickFirst && !revolutions.empty()) {
        if (std::optional<Track> quick = quickFluxTrack(revolutions[0])) return std::move(*quick);
    }
    HeldRevolutions held(revolutions);
    return TrackReader(held).read();
}

std::string decodeCocoFluxTrack(Track& track, const std::vector<FluxRevolution>& revolutions)
{
    track = decodeFluxTrack(revolutions);
    return overfullTrack(sectorBytes(track), cocoKbits);
}

std::vector<std::string> decodeCocoFluxTracks(const std::vector<Track*>& into,
                                              const std::vector<FluxRevolutions*>& revolutions)
{
    std::vector<uint64_t> words;
    std::vector<size_t> unread;
    std::vector<FluxRevolutions*> unreadRevolutions;
    for (size_t t = 0; t < into.size(); ++t) {
        if (std::optional<Track> quick = quickTrack(revolutions[t]->revolution(0), words)) {
            *into[t] = std::move(*quick);
        } else {
            unread.push_back(t);
            unreadRevolutions.push_back(revolutions[t]);
        }
    }
    std::vector<StreamRead> firsts = firstRevolutionsSideBySide(unreadRevolutions);
    for (size_t u = 0; u < unread.size(); ++u)
        *into[unread[u]] = TrackReader(*unreadRevolutions[u], std::move(firsts[u])).read();
    std::vector<std::string> problems;
    for (const Track* track : into) problems.push_back(overfullTrack(sectorBytes(*track), cocoKbits));
    return problems;
}

}  // namespace pc
