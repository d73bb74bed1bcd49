#pragma once
#include <string>
#include <utility>

#include "floppy_disk.h"

namespace pc {

// What loading an image gives: the disk, and a line for the user when the
// loader had to guess how to read it (empty when it did not).
struct LoadedImage {
    LoadedImage(FloppyDisk loadedDisk, std::string guessNote = {})
        : disk(std::move(loadedDisk)), note(std::move(guessNote))
    {
    }

    FloppyDisk disk;
    std::string note;
};

}  // namespace pc
