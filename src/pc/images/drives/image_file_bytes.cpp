#include "image_file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "pc/host/files/unique_fd.h"

namespace pc {

namespace {

constexpr size_t firstPipeRoom = 256 * 1024;

// Null when the process may not have that much memory: an image that needs
// more is an error of that image, not the end of the run.
std::shared_ptr<uint8_t[]> bufferOf(size_t bytes)
{
    try {
        return std::make_shared_for_overwrite<uint8_t[]>(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

ImageFileBytes::ImageFileBytes(const std::string& path, size_t largest, std::string& error)
{
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        error = path + ": cannot open image: " + std::strerror(errno);
        return;
    }
    readFrom(file.get(), path, largest, error);
}

ImageFileBytes::ImageFileBytes(int fd, const std::string& name, size_t largest, std::string& error)
{
    readFrom(fd, name, largest, error);
}

void ImageFileBytes::readFrom(int fd, const std::string& path, size_t largest, std::string& error)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = path + ": cannot open image: " + std::strerror(errno);
        return;
    }
    const bool sized = S_ISREG(status.st_mode);
    if (sized && static_cast<uintmax_t>(status.st_size) > largest) {
        error = path + ": too large for a floppy image";
        return;
    }
    // One byte more than the file should hold tells a file that grows. A
    // pipe's buffer grows as it fills, up to room for the largest image.
    const size_t limit = (sized ? static_cast<size_t>(status.st_size) : largest) + 1;
    size_t room = sized ? limit : std::min(limit, firstPipeRoom);
    buffer_ = bufferOf(room);
    bool failed = false;
    while (true) {
        if (size_ == room && room < limit) {
            room = std::min(limit, room * 2);
            std::shared_ptr<uint8_t[]> larger = bufferOf(room);
            if (larger) std::memcpy(larger.get(), buffer_.get(), size_);
            buffer_ = std::move(larger);
        }
        if (!buffer_) {
            error = path + ": cannot read image: " + std::strerror(ENOMEM);
            failed = true;
            break;
        }
        if (size_ == room) break;
        const ssize_t got = ::read(fd, buffer_.get() + size_, room - size_);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = path + ": cannot read image: " + std::strerror(errno);
            failed = true;
            break;
        }
        if (got == 0) break;
        size_ += static_cast<size_t>(got);
    }
    if (!failed && size_ == limit) {
        error = path + (size_ > largest ? ": too large for a floppy image" : ": changed while being read");
        failed = true;
    }
    read_ = !failed;
    if (failed) {
        buffer_.reset();
        size_ = 0;
    }
}

}  // namespace pc
