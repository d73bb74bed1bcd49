/*
 * Writes the starting inputs for the OS-9 fuzz target, each a selector byte followed by an image
 * file. One small disk with nested folders is built in two lengths and wrapped in the different
 * containers, and a separate hard-disk image joins an OS-9 partition with a CoCo disk. The
 * selector must agree with the container, since it decides the file name under which the target
 * saves the image.
 */
#include "os9_seeds.h"

#include <cstdint>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "os9_disk_builder.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/hfe_writer.h"
#include "pc/images/formats/imd_writer.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/scp_writer.h"
#include "pc/images/formats/vdk_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The selector bits of fuzz_os9 that pick the file name.
enum Name : uint8_t { dsk = 0, jvc = 1, dmk = 2, hfe = 3, scp = 4, imd = 5, vdk = 6, vhd = 7 };
// The name values fill bits 0-2, so these flags can be combined with any of them: vhd with
// partitionBit is 7 + 8 = 15.
constexpr uint8_t partitionBit = 0x08;
constexpr uint8_t listingBit = 0x10;

mkdisk::Os9DiskBuilder smallDisk(int tracks)
{
    mkdisk::Os9DiskBuilder disk(tracks, 1);
    // A folder has to be added before its contents, because the number returned here is the parent
    // passed to the later calls.
    const uint32_t folder = disk.addFolder(disk.root(), "Folder", 4);
    const uint32_t inner = disk.addFolder(folder, "Inner", 4);
    disk.addFile(disk.root(), "Read.Me", Bytes{'h', 'i', '\r'});
    disk.addFile(folder, "frag.bin", Bytes(1500, 0xA5), 3);
    disk.addFile(inner, "x", Bytes(256, 0x01));
    return disk;
}

// Keeps the SCP seed small by storing each track for a single revolution.
pc::ScpOptions oneRevolution()
{
    pc::ScpOptions options;
    options.revolutions = 1;
    return options;
}

Bytes seed(uint8_t selector, const Bytes& image)
{
    Bytes bytes{selector};
    bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
}

}  // namespace

void writeOs9Seeds(const std::filesystem::path& dir)
{
    const mkdisk::Os9DiskBuilder full = smallDisk(35);
    // DMK, HFE and SCP store whole encoded tracks, so they get the disk of 4 tracks to stay short.
    const pc::DiskSides few = smallDisk(4).sides();
    mkdisk::Os9DiskBuilder partition = mkdisk::Os9DiskBuilder::partition(90);
    partition.addFile(partition.root(), "in.part", Bytes(700, 0x3C), 2);
    Bytes hardDisk = partition.bytes();
    const Bytes drive = mkdisk::CocoDiskBuilder().sectors();
    // The partition comes first and the CoCo sectors follow directly after its last byte.
    hardDisk.insert(hardDisk.end(), drive.begin(), drive.end());
    const std::pair<const char*, Bytes> seeds[] = {
        {"raw", seed(dsk, full.bytes())},
        {"raw-listing", seed(dsk | listingBit, full.bytes())},
        {"jvc", seed(jvc, pc::writeJvc(full.sides(), {{18, 1}, {}}))},
        {"vdk", seed(vdk, pc::writeVdk(full.sides()))},
        {"imd", seed(imd, pc::writeImd(full.sides()))},
        {"dmk", seed(dmk, pc::writeDmk(few))},
        {"hfe", seed(hfe, pc::writeHfe(few))},
        {"scp", seed(scp, pc::writeScp(few, oneRevolution()))},
        {"partition", seed(vhd | partitionBit, hardDisk)},
    };
    for (const auto& [name, bytes] : seeds) mkdisk::writeFile((dir / name).string(), bytes);
}
