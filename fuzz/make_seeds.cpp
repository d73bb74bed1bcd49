// fuzz-seeds DIR: the seed corpus of the fuzz targets, made by the image
// builder. DIR/images holds each image format whole, damaged and cut short,
// behind the byte that picks its file name; DIR/command_line holds command
// lines, host arguments separated by NUL bytes; DIR/drive_images holds
// images of 40 tracks, of two sides and of HDB-DOS drives behind the byte
// that picks their name, volume and offset; DIR/os9 holds an OS-9 disk in
// each container behind the byte that picks its name and partition.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "os9_seeds.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/hdb_writer.h"
#include "pc/images/formats/hfe_writer.h"
#include "pc/images/formats/imd_writer.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/mfi_writer.h"
#include "pc/images/formats/scp_writer.h"
#include "pc/images/formats/vdk_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pc::SectorDamage;
using pc::SectorFault;

// The selector byte of fuzz_images: which file name the image gets, and
// from 7 and 14 on the copy mode (auto, the listing).
enum Name : uint8_t {
    dsk = 0,
    vdk = 1,
    dmk = 2,
    noExtension = 3,
    imd = 4,
    hfe = 5,
    scp = 6,
    // fuzz_images takes the byte modulo 7 for the name and divides it by 7 for the copy mode. So 7
    // gives name 0 and mode 1, and 14 gives name 0 and mode 2. A name added to its table shifts
    // these values, and this enum must follow.
    dskAuto = 7,
    dskList = 14
};

// Builds the small disk behind most of the image seeds, with text, BASIC and binary files that
// take different paths through the copy.
mkdisk::CocoDiskBuilder cocoDisk()
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("HELLO", "BAS", Bytes(384, 'h'));
    disk.addFile("TEXT", "TXT", Bytes{'o', 'n', 'e', '\n', 't', 'w', 'o', '\n'});
    // 4000 bytes need two granules of 2304. Granules 33 and 34 lie on tracks 16 and 18, so the
    // file continues across track 17.
    disk.addFile("SPLIT", "BIN", Bytes(4000, 0x5A), {33, 34});
    // 10 PRINT"A":ELSE ATN(1), and its end link.
    disk.addFile("PROG", "BAS", Bytes{0xFF, 0x00, 0x12, 0x26, 0x11, 0x00, 0x0A, 0x87, '"',  'A', '"',
                                      ':',  0x84, 0xFF, 0x94, '(',  '1',  ')',  0x00, 0x00, 0x00});
    disk.addFile("NOTES", "TXT", Bytes{'o', 'n', 'e', '\r', 't', 'w', 'o', '\r', '\n'}, {}, 3, 0xFF);
    return disk;
}

// Takes the image by value, so the caller's copy stays whole. A keep larger than the image would
// pad it with zeros instead of cutting it.
Bytes cut(Bytes image, size_t keep)
{
    image.resize(keep);
    return image;
}

// Puts the selector in front of the image, because fuzz_images reads byte 0 as the choice of name
// and mode and treats the rest as the file.
void write(const std::filesystem::path& path, Name name, const Bytes& image)
{
    Bytes seed{name};
    seed.insert(seed.end(), image.begin(), image.end());
    mkdisk::writeFile(path.string(), seed);
}

void writeImageSeeds(const std::filesystem::path& dir)
{
    const pc::DiskSides one{cocoDisk().sectors()};
    // The second side is a disk without files, so the two sides differ.
    const pc::DiskSides two{cocoDisk().sectors(), mkdisk::CocoDiskBuilder().sectors()};
    const std::vector<SectorDamage> damage{{17, 0, 4, SectorFault::badDataCrc}, {0, 0, 2, SectorFault::missing}};
    pc::DmkOptions damagedDmk;
    damagedDmk.interleave = 4;
    damagedDmk.damage = {
        {17, 0, 5, SectorFault::badIdCrc}, {18, 0, 1, SectorFault::noDataMark}, {0, 0, 3, SectorFault::deletedData}};
    pc::DmkOptions singleDensity;
    singleDensity.density = pc::DmkDensity::singleDensity;
    pc::DmkOptions doubledBytes;
    doubledBytes.density = pc::DmkDensity::singleDensityDoubledBytes;

    // The same sectors go out three times and only the selector differs, which gives the fuzzer a
    // start in each copy mode.
    write(dir / "raw", dsk, one[0]);
    write(dir / "raw-auto", dskAuto, one[0]);
    write(dir / "raw-list", dskList, one[0]);
    write(dir / "jvc-header", noExtension, pc::writeJvc(one, {{18, 1, 1, 1}, {}}));
    write(dir / "jvc-attributes", dsk, pc::writeJvc(one, {{18, 1, 1, 1, 1}, damage}));
    write(dir / "jvc-two-sides", dsk, pc::writeJvc(two, {{18, 2}, {}}));
    write(dir / "vdk", vdk, pc::writeVdk(one, {"SEED", 0}));
    write(dir / "vdk-two-sides", vdk, pc::writeVdk(two));
    write(dir / "dmk-damaged", dmk, pc::writeDmk(one, damagedDmk));
    write(dir / "dmk-single-density", dmk, pc::writeDmk(one, singleDensity));
    write(dir / "dmk-doubled-bytes", dmk, pc::writeDmk(one, doubledBytes));
    write(dir / "dmk-two-sides", noExtension, pc::writeDmk(two));
    // Short ones, where the fuzzer reaches the headers quickly.
    write(dir / "jvc-short", dsk, cut(pc::writeJvc(one, {{18, 1, 1, 1, 1}, damage}), 4626 * 2 + 5));
    write(dir / "vdk-short", vdk, cut(pc::writeVdk(one), 600));
    // The DMK header takes 16 bytes, so the cut leaves it whole with 6316 bytes of track data
    // behind it.
    write(dir / "dmk-short", dmk, cut(pc::writeDmk(one, damagedDmk), 16 + 6316));

    // The capture formats on a disk of two tracks, where the fuzzer gets
    // through the whole file quickly, and one whole disk each.
    const pc::DiskSides twoTracks{std::vector<uint8_t>(one[0].begin(), one[0].begin() + 2 * 4608)};
    // The track numbers stay at 0 and 1 because twoTracks holds just those: 2 * 4608 bytes, each
    // track being 18 sectors of 256. The IMD, HFE, SCP and MFI seeds share this list, so they
    // carry the same four faults.
    const std::vector<SectorDamage> captureDamage{{0, 0, 2, SectorFault::badDataCrc},
                                                  {1, 0, 5, SectorFault::noDataMark},
                                                  {1, 0, 7, SectorFault::deletedData},
                                                  {0, 0, 9, SectorFault::missing}};
    pc::ScpOptions noisy;
    noisy.tracks = {false, 4, captureDamage};
    noisy.noiseNs = 150;
    noisy.drift = 0.005;
    pc::ScpOptions fmScp;
    fmScp.tracks.fm = true;
    fmScp.revolutions = 1;
    write(dir / "imd", imd, pc::writeImd(one, {false, 4, true, false, {}}));
    write(dir / "imd-damaged-maps", imd, pc::writeImd(twoTracks, {false, 4, true, true, captureDamage}));
    write(dir / "imd-fm-two-sides", noExtension,
          pc::writeImd({twoTracks[0], twoTracks[0]}, {true, 1, false, false, {}}));
    write(dir / "hfe-v1", hfe, pc::writeHfe(twoTracks, {1, {false, 4, captureDamage}}));
    write(dir / "hfe-v3-fm", hfe, pc::writeHfe(twoTracks, {3, {true, 1, {}}}));
    write(dir / "hfe-v1-disk", hfe, pc::writeHfe(one));
    write(dir / "scp-noisy", scp, pc::writeScp(twoTracks, noisy));
    write(dir / "scp-fm", scp, pc::writeScp(twoTracks, fmScp));
    write(dir / "scp-short", scp, cut(pc::writeScp(twoTracks, fmScp), 2000));
    // The name table has no entry for MFI, so the image goes under the name without an extension
    // and has to be recognised by its content.
    write(dir / "mfi", noExtension, pc::writeMfi(twoTracks, {false, {false, 4, captureDamage}}));
    write(dir / "mfi-older", noExtension, pc::writeMfi(twoTracks, {true, {false, 1, {}}}));
    write(dir / "raw-two-sides-40", dsk,
          pc::writeJvc({mkdisk::withTracks(one[0], 40), mkdisk::withTracks(two[1], 40)}, {{18, 2}, {}}));
}

// The selector byte and offset byte of fuzz_drive_image.
Bytes driveSeed(uint8_t nameBits, uint8_t volume, std::optional<uint8_t> offset, const Bytes& image)
{
    // Packs the name into bits 0-1, the volume into bits 2-3 and the offset flag into bit 4. Name
    // 3, volume 1 and offset 16 give 3 + 4 + 16 = 0x17, followed by 16. The second byte is written
    // even without an offset, because the target starts the file at byte 2 either way.
    Bytes seed{static_cast<uint8_t>(nameBits | volume << 2 | (offset ? 0x10 : 0)), offset.value_or(0)};
    seed.insert(seed.end(), image.begin(), image.end());
    return seed;
}

void writeDriveImageSeeds(const std::filesystem::path& dir)
{
    const Bytes drive = cocoDisk().sectors();
    // A disk of 35 tracks ends at granule 67, so this file starts in the last granule of that size
    // and goes on into two that exist only with more tracks. Its 5000 bytes fill two granules of
    // 2304 and part of a third.
    mkdisk::CocoDiskBuilder forty(40);
    forty.addFile("LONG", "DAT", Bytes(5000, 0x0A), {67, 68, 69});
    Bytes twoSides = pc::writeJvc({drive, drive}, {{18, 2}, {}});
    // Drops the two header bytes that {18, 2} produced. The file then holds nothing but sectors,
    // and its second side must be found without a header.
    twoSides.erase(twoSides.begin(), twoSides.begin() + 2);
    // The gap is 16 sectors of 256 bytes, matching the offset of 16 given in the offset-by-hand
    // seed. Change both together.
    Bytes afterGap(16 * 256, 0x00);
    const Bytes drives = pc::writeHdb({drive, drive});
    afterGap.insert(afterGap.end(), drives.begin(), drives.end());
    const std::pair<const char*, Bytes> seeds[] = {
        {"forty-tracks", driveSeed(0, 0, std::nullopt, forty.sectors())},
        {"two-sides-back", driveSeed(0, 1, std::nullopt, twoSides)},
        {"two-drives", driveSeed(1, 1, std::nullopt, drives)},
        {"partition", driveSeed(1, 2, std::nullopt, pc::writeHdb({drive, drive, drive}, {32}))},
        {"offset-by-hand", driveSeed(3, 1, 16, afterGap)},
    };
    for (const auto& [name, seed] : seeds) mkdisk::writeFile((dir / name).string(), seed);
}

void writeCommandLineSeeds(const std::filesystem::path& dir)
{
    using namespace std::string_literals;
    // The s suffix keeps the text after an embedded NUL; a plain literal would end at the first
    // one. The character after \0 must not be an octal digit, or it would become part of the
    // escape: \01 is one byte, not a NUL and a 1.
    const std::vector<std::string> lines{
        "-q\0A:\0C:"s,
        "-q\0A:*.BAS\0C:"s,
        "-w\0A:\0B:"s,
        "-h"s,
        "-qx"s,
        "-Qs\0A:T?XT.*"s,
        "-q\0A:MY*\0C:NEW*.X"s,
        "--\0-w"s,
        "-q\0B:\\DIR\\*.*\0C:\\OUT\\"s,
        ""s,
        "-W\0A:\0A:"s,
        "-q\0a:split.bin\0c:"s,
    };
    // The files are named by position, so a line inserted in the middle renames the seeds after
    // it.
    for (size_t i = 0; i < lines.size(); ++i) {
        mkdisk::writeFile((dir / ("line-" + std::to_string(i))).string(), Bytes(lines[i].begin(), lines[i].end()));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds DIR\n");
        return 2;
    }
    // Exceptions from creating the folders or building the images end here as one message and
    // status 1, while wrong usage gives 2. Files written before the failure stay in place.
    try {
        const std::filesystem::path dir(argv[1]);
        // create_directories accepts a folder that already exists, so the program can run again
        // over the same DIR.
        std::filesystem::create_directories(dir / "images");
        std::filesystem::create_directories(dir / "command_line");
        std::filesystem::create_directories(dir / "drive_images");
        writeDriveImageSeeds(dir / "drive_images");
        std::filesystem::create_directories(dir / "os9");
        writeOs9Seeds(dir / "os9");
        writeImageSeeds(dir / "images");
        writeCommandLineSeeds(dir / "command_line");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz-seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
