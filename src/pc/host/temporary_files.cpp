#include "temporary_files.h"

#include <fcntl.h>
#include <signal.h>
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

// The terminating signals are held off while a slot and the file it names
// change together, so the handler sees either both or neither.
class TerminatingSignalsHeld {
public:
    TerminatingSignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int number : {SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, number);
        sigprocmask(SIG_BLOCK, &held, &saved_);
    }
    ~TerminatingSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
    TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;

private:
    sigset_t saved_{};
};

Slot* freeSlot()
{
    for (Slot& slot : slots) {
        if (slot.folder.load() < 0) return &slot;
    }
    return nullptr;
}

}  // namespace

int createTemporaryFile(int folderFd, mode_t mode, std::string& name)
{
    TerminatingSignalsHeld held;
    Slot* slot = freeSlot();
    if (slot == nullptr) {
        errno = EMFILE;
        return -1;
    }
    // A leading dot: no DOS name can match it, so DOS never sees the file.
    for (;;) {
        name = ".trovalix-" + std::to_string(::getpid()) + "-" + std::to_string(nameCounter++) + ".tmp";
        const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        std::strncpy(slot->name, name.c_str(), nameSize - 1);
        slot->folder.store(folderFd);
        return fd;
    }
}

void forgetTemporaryFile(int folderFd, const std::string& name, bool remove)
{
    TerminatingSignalsHeld held;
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
