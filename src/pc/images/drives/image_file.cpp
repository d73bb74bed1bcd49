#include "image_file.h"

#include "image_file_bytes.h"
#include "pc/images/formats/image_format.h"

namespace pc {

namespace {

// Flux of 84 tracks on two sides, five revolutions each, stays below this;
// a larger file is not a floppy image.
constexpr size_t largestImage = 128 * 1024 * 1024;

}  // namespace

std::optional<LoadedImage> loadImageFile(const std::string& path, std::string& error)
{
    const ImageFileBytes file(path, largestImage, error);
    if (!file.read()) return std::nullopt;
    return loadImage(file.image(), path, error);
}

std::optional<LoadedImage> loadImageFile(int fd, const std::string& name, std::string& error)
{
    const ImageFileBytes file(fd, name, largestImage, error);
    if (!file.read()) return std::nullopt;
    return loadImage(file.image(), name, error);
}

}  // namespace pc
