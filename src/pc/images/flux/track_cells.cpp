/*
 * Turns the sectors of one track into the bit cells a drive would record, with chosen sectors
 * damaged on request. trackCells takes the slot order from sectorOrder and sends gaps and fields
 * in that order through one CellWriter, which makes 16 cells of each byte, a clock before each
 * data bit. The writer keeps the last data bit between calls, since the next MFM clock depends on
 * it, so bytes must go in as they pass the head.
 */
#include "track_cells.h"

#include <stdexcept>

#include "pc/images/model/crc.h"
#include "pc/images/model/field_marks.h"

namespace pc {

namespace {

constexpr size_t mfmCellsPerRevolution = 100000;
constexpr uint8_t fmMarkClock = 0xC7;

struct Gaps {
    uint8_t filler;
    size_t trackStart, beforeId, afterId, beforeData, afterData;
};
constexpr Gaps mfmGaps{0x4E, 32, 12, 22, 12, 24};
constexpr Gaps fmGaps{0xFF, 16, 6, 11, 6, 10};

class CellWriter {
public:
    explicit CellWriter(bool fm) : fm_(fm) {}

    void byte(uint8_t value, uint8_t fmClock = 0xFF)
    {
        for (int bit = 7; bit >= 0; --bit) {
            const bool data = (value >> bit) & 1;
            // An MFM clock is 1 only between two 0 data bits: 4Eh after a 0 bit starts with the
            // cells 10 01 00 10.
            const bool clock = fm_ ? ((fmClock >> bit) & 1) != 0 : !(previous_ || data);
            cells_.push_back(clock);
            cells_.push_back(data);
            previous_ = data;
        }
    }

    void bytes(uint8_t value, size_t count)
    {
        for (size_t i = 0; i < count; ++i) byte(value);
    }

    // A1h with the clock between its bits 4 and 5 left out: cells 4489h.
    void mfmSyncByte()
    {
        for (int bit = 15; bit >= 0; --bit) cells_.push_back((0x4489 >> bit) & 1);
        // A1h ends in a 1 bit, so the first clock of the next byte must be 0.
        previous_ = true;
    }

    void field(uint8_t mark, const uint8_t* body, size_t length, bool spoilCrc)
    {
        if (!fm_) {
            for (int i = 0; i < 3; ++i) mfmSyncByte();
        }
        uint16_t crc = fm_ ? pc::crcInitial : pc::mfmSyncCrc;
        byte(mark, fmMarkClock);
        crc = pc::crcCcitt(mark, crc);
        for (size_t i = 0; i < length; ++i) {
            byte(body[i]);
            crc = pc::crcCcitt(body[i], crc);
        }
        if (spoilCrc) crc = static_cast<uint16_t>(~crc);
        byte(static_cast<uint8_t>(crc >> 8));
        byte(static_cast<uint8_t>(crc));
    }

    std::vector<uint8_t>& cells() { return cells_; }

private:
    bool fm_;
    bool previous_ = false;
    std::vector<uint8_t> cells_;
};

}  // namespace

// Each ID takes the first free slot from where the step lands; 0 marks a free one, as IDs start at
// 1. At interleave 2, IDs 1 to 9 take the even slots 0 to 16; the step then lands on slot 0 again,
// which is taken, and ID 10 goes to slot 1.
std::vector<int> sectorOrder(int interleave)
{
    if (interleave < 1 || interleave >= dumpSectorsPerTrack) throw std::invalid_argument("bad interleave");
    std::vector<int> order(dumpSectorsPerTrack, 0);
    int slot = 0;
    for (int id = 1; id <= dumpSectorsPerTrack; ++id) {
        while (order[static_cast<size_t>(slot)] != 0) slot = (slot + 1) % dumpSectorsPerTrack;
        order[static_cast<size_t>(slot)] = id;
        slot = (slot + interleave) % dumpSectorsPerTrack;
    }
    return order;
}

std::vector<uint8_t> trackCells(const DiskSides& sides, int cylinder, int head, const TrackCellOptions& options)
{
    const Gaps& gaps = options.fm ? fmGaps : mfmGaps;
    CellWriter track(options.fm);
    track.bytes(gaps.filler, gaps.trackStart);
    for (int id : sectorOrder(options.interleave)) {
        const std::optional<SectorFault> fault = faultAt(options.damage, cylinder, head, id);
        if (fault == SectorFault::pointerPastTrack) throw std::invalid_argument("a bit cell track has no pointers");
        if (fault == SectorFault::missing) continue;
        track.bytes(0x00, gaps.beforeId);
        const uint8_t idField[] = {static_cast<uint8_t>(cylinder), static_cast<uint8_t>(head), static_cast<uint8_t>(id),
                                   1};
        track.field(pc::idMark, idField, sizeof idField, fault == SectorFault::badIdCrc);
        track.bytes(gaps.filler, gaps.afterId);
        track.bytes(0x00, gaps.beforeData);
        if (fault == SectorFault::noDataMark) {
            // Filler as long as the field it replaces, in MFM 3 sync bytes, the mark, 256 data
            // bytes and the CRC, so that later sectors stay where they were.
            track.bytes(gaps.filler, (options.fm ? 0 : 3) + 1 + dumpSectorBytes + 2);
        } else {
            track.field(fault == SectorFault::deletedData ? pc::deletedDataMark : pc::dataMark,
                        sectorData(sides, cylinder, head, id), dumpSectorBytes, fault == SectorFault::badDataCrc);
        }
        track.bytes(gaps.filler, gaps.afterData);
    }
    // An FM cell lasts twice as long, so half as many make a revolution. An undamaged MFM track
    // has 99,008 cells and is filled to 100,000; an FM one has 86,368, past its 50,000, and gets
    // no filler.
    const size_t revolution = options.fm ? mfmCellsPerRevolution / 2 : mfmCellsPerRevolution;
    while (track.cells().size() < revolution || track.cells().size() % 16 != 0) track.byte(gaps.filler);
    return std::move(track.cells());
}

}  // namespace pc
