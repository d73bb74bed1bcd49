/*
 * Turns a stream of bit cells into sectors and merges what several passes gave. Cells enter a
 * shift register; while hunting, hunt() looks there for a sync pattern or mark, and after that
 * takeByte() gets 16 cells at a time until endField() checks the CRC. A good ID field waits as the
 * pending ID, and the next data field close enough behind it completes its sector. finish() has to
 * end a pass, as it reports what still waits; addPass() then keeps the best copy of each sector.
 */
#include "cell_decoder.h"

#include <array>
#include <bit>
#include <unordered_map>

#include "pc/images/model/crc.h"
#include "pc/images/model/field_marks.h"

namespace pc {

namespace {

// Clock and data interleaved, clock cell first, most significant bit first.
constexpr uint16_t fmCells(uint8_t clock, uint8_t data)
{
    // Clock C7h with data FEh gives F57Eh.
    uint16_t cells = 0;
    for (int bit = 7; bit >= 0; --bit)
        cells = static_cast<uint16_t>((cells << 2) | (((clock >> bit) & 1) << 1) | ((data >> bit) & 1));
    return cells;
}

constexpr uint8_t markClock = 0xC7;
constexpr uint16_t fmIdMarkCells = fmCells(markClock, idMark);
constexpr uint16_t fmDataMarkCells = fmCells(markClock, dataMark);
constexpr uint16_t fmDeletedMarkCells = fmCells(markClock, deletedDataMark);

// The data cells of each 8 cells: the 4 bits in the odd places.
constexpr std::array<uint8_t, 256> dataNibbles = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned cells = 0; cells < table.size(); ++cells) {
        for (int pair = 3; pair >= 0; --pair)
            table[cells] = static_cast<uint8_t>((table[cells] << 1) | ((cells >> (2 * pair)) & 1));
    }
    return table;
}();

// Cells 4489h give A1h: 44h holds the data bits 1010 and 89h holds 0001.
uint8_t dataBits(uint16_t cells)
{
    return static_cast<uint8_t>(dataNibbles[cells >> 8] << 4 | dataNibbles[cells & 0xFF]);
}

constexpr std::array<uint8_t, 256> setBits = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) table[byte] = static_cast<uint8_t>(std::popcount(byte));
    return table;
}();

// An MFM field is stored from its mark on, so its CRC starts from a value that already covers the
// sync bytes.
uint16_t fieldCrc(const std::vector<uint8_t>& field, size_t count, bool mfm)
{
    return crcCcitt(std::span(field).first(count), mfm ? mfmSyncCrc : crcInitial);
}

// A deleted data field ranks with a CRC error, above an ID without data.
int rank(const Sector& sector)
{
    if (sector.readStatus == sector_status::good) return 3;
    return sector.readStatus == sector_status::noDataMark ? 1 : 2;
}

}  // namespace

// `cells` carries the old shift register above the new cells, so a mark that began in an earlier
// call is still seen. The search starts at 1 because the window before the first new cell was
// compared already.
unsigned CellDecoder::firstMark(uint64_t cells, unsigned count) const
{
    const bool mfm = encoding_ == CellEncoding::mfm;
    for (unsigned cell = 1; cell <= count; ++cell) {
        const auto window = static_cast<uint16_t>(cells >> (count - cell));
        const bool mark = mfm ? window == mfmSync
                              : window == fmIdMarkCells || window == fmDataMarkCells || window == fmDeletedMarkCells;
        if (mark) return cell;
    }
    return 0;
}

void CellDecoder::hunt()
{
    if (encoding_ == CellEncoding::mfm) {
        if (shift_ == mfmSync) {
            state_ = State::afterSync;
            // Counting restarts at the sync pattern, which lines up the following groups of 16
            // cells with the bytes.
            cellCount_ = 0;
        }
    } else if (shift_ == fmIdMarkCells) {
        // An FM mark is known by its own clock pattern, so the field starts without passing
        // through afterSync.
        startField(idMark);
    } else if (shift_ == fmDataMarkCells) {
        startField(dataMark);
    } else if (shift_ == fmDeletedMarkCells) {
        startField(deletedDataMark);
    }
}

void CellDecoder::takeByte()
{
    if (state_ == State::afterSync) {
        if (shift_ == mfmSync) return;  // the next of the sync bytes
        const uint8_t mark = dataBits(shift_);
        if (mark == idMark || mark == dataMark || mark == deletedDataMark) {
            startField(mark);
        } else {
            state_ = State::hunting;
        }
        return;
    }
    if (strictClock_) checkClock();
    field_.push_back(dataBits(shift_));
    if (field_.size() == fieldLength_) endField();
}

// MFM: a clock cell is set only between two data cells that are not.
// FM: every clock cell of a field is set.
void CellDecoder::checkClock()
{
    const unsigned data = dataBits(shift_);
    // Shifting by one moves the clock cells into the places dataBits() reads.
    const unsigned clock = dataBits(static_cast<uint16_t>(shift_ >> 1));
    // Each data cell's predecessor: the one before it, the first's the last of the byte before.
    const unsigned previous = data >> 1 | (lastDataBit_ ? 0x80U : 0U);
    // In MFM, a zero byte after a byte ending in 1 has previous 80h and data 0, so 7Fh is
    // expected: the first clock cell stays clear.
    const unsigned expected = encoding_ == CellEncoding::fm ? 0xFFU : ~(previous | data) & 0xFFU;
    clockBreaks_ += setBits[clock ^ expected];
    lastDataBit_ = (data & 1) != 0;
}

void CellDecoder::startField(uint8_t mark)
{
    field_.assign(1, mark);
    clockBreaks_ = 0;
    lastDataBit_ = (mark & 1) != 0;
    if (mark == idMark) {
        fieldLength_ = idFieldBytes;
    } else if (pending_) {
        // The mark, the data and two CRC bytes: 259 for a 256-byte sector. The length comes from
        // the waiting ID, so without one the field cannot be read.
        fieldLength_ = 1 + sectorDataBytes(pendingId_.sizeCode) + 2;
    } else {
        pass_.doubtful = true;  // a data field whose ID went unread
        state_ = State::hunting;
        return;
    }
    state_ = State::field;
    cellCount_ = 0;
}

void CellDecoder::endField()
{
    state_ = State::hunting;
    const bool mfm = encoding_ == CellEncoding::mfm;
    const uint16_t stored = static_cast<uint16_t>((field_[fieldLength_ - 2] << 8) | field_[fieldLength_ - 1]);
    // Without strictClock_ the breaks stay at 0 and the CRC alone decides.
    const bool crcGood = fieldCrc(field_, fieldLength_ - 2, mfm) == stored && clockBreaks_ <= strayClockBreaks;
    if (field_[0] == idMark) {
        if (!crcGood) {
            // An earlier ID may still be waiting here; it is left for its own data field or a
            // later flush.
            pass_.doubtful = true;
            return;
        }
        // An ID still waiting when the next good one arrives had no data field, and is reported so
        // before it is overwritten.
        flushPendingId();
        pending_ = true;
        cellsSinceId_ = 0;
        pendingId_ = Sector{};
        pendingId_.cylinder = field_[1];
        pendingId_.head = field_[2];
        pendingId_.id = field_[3];
        pendingId_.sizeCode = field_[4];
        pendingId_.singleDensity = !mfm;
        return;
    }
    const size_t window = (mfm ? mfmDataMarkWindow : fmDataMarkWindow) + 1;
    // cellsSinceId_ runs to the end of this field, so taking off the field's own cells, mark
    // included, leaves the gap after the ID.
    const size_t cellsBeforeMark = cellsSinceId_ - fieldLength_ * 16;
    // Without this limit, the data behind an ID that failed its CRC would be given to the sector
    // before it.
    if (cellsBeforeMark > window * 16) {
        flushPendingId();
        pass_.doubtful = true;
        return;
    }
    Sector sector = pendingId_;
    pending_ = false;
    sector.data.assign(field_.begin() + 1, field_.end() - 2);
    // The deleted mark sets the status whatever the CRC says; the data is kept either way.
    if (field_[0] == deletedDataMark) {
        sector.readStatus = sector_status::notFound;
    } else if (!crcGood) {
        sector.readStatus = sector_status::dataError;
    }
    found(std::move(sector));
}

// The count moves with the list, so a caller watching sectorsFound() can match the sectors it saw
// arrive to their places in the pass.
void CellDecoder::found(Sector sector)
{
    pass_.sectors.push_back(std::move(sector));
    ++found_;
}

void CellDecoder::flushPendingId()
{
    if (!pending_) return;
    pending_ = false;
    Sector sector = pendingId_;
    sector.readStatus = sector_status::noDataMark;
    found(std::move(sector));
}

TrackPass CellDecoder::finish()
{
    // A data field cut off by the end of the pass reads as a CRC error.
    if (state_ == State::field && field_[0] != idMark && pending_) {
        // The sector is reported without data, as the field never reached its end.
        Sector sector = pendingId_;
        pending_ = false;
        sector.readStatus = sector_status::dataError;
        found(std::move(sector));
        pass_.doubtful = true;
    }
    if (state_ == State::field) pass_.doubtful = true;
    flushPendingId();
    state_ = State::hunting;
    // The result is moved out and found_ is not reset, so a decoder serves one pass.
    return std::move(pass_);
}

void addPass(Track& track, TrackPass pass)
{
    // Keyed by the whole ID field: a pass holds a few dozen sectors, a
    // crafted one thousands, and each finds its earlier copy at once.
    const auto key = [](const Sector& s) {
        return uint32_t{s.cylinder} << 24 | uint32_t{s.head} << 16 | uint32_t{s.id} << 8 | s.sizeCode;
    };
    std::unordered_map<uint32_t, size_t> known;
    known.reserve(track.sectors.size() + pass.sectors.size());
    for (size_t i = 0; i < track.sectors.size(); ++i) known.emplace(key(track.sectors[i]), i);
    for (Sector& found : pass.sectors) {
        // The size is the index the sector will have if it is new; for a known key, emplace leaves
        // the old index and `at` points to it.
        const auto [at, fresh] = known.emplace(key(found), track.sectors.size());
        if (fresh) {
            track.sectors.push_back(std::move(found));
        } else if (rank(found) > rank(track.sectors[at->second])) {
            // Only a strictly better copy replaces the old one, in the same place, so the stored
            // indexes stay valid and a tie keeps the earlier copy. This also merges duplicates
            // within one pass.
            track.sectors[at->second] = std::move(found);
        }
    }
}

}  // namespace pc
