#include "image_file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {

namespace {

#ifdef MAP_POPULATE
constexpr int populate = MAP_POPULATE;
#else
constexpr int populate = 0;
#endif

// Memory for `bytes` bytes, unmapped when the last sector viewing it goes;
// null when the process may not have that much.
std::shared_ptr<uint8_t[]> mappedBuffer(size_t bytes, bool sized)
{
    void* block =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | (sized ? populate : 0), -1, 0);
    if (block == MAP_FAILED) return nullptr;
    return {static_cast<uint8_t*>(block), [bytes](uint8_t* mapped) { ::munmap(mapped, bytes); }};
}

// A floppy image's buffer is kept for the next image once no disk views it:
// a batch then maps and faults in no memory per image. A capture, larger,
// is given back.
constexpr size_t keptBufferBytes = 2 * 1024 * 1024;

struct KeptBuffer {
    std::shared_ptr<uint8_t[]> buffer;
    size_t bytes = 0;
};

std::shared_ptr<uint8_t[]> bufferOf(size_t bytes, bool sized)
{
    if (!sized || bytes > keptBufferBytes) return mappedBuffer(bytes, sized);
    thread_local KeptBuffer kept;
    if (kept.buffer && kept.buffer.use_count() == 1 && kept.bytes >= bytes) return kept.buffer;
    std::shared_ptr<uint8_t[]> fresh = mappedBuffer(bytes, sized);
    if (fresh) kept = {fresh, bytes};
    return fresh;
}

}  // namespace

ImageFileBytes::ImageFileBytes(int fd, const struct stat& status, const std::string& path, size_t largest,
                               std::string& error)
{
    const bool sized = S_ISREG(status.st_mode);
    if (sized && static_cast<uintmax_t>(status.st_size) > largest) {
        error = path + ": too large for a floppy image";
        return;
    }
    // One byte more than the file should hold tells a file that grows. A
    // pipe gets room for the largest image, its pages mapped only as filled.
    const size_t limit = (sized ? static_cast<size_t>(status.st_size) : largest) + 1;
    buffer_ = bufferOf(limit, sized);
    if (!buffer_) {
        error = path + ": cannot read image: " + std::strerror(errno);
        return;
    }
    bool failed = false;
    while (size_ < limit) {
        const size_t wanted = limit - size_;
        const ssize_t got = ::read(fd, buffer_.get() + size_, wanted);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = path + ": cannot read image: " + std::strerror(errno);
            failed = true;
            break;
        }
        if (got == 0) break;
        size_ += static_cast<size_t>(got);
        // A plain file read short just at its size has ended there.
        if (sized && size_ == limit - 1 && static_cast<size_t>(got) < wanted) break;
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
