// Reading an image file whole: plain files of any size up to the limit,
// pipes, and the errors that name the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <thread>

#include "pc/images/drives/image_file.h"
#include "pc/images/drives/image_file_bytes.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Writes image files and pipes, reads them through pc::ImageFileBytes with a limit of 4096 bytes,
// and compares what comes back with what was written. pattern makes the bytes, writeFile stores
// them, readImage opens and reads, and contents copies the result out for comparison. readImage
// closes its descriptor before it returns, so the bytes the tests look at must outlive it. The
// sizes sit on both sides of the limit: 4096 has to load and 4097 has to be refused.
constexpr size_t largest = 4096;

Bytes pattern(size_t count)
{
    Bytes bytes(count);
    // The i / 256 term shifts each block of 256 bytes by one, so blocks read in the wrong order
    // would show: byte 0 is 0, but byte 256 is 1792 + 1, which is 1 as a byte.
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

void writeFile(const fs::path& path, const Bytes& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a reader opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Opened and looked at once, then read, as a drive does.
pc::ImageFileBytes readImage(const fs::path& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    // When the open failed, status stays all zero and the constructor still gets the negative
    // descriptor.
    if (fd >= 0) ::fstat(fd, &status);
    pc::ImageFileBytes file(fd, status, path.string(), largest, error);
    if (fd >= 0) ::close(fd);
    return file;
}

Bytes contents(const pc::ImageFileBytes& file) { return Bytes(file.bytes().begin(), file.bytes().end()); }

TEST(ImageFileBytes, aPlainFileIsReadWholeUpToTheLimit)
{
    testing_support::TempDir dir;
    for (size_t size : {size_t{0}, size_t{1}, size_t{255}, largest}) {
        const fs::path path = dir / ("image" + std::to_string(size));
        writeFile(path, pattern(size));
        std::string error;
        const pc::ImageFileBytes file = readImage(path, error);
        ASSERT_TRUE(file.read()) << size << ": " << error;
        EXPECT_EQ(contents(file), pattern(size)) << size;
    }
}

TEST(ImageFileBytes, aPipeIsReadToItsEndAndHeldToTheLimitToo)
{
    testing_support::TempDir dir;
    const fs::path fifo = dir / "pipe";
    for (size_t size : {size_t{3000}, largest + 1}) {
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Opening a pipe blocks until its other end is opened too, so the writer needs a thread of
        // its own.
        std::thread writer([&] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            const Bytes bytes = pattern(size);
            size_t done = 0;
            while (fd >= 0 && done < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            // The close is what gives the reader its end of file; without it the 3000-byte read
            // would wait for more.
            if (fd >= 0) ::close(fd);
        });
        std::string error;
        const pc::ImageFileBytes file = readImage(fifo, error);
        // Joined before the assertions: a failed ASSERT returns at once, and destroying a thread
        // that is still joinable ends the program.
        writer.join();
        fs::remove(fifo);
        if (size <= largest) {
            ASSERT_TRUE(file.read()) << error;
            EXPECT_EQ(contents(file), pattern(size));
        } else {
            EXPECT_FALSE(file.read());
            EXPECT_EQ(error, fifo.string() + ": too large for a floppy image");
        }
    }
}

// A buffer is read into again for a later image only once nothing views it:
// the disks loaded before keep their bytes, whatever the sizes that follow.
TEST(ImageFileBytes, bytesStillViewedAreNeverReadOver)
{
    testing_support::TempDir dir;
    const struct {
        size_t size;
        bool keep;     // the bytes stay viewed, as a loaded disk's do
        bool release;  // every view kept so far goes first
    } loads[] = {
        {3000, true, false}, {2000, true, false},   {2000, false, true},
        {1000, true, false}, {largest, true, true}, {500, false, false},
    };
    std::vector<std::pair<pc::ImageBytes, Bytes>> views;
    uint8_t seed = 1;
    for (const auto& load : loads) {
        if (load.release) views.clear();
        Bytes bytes = pattern(load.size);
        // Files of equal size still differ: byte 0 is 2 in the second load and 3 in the third.
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(byte + seed);
        const fs::path path = dir / ("image" + std::to_string(seed++));
        writeFile(path, bytes);
        std::string error;
        {
            const pc::ImageFileBytes file = readImage(path, error);
            ASSERT_TRUE(file.read()) << error;
            EXPECT_EQ(contents(file), bytes) << load.size;
            if (load.keep) views.emplace_back(file.image(), bytes);
        }
        // By now file is gone and only the views hold the bytes. After the second load, for
        // example, the 3000-byte view must still show the first file's bytes.
        for (const auto& [view, expected] : views) {
            EXPECT_EQ(Bytes(view.bytes().begin(), view.bytes().end()), expected) << "after " << load.size;
        }
    }
}

TEST(ImageFileBytes, errorsNameTheFileAndTheProblem)
{
    testing_support::TempDir dir;
    const fs::path big = dir / "big.dsk";
    writeFile(big, pattern(largest + 1));
    const struct {
        fs::path path;
        std::string message;
    } cases[] = {
        {dir.path(), ": cannot read image: Is a directory"},
        {big, ": too large for a floppy image"},
    };
    for (const auto& c : cases) {
        std::string error;
        const pc::ImageFileBytes file = readImage(c.path, error);
        EXPECT_FALSE(file.read()) << c.path;
        EXPECT_EQ(error, c.path.string() + c.message);
        EXPECT_TRUE(file.bytes().empty()) << c.path;
    }
    std::string error;
    // A missing file is tried through loadImageFile, which does its own opening and words that
    // error.
    EXPECT_FALSE(pc::loadImageFile((dir / "missing.dsk").string(), error));
    EXPECT_EQ(error, (dir / "missing.dsk").string() + ": cannot open image: No such file or directory");
}

}  // namespace
