// The disk map drawn from a disk model built by hand: what each cell says.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "app/disk_map/map_picture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A sound 35-track disk with every sector: a granule table of FFh, and a
// directory that ends at once.
pc::FloppyDisk blankDisk()
{
    // Sectors are stored in the order of their IDs, so sector n is at index n - 1, and the read
    // status and revolution keep their defaults.
    pc::FloppyDisk disk(35, 1);
    for (int t = 0; t < 35; ++t) {
        for (int s = 1; s <= 18; ++s) {
            pc::Sector sector;
            sector.cylinder = static_cast<uint8_t>(t);
            sector.id = static_cast<uint8_t>(s);
            sector.data = Bytes(256, 0xFF);
            disk.track(t, 0).sectors.push_back(sector);
        }
    }
    return disk;
}

// The reference points into the disk, so a test changes the sector in place; it holds until
// sectors are added to or removed from that track. A wrong number throws instead of letting a test
// go on with nothing changed.
pc::Sector& sectorOf(pc::FloppyDisk& disk, int track, int id)
{
    for (pc::Sector& sector : disk.track(track, 0).sectors) {
        if (sector.id == id) return sector;
    }
    throw std::logic_error("no such sector");
}

// Entry 0 of the directory: NAME.EXT from `granule`, its table value `last`.
void addEntry(pc::FloppyDisk& disk, const std::string& name, int granule, uint8_t last, uint16_t lastBytes)
{
    // The entry is always the first 32 bytes of track 17, sector 3, so a second call on the same
    // disk replaces the first file. The FF after it still ends the directory.
    pc::SectorBytes& entry = sectorOf(disk, 17, 3).data;
    // Spaces pad a short name to its 8 characters; a longer one would run into the extension.
    std::fill(entry.begin(), entry.begin() + 32, 0x20);
    std::copy(name.begin(), name.end(), entry.begin());
    entry[8] = 'B';
    entry[9] = 'I';
    entry[10] = 'N';
    entry[11] = 2;
    entry[12] = 0;
    entry[13] = static_cast<uint8_t>(granule);
    // The count of bytes in the last sector is stored high byte first: 300 would be 01 2C.
    entry[14] = static_cast<uint8_t>(lastBytes >> 8);
    entry[15] = static_cast<uint8_t>(lastBytes);
    // Byte n of sector 2 stands for granule n. In a file's last granule it is C0 plus the number
    // of sectors used, so C2 means two.
    sectorOf(disk, 17, 2).data[static_cast<size_t>(granule)] = last;
}

// The attributes of the cell at track, sector of side 0.
std::map<std::string, std::string> cell(const std::string& svg, int track, int sector)
{
    // The quote after each number keeps sector 1 from matching sector 11.
    const std::regex cellPattern("<rect class=\"sector\"[^>]*data-track=\"" + std::to_string(track) +
                                 "\" data-side=\"0\" data-sector=\"" + std::to_string(sector) + "\"[^>]*/>");
    std::smatch found;
    // No such cell gives an empty map, in which each attribute then reads as an empty string.
    if (!std::regex_search(svg, found, cellPattern)) return {};
    std::map<std::string, std::string> attributes;
    const std::string text = found.str();
    const std::regex attribute("(data-[a-z]+)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator(); ++it) {
        attributes[(*it)[1]] = (*it)[2];
    }
    return attributes;
}

TEST(DiskMapPicture, eachCellSaysWhatAReadGivesAndWhoOwnsIt)
{
    pc::FloppyDisk disk = blankDisk();
    addEntry(disk, "A<B&C", 3, 0xC2, 10);  // granule 3: track 1, sectors 10 to 18; two in use
    sectorOf(disk, 1, 11).readStatus = pc::sector_status::dataError;
    // This sector is on the track, and its status makes it "deleted". "missing" is for a sector
    // the track does not have at all, like sector 7 of track 9.
    sectorOf(disk, 5, 4).readStatus = pc::sector_status::notFound;
    sectorOf(disk, 6, 1).revolution = 2;
    auto& track9 = disk.track(9, 0).sectors;
    track9.erase(track9.begin() + 6);  // sector 7 has no ID field
    const std::string svg = app::mapPicture(disk, "title");

    using Cell = std::map<std::string, std::string>;
    // The whole map is compared, so an attribute too many, such as a revolution, would fail here
    // too. The < and & of the name must be escaped to keep the SVG well formed.
    EXPECT_EQ(cell(svg, 1, 11),
              (Cell{{"data-track", "1"},
                    {"data-side", "0"},
                    {"data-sector", "11"},
                    {"data-status", "crc"},
                    {"data-file", "A&lt;B&amp;C.BIN"}}));
    // Sector 18 lies beyond the two sectors in use, but still in granule 3.
    EXPECT_EQ(cell(svg, 1, 18)["data-file"], "A&lt;B&amp;C.BIN") << "the granule is the file's";
    EXPECT_EQ(cell(svg, 5, 4)["data-status"], "deleted");
    EXPECT_EQ(cell(svg, 9, 7)["data-status"], "missing");
    EXPECT_EQ(cell(svg, 6, 1)["data-revolution"], "2");
    EXPECT_EQ(cell(svg, 6, 2).count("data-revolution"), 0u) << "unknown revolutions are left out";
    // An absent cell would pass this check as well; the status checked next proves that the cell
    // is there.
    EXPECT_EQ(cell(svg, 0, 1)["data-file"], "");
    EXPECT_EQ(cell(svg, 0, 1)["data-status"], "good");
    EXPECT_NE(svg.find(">A&lt;B&amp;C.BIN: 1 CRC error</text>"), std::string::npos) << svg;
}

TEST(DiskMapPicture, namesTheDamageOfEntriesAndOfTheDirectory)
{
    pc::FloppyDisk disk = blankDisk();
    // C0 says that no sector of the last granule is used, which contradicts the 100 bytes. No
    // sector has a read error, so the damage is found in the entry alone.
    addEntry(disk, "EMPTY", 4, 0xC0, 100);  // no sector used, yet 100 bytes in the last
    pc::FloppyDisk unreadable = blankDisk();
    // Sector 2 of track 17 is the granule table. Without it no sector can be tied to a file, so
    // the picture has to say so and not claim that no file is damaged.
    sectorOf(unreadable, 17, 2).readStatus = pc::sector_status::dataError;

    EXPECT_NE(app::mapPicture(disk, "t").find(">EMPTY.BIN: damaged entry</text>"), std::string::npos);
    EXPECT_NE(app::mapPicture(unreadable, "t").find(">granule table unreadable: no file is known</text>"),
              std::string::npos);
    EXPECT_NE(app::mapPicture(blankDisk(), "t").find(">No damaged files</text>"), std::string::npos);
}

}  // namespace
