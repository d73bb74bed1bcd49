#include "image_file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/host/files/unique_fd.h"

namespace pc {

namespace {

#ifdef MAP_POPULATE
constexpr int populate = MAP_POPULATE;
#else
constexpr int populate = 0;
#endif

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
    // pipe gets room for the largest image, its pages mapped only as filled.
    blockBytes_ = (sized ? static_cast<size_t>(status.st_size) : largest) + 1;
    void* block = ::mmap(nullptr, blockBytes_, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | (sized ? populate : 0), -1, 0);
    if (block == MAP_FAILED) {
        blockBytes_ = 0;
        error = path + ": cannot read image: " + std::strerror(errno);
        return;
    }
    block_ = static_cast<uint8_t*>(block);
    while (size_ < blockBytes_) {
        const ssize_t got = ::read(fd, block_ + size_, blockBytes_ - size_);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = path + ": cannot read image: " + std::strerror(errno);
            return;
        }
        if (got == 0) break;
        size_ += static_cast<size_t>(got);
    }
    if (size_ == blockBytes_) {
        error = path + (size_ > largest ? ": too large for a floppy image" : ": changed while being read");
        return;
    }
    read_ = true;
}

ImageFileBytes::~ImageFileBytes()
{
    if (block_ != nullptr) ::munmap(block_, blockBytes_);
}

}  // namespace pc
