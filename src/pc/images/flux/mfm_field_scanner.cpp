#include "mfm_field_scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "pc/images/model/crc.h"
#include "pc/images/model/field_marks.h"

namespace pc {

namespace {

constexpr uint16_t syncCells = 0x4489;  // the first cell in the most significant bit
constexpr size_t cellsPerByte = 16;
constexpr size_t longestField = 1 + 1024 + 2;  // mark, the largest sector, CRC

// The data cells of 32 clock and data pairs, the first in the least
// significant bit.
uint32_t dataCells(uint64_t cells)
{
    uint64_t x = cells >> 1 & 0x5555555555555555;
    x = (x | x >> 1) & 0x3333333333333333;
    x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0F;
    x = (x | x >> 4) & 0x00FF00FF00FF00FF;
    x = (x | x >> 8) & 0x0000FFFF0000FFFF;
    return static_cast<uint32_t>(x | x >> 16);
}

// Bytes whose first bit came in the least significant bit, the right way round.
uint64_t reverseEachByte(uint64_t bytes)
{
    bytes = (bytes >> 1 & 0x5555555555555555) | (bytes & 0x5555555555555555) << 1;
    bytes = (bytes >> 2 & 0x3333333333333333) | (bytes & 0x3333333333333333) << 2;
    return (bytes >> 4 & 0x0F0F0F0F0F0F0F0F) | (bytes & 0x0F0F0F0F0F0F0F0F) << 4;
}

// The clock cells of 32 clock and data pairs.
uint32_t clockCells(uint64_t cells) { return dataCells(cells << 1); }

// How many of the first `bits` clock cells break the MFM rule (set only
// between two data cells that are not), `before` the data cell before the
// first.
unsigned clockBreaks(uint64_t clocks, uint64_t data, uint64_t before, size_t bits)
{
    const uint64_t expected = ~(data << 1 | before | data);
    const uint64_t counted = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    // Nearly always none: counted one by one, with no call for a processor
    // without a count instruction.
    unsigned breaks = 0;
    for (uint64_t wrong = (clocks ^ expected) & counted; wrong != 0; wrong &= wrong - 1) ++breaks;
    return breaks;
}

// The byte 16 cells, the first in the least significant bit, hold.
uint8_t byteOf(uint64_t cells) { return static_cast<uint8_t>(reverseEachByte(dataCells(cells & 0xFFFF))); }

// The sync as the words hold it.
constexpr uint16_t syncCellsInOrder = [] {
    uint16_t cells = 0;
    for (int cell = 0; cell < 16; ++cell) {
        cells = static_cast<uint16_t>(cells | ((syncCells >> (15 - cell)) & 1) << cell);
    }
    return cells;
}();

class Scanner {
public:
    Scanner(std::span<const uint64_t> words, size_t count, bool strictClock)
        : words_(words), count_(std::min(count, words.size() * 64)), strictClock_(strictClock)
    {
    }

    TrackPass scan();

private:
    static constexpr size_t none = ~size_t{0};

    uint64_t word(size_t i) const { return i < words_.size() ? words_[i] : 0; }

    // The 64 cells from `at` on, the first in the least significant bit.
    uint64_t cellsAt(size_t at) const
    {
        const size_t i = at / 64;
        const auto offset = static_cast<unsigned>(at % 64);
        return word(i) >> offset | (word(i + 1) << 1) << (63 - offset);
    }

    size_t findSync(size_t from) const;
    void takeField(uint8_t mark, size_t start, size_t length);
    void flushPendingId();

    std::span<const uint64_t> words_;
    size_t count_;
    bool strictClock_;
    bool pending_ = false;
    Sector pendingId_;
    size_t idEnd_ = 0;
    std::array<uint8_t, longestField + 8> field_{};
    TrackPass pass_;
};

// Where the first sync ends (the cell after it) whose last cell is at or
// after `from`, or `none`. The cells before the first read as 0, as a
// controller's shift register starts. A sync found past the last cell ends
// the scan as none would: nothing after the last cell is read.
size_t Scanner::findSync(size_t from) const
{
    for (size_t i = from / 64; i * 64 < count_; ++i) {
        const uint64_t current = words_[i];
        const uint64_t previous = i > 0 ? words_[i - 1] : 0;
        // At bit j: the cell `back` before cell j of this word.
        const auto before = [&](unsigned back) { return current << back | previous >> (64 - back); };
        // Bit j: the 16 cells up to cell j of this word are the sync. Its
        // set cells alone almost never line up in a gap.
        uint64_t hits = current & before(3) & before(7) & before(10) & before(14);
        if (i == from / 64) hits &= ~uint64_t{0} << (from % 64);
        if (hits == 0) continue;
        // Runs of two and three cells, each at its last.
        const uint64_t twos = current | before(1);
        const uint64_t threes = twos | before(2);
        const uint64_t previousTwos = previous | previous << 1;
        const uint64_t previousThrees = previousTwos | previous << 2;
        const auto runBefore = [](uint64_t now, uint64_t earlier, unsigned back) {
            return now << back | earlier >> (64 - back);
        };
        hits &= ~(runBefore(twos, previousTwos, 1) | runBefore(threes, previousThrees, 4) |
                  runBefore(twos, previousTwos, 8) | runBefore(threes, previousThrees, 11) | before(15));
        if (hits != 0) return i * 64 + static_cast<size_t>(std::countr_zero(hits)) + 1;
    }
    return none;
}

TrackPass Scanner::scan()
{
    size_t at = 0;
    for (;;) {
        at = findSync(at);
        if (at == none) break;
        // More sync bytes may follow; the first byte that is not one is the mark.
        uint64_t cells = syncCellsInOrder;
        while (cells == syncCellsInOrder && at + cellsPerByte <= count_) {
            cells = cellsAt(at) & 0xFFFF;
            at += cellsPerByte;
        }
        if (cells == syncCellsInOrder) break;
        const uint8_t mark = byteOf(cells);
        if (mark != idMark && mark != dataMark && mark != deletedDataMark) continue;
        size_t length = idFieldBytes;
        if (mark != idMark) {
            if (!pending_) {
                pass_.doubtful = true;  // a data field whose ID went unread
                continue;
            }
            length = 1 + sectorDataBytes(pendingId_.sizeCode) + 2;
        }
        const size_t start = at - cellsPerByte;
        if (count_ - start < length * cellsPerByte) {
            // A data field cut off by the end of the pass reads as a CRC error.
            if (mark != idMark) {
                Sector sector = pendingId_;
                pending_ = false;
                sector.readStatus = sector_status::dataError;
                pass_.sectors.push_back(std::move(sector));
            }
            pass_.doubtful = true;
            break;
        }
        takeField(mark, start, length);
        at = start + length * cellsPerByte;
    }
    flushPendingId();
    return std::move(pass_);
}

void Scanner::takeField(uint8_t mark, size_t start, size_t length)
{
    field_[0] = mark;
    // Eight bytes, 128 cells, a step, each word read once.
    const size_t first = start + cellsPerByte;
    const auto offset = static_cast<unsigned>(first % 64);
    const auto across = [offset](uint64_t low, uint64_t high) { return low >> offset | (high << 1) << (63 - offset); };
    size_t at = first / 64;
    uint64_t low = word(at);
    unsigned breaks = 0;
    uint64_t before = mark & 1;  // the last data cell of the mark
    for (size_t i = 1; i < length; i += 8, at += 2) {
        const uint64_t middle = word(at + 1);
        const uint64_t high = word(at + 2);
        const uint64_t cells = across(low, middle);
        const uint64_t later = across(middle, high);
        const uint64_t data = uint64_t{dataCells(cells)} | uint64_t{dataCells(later)} << 32;
        if (strictClock_) {
            const uint64_t clocks = uint64_t{clockCells(cells)} | uint64_t{clockCells(later)} << 32;
            breaks += clockBreaks(clocks, data, before, (length - i) * 8);
            before = data >> 63;
        }
        uint64_t bytes = reverseEachByte(data);
        if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
        std::memcpy(&field_[i], &bytes, sizeof bytes);
        low = high;
    }
    const auto stored = static_cast<uint16_t>(field_[length - 2] << 8 | field_[length - 1]);
    const bool crcGood =
        crcCcitt(std::span(field_).first(length - 2), mfmSyncCrc) == stored && breaks <= strayClockBreaks;
    if (mark == idMark) {
        if (!crcGood) {
            pass_.doubtful = true;
            return;
        }
        flushPendingId();
        pending_ = true;
        idEnd_ = start + length * cellsPerByte;
        pendingId_ = Sector{};
        pendingId_.cylinder = field_[1];
        pendingId_.head = field_[2];
        pendingId_.id = field_[3];
        pendingId_.sizeCode = field_[4];
        return;
    }
    if (start - idEnd_ > (mfmDataMarkWindow + 1) * cellsPerByte) {
        flushPendingId();
        pass_.doubtful = true;
        return;
    }
    Sector sector = pendingId_;
    pending_ = false;
    sector.data.assign(field_.begin() + 1, field_.begin() + static_cast<std::ptrdiff_t>(length) - 2);
    if (mark == deletedDataMark) {
        sector.readStatus = sector_status::notFound;
    } else if (!crcGood) {
        sector.readStatus = sector_status::dataError;
    }
    pass_.sectors.push_back(std::move(sector));
}

void Scanner::flushPendingId()
{
    if (!pending_) return;
    pending_ = false;
    Sector sector = pendingId_;
    sector.readStatus = sector_status::noDataMark;
    pass_.sectors.push_back(std::move(sector));
}

}  // namespace

TrackPass scanMfmFields(std::span<const uint64_t> cells, size_t count, bool strictClock)
{
    return Scanner(cells, count, strictClock).scan();
}

}  // namespace pc
