#include "dos_files.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "dos_errors.h"
#include "dos_path.h"

namespace pc {

namespace {

constexpr uint32_t pathBufferLimit = 128;
constexpr size_t gatherLimit = 64 * 1024;

bool diskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// What a write learns of the host's refusal: a full disk by a count of 0,
// anything else as a write fault.
uint16_t refusal(int hostError, platform::Registers& regs)
{
    if (!diskFull(hostError)) return dos_error::fail(regs, dos_error::writeFault);
    regs.ax = 0;
    return 0;
}

}  // namespace

DosFiles::DosFiles(Memory& memory, const DosDrives& drives, DriveFreeSpace freeSpace)
    : memory_(memory), drives_(drives), freeSpace_(freeSpace)
{
}

bool DosFiles::readName(const platform::Registers& regs, std::string& name) const
{
    const uint32_t start = platform::FarPtr{regs.ds, regs.dx}.linear();
    for (uint32_t i = 0; i < pathBufferLimit; ++i) {
        const uint8_t c = memory_.byte(start + i);
        if (c == 0) return true;
        name += static_cast<char>(c);
    }
    return false;
}

DosFiles::OpenFile* DosFiles::openFile(uint16_t handle)
{
    if (handle < firstHandle || handle >= handleLimit || !files_[handle]) return nullptr;
    return &*files_[handle];
}

void DosFiles::giveBack(int drive, uint64_t bytes)
{
    std::optional<uint64_t>& free = freeSpace_[static_cast<size_t>(drive)];
    if (free) *free += bytes;
}

// Only a plain file is ever opened: a folder, a link, a device node or a
// pipe under the name is refused, so nothing outside the folder is written
// and no open can hang.
uint16_t DosFiles::openHostFile(const HostFile& file, OpenFile& open)
{
    int error = 0;
    if (!file.exists) {
        // What an exclusive create makes is a new plain file: nothing to check.
        open.writer = file.folder->createExclusive(file.hostName, error);
        if (open.writer) return 0;
        if (error != EEXIST) return dos_error::accessDenied;
    }
    uint64_t oldSize = 0;
    open.writer = file.folder->rewrite(file.hostName, oldSize, error);
    // Gone since DOS looked: another writer removed it.
    if (!open.writer && error == ENOENT) open.writer = file.folder->createExclusive(file.hostName, error);
    if (!open.writer) return dos_error::accessDenied;
    giveBack(file.drive, oldSize);
    return 0;
}

uint16_t DosFiles::create(platform::Registers& regs)
{
    std::string name;
    HostFile file;
    if (!readName(regs, name)) return dos_error::fail(regs, dos_error::pathNotFound);
    if (uint16_t error = resolveFilePath(drives_, listings_, name, file)) return dos_error::fail(regs, error);
    uint16_t handle = firstHandle;
    while (handle < handleLimit && files_[handle]) ++handle;
    if (handle == handleLimit) return dos_error::fail(regs, dos_error::tooManyOpenFiles);

    OpenFile open;
    open.drive = file.drive;
    if (file.device == "CON") {
        open.target = Target::console;
    } else if (file.device == "NUL") {
        open.target = Target::nul;
    } else if (!file.device.empty()) {
        open.target = Target::absentDevice;
    } else if (uint16_t error = openHostFile(file, open)) {
        ++tally_.failed;
        return dos_error::fail(regs, error);
    } else {
        listings_.added(*file.folder, file.hostName);
    }
    files_[handle] = std::move(open);
    regs.ax = handle;
    return 0;
}

uint16_t DosFiles::write(platform::Registers& regs)
{
    OpenFile* file = openFile(regs.bx);
    if (file == nullptr) return dos_error::fail(regs, dos_error::invalidHandle);
    const uint16_t asked = regs.cx;
    const uint16_t flags = writeTo(*file, regs);
    if (platform::carrySet(flags) || regs.ax != asked) file->refused = true;
    return flags;
}

uint16_t DosFiles::writeTo(OpenFile& file, platform::Registers& regs)
{
    switch (file.target) {
    case Target::hostFile:
        return writeHostFile(file, regs);
    case Target::console: {
        std::vector<uint8_t> bytes(regs.cx);
        memory_.read(platform::FarPtr{regs.ds, regs.dx}.linear(), bytes);
        if (consoleWriter_) consoleWriter_(bytes);
        regs.ax = regs.cx;
        return 0;
    }
    case Target::nul:
        regs.ax = regs.cx;
        return 0;
    case Target::absentDevice:
        // No printer or serial line is attached: the device never answers.
        return dos_error::fail(regs, dos_error::writeFault);
    }
    return dos_error::fail(regs, dos_error::invalidHandle);
}

// A full drive takes what fits and reports the short count, as DOS does;
// the caller learns of it by comparing AX with CX. The blocks gather and go
// to the host in large writes: a DOS program writes 512 bytes at a time, and
// a host write costs far more than copying them. A refusal by the host
// shows at the write that passes them, and at the close.
uint16_t DosFiles::writeHostFile(OpenFile& file, platform::Registers& regs)
{
    if (file.hostError != 0) return refusal(file.hostError, regs);
    std::optional<uint64_t>& free = freeSpace_[static_cast<size_t>(file.drive)];
    const size_t allowed = free ? static_cast<size_t>(std::min<uint64_t>(regs.cx, *free)) : regs.cx;
    if (file.gathered.capacity() == 0) file.gathered.reserve(gatherLimit);
    const size_t used = file.gathered.size();
    file.gathered.resize(used + allowed);
    memory_.read(platform::FarPtr{regs.ds, regs.dx}.linear(), std::span(file.gathered).subspan(used));
    if (free) *free -= allowed;
    if (file.gathered.size() >= gatherLimit) passGathered(file);
    if (file.hostError != 0) return refusal(file.hostError, regs);
    file.taken += static_cast<uint32_t>(allowed);
    regs.ax = static_cast<uint16_t>(allowed);
    return 0;
}

void DosFiles::passGathered(OpenFile& file)
{
    if (file.hostError == 0 && !file.gathered.empty()) file.hostError = file.writer->write(file.gathered);
    file.gathered.clear();
}

uint16_t DosFiles::close(platform::Registers& regs)
{
    OpenFile* file = openFile(regs.bx);
    if (file == nullptr) return dos_error::fail(regs, dos_error::invalidHandle);
    if (file->target == Target::hostFile) passGathered(*file);
    const bool passed = file->hostError == 0;
    // The host may report a failed write only now; the file is closed anyway.
    const bool closed = !file->writer || file->writer->close() == 0;
    ++(passed && closed && !file->refused && !file->interrupted ? tally_.copied : tally_.failed);
    files_[regs.bx].reset();
    return passed && closed ? 0 : dos_error::fail(regs, dos_error::writeFault);
}

uint16_t DosFiles::remove(platform::Registers& regs)
{
    std::string name;
    HostFile file;
    if (!readName(regs, name)) return dos_error::fail(regs, dos_error::pathNotFound);
    if (uint16_t error = resolveFilePath(drives_, listings_, name, file)) return dos_error::fail(regs, error);
    if (!file.device.empty()) return dos_error::fail(regs, dos_error::accessDenied);
    if (!file.exists) return dos_error::fail(regs, dos_error::fileNotFound);
    const EntryStatus status = file.folder->status(file.hostName);
    if (status.kind != EntryKind::file) return dos_error::fail(regs, dos_error::accessDenied);
    if (file.folder->remove(file.hostName) != 0) return dos_error::fail(regs, dos_error::accessDenied);
    listings_.removed(*file.folder, file.hostName);
    giveBack(file.drive, status.size);
    return 0;
}

void DosFiles::closeAll()
{
    for (std::optional<OpenFile>& file : files_) {
        if (file && file->target == Target::hostFile) passGathered(*file);
        // The program never closed it: it may not be whole.
        if (file) ++tally_.failed;
        file.reset();
    }
}

void DosFiles::breakTaken()
{
    for (std::optional<OpenFile>& file : files_) {
        if (file) file->interrupted = true;
    }
}

uint32_t DosFiles::takenBytes(uint16_t handle) const
{
    if (handle >= handleLimit || !files_[handle]) return 0;
    return files_[handle]->taken;
}

}  // namespace pc
