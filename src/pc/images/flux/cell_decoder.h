#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/images/model/floppy_disk.h"

namespace pc {

// How the bits of a track are written as bit cells. MFM: a clock cell and a
// data cell per bit, 2 us each on a CoCo disk; fields follow three A1h sync
// bytes with a clock missing (cells 4489h). FM: the same at half the rate,
// every clock cell set except in the mark bytes (ID FEh, data FBh or F8h,
// clock C7h).
enum class CellEncoding { mfm, fm };

// The most clock cells a field may have against the rule and still read,
// with the clock checked: a stray transition breaks the rule once or twice
// and may leave the data whole; cells out of step break it at about one bit
// in eight.
constexpr unsigned strayClockBreaks = 4;

// What one pass of the head over a track gave.
struct TrackPass {
    std::vector<Sector> sectors;  // in the order they pass the head
    // A field went by that gave no sector (an ID with a bad CRC, a data field
    // with no ID before it): another revolution may read what this one lost.
    bool doubtful = false;
};

// Finds ID and data fields in a stream of bit cells, as a controller does
// behind its data separator: it hunts for a mark, reads the field that
// follows, checks its CRC and pairs each data field with the ID before it.
class CellDecoder {
public:
    // `strictClock`: a field whose clock cells break the encoding's rule
    // more than a stray transition would fails as its CRC would. A field
    // read with its cells out of step (the clock slipped) breaks it nearly
    // everywhere: its CRC may check by chance, once in 65,536 reads, and
    // a reader that tries many clocks makes many reads.
    explicit CellDecoder(CellEncoding encoding, bool strictClock = false)
        : encoding_(encoding), strictClock_(strictClock)
    {
    }

    void push(bool cell)
    {
        shift_ = static_cast<uint16_t>((shift_ << 1) | (cell ? 1 : 0));
        if (pending_) ++cellsSinceId_;
        if (state_ == State::hunting) {
            hunt();
        } else if (++cellCount_ == 16) {
            cellCount_ = 0;
            takeByte();
        }
    }

    // `empty` cells without a transition, then one with: what a data
    // separator gives for one flux interval. The same as pushing them one
    // by one, but the MFM hunt can only match on the set cell (the sync
    // pattern ends in one), and a field takes its cells up to each byte.
    void pushRun(unsigned empty)
    {
        if (encoding_ == CellEncoding::fm) {
            for (; empty >= 32; empty -= 32) pushCells(0, 32);
            pushCells(1, empty + 1);
            return;
        }
        unsigned left = empty + 1;
        // Most runs of a field end within the byte they start in.
        if (state_ != State::hunting && cellCount_ + left < 16) {
            shift_ = static_cast<uint16_t>((shift_ << left) | 1);
            cellsSinceId_ += left;
            cellCount_ += left;
            return;
        }
        while (left > 0) {
            // The count since an ID matters only while one waits, and
            // starts again with the next.
            if (state_ == State::hunting) {
                cellsSinceId_ += left;
                shift_ = static_cast<uint16_t>(left >= 16 ? 1 : (shift_ << left) | 1);
                if (shift_ == mfmSync) hunt();
                return;
            }
            const unsigned take = std::min(left, 16 - cellCount_);
            left -= take;
            const unsigned set = left == 0 ? 1 : 0;
            shift_ = static_cast<uint16_t>(take >= 16 ? set : (shift_ << take) | set);
            cellsSinceId_ += take;
            cellCount_ += take;
            if (cellCount_ == 16) {
                cellCount_ = 0;
                takeByte();
            }
        }
    }

    // The low `count` bits of `cells` (at most 32), the most significant
    // first: the same as pushing them one by one, but a field takes its
    // cells up to each byte at once and the hunt only compares windows.
    void pushCells(uint64_t cells, unsigned count)
    {
        while (count > 0) {
            if (state_ == State::hunting) {
                const uint64_t all = uint64_t{shift_} << count | (cells & lowBits(count));
                const unsigned mark = firstMark(all, count);
                const unsigned taken = mark == 0 ? count : mark;
                if (pending_) cellsSinceId_ += taken;
                count -= taken;
                shift_ = static_cast<uint16_t>(all >> count);
                if (mark != 0) hunt();
                continue;
            }
            const unsigned take = std::min(count, 16 - cellCount_);
            count -= take;
            shift_ = static_cast<uint16_t>(uint32_t{shift_} << take | ((cells >> count) & lowBits(take)));
            if (pending_) cellsSinceId_ += take;
            cellCount_ += take;
            if (cellCount_ == 16) {
                cellCount_ = 0;
                takeByte();
            }
        }
    }

    // Ends the pass: what the track gave.
    TrackPass finish();

    // The sectors the pass has given so far.
    size_t sectorsFound() const { return found_; }

private:
    enum class State { hunting, afterSync, field };
    static constexpr uint16_t mfmSync = 0x4489;  // the cells of A1h with a clock cell missing

    static uint64_t lowBits(unsigned count) { return (uint64_t{1} << count) - 1; }
    // After which of the last `count` cells of `cells` the shift register
    // would hold a mark's cells (counted from 1), or 0 for none.
    unsigned firstMark(uint64_t cells, unsigned count) const;
    void hunt();
    void takeByte();
    void startField(uint8_t mark);
    void endField();
    void found(Sector sector);
    void flushPendingId();
    void checkClock();

    CellEncoding encoding_;
    bool strictClock_;
    unsigned clockBreaks_ = 0;
    bool lastDataBit_ = false;
    State state_ = State::hunting;
    uint16_t shift_ = 0;
    unsigned cellCount_ = 0;
    std::vector<uint8_t> field_;  // the mark and what follows it
    size_t fieldLength_ = 0;
    bool pending_ = false;  // an ID field waits for its data field
    Sector pendingId_;
    size_t cellsSinceId_ = 0;
    TrackPass pass_;
    size_t found_ = 0;  // the pass's sectors, counted where a reader asks after each transition
};

// Adds a pass to what earlier revolutions gave: a sector seen for the first
// time joins the track, one seen before keeps its best copy (a good read over
// a CRC error over a missing data field).
void addPass(Track& track, TrackPass pass);

}  // namespace pc
