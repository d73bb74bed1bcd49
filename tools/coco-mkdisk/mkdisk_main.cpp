// coco-mkdisk: a CoCo disk image holding the given host files, each under its
// upper-cased 8.3 name, its bytes as they are, in any image format the
// project reads.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "os9_disk_builder.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/hdb_writer.h"
#include "pc/images/formats/hfe_writer.h"
#include "pc/images/formats/imd_writer.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/scp_writer.h"
#include "pc/images/formats/vdk_writer.h"
#include "sparse_hdb.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Printed for --help and after a bad command line, so it has to change together with parse() and
// the formats in image() and main().
constexpr char usage[] = "usage: coco-mkdisk [--format=F] [--tracks=N] [--hdb-drives=N] [--hdb-partition=S]\n"
                         "                   OUT [FILE]... [--back FILE...]\n"
                         "Writes a CoCo RS-DOS disk image holding each FILE under its upper-cased\n"
                         "8.3 name. A file of text (tabs, line ends and printable ASCII) is marked\n"
                         "ASCII: type 0 for .BAS, 1 for .DAT, 3 otherwise; other files are binary:\n"
                         "type 2 for .BIN, 0 for .BAS, 1 otherwise.\n"
                         "  --format=F         dsk (default: raw sectors, a JVC header when two-sided),\n"
                         "                     jvc, vdk, dmk, imd, hfe, hfe3, scp, or hdb (HDB-DOS drives)\n"
                         "  --tracks=N         35 (default), 40 or 80 tracks a side\n"
                         "  --back FILE...     the files after it go on side 1 of a two-sided disk\n"
                         "  --hdb-drives=N     with --format=hdb: N drives, each holding the files\n"
                         "  --hdb-partition=S  with --format=hdb: an OS-9 partition of S sectors first\n"
                         "  --os9              an OS-9 disk: each FILE under its own name, each folder\n"
                         "                     with what it holds; with --format=hdb the OS-9 partition\n"
                         "                     (--hdb-partition sectors, 630 by default) holds them\n"
                         "  --sides=N          with --os9: 1 (default) or 2 sides\n";

struct Request {
    std::string format = "dsk";
    int tracks = 35;
    int hdbDrives = 1;
    // 0 means no partition, except for --os9 with hdb, where main() takes 630 instead.
    uint32_t hdbPartition = 0;
    std::string out;
    std::vector<std::string> front;
    std::vector<std::string> back;
    bool twoSided = false;
    bool os9 = false;
    int sides = 1;
};

// toupper needs a value that fits unsigned char, so a plain char is converted first. A width of 8
// turns "readme-first" into "README-F".
std::string upper(std::string text, size_t width)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text.substr(0, width);
}

// Empty data counts as text. One byte outside tabs, line ends and 20h to 7Eh makes the whole file
// binary.
bool isText(const Bytes& data)
{
    for (uint8_t b : data) {
        if (b != '\t' && b != '\n' && b != '\r' && (b < 0x20 || b > 0x7E)) return false;
    }
    return true;
}

// The directory entry's type and ASCII flag, as Disk BASIC would have saved it.
std::pair<uint8_t, uint8_t> kindOf(const std::string& extension, const Bytes& data)
{
    // The extension must come upper-cased and without its dot. A text file "TXT" gives type 3 and
    // flag FFh, a binary one type 1 and flag 0.
    if (isText(data)) return {extension == "BAS" ? 0 : extension == "DAT" ? 1 : 3, 0xFF};
    return {extension == "BIN" ? 2 : extension == "BAS" ? 0 : 1, 0x00};
}

// The whole text has to be a number in the range: "40x" fails because strtol stops at the x. Empty
// text is refused on its own, since strtol would find its end at once. `value` is written even
// when the answer is false.
bool number(const std::string& text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= low && value <= high;
}

// Options come first, then the output file, then the input files. After the output file just
// --back has a meaning; other words are taken as file names, even with two dashes in front.
bool parse(int argc, char** argv, Request& request, std::string& error)
{
    int i = 1;
    for (; i < argc && std::string(argv[i]).rfind("--", 0) == 0; ++i) {
        const std::string arg = argv[i];
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : arg.substr(equals + 1);
        long n = 0;
        if (name == "--format") {
            // Not checked here: an unknown format is found by image(), after the files have been
            // read.
            request.format = value;
        } else if (name == "--tracks" && number(value, 35, 80, n) && (n == 35 || n == 40 || n == 80)) {
            // The range alone would let 50 through, hence the three comparisons. A refused value
            // falls to the last branch, so --tracks=50 is reported as not an option.
            request.tracks = static_cast<int>(n);
        } else if (name == "--hdb-drives" && number(value, 1, 256, n)) {
            request.hdbDrives = static_cast<int>(n);
        } else if (name == "--hdb-partition" && number(value, 1, 0xFFFFFF, n)) {
            request.hdbPartition = static_cast<uint32_t>(n);
        } else if (arg == "--os9") {
            request.os9 = true;
        } else if (name == "--sides" && number(value, 1, 2, n)) {
            request.sides = static_cast<int>(n);
        } else {
            error = "not an option of coco-mkdisk: " + arg;
            return false;
        }
    }
    if (i == argc) {
        error = "no output file given";
        return false;
    }
    request.out = argv[i++];
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--back") {
            request.twoSided = true;
        } else {
            (request.twoSided ? request.back : request.front).push_back(arg);
        }
    }
    return true;
}

// Makes one RS-DOS side from the files in the order given, which also sets the order of their
// granules and directory entries. With no files it gives a blank formatted side. A file that
// cannot be read, or that no longer fits, throws and so ends the run.
Bytes side(const std::vector<std::string>& files, int tracks)
{
    mkdisk::CocoDiskBuilder disk(tracks);
    for (const std::string& file : files) {
        const std::filesystem::path path(file);
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + file);
        const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The extension comes with its dot: "notes.text" is stored as NOTES and TEX.
        std::string extension = path.extension().string();
        if (!extension.empty()) extension.erase(0, 1);
        extension = upper(extension, 3);
        const auto [type, flag] = kindOf(extension, data);
        disk.addFile(upper(path.stem().string(), 8), extension, data, {}, type, flag);
    }
    return disk.sectors();
}

Bytes hostFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Host files and folders into the OS-9 folder `folder`, folders with all they hold.
void addOs9(mkdisk::Os9DiskBuilder& disk, uint32_t folder, const std::vector<std::filesystem::path>& paths)
{
    for (const std::filesystem::path& path : paths) {
        const std::string name = path.filename().string();
        if (!std::filesystem::is_directory(path)) {
            disk.addFile(folder, name, hostFile(path));
            continue;
        }
        std::vector<std::filesystem::path> inside;
        for (const auto& entry : std::filesystem::directory_iterator(path)) inside.push_back(entry.path());
        // directory_iterator gives entries in no set order; sorting them makes the order in the
        // image repeatable.
        std::sort(inside.begin(), inside.end());
        // addFolder takes its count before the contents are added, so the entries are gathered
        // first: five inside give 7. Its result is the folder that the nested call fills.
        addOs9(disk, disk.addFolder(folder, name, static_cast<int>(inside.size()) + 2), inside);
    }
}

mkdisk::Os9DiskBuilder os9Disk(const Request& request, uint32_t partitionSectors)
{
    // 0 sectors stands for a plain floppy with the requested tracks and sides; a partition takes
    // its size from the sector count.
    mkdisk::Os9DiskBuilder disk = partitionSectors != 0 ? mkdisk::Os9DiskBuilder::partition(partitionSectors)
                                                        : mkdisk::Os9DiskBuilder(request.tracks, request.sides);
    addOs9(disk, disk.root(), std::vector<std::filesystem::path>(request.front.begin(), request.front.end()));
    return disk;
}

// The table holds functions, not finished images, so just the chosen writer runs. There is no
// entry for hdb: main() deals with that format before it comes here.
Bytes image(const Request& request, const pc::DiskSides& sides)
{
    const uint8_t sideCount = static_cast<uint8_t>(sides.size());
    const std::map<std::string, std::function<Bytes()>> writers = {
        {"dsk",
         [&] {
             // One side is written as bare sectors; two go out with a header that gives the side
             // count.
             return sideCount == 1 ? sides[0] : pc::writeJvc(sides, {{18, sideCount}, {}});
         }},
        {"jvc",
         [&] {
             return pc::writeJvc(sides, {{18, sideCount, 1, 1}, {}});
         }},
        {"vdk", [&] { return pc::writeVdk(sides); }},
        {"dmk", [&] { return pc::writeDmk(sides); }},
        {"imd", [&] { return pc::writeImd(sides); }},
        {"hfe", [&] { return pc::writeHfe(sides); }},
        {"hfe3",
         [&] {
             return pc::writeHfe(sides, {3, {}});
         }},
        {"scp", [&] { return pc::writeScp(sides); }},
    };
    auto writer = writers.find(request.format);
    if (writer == writers.end()) throw std::runtime_error("not a format coco-mkdisk writes: " + request.format);
    return writer->second();
}

}  // namespace

// The case of --os9 with hdb must be tested before --os9 alone, which would otherwise send it to
// image() and fail there as an unknown format. The status is 0 on success, 2 for a bad command
// line and 1 for a failure while building or writing.
int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::fputs(usage, stdout);
        return 0;
    }
    Request request;
    std::string error;
    if (!parse(argc, argv, request, error)) {
        std::fprintf(stderr, "coco-mkdisk: %s\n%s", error.c_str(), usage);
        return 2;
    }
    try {
        if (request.os9 && request.format == "hdb") {
            const mkdisk::Os9DiskBuilder disk = os9Disk(request, request.hdbPartition ? request.hdbPartition : 630);
            Bytes bytes = disk.bytes();
            // The drives behind the partition are blank RS-DOS disks of 35 * 18 * 256 = 161280
            // bytes each.
            const Bytes drive = side({}, 35);
            for (int d = 0; d < request.hdbDrives; ++d) bytes.insert(bytes.end(), drive.begin(), drive.end());
            mkdisk::writeFile(request.out, bytes);
            return 0;
        }
        if (request.os9) {
            mkdisk::writeFile(request.out, image(request, os9Disk(request, 0).sides()));
            return 0;
        }
        if (request.format == "hdb") {
            if (request.twoSided || request.tracks != 35)
                throw std::runtime_error("HDB-DOS drives have one side of 35 tracks");
            std::map<int, Bytes> drives;
            const Bytes drive = side(request.front, 35);
            // Each drive gets the same image: --hdb-drives=3 fills drives 0, 1 and 2.
            for (int d = 0; d < request.hdbDrives; ++d) drives[d] = drive;
            mkdisk::writeSparseHdb(request.out, request.hdbDrives, drives, {request.hdbPartition});
            return 0;
        }
        // Each side is a complete RS-DOS disk with its own granule table and directory; the front
        // must come first, as its place in the list is its side number.
        pc::DiskSides sides{side(request.front, request.tracks)};
        if (request.twoSided) sides.push_back(side(request.back, request.tracks));
        mkdisk::writeFile(request.out, image(request, sides));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "coco-mkdisk: %s\n", e.what());
        return 1;
    }
    return 0;
}
