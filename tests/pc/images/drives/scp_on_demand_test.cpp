// An SCP capture loaded from its file, each track's revolutions read as its
// reading wants them: the same disk or error as from its bytes in memory, a
// file that changes under the reader an error, and little memory for the
// largest floppy capture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "pc/host/files/unique_fd.h"
#include "pc/images/drives/image_file.h"
#include "pc/images/drives/image_file_source.h"
#include "pc/images/formats/image_format.h"
#include "pc/images/formats/scp_writer.h"
#include "support/run_binary.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Loads SCP captures both from memory and from a file and requires the two results to match, then
// tests the file reader by itself and the memory a whole run takes. Each parameterized case builds
// a capture, and described turns either result, disk or error, into text that can be compared in
// one step. The ImageFileSource tests share a fixture that opens a file and records its status,
// which the source is given as the state the file must keep. The last test runs the program as a
// child process and reads the child's peak memory.
void put32(Bytes& b, size_t at, uint32_t value)
{
    // Lowest byte first: 0x7FFFFFF0 is stored as F0 FF FF 7F. The four bytes must already exist in
    // b, since nothing here makes it grow.
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Everything a load gives, a line a sector, to compare two loads by.
std::string described(const std::optional<pc::LoadedImage>& loaded, const std::string& error)
{
    // A failed load becomes text as well, so two loads that fail match only when their messages
    // do.
    if (!loaded) return "error: " + error;
    std::ostringstream out;
    out << "note: " << loaded->note << "\n";
    const pc::FloppyDisk& disk = loaded->disk;
    for (int c = 0; c < disk.cylinders(); ++c) {
        for (int h = 0; h < disk.heads(); ++h) {
            const pc::Track* track = disk.track(c, h);
            // A track the disk does not have adds no line, just like a track without sectors.
            if (track == nullptr) continue;
            for (const pc::Sector& s : track->sectors) {
                out << c << '/' << h << ": " << int{s.cylinder} << ' ' << int{s.head} << ' ' << int{s.id} << ' '
                    << int{s.sizeCode} << " status " << int{s.readStatus} << " fm " << s.singleDensity << " revolution "
                    << s.revolution << " data";
                // Converted to int because a uint8_t sent to a stream prints as a character.
                for (uint8_t b : s.data) out << ' ' << int{b};
                out << "\n";
            }
        }
    }
    return out.str();
}

pc::DiskSides withFiles()
{
    mkdisk::CocoDiskBuilder disk;
    Bytes data(5000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13 + i / 7);
    disk.addFile("FIRST", "BIN", data);
    // The second file is the first one reversed, so the two have different bytes in the same
    // places.
    disk.addFile("SECOND", "DAT", Bytes(data.rbegin(), data.rend()));
    return {disk.sectors()};
}

pc::ScpOptions noisy(int revolutions, double noiseNs)
{
    pc::ScpOptions options;
    options.revolutions = revolutions;
    options.noiseNs = noiseNs;
    options.drift = 0.005;
    options.tracks.interleave = 4;
    return options;
}

struct CaptureCase {
    const char* name;
    // A function rather than the bytes, so that a capture is built when its test runs and not when
    // the cases are registered.
    std::function<Bytes()> image;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

class ScpFromFile : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(ScpFromFile, givesWhatItsBytesGive)
{
    const Bytes image = GetParam().image();
    testing_support::TempDir dir;
    const std::string path = (dir / "capture.scp").string();
    mkdisk::writeFile(path, image);
    std::string fromBytesError;
    // The path is passed here too, so that a message that names the file can be the same in both
    // loads.
    const std::optional<pc::LoadedImage> fromBytes = pc::loadImage(image, path, fromBytesError);
    std::string fromFileError;
    const std::optional<pc::LoadedImage> fromFile = pc::loadImageFile(path, fromFileError);
    // A case does not say whether it should load or fail, only that both ways agree, down to the
    // note, the sector status and the revolution.
    EXPECT_EQ(described(fromFile, fromFileError), described(fromBytes, fromBytesError));
}

INSTANTIATE_TEST_SUITE_P(
    , ScpFromFile,
    ::testing::Values(CaptureCase{"clean", [] { return pc::writeScp(withFiles()); }},
                      // Sectors found only in later revolutions, by other clocks, or not at all.
                      CaptureCase{"noisyAndDamaged",
                                  [] {
                                      pc::ScpOptions options = noisy(3, 290);
                                      options.tracks.damage = {{17, 0, 3, pc::SectorFault::badDataCrc},
                                                               {17, 0, 5, pc::SectorFault::noDataMark},
                                                               {2, 0, 1, pc::SectorFault::badIdCrc}};
                                      options.firstRevolutionDamage = {{1, 0, 4, pc::SectorFault::badDataCrc},
                                                                       {18, 0, 2, pc::SectorFault::badIdCrc}};
                                      return pc::writeScp(withFiles(), options);
                                  }},
                      CaptureCase{"fm",
                                  [] {
                                      pc::ScpOptions options = noisy(2, 200);
                                      options.tracks.fm = true;
                                      return pc::writeScp(withFiles(), options);
                                  }},
                      CaptureCase{"twoSides",
                                  [] {
                                      const Bytes side = withFiles()[0];
                                      return pc::writeScp({side, side}, noisy(2, 150));
                                  }},
                      CaptureCase{"cutShort",
                                  [] {
                                      Bytes image = pc::writeScp(withFiles());
                                      // The table of track offsets near the start stays whole, so
                                      // its later entries point beyond the end of the halved
                                      // capture.
                                      image.resize(image.size() / 2);
                                      return image;
                                  }},
                      CaptureCase{"trackHeaderPastTheEnd",
                                  [] {
                                      Bytes image = pc::writeScp(withFiles());
                                      // The table of track offsets starts at byte 16 with four
                                      // bytes an entry, so this is entry 20, at byte 96. The new
                                      // offset is just under 2^31, far past the end of the
                                      // capture.
                                      put32(image, 16 + 4 * 20, 0x7FFFFFF0);
                                      return image;
                                  }},
                      CaptureCase{"noTrackHeader",
                                  [] {
                                      Bytes image = pc::writeScp(withFiles());
                                      // Entry 0 of the table, lowest byte first: where the first
                                      // track header starts. Its first letter is then spoiled,
                                      // while the offset itself stays valid.
                                      const size_t track = image[16] | image[17] << 8 | image[18] << 16;
                                      image[track] = 'X';
                                      return image;
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

class ImageFileSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mkdisk::writeFile(path_, Bytes(4096, 0x5A));
        // Opened for writing as well, because the tests change the file through this same
        // descriptor.
        file_ = pc::UniqueFd(::open(path_.c_str(), O_RDWR | O_CLOEXEC));
        ASSERT_GE(file_.get(), 0);
        ASSERT_EQ(::fstat(file_.get(), &status_), 0);
    }

    testing_support::TempDir dir_;
    // Built from dir_, which has to be declared before it: members are initialized in the order of
    // their declaration.
    std::string path_ = (dir_ / "image.scp").string();
    pc::UniqueFd file_;
    struct stat status_ {};
};

TEST_F(ImageFileSourceTest, readsFromWhereTheFileStood)
{
    ASSERT_EQ(::pwrite(file_.get(), "SCP", 3, 100), 3);
    // The write above changed the modification time, so the status is taken again; with the old
    // one, checkUnchanged could report a change made before the source existed.
    ASSERT_EQ(::fstat(file_.get(), &status_), 0);
    pc::ImageFileSource source(file_.get(), status_, 100);
    // Offsets count from byte 100: 4096 - 100 leaves 3996, and read(0) starts at the S, with one
    // byte of the 5Ah fill after the P.
    EXPECT_EQ(source.size(), 3996u);
    Bytes got(4);
    ASSERT_TRUE(source.read(0, got));
    EXPECT_EQ(got, (Bytes{'S', 'C', 'P', 0x5A}));
    source.checkUnchanged();
    EXPECT_EQ(source.failure(), "");
}

TEST_F(ImageFileSourceTest, aFileCutShortWhileReadIsAFailure)
{
    pc::ImageFileSource source(file_.get(), status_, 0);
    ASSERT_EQ(::ftruncate(file_.get(), 1000), 0);
    Bytes got(100);
    // The range 950 to 1049 crosses the new end at 1000, so 50 of the 100 bytes are still there. A
    // partial read must count as a failure.
    EXPECT_FALSE(source.read(950, got));
    EXPECT_EQ(source.failure(), "changed while being read");
}

TEST_F(ImageFileSourceTest, aFileWrittenWhileReadIsAFailure)
{
    pc::ImageFileSource source(file_.get(), status_, 0);
    // Access time first, then modification time. Only the latter moves, by one second; size and
    // contents stay the same, so the time alone has to give the change away.
    const timespec later[2] = {status_.st_atim, {status_.st_mtim.tv_sec + 1, status_.st_mtim.tv_nsec}};
    ASSERT_EQ(::futimens(file_.get(), later), 0);
    source.checkUnchanged();
    EXPECT_EQ(source.failure(), "changed while being read");
}

// 80 tracks on two sides, five revolutions each: some 60 MB of flux.
TEST(ScpPeakMemory, theLargestFloppyCaptureIsReadInLittleMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory alone takes more";
#endif
    // 8 MiB, less than a sixth of the 50 MB the file must exceed, so a run that kept the whole
    // capture in memory would not pass.
    constexpr long boundKib = 8 * 1024;
    mkdisk::CocoDiskBuilder disk(80);
    disk.addFile("DATA", "BIN", Bytes(30000, 0x42));
    pc::ScpOptions options;
    options.revolutions = 5;
    testing_support::TempDir dir;
    const std::string path = (dir / "big.scp").string();
    mkdisk::writeFile(path, pc::writeScp({disk.sectors(), disk.sectors()}, options));
    ASSERT_GT(std::filesystem::file_size(path), 50'000'000u);
    const testing_support::BinaryRun run =
        testing_support::runTrovalix({"--drive-a=" + path, "--files=exact", "-q", "A:", "C:"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The full length of the copied file shows that the disk was really read, and that the low
    // peak does not come from a run that gave up early.
    EXPECT_EQ(std::filesystem::file_size(dir / "DATA.BIN"), 30000u);
    rusage usage{};
    // This is the peak of the largest child waited for so far in the process, in kilobytes on
    // Linux, so a bigger child run earlier would count as well.
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, boundKib);
}

}  // namespace
