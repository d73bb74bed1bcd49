#include "os9_seeds.h"

#include <cstdint>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "dmk_writer.h"
#include "hfe_writer.h"
#include "imd_writer.h"
#include "jvc_writer.h"
#include "os9_disk_builder.h"
#include "scp_writer.h"
#include "vdk_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The selector bits of fuzz_os9 that pick the file name.
enum Name : uint8_t { dsk = 0, jvc = 1, dmk = 2, hfe = 3, scp = 4, imd = 5, vdk = 6, vhd = 7 };
constexpr uint8_t partitionBit = 0x08;
constexpr uint8_t listingBit = 0x10;

testdisk::Os9DiskBuilder smallDisk(int tracks)
{
    testdisk::Os9DiskBuilder disk(tracks, 1);
    const uint32_t folder = disk.addFolder(disk.root(), "Folder", 4);
    const uint32_t inner = disk.addFolder(folder, "Inner", 4);
    disk.addFile(disk.root(), "Read.Me", Bytes{'h', 'i', '\r'});
    disk.addFile(folder, "frag.bin", Bytes(1500, 0xA5), 3);
    disk.addFile(inner, "x", Bytes(256, 0x01));
    return disk;
}

testdisk::ScpOptions oneRevolution()
{
    testdisk::ScpOptions options;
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
    const testdisk::Os9DiskBuilder full = smallDisk(35);
    const testdisk::DiskSides few = smallDisk(4).sides();
    testdisk::Os9DiskBuilder partition = testdisk::Os9DiskBuilder::partition(90);
    partition.addFile(partition.root(), "in.part", Bytes(700, 0x3C), 2);
    Bytes hardDisk = partition.bytes();
    const Bytes drive = testdisk::CocoDiskBuilder().sectors();
    hardDisk.insert(hardDisk.end(), drive.begin(), drive.end());
    const std::pair<const char*, Bytes> seeds[] = {
        {"raw", seed(dsk, full.bytes())},
        {"raw-listing", seed(dsk | listingBit, full.bytes())},
        {"jvc", seed(jvc, testdisk::writeJvc(full.sides(), {{18, 1}, {}}))},
        {"vdk", seed(vdk, testdisk::writeVdk(full.sides()))},
        {"imd", seed(imd, testdisk::writeImd(full.sides()))},
        {"dmk", seed(dmk, testdisk::writeDmk(few))},
        {"hfe", seed(hfe, testdisk::writeHfe(few))},
        {"scp", seed(scp, testdisk::writeScp(few, oneRevolution()))},
        {"partition", seed(vhd | partitionBit, hardDisk)},
    };
    for (const auto& [name, bytes] : seeds) testdisk::writeFile((dir / name).string(), bytes);
}
