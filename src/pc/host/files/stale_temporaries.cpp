#include "stale_temporaries.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "folder_entries.h"
#include "temporary_files.h"

namespace pc {

namespace {

// The process id in a temporary file's name, 0 when the name is not one.
pid_t ownerOf(std::string_view name)
{
    constexpr std::string_view prefix = ".trovalix-";
    constexpr std::string_view suffix = ".tmp";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
    name.remove_prefix(prefix.size());
    name.remove_suffix(suffix.size());
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash + 1 == name.size()) return 0;
    long pid = 0;
    const auto [end, fault] = std::from_chars(name.data(), name.data() + dash, pid);
    if (fault != std::errc() || end != name.data() + dash || pid <= 0) return 0;
    unsigned long counter = 0;
    const auto [counterEnd, counterFault] = std::from_chars(name.data() + dash + 1, name.data() + name.size(), counter);
    if (counterFault != std::errc() || counterEnd != name.data() + name.size()) return 0;
    return static_cast<pid_t>(pid);
}

// ESRCH alone says the process is gone; EPERM is a live process of
// another user.
bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Each folder once: true the first time it is asked of `folderFd`'s folder.
bool firstLook(int folderFd)
{
    static std::mutex guard;
    static std::set<std::pair<dev_t, ino_t>> seen;
    struct stat folder {};
    if (::fstat(folderFd, &folder) != 0) return false;
    const std::lock_guard<std::mutex> lock(guard);
    return seen.insert({folder.st_dev, folder.st_ino}).second;
}

void removeStaleAmong(int folderFd, const std::vector<std::string>& entries)
{
    for (const std::string& name : entries) {
        const pid_t owner = ownerOf(name);
        if (owner == 0 || owner == processId() || !processGone(owner)) continue;
        struct stat file {};
        // Only a plain file of the folder itself, never through a link.
        if (::fstatat(folderFd, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode)) {
            ::unlinkat(folderFd, name.c_str(), 0);
        }
    }
}

}  // namespace

bool isTemporaryName(std::string_view name) { return ownerOf(name) != 0; }

void removeStaleTemporaries(int folderFd)
{
    if (firstLook(folderFd)) removeStaleAmong(folderFd, folderEntries(folderFd));
}

// Without a temporary among the names there is nothing to look at; a later
// look at the folder through another handle only costs a listing.
void removeStaleTemporaries(int folderFd, const std::vector<std::string>& entries)
{
    if (!entries.empty() && firstLook(folderFd)) removeStaleAmong(folderFd, entries);
}

}  // namespace pc
