/*
 * Judges what kind of disk an image holds and boils its run down to one outcome. surveyDisk looks
 * at the directory track before the run and fills a DiskSurvey; imageOutcome later weighs that
 * survey together with the run's counts. OS-9 runs go through os9Outcome instead, which needs no
 * survey. outcomeName gives the text for either.
 */
#include "image_outcome.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pc/images/formats/rsdos_directory_check.h"

namespace app {

namespace {

constexpr size_t entryBytes = 32;
constexpr uint8_t lastGranuleMark = 0xC0;
constexpr uint8_t lastGranuleMost = 0xC9;
constexpr uint8_t freeGranule = 0xFF;
constexpr uint8_t killedEntry = 0x00;
constexpr uint8_t unusedEntry = 0xFF;
constexpr uint8_t highestFileType = 3;

// Short sectors are passed over, so callers may index the first 256 bytes without a check of their
// own.
const pc::Sector* findSector(const pc::Track& track, size_t id)
{
    for (const pc::Sector& sector : track.sectors) {
        if (sector.id == id && sector.data.size() >= 256) return &sector;
    }
    return nullptr;
}

// A byte is valid when it marks a free granule, ends a chain (0xC0 to 0xC9) or links to another
// granule on the disk. A link to itself is out, as that chain would have no end.
bool granuleByteValid(uint8_t value, size_t granule, size_t granules)
{
    if (value == freeGranule || (value >= lastGranuleMark && value <= lastGranuleMost)) return true;
    return value < granules && value != granule;
}

bool entryValid(const uint8_t* entry, size_t granules)
{
    const bool asciiFlag = entry[12] == 0x00 || entry[12] == 0xFF;
    return entry[11] <= highestFileType && asciiFlag && entry[13] < granules;
}

}  // namespace

std::string_view outcomeName(Outcome outcome)
{
    // The names are indexed by the enum's value, so they must stay in the order of Outcome.
    constexpr std::array<std::string_view, outcomeCount> names{
        "ok", "empty", "damaged", "write-failed", "unreadable", "no-filesystem", "os9-ok", "os9-empty", "os9-damaged"};
    return names[static_cast<size_t>(outcome)];
}

Outcome os9Outcome(int status, uint32_t copied, uint32_t failed)
{
    if (status == 0) return Outcome::os9Ok;
    // The status decides first: 0 is ok even with nothing copied. Status 1 with 3 copied and none
    // failed is damaged, not empty.
    if (failed == 0 && copied == 0) return Outcome::os9Empty;
    return Outcome::os9Damaged;
}

// A granule table and a directory that are mostly out of range, or a
// track of one byte over and over (never formatted), are no RS-DOS disk.
DiskSurvey surveyDisk(const pc::FloppyDisk& disk)
{
    DiskSurvey survey;
    const pc::Track* track = disk.track(static_cast<int>(pc::rsdosDirectoryTrack), 0);
    if (track == nullptr) return survey;
    // As many granules as the program will count on the disk.
    const size_t granules = static_cast<size_t>(pc::rsdosGranules(disk.cylinders()));
    const pc::Sector* table = findSector(*track, pc::rsdosDirectoryFirstSector);
    if (table == nullptr || table->readStatus != pc::sector_status::good) {
        // A table that is there but unreadable is taken for a damaged RS-DOS disk; with no such
        // sector at all, imageOutcome reports no file system.
        survey.fileSystem = table != nullptr;
        survey.damaged = true;
        return survey;
    }
    size_t invalid = 0;
    for (size_t granule = 0; granule < granules; ++granule) {
        if (!granuleByteValid(table->data[granule], granule, granules)) ++invalid;
    }
    std::vector<uint8_t> all(table->data.begin(), table->data.begin() + static_cast<std::ptrdiff_t>(granules));
    bool ended = false;
    size_t entries = 0;
    for (size_t id = pc::rsdosFirstEntrySector; id <= pc::rsdosLastEntrySector; ++id) {
        const pc::Sector* sector = findSector(*track, id);
        if (sector == nullptr || sector->readStatus != pc::sector_status::good) {
            survey.damaged = true;
            continue;
        }
        // The bytes are gathered even after the directory's end mark, since the one-byte test
        // below looks at the whole track's worth and not just at entries.
        all.insert(all.end(), sector->data.begin(), sector->data.begin() + 256);
        for (size_t at = 0; at + entryBytes <= 256 && !ended; at += entryBytes) {
            const uint8_t* entry = sector->data.data() + at;
            if (entry[0] == unusedEntry) {
                ended = true;
            } else if (entry[0] != killedEntry) {
                ++entries;
                if (entryValid(entry, granules)) {
                    ++survey.liveEntries;
                } else {
                    ++invalid;
                }
            }
        }
    }
    // A track of zeros shows the need for this: with 68 granules only granule 0 links to itself,
    // and the entries all look killed, so the count of invalid bytes would let it pass. All 0xFF
    // is exempt, being a proper empty disk.
    const bool oneByte = !all.empty() && all.front() != freeGranule &&
        std::all_of(all.begin(), all.end(), [&](uint8_t b) { return b == all.front(); });
    // Up to a quarter may be invalid: with 68 granules and 12 entries, 20 pass and 21 do not.
    survey.fileSystem = !oneByte && invalid * 4 <= granules + entries;
    // On a disk that is RS-DOS, an entry out of range is one the program skips.
    survey.damaged = survey.damaged || (survey.fileSystem && survey.liveEntries < entries);
    return survey;
}

// The order of the tests matters. `failed` includes reads given up, so damage has to come before a
// failed write, and a directory that could not be read must not pass for an empty one.
Outcome imageOutcome(const RunFacts& facts)
{
    if (!facts.loaded) return Outcome::unreadable;
    if (!facts.disk.fileSystem) return Outcome::noFilesystem;
    if (facts.disk.damaged || facts.readsGivenUp != 0) return Outcome::damaged;
    if (facts.failed != 0) return Outcome::writeFailed;
    if (facts.disk.liveEntries == 0) return Outcome::empty;
    return Outcome::ok;
}

}  // namespace app
