/*
 * Copies the listed entries of an OS-9 tree into a host folder. The list is taken in order:
 * damaged entries are reported, folders are made, and matching files are read whole, given host
 * line ends if asked, and written in blocks through a writer that puts them in place at commit.
 * Failures are printed and counted while the copy goes on with the next entry; a break ends the
 * run. One result and one cache of opened folders serve the whole run.
 */
#include "os9_copy.h"

#include <cerrno>
#include <cstring>
#include <map>

#include "os9_names.h"

namespace os9 {

namespace {

constexpr size_t writeBlock = 64 * 1024;

class TreeCopy {
public:
    // Volume and job are held by reference and must outlive the copy.
    TreeCopy(const Volume& volume, const CopyJob& job) : volume_(volume), job_(job) {}

    CopyResult run(const std::vector<TreeEntry>& tree)
    {
        // Only a pattern for everything recreates empty folders; with others, a folder is made
        // when a matching file needs it.
        const bool everything = job_.pattern == "*.*" || job_.pattern == "*";
        for (const TreeEntry& entry : tree) {
            if (job_.breakSeen()) {
                result_.stopped = true;
                break;
            }
            const std::string name = entry.parts.empty() ? "" : entry.parts.back();
            const bool matches = !entry.directory && patternMatches(job_.pattern, name);
            if (!entry.damage.empty()) {
                // A damaged folder is reported whatever the pattern, since matching files may be
                // lost with it; a damaged file only when it matches.
                if (entry.directory || entry.parts.empty() || matches) damaged(entry.path, entry.damage);
                continue;
            }
            if (entry.directory) {
                // A null result needs no handling here, as folderFor() has already printed and
                // counted it.
                if (everything) folderFor(entry.parts, entry.parts.size());
                continue;
            }
            if (!matches) continue;
            // Set before the copy, so a match that fails to copy still differs from no match at
            // all.
            result_.matched = true;
            copyFile(entry);
        }
        return result_;
    }

private:
    void damaged(const std::string& path, const std::string& reason)
    {
        job_.print("\nDamaged OS-9 entry " + job_.source + path + " skipped: " + reason + "!\n");
        ++result_.failed;
    }

    std::string shownTarget(const std::vector<std::string>& parts, size_t count) const
    {
        std::string text = job_.targetName;
        for (size_t i = 0; i < count; ++i) text += printable(parts[i]) + (i + 1 < count ? "\\" : "");
        return text;
    }

    // The host folder of the first `count` names, made where missing; null
    // with a line said when it cannot be had.
    std::shared_ptr<pc::HostFolder> folderFor(const std::vector<std::string>& parts, size_t count)
    {
        std::shared_ptr<pc::HostFolder> folder = job_.target;
        std::string key;
        for (size_t i = 0; i < count && folder; ++i) {
            key += "/" + parts[i];
            auto known = folders_.find(key);
            // The cache holds failures too: a null found here ends the loop, and the folder's
            // other files are passed over without a second message.
            if (known != folders_.end()) {
                folder = known->second;
                continue;
            }
            const pc::EntryStatus status = folder->status(parts[i]);
            int error = 0;
            if (status.kind == pc::EntryKind::none) error = folder->makeFolder(parts[i]);
            // Anything already there under the name is tried as a folder; only a name not yet
            // present is made first.
            std::shared_ptr<pc::HostFolder> inner = error == 0 ? folder->openFolder(parts[i]) : nullptr;
            if (!inner) {
                job_.print("Cannot make the folder " + shownTarget(parts, i + 1) + ": " +
                           (error != 0 ? std::strerror(error) : "a file of that name is in the way") + "\n");
                ++result_.failed;
            }
            folder = folders_[key] = inner;
        }
        return folder;
    }

    void copyFile(const TreeEntry& entry)
    {
        std::vector<uint8_t> bytes;
        std::string problem;
        // The whole file is read before a host file is created, so an unreadable sector costs
        // nothing on the host.
        if (!readFileBytes(volume_.sectors, entry.descriptor, bytes, problem)) {
            damaged(entry.path, problem);
            return;
        }
        // Converted before the line below is printed, so the size shown is the size written.
        if (job_.textLineEnds && isText(bytes)) bytes = hostLineEnds(bytes, job_.crlf);
        const std::string shown = shownTarget(entry.parts, entry.parts.size());
        job_.print("copying " + job_.source + entry.path + " to " + shown + " - " + std::to_string(bytes.size()) +
                   " bytes\n");
        // The last name is the file's own; the folders are those before it.
        std::shared_ptr<pc::HostFolder> folder = folderFor(entry.parts, entry.parts.size() - 1);
        if (!folder) return;
        const std::string reason = write(*folder, entry.parts.back(), bytes);
        // Tested ahead of the reason: a break is neither printed as a write error nor counted as a
        // failure.
        if (result_.stopped) return;
        if (!reason.empty()) {
            job_.print("Cannot write " + shown + ": " + reason + "\n");
            ++result_.failed;
            return;
        }
        ++result_.copied;
    }

    // Writes the file through a temporary name; empty when it is in place.
    std::string write(pc::HostFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes)
    {
        pc::ReplacedFile replaced;
        int error = 0;
        std::unique_ptr<pc::HostFileWriter> writer = folder.createFile(name, replaced, error);
        if (!writer) return std::strerror(error);
        if (replaced.exists) {
            // Compared by identity, not name, and ahead of the option, so a kept image is refused
            // even when overwriting is allowed.
            for (const pc::FileIdentity& kept : job_.keep) {
                if (kept == replaced.identity) return "it is a disk image in use";
            }
            if (job_.noClobber) return "the file exists, and --no-clobber keeps it";
        }
        // 150000 bytes go out as 65536, 65536 and 18928. An empty file skips the loop and is still
        // committed.
        for (size_t at = 0; at < bytes.size(); at += writeBlock) {
            if (job_.breakSeen()) {
                result_.stopped = true;
                return "stopped";
            }
            const size_t count = std::min(writeBlock, bytes.size() - at);
            job_.beforeWrite();
            // Asked again because a break can come while beforeWrite() runs.
            if (job_.breakSeen()) {
                result_.stopped = true;
                return "stopped";
            }
            if (int failure = writer->write(std::span(bytes).subspan(at, count))) return std::strerror(failure);
        }
        // The target may have appeared since createFile() looked, so commit() is told whether it
        // may replace; EEXIST then gets the same words as the early refusal.
        if (int failure = writer->commit(!job_.noClobber)) {
            return failure == EEXIST ? "the file exists, and --no-clobber keeps it" : std::strerror(failure);
        }
        return "";
    }

    const Volume& volume_;
    const CopyJob& job_;
    CopyResult result_;
    std::map<std::string, std::shared_ptr<pc::HostFolder>> folders_;
};

}  // namespace

bool isText(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) return false;
    for (uint8_t b : bytes) {
        // One byte outside tab, CR, LF and 20h to 7Eh makes the whole file binary, to be copied
        // unchanged.
        if (b != '\t' && b != '\r' && b != '\n' && (b < 0x20 || b > 0x7E)) return false;
    }
    return true;
}

std::vector<uint8_t> hostLineEnds(const std::vector<uint8_t>& bytes, bool crlf)
{
    std::vector<uint8_t> text;
    // Only an estimate of one line end in eight bytes; the vector grows if there are more.
    text.reserve(bytes.size() + (crlf ? bytes.size() / 8 : 0));
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            text.push_back(bytes[i]);
            continue;
        }
        if (crlf) text.push_back('\r');
        text.push_back('\n');
        // A CR LF pair counts as one line end: 41 0D 0A 42 becomes 41 0A 42, or stays as it is
        // with crlf. A lone LF passes through unchanged.
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
    return text;
}

CopyResult copyTree(const Volume& volume, const std::vector<TreeEntry>& tree, const CopyJob& job)
{
    return TreeCopy(volume, job).run(tree);
}

}  // namespace os9
