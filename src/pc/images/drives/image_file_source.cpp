/*
 * Gives a loader ranges of an open image file, counted from where the image starts in it. Reads go
 * by position and leave the descriptor's own place alone. Failures are recorded in the source as
 * well as returned, and checkUnchanged belongs after the last read.
 */
#include "image_file_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {

namespace {

constexpr const char* changed = "changed while being read";

}  // namespace

// `start` must not exceed the file's size, or the unsigned subtraction wraps to a huge size.
ImageFileSource::ImageFileSource(int fd, const struct stat& status, uint64_t start)
    : fd_(fd), status_(status), start_(start), size_(static_cast<uint64_t>(status.st_size) - start)
{
}

bool ImageFileSource::read(uint64_t offset, std::span<uint8_t> into)
{
    size_t done = 0;
    while (done < into.size()) {
        const ssize_t got =
            ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(start_ + offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            fail(std::string("cannot read image: ") + std::strerror(errno));
            return false;
        }
        // A short read just continues, but end of file before the range is full means bytes
        // counted on are gone.
        if (got == 0) {
            fail(changed);
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

void ImageFileSource::checkUnchanged()
{
    struct stat now {};
    if (::fstat(fd_, &now) != 0) {
        fail(std::string("cannot read image: ") + std::strerror(errno));
    } else if (now.st_size != status_.st_size || now.st_mtim.tv_sec != status_.st_mtim.tv_sec ||
               now.st_mtim.tv_nsec != status_.st_mtim.tv_nsec) {
        fail(changed);
    }
}

}  // namespace pc
