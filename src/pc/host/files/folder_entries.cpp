#include "folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <string_view>

#include "unique_fd.h"

namespace pc {

std::vector<std::string> folderEntries(int folderFd)
{
    std::vector<std::string> names;
    const UniqueFd listing(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.get() < 0) return names;
    // The entries straight from the kernel: a directory stream would ask
    // for the folder's status and flags and take 32 KiB of heap besides.
    alignas(dirent64) char buffer[8192];
    for (;;) {
        const ssize_t got = ::getdents64(listing.get(), buffer, sizeof buffer);
        if (got <= 0) return names;
        for (size_t at = 0; at < static_cast<size_t>(got);) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
            at += entry->d_reclen;
        }
    }
}

}  // namespace pc
