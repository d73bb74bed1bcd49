#include "temporary_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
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

Slot* freeSlot()
{
    for (Slot& slot : slots) {
        if (slot.folder.load() < 0) return &slot;
    }
    return nullptr;
}

}  // namespace

// A slot names its file before the file exists and until after it is gone
// or renamed, so the handler of a terminating signal, whenever it comes,
// removes the file or a name that is not there; no signal need be held off.
int createTemporaryFile(int folderFd, mode_t mode, std::string& name)
{
    Slot* slot = freeSlot();
    if (slot == nullptr) {
        errno = EMFILE;
        return -1;
    }
    // A leading dot: no DOS name can match it, so DOS never sees the file.
    for (;;) {
        name = ".trovalix-" + std::to_string(::getpid()) + "-" + std::to_string(nameCounter++) + ".tmp";
        std::strncpy(slot->name, name.c_str(), nameSize - 1);
        slot->folder.store(folderFd);
        const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        // Not ours: a name the handler must leave alone.
        slot->folder.store(-1);
        if (errno != EEXIST) return -1;
    }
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
