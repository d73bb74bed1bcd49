// The OS-9 reader against in-memory disks and folders: hostile metadata
// never hangs or escapes, a break or a refused write leaves nothing half
// written, and the command line and patterns read as DOS reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os9/detection.h"
#include "os9/directory_walk.h"
#include "os9/os9_arguments.h"
#include "os9/os9_copy.h"
#include "os9/os9_names.h"
#include "os9_disk_builder.h"
#include "pc/images/formats/sector_dump.h"
#include "support/memory_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::MemoryFolder;

// A track here is 18 sectors of 256 bytes, 4608 in all, so the division turns the image's length
// into a number of tracks; a length that is not a multiple of 4608 would lose its remainder.
pc::FloppyDisk floppyOf(const mkdisk::Os9DiskBuilder& disk)
{
    return pc::readSectorDump({}, disk.bytes(), disk.bytes().size() / (18 * 256));
}

struct Sample {
    mkdisk::Os9DiskBuilder disk;
    // The sector numbers of the file descriptors of Sub and of data, which let a test find and
    // change them on the disk.
    uint32_t sub = 0, file = 0;
};

// Builds a tree of two files and two folders: Sub holds data and the empty Inner, and top lies in
// the root. The tests below count on this shape, as on two failures when every write is refused.
// The default size makes data long enough to be still unfinished after its first write.
Sample sample(size_t dataBytes = 70000)
{
    Sample s;
    s.sub = s.disk.addFolder(s.disk.root(), "Sub");
    s.file = s.disk.addFile(s.sub, "data", Bytes(dataBytes, 0x5A), 3);
    s.disk.addFile(s.disk.root(), "top", Bytes(10, 0x11));
    s.disk.addFolder(s.sub, "Inner");
    return s;
}

struct Copied {
    os9::CopyResult result;
    std::string printed;
};

// Opens, walks and copies the whole disk into target, gathering what the copy prints. A disk that
// does not open gives an empty result and no text, so a test that damages the disk can call this
// without checking first.
Copied copyInto(
    const pc::FloppyDisk& floppy, const std::shared_ptr<MemoryFolder>& target,
    std::function<bool()> breakSeen = [] { return false; })
{
    Copied copied;
    std::string problem;
    const std::optional<os9::Volume> volume = os9::openVolume(floppy, problem);
    if (!volume) return copied;
    os9::CopyJob job;
    job.source = "A:";
    job.target = target;
    job.targetName = "C:\\";
    job.breakSeen = std::move(breakSeen);
    // The lambda holds a reference to the local result, which is sound because job is used only
    // within this function.
    job.print = [&copied](const std::string& line) { copied.printed += line; };
    copied.result = os9::copyTree(*volume, os9::walkTree(*volume), job);
    return copied;
}

// Every byte of every metadata sector set to values that mean the most:
// the walk and the copy end, and write only names that are one entry.
TEST(Os9Reader, anyMetadataByteSpoiledNeverHangsNorEscapes)
{
    Sample base = sample(3000);
    const uint8_t* subFd = base.disk.sector(base.sub);
    // The first extent of an OS-9 file descriptor starts at byte 10h with a sector number of three
    // bytes, high byte first: 00 01 2C would be sector 300. For a folder, that sector holds its
    // entries.
    const uint32_t subDirectory = (uint32_t{subFd[0x10]} << 16) | (subFd[0x11] << 8) | subFd[0x12];
    pc::FloppyDisk floppy = floppyOf(base.disk);
    // The identification sector, the start of the allocation map, the descriptors of the root and
    // of Sub, Sub's entries, and the descriptor of data.
    for (const uint32_t lsn : {0u, 1u, base.disk.root(), base.sub, subDirectory, base.file}) {
        // Sectors are numbered straight through the tracks of side 0: sector 20 is track 1, index
        // 2. The reference makes each change below land in the floppy itself.
        pc::SectorBytes& data = floppy.track(static_cast<int>(lsn / 18), 0).sectors[lsn % 18].data;
        for (size_t at = 0; at < data.size(); ++at) {
            const uint8_t kept = data[at];
            for (const uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x02}}) {
                data[at] = value;
                std::string problem;
                if (const std::optional<os9::Volume> volume = os9::openVolume(floppy, problem)) {
                    // A directory entry takes 32 bytes, so a sector holds 8 and a disk of 630
                    // sectors at most 5040. A walk caught in a loop of folders would pass that
                    // bound.
                    EXPECT_LE(os9::walkTree(*volume).size(), size_t{volume->id.totalSectors} * 8);
                }
                const auto target = MemoryFolder::makeRoot();
                copyInto(floppy, target);
                for (const std::string& name : target->names()) {
                    EXPECT_TRUE(os9::hostNameProblem(name).empty()) << name;
                    // Searching from the end with position 0 as the limit tests the start of the
                    // name only: ".tmp1" is found, "a.tmp" is not.
                    EXPECT_EQ(name.rfind(".tmp", 0), std::string::npos) << "a temporary file left";
                }
            }
            // Put back before moving on, so that just one byte of the disk is wrong at a time.
            data[at] = kept;
        }
    }
}

TEST(Os9Reader, aBreakDuringAFileLeavesNoPartOfIt)
{
    const Sample s = sample();
    const auto target = MemoryFolder::makeRoot();
    int writes = 0;
    // Adds 1 for a write and 0 for other calls, so the break is seen only once data has begun to
    // be written.
    target->host().beforeCall = [&writes](const std::string& call) { writes += call == "write"; };
    const Copied copied = copyInto(floppyOf(s.disk), target, [&writes] { return writes > 0; });
    EXPECT_TRUE(copied.result.stopped);
    EXPECT_EQ(copied.result.copied, 0u);
    const std::shared_ptr<pc::HostFolder> sub = target->openFolder("Sub");
    ASSERT_TRUE(sub);
    // Inner is absent too: after the break the copy does not go on to the rest of Sub.
    EXPECT_TRUE(sub->list().empty()) << "neither data nor its temporary file";
}

TEST(Os9Reader, aRefusedWriteIsReportedAndNothingIsPutInPlace)
{
    const Sample s = sample();
    const auto target = MemoryFolder::makeRoot();
    target->host().refuseWritesAfter = 0;
    const Copied copied = copyInto(floppyOf(s.disk), target);
    // Both data and top: the first failure does not end the copy.
    EXPECT_EQ(copied.result.failed, 2u);
    EXPECT_EQ(copied.result.copied, 0u);
    EXPECT_EQ(target->content("top"), std::nullopt);
    EXPECT_NE(copied.printed.find("Cannot write C:\\Sub\\data: No space left on device"), std::string::npos)
        << copied.printed;
    // Inner is still made next to the file that failed, and no temporary file stays beside it.
    EXPECT_EQ(target->openFolder("Sub")->list(), (std::vector<std::string>{"Inner"}));
}

TEST(Os9Reader, aFileInTheWayOfAFolderIsReportedAndTheRestCopied)
{
    const Sample s = sample();
    const auto target = MemoryFolder::makeRoot();
    target->addFile("Sub", "mine");
    const Copied copied = copyInto(floppyOf(s.disk), target);
    EXPECT_NE(copied.printed.find("Cannot make the folder C:\\Sub: a file of that name is in the way"),
              std::string::npos)
        << copied.printed;
    // The file that was there first keeps its content.
    EXPECT_EQ(target->content("Sub"), "mine");
    EXPECT_EQ(target->content("top"), std::string(10, '\x11'));
}

struct PatternCase {
    const char* pattern;
    const char* name;
    bool matches;
};

class Os9Patterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Os9Patterns, matchAsDosWildcardsWithoutRegardToCase)
{
    EXPECT_EQ(os9::patternMatches(GetParam().pattern, GetParam().name), GetParam().matches);
}

// A pattern must cover the whole name, so "*.TXT" refuses "a.txt.bak". The ".*" at the end also
// accepts a name without a dot, while "?" needs a character to stand for. "*a*b" fails on
// "xxaxxbxxc" because nothing in it covers the final c.
INSTANTIATE_TEST_SUITE_P(, Os9Patterns,
                         ::testing::Values(PatternCase{"*.TXT", "read.me.txt", true},
                                           PatternCase{"*.TXT", "a.txt.bak", false}, PatternCase{"*.*", "NoDot", true},
                                           PatternCase{"ma*.*", "Makefile", true}, PatternCase{"a?c", "ABC", true},
                                           PatternCase{"a?c", "AC", false}, PatternCase{"*a*b*", "xxaxxbxx", true},
                                           PatternCase{"*a*b", "xxaxxbxxc", false}));

struct RequestCase {
    std::vector<std::string> arguments;
    // Counted from A as 0, so 1 is B and 2 is C.
    int sourceDrive;
    std::string pattern;
    std::string target;
};

class Os9Requests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(Os9Requests, readTheProgramsCommandLine)
{
    pc::DosDrives drives;
    std::string error;
    ASSERT_TRUE(drives.mount('C', MemoryFolder::makeRoot(), error));
    ASSERT_TRUE(drives.mount('D', MemoryFolder::makeRoot(), error));
    const std::optional<os9::DosRequest> request = os9::parseDosRequest(GetParam().arguments, drives);
    // Stops the test here if nothing was parsed, since the lines below read through the optional.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->sourceDrive, GetParam().sourceDrive);
    EXPECT_EQ(request->pattern, GetParam().pattern);
    EXPECT_EQ(os9::targetText(*request), GetParam().target);
}

// Options and drive letters count in either case, a missing pattern becomes "*.*" and a missing
// target the root of C. The target is made absolute, with ".." resolved: "\OUT\..\NEW" ends as
// "C:\NEW\".
INSTANTIATE_TEST_SUITE_P(, Os9Requests,
                         ::testing::Values(RequestCase{{"-q", "A:", "C:"}, 0, "*.*", "C:\\"},
                                           RequestCase{{"b:*.txt", "D:\\OUT\\SUB\\"}, 1, "*.txt", "D:\\OUT\\SUB\\"},
                                           RequestCase{{"-Q", "A:X", "\\OUT\\..\\NEW"}, 0, "X", "C:\\NEW\\"},
                                           RequestCase{{}, 2, "*.*", "C:\\"}));

// Help, an unknown option and a third name each give no request at all rather than a partly filled
// one.
TEST(Os9Request, theProgramsOwnOptionsAreLeftToIt)
{
    pc::DosDrives drives;
    EXPECT_FALSE(os9::parseDosRequest({"-h"}, drives));
    EXPECT_FALSE(os9::parseDosRequest({"-x", "A:"}, drives));
    EXPECT_FALSE(os9::parseDosRequest({"A:", "C:", "D:"}, drives));
}

}  // namespace
