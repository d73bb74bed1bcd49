#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "pc/images/model/image_bytes.h"

namespace pc {

// The bytes of an image file, read whole into memory of the file's size
// whose pages the kernel maps all at once when the size is known: a page
// fault costs more than copying the page's bytes. The disk loaded from them
// shares the memory, its sectors viewing it instead of copying; a floppy
// image's memory is read into again for the next image once no disk views
// it. Holds nothing after an error, which `error` then names; a file of
// more than `largest` bytes is one.
class ImageFileBytes {
public:
    // From `fd`, open on the image called `name` with `status` as fstat gave
    // it, read from where it stands.
    ImageFileBytes(int fd, const struct stat& status, const std::string& name, size_t largest, std::string& error);

    bool read() const { return read_; }
    std::span<const uint8_t> bytes() const { return {buffer_.get(), size_}; }
    ImageBytes image() const { return {bytes(), buffer_}; }

private:
    std::shared_ptr<uint8_t[]> buffer_;
    size_t size_ = 0;
    bool read_ = false;
};

}  // namespace pc
