/*
 * Makes and opens the folders that results go into, one path part at a time from a held handle.
 * reach walks with openFolderIn and keeps the last folder for the next call; what it returns is
 * overwritten by the next reach to another path or by forget.
 */
#include "output_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

pc::UniqueFd openFolderIn(int parent, const std::string& name, std::string& error, bool* made)
{
    const bool madeNow = ::mkdirat(parent, name.c_str(), 0777) == 0;
    if (!madeNow && errno != EEXIST) {
        error = std::strerror(errno);
        return pc::UniqueFd();
    }
    // Set before the open, so it can be true even when no handle comes back.
    if (made != nullptr) *made = madeNow;
    pc::UniqueFd folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) {
        error = errno == ENOTDIR || errno == ELOOP ? "something that is no folder has the name" : std::strerror(errno);
    }
    return folder;
}

const OutputFolders::Folder& OutputFolders::reach(const std::string& path)
{
    if (fd_.get() >= 0 && path == path_) return folder_;
    forget();
    path_ = path;
    int parent = intoFd_;
    bool made = false;
    for (size_t start = 0; start <= path.size();) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string error;
        pc::UniqueFd next = openFolderIn(parent, path.substr(start, slash - start), error, &made);
        if (next.get() < 0) {
            folder_.error = path.substr(0, slash) + ": cannot make the folder: " + error;
            // Without a handle the next call for the same path walks again instead of returning
            // this error from the cache.
            fd_ = pc::UniqueFd();
            return folder_;
        }
        fd_ = std::move(next);
        parent = fd_.get();
        start = slash + 1;
    }
    folder_.fd = fd_.get();
    // A folder this worker made holds no name of its images' logs but the
    // ones it puts there: another image's output has a name of its own.
    folder_.host = pc::adoptRootFolder(::dup(fd_.get()), made);
    if (!made) {
        // Listed once per path and kept across forget. A folder made here, left and reached again
        // is no longer new, so it is listed then. Map nodes do not move, so the pointer stays good
        // as paths are added.
        auto [names, fresh] = seen_.try_emplace(path);
        if (fresh) {
            for (std::string& name : folder_.host->list()) names->second.insert(std::move(name));
        }
        folder_.seen = &names->second;
    }
    return folder_;
}

void OutputFolders::forget()
{
    fd_ = pc::UniqueFd();
    folder_ = Folder{};
    path_.clear();
}

}  // namespace app
