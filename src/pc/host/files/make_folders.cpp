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

// A folder that is there already, or that another process makes meanwhile,
// is no error.
int makeFolders(const std::string& path)
{
    if (path.empty()) return EINVAL;
    const int now = folderStatus(path);
    if (now != ENOENT) return now;
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string step = path.substr(0, slash);
        if (::mkdir(step.c_str(), 0777) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) break;
    }
    return folderStatus(path);
}

}  // namespace pc
