#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pc {

// What a name in a host folder is, without following a link.
enum class EntryKind { none, file, folder, link, other };

struct EntryStatus {
    EntryKind kind = EntryKind::none;
    uint64_t size = 0;  // of a plain file
};

// A host file by what it is, not by name: two names of one file (a hard
// link) have one identity.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The plain file a new file is made to replace; `exists` false when the
// name is free.
struct ReplacedFile {
    bool exists = false;
    uint64_t size = 0;
    FileIdentity identity;
};

// A new file of a host folder, written under a temporary name of that
// folder and put under its own name only by `commit`. A writer that goes
// without a commit removes its temporary file, and whatever has the name
// stays exactly as it was.
class HostFileWriter {
public:
    virtual ~HostFileWriter() = default;
    // Writes all of `bytes`: 0, or the host's error number.
    virtual int write(std::span<const uint8_t> bytes) = 0;
    // Puts the file under its name, in place of what has it when `replace`
    // is set, else only where the name is still free (EEXIST). 0, or the
    // host's error, and the temporary file is gone.
    virtual int commit(bool replace) = 0;
};

// What the caller knows of a name it creates: `free` when it looked into
// the folder since the last key wait (or made the folder) and found no
// entry of that name, so the host need not be asked first. A name another
// writer takes after that look is replaced as it would have been after the
// host was asked (or kept, without `replace`).
enum class NameSeen { unknown, free };

// One folder of a drive, as DOS files reach the host: every name is one
// entry of this folder, never a path, so nothing a name holds can lead out
// of it. The real folders and the in-memory twin of the tests are the two
// kinds. Errors are host error numbers.
class HostFolder {
public:
    virtual ~HostFolder() = default;

    // The names of the entries, without "." and "..".
    virtual std::vector<std::string> list() = 0;
    virtual EntryStatus status(const std::string& name) = 0;

    // The subfolder `name`; a link is followed only where it stays inside
    // the drive's root folder. Null when there is no such folder.
    virtual std::shared_ptr<HostFolder> openFolder(const std::string& name) = 0;

    // A file to be put under `name` at its writer's commit. What has the
    // name now must be nothing or a plain file this process may write,
    // told in `replaced`; a folder, a link, a pipe or a device is refused
    // without being opened for good or followed.
    virtual std::unique_ptr<HostFileWriter> createFile(const std::string& name, ReplacedFile& replaced, int& error,
                                                       NameSeen seen = NameSeen::unknown) = 0;
    // Removes the entry `name` itself, never what a link points to.
    virtual int remove(const std::string& name) = 0;
    // Makes the empty subfolder `name`: 0, or the host's error (EEXIST
    // when anything has the name).
    virtual int makeFolder(const std::string& name) = 0;

    // Where the folder is, as the host names it: one folder reached by two
    // ways has one name.
    virtual std::string where() const = 0;
    // One key for the folder however it was reached, to tell folders apart
    // by: its name where nothing cheaper tells.
    virtual std::string key() const { return where(); }
};

// How a folder below the root is reached: in one step by the kernel where
// it can, else a name at a time refusing every link, as on a host without
// that step. `byName` lets the tests run the second way on any host.
enum class FolderWalk { kernelWhereItCan, byName };

// How a new file is made before its commit: unnamed where the file system
// can (nothing to remove if the run ends, and one step into place), else
// under a temporary name renamed into place. A file that replaces one is
// always made the second way. `namedOnly` lets the tests run the second
// way on any host; it holds for the folders opened after it is given.
enum class FileRoute { unnamedWhereItCan, namedOnly };
void useFileRoute(FileRoute route);

// The host folder `path` as the root folder of a drive, held open for the
// run: later changes to what `path` names do not move the drive.
std::shared_ptr<HostFolder> openRootFolder(const std::string& path, std::string& error,
                                           FolderWalk walk = FolderWalk::kernelWhereItCan);

// The working folder as the root folder of a drive, `path` being what the
// host has just given as its path: the folder is opened as itself, not by
// that path, and the host need not be asked its name again.
std::shared_ptr<HostFolder> openWorkingFolder(const std::string& path, std::string& error);

// The folder open on `fd` (which it takes) as the root folder of a drive;
// `madeNow`: the caller has just made it, so it is not searched for the
// temporary files of runs that are gone, and it holds only what the run
// puts there.
std::shared_ptr<HostFolder> adoptRootFolder(int fd, bool madeNow = false,
                                            FolderWalk walk = FolderWalk::kernelWhereItCan);

}  // namespace pc
