#include "map_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/host/files/path_leaf.h"
#include "pc/host/files/temporary_files.h"
#include "pc/host/files/unique_fd.h"
#include "pc/host/terminal/host_terminal.h"

namespace app {

namespace {

// The folder of a path that names a file: what comes before its last
// component, without the separators between (a root stays itself).
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    const size_t kept = path.find_last_not_of('/', slash);
    return path.substr(0, kept == std::string::npos ? 1 : kept + 1);
}

bool failed(const std::string& path, const std::string& why, std::string& error)
{
    error = path + ": cannot write the disk map: " + why;
    return false;
}

}  // namespace

bool checkMapTarget(const std::string& path, std::string& error)
{
    const std::string_view name = pc::pathLeaf(path);
    if (path.empty() || name.empty() || name == "." || name == "..") {
        return failed(path, "a file name is needed", error);
    }
    struct stat status {};
    if (::stat(folderOf(path).c_str(), &status) != 0) return failed(path, std::strerror(errno), error);
    if (!S_ISDIR(status.st_mode)) return failed(path, std::string("not a folder: ") + folderOf(path), error);
    if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return failed(path, S_ISLNK(status.st_mode) ? "a symbolic link is in the way" : "not a plain file", error);
    }
    return true;
}

bool writeMapFile(const std::string& path, const std::string& content, std::string& error)
{
    const pc::UniqueFd folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return failed(path, std::strerror(errno), error);
    // Known to the signal handler, which removes it if the run is ended now.
    std::string temporary;
    pc::UniqueFd file(pc::createTemporaryFile(folder.get(), 0666, temporary));
    if (file.get() < 0) return failed(path, std::strerror(errno), error);
    int problem = pc::writeToHost(file.get(), content);
    const bool whole = problem == 0;
    const bool closed = ::close(file.release()) == 0;
    if (whole && !closed) problem = errno;
    // A rename replaces a link at the name itself, never what it points to.
    const bool placed = whole && closed &&
        ::renameat(folder.get(), temporary.c_str(), folder.get(), std::string(pc::pathLeaf(path)).c_str()) == 0;
    if (whole && closed && !placed) problem = errno;
    pc::forgetTemporaryFile(folder.get(), temporary, !placed);
    return placed || failed(path, std::strerror(problem), error);
}

}  // namespace app
