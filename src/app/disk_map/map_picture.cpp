/*
 * Builds the SVG text by appending strings. mapPicture first lists the files and has damageLines
 * judge them, because the number of damage lines helps set the picture's height; ownersOf then
 * turns the granule lists into a lookup by track and sector, from which grid colours the cells and
 * names their files. The drawing functions share the geometry constants below, so a change to one
 * moves the cells, frames and labels together. SVG paints in document order, so labels must be
 * appended after grid or the cells would cover its names and frames.
 */
#include "map_picture.h"

#include <algorithm>
#include <map>
#include <vector>

#include "disk_files.h"
#include "sector_state.h"

namespace app {

namespace {

constexpr int cellWidth = 24;
constexpr int cellHeight = 14;
constexpr int gridLeft = 48;  // room for the track numbers
// Three text baselines have to fit above this: the title at 22, the headings at 72 - 22 = 50 and
// the sector numbers at 72 - 4 = 68.
constexpr int gridTop = 72;   // room for the title and the sector numbers
constexpr int gridGap = 56;   // between the grids of two sides
constexpr int legendWidth = 300;
constexpr int lineHeight = 16;
constexpr int sectorsPerGranule = 9;

constexpr const char* goodInFileColour = "#3f9e4d";
constexpr const char* goodFreeColour = "#c9ead0";
constexpr const char* crcColour = "#e8412c";
constexpr const char* missingColour = "#2b2b2b";
constexpr const char* deletedColour = "#8a5cf5";
constexpr const char* directoryColour = "#1f6fd1";

// Who owns each sector position of side 0.
struct Owner {
    // Points into the DiskFiles that the map was built from, or at a static entry in ownersOf, so
    // that list must outlive the map and must not be changed meanwhile.
    const DiskFile* file = nullptr;
    bool inUse = false;  // the file's data lies there, not only its granule
};

std::string escaped(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        // Control characters, which XML 1.0 mostly forbids, and bytes from 0x7F up become one
        // question mark each. A two-byte UTF-8 letter in an image name therefore shows as two, and
        // the document stays valid whatever bytes the disk holds.
        default: out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
        }
    }
    return out;
}

const char* colourOf(SectorState state, bool inFile)
{
    switch (state) {
    case SectorState::good: return inFile ? goodInFileColour : goodFreeColour;
    case SectorState::crc: return crcColour;
    case SectorState::missing: return missingColour;
    case SectorState::deleted: return deletedColour;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a state is added without a colour.
    return missingColour;
}

using OwnerMap = std::map<std::pair<int, int>, Owner>;  // (track, sector) of side 0

OwnerMap ownersOf(const DiskFiles& files)
{
    OwnerMap owners;
    // The granule table and the directory are the disk's own data.
    static const DiskFile directory{"", {}, false};
    // The entry is static because its address stays in the returned map after this function ends.
    // Marking these sectors as in use gives them the in-file colour when they read well.
    for (int s = granuleTableSector; s <= lastDirectorySector; ++s) owners[{directoryTrack, s}] = {&directory, true};
    for (const DiskFile& file : files.files) {
        for (const FileGranule& granule : file.granules) {
            for (int s = 0; s < sectorsPerGranule; ++s) {
                // With granule.sectors at 4, the first four positions are in use and the other
                // five still belong to the file but take the free colour when good. If two files
                // claim one granule, the later one in the list overwrites the earlier here, while
                // labels draws both names.
                owners[{pc::rsdosGranuleTrack(granule.granule), pc::rsdosGranuleFirstSector(granule.granule) + s}] = {
                    &file, s < granule.sectors};
            }
        }
    }
    return owners;
}

// `attributes` goes in unescaped right after the y value, so it must begin with a space and be
// well-formed markup; only `content` may come from the disk or the user.
std::string text(int x, int y, const std::string& content, const char* attributes = "")
{
    return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"" + attributes + ">" +
        escaped(content) + "</text>\n";
}

int gridWidth() { return mapSectorsPerTrack * cellWidth; }

std::string grid(const pc::FloppyDisk& disk, int side, const OwnerMap& owners)
{
    // Side 0 starts at 48 and each further side moves right by one grid and one gap. mapPicture
    // uses the same step to put the legend after the last side, so the two must agree.
    const int left = gridLeft + side * (gridWidth() + gridGap);
    std::string svg = text(left, gridTop - 22, "side " + std::to_string(side), " class=\"heading\"");
    for (int s = 1; s <= mapSectorsPerTrack; ++s) {
        svg += text(left + (s - 1) * cellWidth + cellWidth / 2, gridTop - 4, std::to_string(s), " class=\"axis\"");
    }
    for (int t = 0; t < disk.cylinders(); ++t) {
        const int y = gridTop + t * cellHeight;
        svg += text(left - 6, y + cellHeight - 3, std::to_string(t), " class=\"track\"");
        // A null track needs no check: findSector answers null for it, so the row is still drawn,
        // with each cell missing.
        const pc::Track* track = disk.track(t, side);
        for (int s = 1; s <= mapSectorsPerTrack; ++s) {
            const SectorState state = sectorState(track, s);
            // Granules are mapped for side 0 alone. Good sectors of another side therefore get the
            // free colour and an empty data-file.
            const auto owner = side == 0 ? owners.find({t, s}) : owners.end();
            const bool owned = owner != owners.end();
            const pc::Sector* sector = findSector(track, s);
            // -1 leaves data-revolution out, as for a sector that is not good. Revolution 0 writes
            // the attribute without a mark; revolution 2 writes the attribute and the text r2.
            const int fromRevolution = state == SectorState::good && sector != nullptr ? sector->revolution : -1;
            svg += "<rect class=\"sector\" x=\"" + std::to_string(left + (s - 1) * cellWidth) + "\" y=\"" +
                std::to_string(y) + "\" width=\"" + std::to_string(cellWidth) + "\" height=\"" +
                std::to_string(cellHeight) + "\" fill=\"" + colourOf(state, owned && owner->second.inUse) +
                "\" data-track=\"" + std::to_string(t) + "\" data-side=\"" + std::to_string(side) +
                "\" data-sector=\"" + std::to_string(s) + "\" data-status=\"" + std::string(stateName(state)) +
                "\" data-file=\"" + (owned ? escaped(owner->second.file->name) : "") + "\"" +
                (fromRevolution >= 0 ? " data-revolution=\"" + std::to_string(fromRevolution) + "\"" : "") + "/>\n";
            // Only a copy that the first revolution could not give is worth a mark.
            if (fromRevolution > 0) {
                svg += text(left + (s - 1) * cellWidth + cellWidth / 2, y + cellHeight - 4,
                            "r" + std::to_string(fromRevolution), " class=\"revolution\"");
            }
        }
    }
    return svg;
}

// Names over the granules of side 0, and the directory track's frame.
std::string labels(const pc::FloppyDisk& disk, const DiskFiles& files)
{
    std::string svg;
    for (const DiskFile& file : files.files) {
        for (const FileGranule& granule : file.granules) {
            const int track = pc::rsdosGranuleTrack(granule.granule);
            // The grid has rows only for the disk's own tracks. On a 35-track disk a granule on
            // track 36 would otherwise be framed below the last row.
            if (track >= disk.cylinders()) continue;
            // Sector IDs count from 1: a granule that begins at sector 10 starts at x = 48 + 9 *
            // 24 = 264.
            const int x = gridLeft + (pc::rsdosGranuleFirstSector(granule.granule) - 1) * cellWidth;
            const int y = gridTop + track * cellHeight;
            svg += "<rect class=\"granule\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                std::to_string(sectorsPerGranule * cellWidth) + "\" height=\"" + std::to_string(cellHeight) + "\"/>\n";
            svg += text(x + sectorsPerGranule * cellWidth / 2, y + cellHeight - 3, file.name, " class=\"owner\"");
        }
    }
    if (directoryTrack < disk.cylinders()) {
        const int y = gridTop + directoryTrack * cellHeight;
        // The frame lies one pixel outside the row on each side, hence the 2 added to width and
        // height. Its 2.5 pixel stroke is centred on that edge and so covers only a quarter pixel
        // of the cells.
        svg += "<rect class=\"directory\" x=\"" + std::to_string(gridLeft - 1) + "\" y=\"" + std::to_string(y - 1) +
            "\" width=\"" + std::to_string(gridWidth() + 2) + "\" height=\"" + std::to_string(cellHeight + 2) +
            "\"/>\n";
        svg += text(gridLeft + gridWidth() / 2, y + cellHeight - 3, "granule table (2), directory (3-11)",
                    " class=\"owner\"");
    }
    return svg;
}

// Why each file is damaged: its entry, and the sectors of its data that a
// read would not give.
std::vector<std::string> damageLines(const pc::FloppyDisk& disk, const DiskFiles& files)
{
    std::vector<std::string> lines;
    if (!files.tableRead) lines.push_back("granule table unreadable: no file is known");
    for (int id : files.unreadDirectorySectors) {
        lines.push_back("directory sector " + std::to_string(id) + " unreadable: its files are not known");
    }
    for (const DiskFile& file : files.files) {
        // Ordered by the enum, so a file's CRC errors are told first, then missing sectors, then
        // deleted ones.
        std::map<SectorState, int> bad;
        for (const FileGranule& granule : file.granules) {
            const int track = pc::rsdosGranuleTrack(granule.granule);
            // Judges only the sectors that hold the file's data. A bad sector in the unused rest
            // of a granule colours its cell but does not put the file on the list.
            for (int s = 0; s < granule.sectors; ++s) {
                const SectorState state =
                    sectorState(disk.track(track, 0), pc::rsdosGranuleFirstSector(granule.granule) + s);
                if (state != SectorState::good) ++bad[state];
            }
        }
        std::string why = file.entryDamaged ? "damaged entry" : "";
        for (const auto& [state, count] : bad) {
            if (!why.empty()) why += ", ";
            const char* what = state == SectorState::crc ? " CRC error"
                : state == SectorState::deleted          ? " deleted"
                                                         : " not found";
            // A damaged entry with two CRC errors and one missing sector gives "damaged entry, 2
            // CRC error, 1 not found".
            why += std::to_string(count) + what;
        }
        if (!why.empty()) lines.push_back(file.name + ": " + why);
    }
    return lines;
}

std::string legend(int left, const std::vector<std::string>& damaged)
{
    struct Key {
        const char* colour;
        const char* meaning;
    };
    const Key keys[] = {{goodInFileColour, "good, file or directory data"},
                        {goodFreeColour, "good, not in a file"},
                        {crcColour, "CRC error"},
                        {missingColour, "not found"},
                        {deletedColour, "deleted data"}};
    std::string svg = text(left, gridTop - 22, "Legend", " class=\"heading\"");
    int y = gridTop;
    for (const Key& key : keys) {
        svg += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
            std::to_string(cellWidth) + "\" height=\"" + std::to_string(cellHeight) + "\" fill=\"" + key.colour +
            "\"/>\n" + text(left + cellWidth + 8, y + cellHeight - 3, key.meaning);
        // Five keys at 20 pixels each take y from 72 to 172, where the directory key goes; the
        // heading of the damage list then lands at 212.
        y += lineHeight + 4;
    }
    svg += "<rect class=\"directory\" x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
        std::to_string(cellWidth) + "\" height=\"" + std::to_string(cellHeight) + "\"/>\n" +
        text(left + cellWidth + 8, y + cellHeight - 3, "track 17: granule table, directory");
    y += 2 * lineHeight + 8;
    svg += text(left, y, damaged.empty() ? "No damaged files" : "Damaged files", " class=\"heading\"");
    for (const std::string& line : damaged) {
        y += lineHeight;
        svg += text(left, y, line, " class=\"damaged\"");
    }
    return svg;
}

}  // namespace

std::string mapPicture(const pc::FloppyDisk& disk, const std::string& title)
{
    const DiskFiles files = readDiskFiles(disk);
    const std::vector<std::string> damaged = damageLines(disk, files);
    const int legendLeft = gridLeft + disk.heads() * (gridWidth() + gridGap);
    const int width = legendLeft + legendWidth;
    // The taller of grid and legend decides. For 35 tracks the grid ends at 72 + 35 * 14 = 562; a
    // legend with three damage lines is allowed 72 + 180 + 48 = 300, so the height is 562 + 24 =
    // 586. The nine rows stand for the fixed part of legend, so more keys or wider spacing there
    // must be matched here.
    const int height = std::max(gridTop + disk.cylinders() * cellHeight,
                                gridTop + 9 * (lineHeight + 4) + static_cast<int>(damaged.size()) * lineHeight) +
        24;
    // The class names must match those written by the drawing functions. Shapes and names laid
    // over the cells ignore the pointer, so that it reaches the sector rectangle below with its
    // data attributes.
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
        " " + std::to_string(height) +
        "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"11\">\n"
        "<style>\n"
        ".heading { font-weight: bold; font-size: 13px; }\n"
        ".axis { text-anchor: middle; font-size: 9px; fill: #555; }\n"
        ".track { text-anchor: end; font-size: 9px; fill: #555; }\n"
        ".sector { stroke: #ffffff; stroke-width: 1; }\n"
        ".granule { fill: none; stroke: #1b1b1b; stroke-width: 1; pointer-events: none; }\n"
        ".directory { fill: none; stroke: " +
        directoryColour +
        "; stroke-width: 2.5; pointer-events: none; }\n"
        ".owner { text-anchor: middle; font-size: 10px; font-weight: bold; fill: #111111; paint-order: stroke; "
        "stroke: #ffffff; stroke-width: 3px; stroke-linejoin: round; pointer-events: none; }\n"
        ".revolution { text-anchor: middle; font-size: 7px; fill: #ffffff; pointer-events: none; }\n"
        ".damaged { fill: #a4161a; }\n"
        "</style>\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" +
        text(gridLeft, 22, title, " class=\"heading\"");
    const OwnerMap owners = ownersOf(files);
    for (int side = 0; side < disk.heads(); ++side) svg += grid(disk, side, owners);
    svg += labels(disk, files);
    svg += legend(legendLeft, damaged);
    svg += "</svg>\n";
    return svg;
}

}  // namespace app
