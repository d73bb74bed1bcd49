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

// A plain file of a host folder, open for writing.
class HostFileWriter {
public:
    virtual ~HostFileWriter() = default;
    // Writes all of `bytes`: 0, or the host's error number.
    virtual int write(std::span<const uint8_t> bytes) = 0;
    // 0, or the error the host reports only at the close.
    virtual int close() = 0;
};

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

    // A new plain file, never one that exists (EEXIST) and never through a link.
    virtual std::unique_ptr<HostFileWriter> createExclusive(const std::string& name, int& error) = 0;
    // An existing plain file, emptied; anything else under the name is refused.
    virtual std::unique_ptr<HostFileWriter> rewrite(const std::string& name, uint64_t& oldSize, int& error) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    // Removes the entry `name` itself, never what a link points to.
    virtual int remove(const std::string& name) = 0;

    // Where the folder is, as the host names it: one folder reached by two
    // ways has one name.
    virtual std::string where() const = 0;
};

// The host folder `path` as the root folder of a drive, held open for the
// run: later changes to what `path` names do not move the drive.
std::shared_ptr<HostFolder> openRootFolder(const std::string& path, std::string& error);

}  // namespace pc
