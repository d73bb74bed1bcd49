// Flux decoding with margin: the drive's clock follows the speed of the
// disk, and the track reader recovers what one reading with that clock
// loses, taking only copies whose CRC checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "coco_disk_builder.h"
#include "pc/images/flux/cell_decoder.h"
#include "pc/images/flux/flux_pll.h"
#include "pc/images/flux/flux_track.h"
#include "pc/images/flux/track_cells.h"
#include "pc/images/formats/scp_writer.h"
#include "pc/images/model/crc.h"
#include "support/flux_patterns.h"
#include "support/run_binary.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pc::DiskSides;
using pc::SectorFault;
using testing_support::Drift;
using testing_support::patternDisk;

constexpr int directoryTrack = 17;

// How many sectors of `track` are good and hold what the disk was written with.
int goodSectors(const pc::Track& track, const DiskSides& sides, int cylinder)
{
    int good = 0;
    for (const pc::Sector& s : track.sectors) {
        if (s.readStatus != pc::sector_status::good) continue;
        const uint8_t* data = pc::sectorData(sides, cylinder, 0, s.id);
        EXPECT_EQ(s.data, Bytes(data, data + 256)) << "sector " << int{s.id} << " is good but wrong";
        ++good;
    }
    return good;
}

class ClockFollowsTheSpeed : public ::testing::TestWithParam<Drift> {};

// No revolution length tells the clock the speed here: only its frequency
// loop can follow it.
TEST_P(ClockFollowsTheSpeed, readsEverySectorOfADriftingTrack)
{
    const DiskSides sides = patternDisk();
    const Bytes cells = pc::trackCells(sides, directoryTrack, 0, {false, 4, {}});
    pc::CellDecoder decoder(pc::CellEncoding::mfm);
    pc::FluxPll pll(2000);
    for (const double sinceLast : testing_support::driftingIntervals(cells, 2000, GetParam())) {
        pll.transition(sinceLast, decoder);
    }
    pc::Track track;
    pc::addPass(track, decoder.finish());
    EXPECT_EQ(goodSectors(track, sides, directoryTrack), 18);
}

INSTANTIATE_TEST_SUITE_P(, ClockFollowsTheSpeed,
                         ::testing::Values(Drift{"speedingUp", 1.0, 0.94}, Drift{"slowingDown", 1.0, 1.06},
                                           Drift{"fivePercentSlow", 1.05, 1.05}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cells of one sector, ID and data field, as an MFM controller writes
// them, but with `setClocks` clock cells in a row set from data byte 100
// on: data and CRC as written, the clock as a stray transition (one cell)
// or cells out of step (many) would give it.
std::vector<bool> sectorCells(const Bytes& data, size_t setClocks)
{
    std::vector<bool> cells;
    bool previous = false;
    size_t dataCells = 0;
    const auto byte = [&](uint8_t value, bool inData) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool cell = (value >> bit) & 1;
            const bool set = inData && dataCells >= 100 * 8 && dataCells < 100 * 8 + setClocks;
            if (inData) ++dataCells;
            cells.push_back(set || !(previous || cell));
            cells.push_back(cell);
            previous = cell;
        }
    };
    const auto field = [&](const Bytes& bytes, bool isData) {
        for (int i = 0; i < 12; ++i) byte(0, false);
        for (int s = 0; s < 3; ++s) {
            for (int bit = 15; bit >= 0; --bit) cells.push_back((0x4489 >> bit) & 1);
        }
        previous = true;
        uint16_t crc = pc::crcInitial;
        for (int s = 0; s < 3; ++s) crc = pc::crcCcitt(0xA1, crc);
        Bytes all = bytes;
        for (uint8_t b : bytes) crc = pc::crcCcitt(b, crc);
        all.push_back(static_cast<uint8_t>(crc >> 8));
        all.push_back(static_cast<uint8_t>(crc));
        for (size_t i = 0; i < all.size(); ++i) byte(all[i], isData && i >= 1);
    };
    field({0xFE, 0, 0, 1, 1}, false);
    Bytes dataField{0xFB};
    dataField.insert(dataField.end(), data.begin(), data.end());
    field(dataField, true);
    for (int i = 0; i < 16; ++i) byte(0x4E, false);
    return cells;
}

struct ClockCase {
    const char* name;
    size_t setClocks;
    uint8_t status;  // what a reading that checks the clock gives
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class ClockRule : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockRule, decidesAFieldWhoseCrcChecks)
{
    const ClockCase& c = GetParam();
    Bytes data(256);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 5);
    const std::vector<bool> cells = sectorCells(data, c.setClocks);
    for (const bool strict : {false, true}) {
        pc::CellDecoder decoder(pc::CellEncoding::mfm, strict);
        for (bool cell : cells) decoder.push(cell);
        const pc::TrackPass pass = decoder.finish();
        ASSERT_EQ(pass.sectors.size(), 1u);
        EXPECT_EQ(pass.sectors[0].readStatus, strict ? c.status : pc::sector_status::good) << strict;
        EXPECT_EQ(pass.sectors[0].data, data);
    }
}

INSTANTIATE_TEST_SUITE_P(, ClockRule,
                         ::testing::Values(ClockCase{"asWritten", 0, pc::sector_status::good},
                                           ClockCase{"aStrayTransition", 2, pc::sector_status::good},
                                           ClockCase{"cellsOutOfStep", 64, pc::sector_status::dataError}),
                         [](const auto& info) { return std::string(info.param.name); });

// A decoder given its cells in groups finds what it finds given them one by
// one: marks and fields that straddle a group, in both encodings, with
// damaged fields among them and the track started part way into a byte.
class CellGroups : public ::testing::TestWithParam<bool> {};

TEST_P(CellGroups, decodeAsCellsOneByOne)
{
    const bool fm = GetParam();
    const std::vector<pc::SectorDamage> damage{{directoryTrack, 0, 2, SectorFault::badIdCrc},
                                               {directoryTrack, 0, 5, SectorFault::badDataCrc},
                                               {directoryTrack, 0, 9, SectorFault::noDataMark},
                                               {directoryTrack, 0, 13, SectorFault::deletedData}};
    const Bytes written = pc::trackCells(patternDisk(), directoryTrack, 0, {fm, 4, damage});
    const Bytes cells(written.begin() + 5, written.end());
    for (const bool strict : {false, true}) {
        const pc::CellEncoding encoding = fm ? pc::CellEncoding::fm : pc::CellEncoding::mfm;
        pc::CellDecoder single(encoding, strict);
        for (uint8_t cell : cells) single.push(cell != 0);
        const pc::TrackPass expected = single.finish();
        ASSERT_EQ(expected.sectors.size(), 17u);
        pc::CellDecoder grouped(encoding, strict);
        const unsigned sizes[] = {1, 7, 8, 13, 32, 3, 16, 29};
        for (size_t at = 0, g = 0; at < cells.size(); ++g) {
            const unsigned count = static_cast<unsigned>(std::min<size_t>(sizes[g % 8], cells.size() - at));
            uint64_t group = 0;
            for (unsigned i = 0; i < count; ++i) group = group << 1 | cells[at + i];
            grouped.pushCells(group | uint64_t{0xA5} << count, count);  // bits above the group are not its cells
            at += count;
        }
        const pc::TrackPass got = grouped.finish();
        EXPECT_EQ(got.doubtful, expected.doubtful);
        ASSERT_EQ(got.sectors.size(), expected.sectors.size());
        for (size_t i = 0; i < got.sectors.size(); ++i) {
            EXPECT_EQ(got.sectors[i].id, expected.sectors[i].id) << i;
            EXPECT_EQ(got.sectors[i].readStatus, expected.sectors[i].readStatus) << i;
            EXPECT_EQ(got.sectors[i].data, expected.sectors[i].data) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, CellGroups, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "fm" : "mfm"); });

uint32_t get32(const Bytes& b, size_t at)
{
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The revolutions of one side-0 track of an SCP image from the writer.
std::vector<pc::FluxRevolution> revolutionsOf(const Bytes& scp, int cylinder)
{
    const size_t track = get32(scp, 16 + 4 * 2 * static_cast<size_t>(cylinder));
    std::vector<pc::FluxRevolution> revolutions;
    for (size_t r = 0; r < scp[5]; ++r) {
        const size_t entry = track + 4 + 12 * r;
        const std::span<const uint8_t> flux(scp.data() + track + get32(scp, entry + 8),
                                            2 * size_t{get32(scp, entry + 4)});
        revolutions.push_back({flux, 25, 2000.0 * get32(scp, entry) * 25 / 200e6, false});
    }
    return revolutions;
}

// What the drive's own clock alone reads, over every revolution.
int goodWithTheDrivesClock(const std::vector<pc::FluxRevolution>& revolutions, const DiskSides& sides, int cylinder)
{
    pc::Track track;
    for (const pc::FluxRevolution& r : revolutions) {
        pc::CellDecoder decoder(pc::CellEncoding::mfm);
        pc::FluxPll pll(r.cellNs);
        for (size_t at = 0; at + 1 < r.flux.size(); at += 2)
            pll.transition((r.flux[at] << 8 | r.flux[at + 1]) * 25.0, decoder);
        pc::addPass(track, decoder.finish());
    }
    return goodSectors(track, sides, cylinder);
}

// A drive with much timing noise, two revolutions.
pc::ScpOptions worn(std::vector<pc::SectorDamage> damage = {})
{
    pc::ScpOptions options;
    options.tracks = {false, 4, std::move(damage)};
    options.revolutions = 2;
    options.noiseNs = 230;
    options.drift = 0.005;
    options.seed = 7;
    return options;
}

TEST(FluxTrack, recoversEverySectorTheDrivesClockLoses)
{
    const DiskSides sides = patternDisk();
    const Bytes scp = pc::writeScp(sides, worn());
    const std::vector<pc::FluxRevolution> revolutions = revolutionsOf(scp, directoryTrack);
    ASSERT_LT(goodWithTheDrivesClock(revolutions, sides, directoryTrack), 18)
        << "the noise must beat the drive's clock";
    EXPECT_EQ(goodSectors(pc::decodeFluxTrack(revolutions), sides, directoryTrack), 18);
}

TEST(FluxTrack, aSectorWhoseCrcNeverChecksStaysACrcError)
{
    const DiskSides sides = patternDisk();
    const Bytes scp = pc::writeScp(sides, worn({{directoryTrack, 0, 3, SectorFault::badDataCrc}}));
    const pc::Track track = pc::decodeFluxTrack(revolutionsOf(scp, directoryTrack));
    EXPECT_EQ(goodSectors(track, sides, directoryTrack), 17);
    int damaged = 0;
    for (const pc::Sector& s : track.sectors) {
        if (s.id == 3) damaged = s.readStatus;
    }
    EXPECT_EQ(damaged, pc::sector_status::dataError);
}

// A capture of the whole disk, read track by track with the quick reading
// and with the track reader alone: wherever the quick reading takes a
// track, it holds what the reader reads, sector by sector.
struct CaptureCase {
    const char* name;
    pc::ScpOptions options;
    int cylinders;  // read from cylinder 0 on
    // How many of those the quick reading takes: that the case shows what it says.
    int leastQuick;
    int mostQuick;
};

void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

pc::ScpOptions capture(double noiseNs, double drift, std::vector<pc::SectorDamage> damage = {}, bool fm = false)
{
    pc::ScpOptions options;
    options.tracks = {fm, 4, std::move(damage)};
    options.noiseNs = noiseNs;
    options.drift = drift;
    options.seed = 11;
    return options;
}

std::vector<pc::Sector> inIdOrder(std::vector<pc::Sector> sectors)
{
    std::sort(sectors.begin(), sectors.end(), [](const pc::Sector& a, const pc::Sector& b) {
        return std::tie(a.cylinder, a.head, a.id, a.sizeCode) < std::tie(b.cylinder, b.head, b.id, b.sizeCode);
    });
    return sectors;
}

// The same sectors, IDs, data and statuses; the quick reading's copies
// all come from the first revolution, where the reader may have needed a
// later one.
void expectSameSectors(const pc::Track& quick, const pc::Track& full, const std::string& where)
{
    const std::vector<pc::Sector> q = inIdOrder(quick.sectors);
    const std::vector<pc::Sector> f = inIdOrder(full.sectors);
    ASSERT_EQ(q.size(), f.size()) << where;
    bool firstRevolutionOnly = true;
    for (size_t i = 0; i < q.size(); ++i) {
        const std::string at = where + ", sector " + std::to_string(f[i].id);
        EXPECT_EQ(q[i].cylinder, f[i].cylinder) << at;
        EXPECT_EQ(q[i].head, f[i].head) << at;
        EXPECT_EQ(q[i].id, f[i].id) << at;
        EXPECT_EQ(q[i].sizeCode, f[i].sizeCode) << at;
        EXPECT_EQ(q[i].readStatus, f[i].readStatus) << at;
        EXPECT_EQ(q[i].singleDensity, f[i].singleDensity) << at;
        EXPECT_EQ(q[i].data, f[i].data) << at;
        EXPECT_EQ(q[i].revolution, 0) << at;
        firstRevolutionOnly = firstRevolutionOnly && f[i].revolution == 0;
    }
    if (!firstRevolutionOnly) return;
    for (size_t i = 0; i < quick.sectors.size(); ++i)
        EXPECT_EQ(quick.sectors[i].id, full.sectors[i].id) << where << ": in the order they pass the head";
}

class QuickReading : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(QuickReading, takesOnlyTracksTheReaderReadsTheSameWay)
{
    const CaptureCase& c = GetParam();
    const Bytes scp = pc::writeScp(patternDisk(), c.options);
    int quickTracks = 0;
    for (int cylinder = 0; cylinder < c.cylinders; ++cylinder) {
        const std::vector<pc::FluxRevolution> revolutions = revolutionsOf(scp, cylinder);
        const std::optional<pc::Track> quick = pc::quickFluxTrack(revolutions[0]);
        const pc::Track full = pc::decodeFluxTrack(revolutions, false);
        const pc::Track either = pc::decodeFluxTrack(revolutions);
        const std::string where = "cylinder " + std::to_string(cylinder);
        if (quick) {
            ++quickTracks;
            expectSameSectors(*quick, full, where);
            expectSameSectors(either, full, where);
        } else {
            ASSERT_EQ(either.sectors.size(), full.sectors.size()) << where;
            for (size_t i = 0; i < full.sectors.size(); ++i) {
                EXPECT_EQ(either.sectors[i].id, full.sectors[i].id) << where;
                EXPECT_EQ(either.sectors[i].readStatus, full.sectors[i].readStatus) << where;
                EXPECT_EQ(either.sectors[i].data, full.sectors[i].data) << where;
                EXPECT_EQ(either.sectors[i].revolution, full.sectors[i].revolution) << where;
            }
        }
    }
    EXPECT_GE(quickTracks, c.leastQuick);
    EXPECT_LE(quickTracks, c.mostQuick);
}

INSTANTIATE_TEST_SUITE_P(
    , QuickReading,
    ::testing::Values(
        CaptureCase{"clean", capture(0, 0), 35, 35, 35}, CaptureCase{"noiseOf100ns", capture(100, 0.005), 35, 35, 35},
        CaptureCase{"noiseOf150ns", capture(150, 0.005), 35, 30, 35},
        CaptureCase{"noiseOf200ns", capture(200, 0.005), 12, 3, 11},
        CaptureCase{"speedDrift", capture(60, 0.03), 35, 35, 35},
        // An FM track gives the MFM reading nothing: the reader finds its encoding.
        CaptureCase{"fm", capture(100, 0.005, {}, true), 4, 0, 0},
        CaptureCase{"damaged",
                    capture(100, 0.005,
                            {{1, 0, 2, SectorFault::badDataCrc},
                             {2, 0, 5, SectorFault::badIdCrc},
                             {3, 0, 9, SectorFault::noDataMark},
                             {4, 0, 11, SectorFault::missing},
                             {5, 0, 14, SectorFault::deletedData}}),
                    7, 3, 3},
        CaptureCase{
            "firstRevolutionDamaged",
            [] {
                pc::ScpOptions options = capture(100, 0.005);
                options.firstRevolutionDamage = {{1, 0, 3, SectorFault::badDataCrc}, {2, 0, 7, SectorFault::badIdCrc}};
                return options;
            }(),
            3, 1, 1},
        CaptureCase{"worn", worn(), 6, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The directory track of a worn capture: the run copies every file.
TEST(FluxTrackEndToEnd, theDirectoryOfAWornCaptureIsReadBeforeAnyError)
{
    mkdisk::CocoDiskBuilder disk;
    std::vector<Bytes> contents;
    for (int i = 0; i < 6; ++i) {
        Bytes data(700 + 300 * static_cast<size_t>(i));
        for (size_t b = 0; b < data.size(); ++b) data[b] = static_cast<uint8_t>(b * 31 + static_cast<size_t>(i));
        disk.addFile("FILE" + std::to_string(i), "BIN", data, {}, 2, 0);
        contents.push_back(data);
    }
    const DiskSides sides{disk.sectors()};
    const Bytes scp = pc::writeScp(sides, worn());
    ASSERT_LT(goodWithTheDrivesClock(revolutionsOf(scp, directoryTrack), sides, directoryTrack), 18);

    testing_support::TempDir dir;
    mkdisk::writeFile((dir / "worn.scp").string(), scp);
    const testing_support::BinaryRun run = testing_support::runTrovalix(
        {"--drive-a=" + (dir / "worn.scp").string(), "--files=exact", "-q", "A:", "C:"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(testing_support::readHostFile(dir / ("FILE" + std::to_string(i) + ".BIN")),
                  contents[static_cast<size_t>(i)]);
}

}  // namespace
