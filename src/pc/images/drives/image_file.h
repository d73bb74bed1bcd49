#pragma once
#include <sys/stat.h>

#include <optional>
#include <string>

#include "pc/images/model/loaded_image.h"

namespace pc {

// Reads and loads an image file. On failure `error` names the file and the
// problem; a note, when there is one, names the file too.
std::optional<LoadedImage> loadImageFile(const std::string& path, std::string& error);
// The same from `fd`, open on the image file called `name`, with `status` as
// fstat gave it.
std::optional<LoadedImage> loadImageFile(int fd, const struct stat& status, const std::string& name,
                                         std::string& error);

}  // namespace pc
