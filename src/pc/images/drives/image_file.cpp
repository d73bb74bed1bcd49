#include "image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "image_file_bytes.h"
#include "image_file_source.h"
#include "pc/host/files/unique_fd.h"
#include "pc/images/formats/image_format.h"

namespace pc {

namespace {

// Flux of 84 tracks on two sides, five revolutions each, stays below this;
// a larger file is not a floppy image.
constexpr size_t largestImage = 128 * 1024 * 1024;

// A file up to this size is read whole, its signature then looked at in
// memory: looking first costs two host calls, which a capture that small
// does not repay.
constexpr uintmax_t readWholeUpTo = 1024 * 1024;

// A plain file whose loader reads it where it asks, loaded so: true when it
// was one, `loaded` and `error` then saying how it went.
bool loadOnDemand(int fd, const struct stat& status, const std::string& name, std::optional<LoadedImage>& loaded,
                  std::string& error)
{
    if (!S_ISREG(status.st_mode) || static_cast<uintmax_t>(status.st_size) <= readWholeUpTo) return false;
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    std::array<uint8_t, 3> first{};
    if (start < 0 || start > status.st_size || static_cast<uintmax_t>(status.st_size - start) > largestImage ||
        ::pread(fd, first.data(), first.size(), start) != static_cast<ssize_t>(first.size()) || !loadsOnDemand(first)) {
        return false;
    }
    ImageFileSource source(fd, status, static_cast<uint64_t>(start));
    loaded = loadImage(source, name, error);
    source.checkUnchanged();
    if (!source.failure().empty()) {
        error = name + ": " + source.failure();
        loaded.reset();
    }
    return true;
}

}  // namespace

std::optional<LoadedImage> loadImageFile(const std::string& path, std::string& error)
{
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        error = path + ": cannot open image: " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        error = path + ": cannot open image: " + std::strerror(errno);
        return std::nullopt;
    }
    return loadImageFile(file.get(), status, path, error);
}

std::optional<LoadedImage> loadImageFile(int fd, const struct stat& status, const std::string& name, std::string& error)
{
    if (std::optional<LoadedImage> loaded; loadOnDemand(fd, status, name, loaded, error)) return loaded;
    const ImageFileBytes file(fd, status, name, largestImage, error);
    if (!file.read()) return std::nullopt;
    return loadImage(file.image(), name, error);
}

}  // namespace pc
