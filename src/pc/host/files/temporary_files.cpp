#include "temporary_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pc {

namespace {

// A DOS program has at most 15 files open; tests may hold more machines.
constexpr size_t slotCount = 64;
constexpr size_t nameSize = 48;

struct Slot {
    std::atomic<int> folder{-1};
    char name[nameSize] = {};
};

std::array<Slot, slotCount> slots;
std::atomic<unsigned> nameCounter{0};
std::atomic<bool> emptyPathRefused{false};

Slot* freeSlot()
{
    for (Slot& slot : slots) {
        if (slot.folder.load() < 0) return &slot;
    }
    return nullptr;
}

}  // namespace

// Taken once, and again in a child after a fork, whose names must differ.
pid_t processId()
{
    static pid_t pid = [] {
        ::pthread_atfork(nullptr, nullptr, [] { pid = ::getpid(); });
        return ::getpid();
    }();
    return pid;
}

// A slot names its file before the file exists and until after it is gone
// or renamed, so the handler of a terminating signal, whenever it comes,
// removes the file or a name that is not there; no signal need be held off.
// `make` makes the file under the name it is given: >= 0, or -1 with
// errno set.
template <typename Make> int underTemporaryName(int folderFd, std::string& name, Make make)
{
    Slot* slot = freeSlot();
    if (slot == nullptr) {
        errno = EMFILE;
        return -1;
    }
    // A leading dot: no DOS name can match it, so DOS never sees the file.
    for (;;) {
        name = ".trovalix-" + std::to_string(processId()) + "-" + std::to_string(nameCounter++) + ".tmp";
        std::strncpy(slot->name, name.c_str(), nameSize - 1);
        slot->folder.store(folderFd);
        const int made = make(name);
        if (made >= 0) return made;
        // Not ours: a name the handler must leave alone.
        slot->folder.store(-1);
        if (errno != EEXIST) return -1;
    }
}

int createTemporaryFile(int folderFd, mode_t mode, std::string& name)
{
    return underTemporaryName(folderFd, name, [&](const std::string& temporary) {
        return ::openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    });
}

// The kernel links a descriptor itself only for a process that may look up
// any file; any other links it through the descriptor's name in /proc.
int linkUnnamedFile(int fileFd, int folderFd, const std::string& name)
{
    if (!emptyPathRefused.load()) {
        if (::linkat(fileFd, "", folderFd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (errno != ENOENT && errno != EPERM) return errno;
        emptyPathRefused.store(true);
    }
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fileFd);
    return ::linkat(AT_FDCWD, self, folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int linkTemporaryFile(int folderFd, int fileFd, std::string& name)
{
    const int made = underTemporaryName(folderFd, name, [&](const std::string& temporary) {
        const int error = linkUnnamedFile(fileFd, folderFd, temporary);
        errno = error;
        return error == 0 ? 0 : -1;
    });
    return made == 0 ? 0 : errno;
}

void forgetTemporaryFile(int folderFd, const std::string& name, bool remove)
{
    if (remove) ::unlinkat(folderFd, name.c_str(), 0);
    for (Slot& slot : slots) {
        if (slot.folder.load() == folderFd && name == slot.name) slot.folder.store(-1);
    }
}

void removeTemporaryFiles()
{
    for (Slot& slot : slots) {
        const int folder = slot.folder.exchange(-1);
        if (folder >= 0) ::unlinkat(folder, slot.name, 0);
    }
}

}  // namespace pc
