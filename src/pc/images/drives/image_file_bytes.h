#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace pc {

// The bytes of an image file, read whole into memory whose pages the kernel
// maps all at once when the file's size is known: a page fault costs more
// than copying the page's bytes. Holds nothing after an error, which
// `error` then names; a file of more than `largest` bytes is one.
class ImageFileBytes {
public:
    ImageFileBytes(const std::string& path, size_t largest, std::string& error);
    // From `fd`, open on the image called `name`, read from where it stands.
    ImageFileBytes(int fd, const std::string& name, size_t largest, std::string& error);
    ~ImageFileBytes();
    ImageFileBytes(const ImageFileBytes&) = delete;
    ImageFileBytes& operator=(const ImageFileBytes&) = delete;

    bool read() const { return read_; }
    std::span<const uint8_t> bytes() const { return {block_, size_}; }

private:
    void readFrom(int fd, const std::string& name, size_t largest, std::string& error);

    uint8_t* block_ = nullptr;
    size_t blockBytes_ = 0;
    size_t size_ = 0;
    bool read_ = false;
};

}  // namespace pc
