/*
 * Turns an index into one disk image, name and bytes, by a fixed cycle of ten kinds. A disk is
 * built in memory, full, fragmented, small or empty, then passed as raw sectors or through a JVC,
 * VDK or DMK writer, sometimes with one sector marked bad. Nothing random or stored is used, so an
 * index gives the same image on every call and in any order.
 */
#include "corpus.h"

#include "full_disk.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/vdk_writer.h"

namespace bench {

namespace {

constexpr int kinds = 10;
constexpr int granulesOnDisk = 68;

std::vector<uint8_t> textLines(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) text += std::to_string(i * 10) + " PRINT \"LINE " + std::to_string(i) + "\"\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Five files whose granules are taken from both ends of the disk in turn,
// as years of saving and killing leave them.
mkdisk::CocoDiskBuilder fragmentedDisk()
{
    mkdisk::CocoDiskBuilder disk;
    int low = 0;
    int high = granulesOnDisk - 1;
    for (int file = 0; file < 5; ++file) {
        std::vector<int> granules;
        // File 0 takes granules 0 and 67, file 1 takes 1 and 66, and file 4 ends with 4 and 63.
        for (int g = 0; g < 2; ++g) granules.push_back(g % 2 == 0 ? low++ : high--);
        // The 130 to 170 lines come to 2639 to 3519 bytes, more than one granule of 2304 and less
        // than two, so each file needs exactly the pair it is given.
        disk.addFile("PART" + std::to_string(file), "BAS", textLines(130 + file * 10), granules);
    }
    return disk;
}

mkdisk::CocoDiskBuilder smallDisk(int index)
{
    mkdisk::CocoDiskBuilder disk;
    // The line count varies from 3 to 9 with the index: image 3 gets 6 lines and image 13 gets 9.
    disk.addFile("HELLO", "BAS", textLines(3 + index % 7));
    disk.addFile("NOTES", "TXT", textLines(40));
    return disk;
}

pc::DiskSides sides(const mkdisk::CocoDiskBuilder& disk) { return {disk.sectors()}; }

// A data sector of the first file on a full disk, whose granule 0 is on track 0.
const pc::SectorDamage fileSectorDamage{0, 0, 3, pc::SectorFault::badDataCrc};

}  // namespace

CorpusImage corpusImage(int index)
{
    // The index in the stem keeps names distinct, so images written to one folder do not overwrite
    // each other.
    const std::string stem = "disk" + std::to_string(index);
    switch (index % kinds) {
    case 0: return {stem + ".dsk", fullDisk().sectors()};
    case 1: return {stem + ".dsk", fragmentedDisk().jvc({18, 1, 1, 1, 0})};
    // The last header value of 1 gives each sector a leading attribute byte, where case 1 has 0
    // and none.
    case 2: return {stem + ".dsk", pc::writeJvc(sides(fullDisk()), {{18, 1, 1, 1, 1}, {fileSectorDamage}})};
    case 3: return {stem + ".vdk", pc::writeVdk(sides(smallDisk(index)))};
    case 4: return {stem + ".dmk", pc::writeDmk(sides(fullDisk()))};
    case 5:
        return {stem + ".dmk",
                pc::writeDmk(sides(fragmentedDisk()), {pc::DmkDensity::doubleDensity, 3, {fileSectorDamage}})};
    case 6: return {stem + ".dsk", mkdisk::CocoDiskBuilder().sectors()};
    case 7: return {stem + ".vdk", pc::writeVdk(sides(fullDisk()))};
    case 8: return {stem + ".jvc", smallDisk(index).sectors()};
    default:
        // Only 9, 109, 209 and so on land here; 19 to 99 fall through to a plain full disk, so one
        // image in a hundred is no image.
        if (index % 100 == 9) return {stem + ".dsk", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}};
        return {stem + ".dsk", fullDisk().sectors()};
    }
}

}  // namespace bench
