// Host folders over the file system, every call relative to a folder's own
// descriptor, so a folder swapped for a link after it was opened cannot
// redirect a create, a write or a delete.
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <set>

#include "folder_entries.h"
#include "host_folder.h"
#include "stale_temporaries.h"
#include "temporary_files.h"
#include "unique_fd.h"

namespace pc {

namespace {

std::atomic<FileRoute> fileRoute{FileRoute::unnamedWhereItCan};

// The path the host gives an open folder now; empty when it cannot tell.
std::string descriptorPath(int fd)
{
    char target[4096];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(self.c_str(), target, sizeof target);
    return n > 0 && static_cast<size_t>(n) < sizeof target ? std::string(target, static_cast<size_t>(n)) : "";
}

FileIdentity identityOf(const struct stat& file)
{
    return {static_cast<uint64_t>(file.st_dev), static_cast<uint64_t>(file.st_ino)};
}

// Puts `from` under the name `to` only while `to` is free. Where the file
// system cannot rename that way, a hard link does the same.
int placeWithoutReplacing(int folder, const std::string& from, const std::string& to)
{
    if (::syscall(SYS_renameat2, folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
    ::unlinkat(folder, from.c_str(), 0);
    return 0;
}

// What a folder shares with its writers: its handle, and, for a folder
// the run made, the names the run has put there, which are all it holds.
struct FolderState {
    FolderState(UniqueFd folder, FileRoute route) : fd(std::move(folder)), route(route) {}
    UniqueFd fd;
    FileRoute route;
    std::optional<std::set<std::string>> ownNames;

    void placed(const std::string& name)
    {
        if (ownNames) ownNames->insert(name);
    }

    // The folder's own status, asked of the host once: its files lie on
    // its device. Null when the host cannot tell.
    const struct stat* status()
    {
        if (!selfAsked) {
            selfAsked = true;
            struct stat folder {};
            if (::fstat(fd.get(), &folder) == 0) self = folder;
        }
        return self ? &*self : nullptr;
    }

    // A close is where a networked or user-space file system may first
    // report a failed write. Asked once per file system, told by the
    // folder's device: a batch's image folders share one.
    bool closeMayFail()
    {
        const struct stat* folder = status();
        if (folder == nullptr) return true;
        thread_local std::optional<std::pair<dev_t, bool>> known;
        if (!known || known->first != folder->st_dev) known.emplace(folder->st_dev, closeReportsErrors(fd.get()));
        return known->second;
    }

private:
    std::optional<struct stat> self;
    bool selfAsked = false;

    // The local file systems whose files have no step at close: there a
    // close returns nothing a write did not. Any other may report at close.
    static bool closeReportsErrors(int folder)
    {
        struct statfs system {};
        if (::fstatfs(folder, &system) != 0) return true;
        switch (static_cast<unsigned long>(system.f_type)) {
        case EXT4_SUPER_MAGIC:
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC: return false;
        default: return true;
        }
    }
};

// Made by the kernel without a name where it can: a kernel or file system
// without unnamed files refuses the flag in one of these ways, for the
// whole folder.
bool unnamedRefused(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// A process that may not link a descriptor itself links it by its name in
// /proc: without /proc an unnamed file could never take its name.
bool unnamedFilesLinkable()
{
    static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
    return linkable;
}

// A new file, written unnamed or under a temporary name, that takes its
// own name at the commit.
// Another writer took a name since it was seen free: only a plain file
// there is replaced.
int takenByAPlainFile(int folder, const std::string& name)
{
    struct stat entry {};
    if (::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    return S_ISREG(entry.st_mode) ? 0 : EACCES;
}

class RealFileWriter : public HostFileWriter {
public:
    // The writer holds the folder's handle too, so the file is put or
    // removed where it was made whatever happens to the names. An empty
    // `temporary` is an unnamed file.
    RealFileWriter(std::shared_ptr<FolderState> folder, std::string temporary, std::string name, UniqueFd fd,
                   NameSeen seen)
        : folder_(std::move(folder)), temporary_(std::move(temporary)), name_(std::move(name)), fd_(std::move(fd)),
          seen_(seen)
    {
    }

    ~RealFileWriter() override
    {
        if (!temporary_.empty()) forgetTemporaryFile(folder_->fd.get(), temporary_, true);
    }

    int write(std::span<const uint8_t> bytes) override
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) return ENOSPC;
            done += static_cast<size_t>(n);
        }
        return 0;
    }

    // The host may report a failed write only at the close, so the file is
    // closed before it takes the name; an unnamed one has a copy of its
    // descriptor closed, which the host answers as it answers a close,
    // where the file system may answer a close with an error at all.
    int commit(bool replace) override
    {
        const int error = temporary_.empty() ? placeUnnamed(replace) : placeNamed(replace);
        if (error == 0) folder_->placed(name_);
        return error;
    }

private:
    int placeNamed(bool replace)
    {
        const int fd = fd_.release();
        if (::close(fd) != 0 && errno != EINTR) return errno;
        const int folder = folder_->fd.get();
        int error = 0;
        if (replace && seen_ == NameSeen::unknown) {
            error = renameOver(folder, temporary_);
        } else {
            error = placeWithoutReplacing(folder, temporary_, name_);
            if (error == EEXIST && replace) {
                error = takenByAPlainFile(folder, name_);
                if (error == 0) error = renameOver(folder, temporary_);
            }
        }
        forgetTemporaryFile(folder, temporary_, error != 0);
        temporary_.clear();
        return error;
    }

    int placeUnnamed(bool replace)
    {
        if (folder_->closeMayFail()) {
            const int copy = ::dup(fd_.get());
            if (copy < 0) return errno;
            if (::close(copy) != 0 && errno != EINTR) return errno;
        }
        const int folder = folder_->fd.get();
        int error = linkUnnamedFile(fd_.get(), folder, name_);
        if (error == EEXIST && replace) {
            error = takenByAPlainFile(folder, name_);
            std::string temporary;
            if (error == 0) error = linkTemporaryFile(folder, fd_.get(), temporary);
            if (error == 0) {
                error = renameOver(folder, temporary);
                forgetTemporaryFile(folder, temporary, error != 0);
            }
        }
        fd_ = UniqueFd();
        return error;
    }

    int renameOver(int folder, const std::string& temporary) const
    {
        return ::renameat(folder, temporary.c_str(), folder, name_.c_str()) == 0 ? 0 : errno;
    }

    std::shared_ptr<FolderState> folder_;
    std::string temporary_;
    std::string name_;
    UniqueFd fd_;
    NameSeen seen_;
};

class RealFolder : public HostFolder {
public:
    // `root` is the drive's root folder; `fromRoot` the path of this folder
    // below it, as DOS walked it.
    RealFolder(std::shared_ptr<const UniqueFd> root, std::string fromRoot, UniqueFd fd, FolderWalk walk)
        : root_(std::move(root)), fromRoot_(std::move(fromRoot)),
          state_(std::make_shared<FolderState>(std::move(fd), fileRoute.load())), walk_(walk)
    {
    }

    // The root folder itself: one handle serves as both.
    RealFolder(UniqueFd fd, FolderWalk walk)
        : state_(std::make_shared<FolderState>(std::move(fd), fileRoute.load())), walk_(walk)
    {
        root_ = std::shared_ptr<const UniqueFd>(state_, &state_->fd);
    }

    // The temporaries among the names are kept for the first create, so
    // it need not read the folder again to look for those of runs gone.
    std::vector<std::string> list() override
    {
        if (state_->ownNames) return {state_->ownNames->begin(), state_->ownNames->end()};
        std::vector<std::string> names = folderEntries(fd());
        if (!staleRemoved_) {
            listedTemporaries_.emplace();
            std::copy_if(names.begin(), names.end(), std::back_inserter(*listedTemporaries_), isTemporaryName);
        }
        return names;
    }

    EntryStatus status(const std::string& name) override
    {
        struct stat entry {};
        if (::fstatat(fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return {};
        if (S_ISREG(entry.st_mode)) return {EntryKind::file, static_cast<uint64_t>(entry.st_size)};
        if (S_ISDIR(entry.st_mode)) return {EntryKind::folder, 0};
        if (S_ISLNK(entry.st_mode)) return {EntryKind::link, 0};
        return {EntryKind::other, 0};
    }

    std::shared_ptr<HostFolder> openFolder(const std::string& name) override
    {
        std::string path = fromRoot_.empty() ? name : fromRoot_ + "/" + name;
        UniqueFd fd(openBeneathRoot(path));
        // The kernel takes every absolute link for a way out; one that
        // names a folder inside the root is followed as its path below it.
        if (fd.get() < 0 && errno == EXDEV && insideRoot(name, path)) fd = UniqueFd(openBeneathRoot(path));
        if (fd.get() < 0) return nullptr;
        return std::make_shared<RealFolder>(root_, path, std::move(fd), walk_);
    }

    // An existing name is opened without truncating and checked by its
    // handle: a pipe or a device neither blocks the open nor is touched,
    // and a link is never followed. The new file takes the old one's
    // permissions. A name seen free, or not yet in a folder the run made,
    // is not looked at: its commit takes it only while it is free.
    std::unique_ptr<HostFileWriter> createFile(const std::string& name, ReplacedFile& replaced, int& error,
                                               NameSeen seen) override
    {
        if (state_->ownNames && state_->ownNames->count(name) == 0) seen = NameSeen::free;
        mode_t mode = 0666;
        struct stat file {};
        if (seen == NameSeen::unknown) {
            UniqueFd old(::openat(fd(), name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (old.get() < 0 && errno != ENOENT) {
                error = errno;
                return nullptr;
            }
            if (old.get() >= 0) {
                if (::fstat(old.get(), &file) != 0 || !S_ISREG(file.st_mode)) {
                    error = EACCES;
                    return nullptr;
                }
                replaced = {true, static_cast<uint64_t>(file.st_size), identityOf(file)};
                mode = file.st_mode & 0777;
            }
        }
        if (!staleRemoved_) {
            if (listedTemporaries_) {
                removeStaleTemporaries(fd(), *listedTemporaries_);
            } else {
                removeStaleTemporaries(fd());
            }
            listedTemporaries_.reset();
        }
        staleRemoved_ = true;
        if (!replaced.exists && state_->route == FileRoute::unnamedWhereItCan && unnamedFilesLinkable()) {
            UniqueFd unnamed(::openat(fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (unnamed.get() >= 0) {
                return std::make_unique<RealFileWriter>(state_, "", name, std::move(unnamed), NameSeen::free);
            }
            if (unnamedRefused(errno)) state_->route = FileRoute::namedOnly;
        }
        std::string temporary;
        UniqueFd fd(createTemporaryFile(this->fd(), mode, temporary));
        if (fd.get() < 0) {
            error = errno;
            return nullptr;
        }
        // The replacement keeps the old file's owner where the process may
        // give it; the mode is set after, as a change of owner may clear bits.
        if (replaced.exists) {
            if (file.st_uid != ::geteuid() || file.st_gid != ::getegid()) {
                static_cast<void>(::fchown(fd.get(), file.st_uid, file.st_gid));
            }
            ::fchmod(fd.get(), mode);
        }
        return std::make_unique<RealFileWriter>(state_, std::move(temporary), name, std::move(fd),
                                                replaced.exists ? NameSeen::unknown : seen);
    }

    // A folder this run has just made holds no temporary of a run before,
    // and nothing but what the run puts there.
    void takeAsFresh()
    {
        staleRemoved_ = true;
        state_->ownNames.emplace();
    }

    int remove(const std::string& name) override
    {
        if (::unlinkat(fd(), name.c_str(), 0) != 0) return errno;
        if (state_->ownNames) state_->ownNames->erase(name);
        return 0;
    }

    int makeFolder(const std::string& name) override
    {
        if (::mkdirat(fd(), name.c_str(), 0777) != 0) return errno;
        state_->placed(name);
        return 0;
    }

    // The name the host gives the folder, when the caller already has it.
    void knownAs(const std::string& path) { where_ = path; }

    // The folder's identity, asked of the host once: cheaper than its path,
    // which only a message needs.
    std::string key() const override
    {
        if (key_.empty()) {
            const struct stat* folder = state_->status();
            if (folder == nullptr) return where();
            key_ = std::to_string(folder->st_dev) + ":" + std::to_string(folder->st_ino);
        }
        return key_;
    }

    // Asked for messages, and the same for the folder's life: the host is
    // asked once.
    std::string where() const override
    {
        if (where_.empty()) where_ = descriptorPath(fd());
        return where_.empty() ? fromRoot_ : where_;
    }

private:
    // `name` is an absolute link to a place below the root; gives that
    // place's path from the root.
    bool insideRoot(const std::string& name, std::string& path) const
    {
        char target[4096];
        const ssize_t n = ::readlinkat(fd(), name.c_str(), target, sizeof target);
        if (n <= 0 || target[0] != '/' || static_cast<size_t>(n) == sizeof target) return false;
        const std::string root = descriptorPath(root_->get()) + "/";
        const std::string_view link(target, static_cast<size_t>(n));
        if (link.size() <= root.size() || link.substr(0, root.size()) != root) return false;
        path = std::string(link.substr(root.size()));
        return true;
    }

    // The kernel resolves the whole path beneath the root in one step: a
    // link is followed only while it stays inside. Without openat2, the
    // path is walked a folder at a time and links are refused.
    int openBeneathRoot(const std::string& path) const
    {
        if (walk_ == FolderWalk::byName) return walkWithoutLinks(path);
        open_how how{};
        how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, root_->get(), path.c_str(), &how, sizeof how);
        // A kernel without openat2, or a sandbox that forbids it.
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
        return walkWithoutLinks(path);
    }

    int walkWithoutLinks(const std::string& path) const
    {
        UniqueFd folder(::dup(root_->get()));
        size_t start = 0;
        while (folder.get() >= 0 && start <= path.size()) {
            const size_t slash = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, slash - start);
            // The one way up that is no link: refused as the kernel refuses it at the root.
            if (name == "..") {
                errno = EXDEV;
                return -1;
            }
            folder = UniqueFd(::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            start = slash + 1;
        }
        return folder.release();
    }

    int fd() const { return state_->fd.get(); }

    std::shared_ptr<const UniqueFd> root_;
    std::string fromRoot_;
    std::shared_ptr<FolderState> state_;
    FolderWalk walk_;
    mutable std::string where_;
    mutable std::string key_;
    bool staleRemoved_ = false;
    std::optional<std::vector<std::string>> listedTemporaries_;
};

}  // namespace

void useFileRoute(FileRoute route) { fileRoute.store(route); }

namespace {

std::shared_ptr<RealFolder> adoptRoot(int fd, FolderWalk walk)
{
    return std::make_shared<RealFolder>(UniqueFd(fd), walk);
}

int openFolderNamed(const std::string& path, const char* opened, std::string& error)
{
    const int fd = ::open(opened, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) error = path + ": " + (errno == ENOTDIR || errno == ENOENT ? "not a folder" : std::strerror(errno));
    return fd;
}

}  // namespace

std::shared_ptr<HostFolder> openRootFolder(const std::string& path, std::string& error, FolderWalk walk)
{
    const int fd = openFolderNamed(path, path.c_str(), error);
    return fd < 0 ? nullptr : adoptRoot(fd, walk);
}

std::shared_ptr<HostFolder> openWorkingFolder(const std::string& path, std::string& error)
{
    const int fd = openFolderNamed(path, ".", error);
    if (fd < 0) return nullptr;
    std::shared_ptr<RealFolder> folder = adoptRoot(fd, FolderWalk::kernelWhereItCan);
    folder->knownAs(path);
    return folder;
}

std::shared_ptr<HostFolder> adoptRootFolder(int fd, bool madeNow, FolderWalk walk)
{
    std::shared_ptr<RealFolder> folder = adoptRoot(fd, walk);
    if (madeNow) folder->takeAsFresh();
    return folder;
}

}  // namespace pc
