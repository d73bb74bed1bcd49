#include "dos_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "dos_errors.h"
#include "dos_path.h"

namespace pc {

namespace {

constexpr uint32_t pathBufferLimit = 128;
constexpr size_t gatherLimit = 64 * 1024;

// The block buffer of the last file closed, kept for the next file, also
// of the next machine: each file would otherwise take 64 KiB of the heap
// and give it back, and a free that large makes the allocator sort every
// small free chunk it holds.
thread_local GatherBuffer spareGathered;

void takeGatherBuffer(GatherBuffer& gathered)
{
    if (gathered.capacity() != 0) return;
    gathered.swap(spareGathered);
    if (gathered.capacity() == 0) gathered.reserve(gatherLimit);
}

void keepGatherBuffer(GatherBuffer& gathered)
{
    if (spareGathered.capacity() != 0) return;
    gathered.clear();
    spareGathered.swap(gathered);
}

bool diskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// A host error in the words of a note.
std::string reasonOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return "permission denied";
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "the file size limit is reached";
    case EROFS: return "the file system is read-only";
    default: return std::strerror(error);
    }
}

// Why `name` in `folder` cannot be replaced: what it is, or the host's refusal.
std::string createTrouble(HostFolder& folder, const std::string& name, int error)
{
    switch (folder.status(name).kind) {
    case EntryKind::folder: return "a folder has that name";
    case EntryKind::link: return "a symbolic link has that name";
    case EntryKind::other: return "a pipe or a device has that name";
    default: return reasonOf(error) + " in the folder " + folder.where();
    }
}

// What a write learns of the host's refusal: a full disk by a count of 0,
// anything else as a write fault.
uint16_t refusal(int hostError, platform::Registers& regs)
{
    if (!diskFull(hostError)) return dos_error::fail(regs, dos_error::writeFault);
    regs.ax = 0;
    return 0;
}

}  // namespace

DosFiles::DosFiles(Memory& memory, const DosDrives& drives, DriveFreeSpace freeSpace, HostNotes& notes)
    : memory_(memory), drives_(drives), freeSpace_(freeSpace), notes_(notes)
{
}

void DosFiles::neverWriteOver(FileIdentity identity, std::string what)
{
    neverWrittenOver_.emplace_back(identity, std::move(what));
}

void DosFiles::breakTaken()
{
    for (std::optional<OpenFile>& file : files_) {
        if (file) file->cutOff = true;
    }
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

// Only a plain file is ever replaced: a folder, a link, a device node or a
// pipe under the name is refused, so nothing outside the folder is written
// and no open can hang.
uint16_t DosFiles::openHostFile(const std::string& dosName, const HostFile& file, OpenFile& open)
{
    int error = 0;
    ReplacedFile replaced;
    open.host = file;
    open.writer =
        file.folder->createFile(file.hostName, replaced, error, file.exists ? NameSeen::unknown : NameSeen::free);
    if (!open.writer) {
        notes_.note("cannot create " + dosName + ": " + createTrouble(*file.folder, file.hostName, error));
        return dos_error::accessDenied;
    }
    if (replaced.exists && !mayReplace(open.host, replaced)) {
        open.writer.reset();
        return dos_error::accessDenied;
    }
    // DOS empties the file it knows under the name: the one it never put
    // in place, else the host's.
    const auto unplaced = notPlaced_.empty() ? notPlaced_.end() : notPlaced_.find(open.host.placeKey());
    if (unplaced != notPlaced_.end()) {
        giveBack(file.drive, unplaced->second);
        notPlaced_.erase(unplaced);
    } else if (replaced.exists) {
        giveBack(file.drive, replaced.size);
    }
    return 0;
}

bool DosFiles::mayReplace(const HostFile& file, const ReplacedFile& replaced)
{
    const std::string hostPath = file.hostPath();
    for (const auto& [identity, what] : neverWrittenOver_) {
        if (identity == replaced.identity) {
            notes_.note("not writing over " + hostPath + ": it is " + what);
            return false;
        }
    }
    const bool writtenBefore = placed_.count(file.placeKey()) != 0;
    if (neverReplace_) {
        notes_.note("not replacing " + hostPath +
                    (writtenBefore ? ": this run has written it already" : ": it exists") + " (--no-clobber)");
        return false;
    }
    if (writtenBefore) notes_.note(hostPath + " is written a second time in this run: the earlier copy is replaced");
    return true;
}

uint16_t DosFiles::create(platform::Registers& regs)
{
    std::string name;
    std::string trouble;
    HostFile file;
    if (!readName(regs, name)) return dos_error::fail(regs, dos_error::pathNotFound);
    if (uint16_t error = resolveFilePath(drives_, listings_, name, file, trouble)) {
        notes_.note("cannot create " + name + ": " + trouble);
        ++tally_.failed;
        return dos_error::fail(regs, error);
    }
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
    } else if (uint16_t error = openHostFile(name, file, open)) {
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
    switch (file->target) {
    case Target::hostFile: return writeHostFile(*file, regs);
    case Target::console: {
        std::vector<uint8_t> bytes(regs.cx);
        memory_.read(platform::FarPtr{regs.ds, regs.dx}.linear(), bytes);
        if (consoleWriter_) consoleWriter_(bytes);
        regs.ax = regs.cx;
        return 0;
    }
    case Target::nul: regs.ax = regs.cx; return 0;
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
    if (allowed < regs.cx) file.cutOff = true;
    takeGatherBuffer(file.gathered);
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
    if (file.hostError == 0 && !file.gathered.empty()) {
        if (beforeHostWrite_) beforeHostWrite_();
        file.hostError = file.writer->write(file.gathered);
    }
    file.gathered.clear();
}

// Puts a whole file in place; a file cut off goes, and what had its name
// stays. True unless the host refused the file.
bool DosFiles::finish(OpenFile& file)
{
    passGathered(file);
    if (file.hostError == 0 && !file.cutOff) file.hostError = file.writer->commit(!neverReplace_);
    if (file.hostError == 0 && !file.cutOff) {
        placed_.insert(file.host.placeKey());
        ++tally_.copied;
        return true;
    }
    ++tally_.failed;
    file.writer.reset();
    notPlaced_[file.host.placeKey()] = file.taken;
    if (file.hostError == 0) return true;
    notes_.note("cannot write " + file.host.hostPath() + ": " + reasonOf(file.hostError) +
                "; what had the name is left as it was");
    return false;
}

uint16_t DosFiles::close(platform::Registers& regs)
{
    OpenFile* file = openFile(regs.bx);
    if (file == nullptr) return dos_error::fail(regs, dos_error::invalidHandle);
    const bool written = file->target != Target::hostFile || finish(*file);
    keepGatherBuffer(file->gathered);
    files_[regs.bx].reset();
    return written ? 0 : dos_error::fail(regs, dos_error::writeFault);
}

uint16_t DosFiles::remove(platform::Registers& regs)
{
    std::string name;
    HostFile file;
    if (!readName(regs, name)) return dos_error::fail(regs, dos_error::pathNotFound);
    if (uint16_t error = resolveFilePath(drives_, listings_, name, file)) return dos_error::fail(regs, error);
    if (!file.device.empty()) return dos_error::fail(regs, dos_error::accessDenied);
    if (!file.exists) return dos_error::fail(regs, dos_error::fileNotFound);
    // DOS deletes the file it made; the host never had it.
    if (auto unplaced = notPlaced_.find(file.placeKey()); unplaced != notPlaced_.end()) {
        giveBack(file.drive, unplaced->second);
        notPlaced_.erase(unplaced);
        listings_.removed(*file.folder, file.hostName);
        return 0;
    }
    const EntryStatus status = file.folder->status(file.hostName);
    if (status.kind != EntryKind::file) return dos_error::fail(regs, dos_error::accessDenied);
    if (file.folder->remove(file.hostName) != 0) return dos_error::fail(regs, dos_error::accessDenied);
    placed_.erase(file.placeKey());
    listings_.removed(*file.folder, file.hostName);
    giveBack(file.drive, status.size);
    return 0;
}

void DosFiles::closeAll()
{
    for (std::optional<OpenFile>& file : files_) {
        if (file && file->target == Target::hostFile) finish(*file);
        if (file) keepGatherBuffer(file->gathered);
        file.reset();
    }
}

uint32_t DosFiles::takenBytes(uint16_t handle) const
{
    if (handle >= handleLimit || !files_[handle]) return 0;
    return files_[handle]->taken;
}

}  // namespace pc
