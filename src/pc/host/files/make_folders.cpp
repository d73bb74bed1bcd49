#include "make_folders.h"

#include <sys/stat.h>

#include <cerrno>

namespace pc {

namespace {

int folderStatus(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

// Only the missing folders are made, from the deepest one there down, so
// no folder that exists is asked to be made. One that is there already, or
// that another process makes meanwhile, is no error.
int makeFolders(const std::string& path)
{
    if (path.empty()) return EINVAL;
    const int now = folderStatus(path);
    if (now != ENOENT) return now;
    const size_t last = path.find_last_not_of('/');
    const size_t slash = last == std::string::npos ? std::string::npos : path.find_last_of('/', last);
    if (slash != std::string::npos && slash > 0) {
        if (const int error = makeFolders(path.substr(0, slash))) return error;
    }
    if (::mkdir(path.c_str(), 0777) == 0) return 0;
    return errno == EEXIST ? folderStatus(path) : errno;
}

}  // namespace pc
