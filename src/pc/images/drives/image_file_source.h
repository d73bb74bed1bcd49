#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <span>

#include "pc/images/formats/image_source.h"

namespace pc {

// A plain image file read where its loader asks, from the place `fd` stood
// at: the loader holds what it needs of the file, never the whole.
class ImageFileSource : public ImageSource {
public:
    // `status`: the file's, taken when it was opened.
    ImageFileSource(int fd, const struct stat& status, uint64_t start);

    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, std::span<uint8_t> into) override;
    // Fails the source when the file's size or time of change is no longer
    // as it was when opened: the loader's reads may mix two versions.
    void checkUnchanged();

private:
    int fd_;
    struct stat status_;
    uint64_t start_;
    uint64_t size_;
};

}  // namespace pc
