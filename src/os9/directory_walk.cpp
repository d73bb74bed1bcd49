/*
 * Lists the tree of an OS-9 volume depth first, with a stack of open folders in place of
 * recursion. Each step takes one 32-byte entry from the folder on top; a sound subfolder is pushed
 * and read to its end before its parent goes on. Opening an entry parses its descriptor, checks
 * it, claims its sectors and, for a folder, loads the directory. What fails on the way stays in
 * the list with its damage set and is not entered.
 */
#include "directory_walk.h"

#include <algorithm>
#include <unordered_map>

#include "os9_names.h"

namespace os9 {

namespace {

constexpr size_t entryBytes = 32;
constexpr size_t descriptorAt = 0x1D;

// The file each sector belongs to, by the LSN of its descriptor.
class SectorClaims {
public:
    explicit SectorClaims(uint32_t totalSectors) : owners_(totalSectors, none) {}

    // Claims the descriptor and the segments' sectors for the file at
    // `path`; on a sector already taken, gives the path that has it. Each
    // sector is claimed once, so all the claims of a walk cost at most the
    // disk's sectors.
    std::string claim(uint32_t descriptorLsn, const FileDescriptor& descriptor, const std::string& path)
    {
        paths_[descriptorLsn] = path;
        if (std::string other = take(descriptorLsn, descriptorLsn); !other.empty()) return other;
        for (const Segment& segment : descriptor.segments) {
            for (uint32_t n = 0; n < segment.sectors; ++n) {
                if (std::string other = take(segment.firstSector + n, descriptorLsn); !other.empty()) return other;
            }
        }
        return "";
    }

private:
    static constexpr uint32_t none = 0xFFFFFFFF;

    std::string take(uint32_t lsn, uint32_t owner)
    {
        // No range check here: open() runs descriptorFault() before claim(), which keeps the
        // segments' sectors inside owners_.
        uint32_t& current = owners_[lsn];
        if (current == none) {
            current = owner;
            return "";
        }
        // A file can meet its own mark: a descriptor at LSN 50 with a segment over 48 to 52 claims
        // 50 first, then finds it taken by itself.
        return current == owner ? "itself" : paths_[current];
    }

    std::vector<uint32_t> owners_;
    std::unordered_map<uint32_t, std::string> paths_;
};

// An open folder: the bytes of its directory, the index of the next entry to take, and the names
// and path its entries extend. The LSN lets ancestorWith() recognise it from further down.
struct Frame {
    std::vector<uint8_t> bytes;
    size_t next = 0;
    std::vector<std::string> parts;
    std::string path;
    uint32_t descriptorLsn = 0;
};

std::string joined(const std::string& folder, const std::string& name)
{
    // The root already ends in a slash: "/" and "CMDS" give "/CMDS".
    return (folder == "/" ? "/" : folder + "/") + name;
}

class Walk {
public:
    explicit Walk(const Volume& volume) : volume_(volume), claims_(volume.id.totalSectors) {}

    std::vector<TreeEntry> run()
    {
        TreeEntry root;
        root.path = "/";
        root.directory = true;
        Frame frame;
        frame.path = "/";
        frame.descriptorLsn = volume_.id.rootDescriptor;
        // A root that opens gets no entry of its own; one that fails is the whole result, so the
        // caller still learns the reason.
        if (!open(volume_.id.rootDescriptor, root, frame)) {
            entries_.push_back(root);
            return std::move(entries_);
        }
        frames_.push_back(std::move(frame));
        while (!frames_.empty()) step();
        return std::move(entries_);
    }

private:
    // Reads the entry's descriptor and, for a folder, its directory into
    // `frame`; false with the entry's damage set.
    bool open(uint32_t descriptorLsn, TreeEntry& entry, Frame& frame)
    {
        const std::span<const uint8_t> sector = volume_.sectors.read(descriptorLsn);
        if (sector.empty()) {
            entry.damage = "its descriptor (LSN " + std::to_string(descriptorLsn) + ") cannot be read";
            return false;
        }
        entry.descriptor = parseFileDescriptor(sector);
        entry.directory = entry.descriptor.directory();
        // The order matters: claim() indexes by the segments' LSNs and readFileBytes() reserves
        // the stated size, so both need a descriptor already found to fit the disk.
        entry.damage = descriptorFault(entry.descriptor, volume_.id.totalSectors);
        if (!entry.damage.empty()) return false;
        if (std::string other = claims_.claim(descriptorLsn, entry.descriptor, entry.path); !other.empty()) {
            entry.damage = "it shares sectors with " + other;
            return false;
        }
        if (!entry.directory) return true;
        std::string problem;
        if (!readFileBytes(volume_.sectors, entry.descriptor, frame.bytes, problem)) {
            entry.damage = "its directory: " + problem;
            return false;
        }
        return true;
    }

    // The stack holds just the chain of folders from the root to the current one, so a match here
    // means a loop.
    const Frame* ancestorWith(uint32_t descriptorLsn) const
    {
        auto found = std::find_if(frames_.begin(), frames_.end(),
                                  [descriptorLsn](const Frame& f) { return f.descriptorLsn == descriptorLsn; });
        return found == frames_.end() ? nullptr : &*found;
    }

    void step()
    {
        // This reference ends when frames_ grows, so the push of a subfolder must stay the last
        // act of a step.
        Frame& folder = frames_.back();
        // A rest shorter than an entry is not read: 70 bytes hold two entries, and the third step
        // closes the folder.
        if (folder.bytes.size() < (folder.next + 1) * entryBytes) {
            frames_.pop_back();
            return;
        }
        const size_t index = folder.next++;
        const std::span<const uint8_t> raw(folder.bytes.data() + index * entryBytes, entryBytes);
        // A zero first byte marks an unused slot; next has already moved on, so the slot is not
        // met again.
        if (raw[0] == 0) return;
        TreeEntry entry;
        entry.parts = folder.parts;
        const std::optional<std::string> name = decodeName(raw);
        if (!name) {
            const std::string field(raw.begin(), raw.begin() + nameBytes);
            entry.path = joined(folder.path, printable(field.substr(0, field.find('\0'))));
            entry.damage = "a name without its end bit";
            entries_.push_back(std::move(entry));
            return;
        }
        // Only the first two slots may hold the folder's links to itself and its parent; following
        // them would lead back up the tree.
        if (index < 2 && (*name == "." || *name == "..")) return;
        entry.parts.push_back(*name);
        entry.path = joined(folder.path, printable(*name));
        // High byte first: 00 01 2C gives LSN 300.
        const uint32_t descriptorLsn =
            (uint32_t{raw[descriptorAt]} << 16) | (uint32_t{raw[descriptorAt + 1]} << 8) | raw[descriptorAt + 2];
        Frame inner;
        // The name is judged before anything is read for the entry. The ancestor test precedes
        // open(), so that a loop is reported as one and not as shared sectors.
        if (std::string problem = hostNameProblem(*name); !problem.empty()) {
            entry.damage = problem + ", not a safe host name";
        } else if (const Frame* ancestor = ancestorWith(descriptorLsn)) {
            entry.directory = true;
            entry.damage = "a folder that contains one of its ancestors (" + ancestor->path + ")";
        } else if (open(descriptorLsn, entry, inner) && entry.directory && frames_.size() >= deepestFolder) {
            // The root counts as well: with 64 frames open, 63 lie below it, and the next folder
            // is left out.
            entry.damage = "folders nested more than " + std::to_string(deepestFolder) + " deep";
        } else if (entry.directory && entry.damage.empty()) {
            // Names and path are copied before the entry is moved away below. The entry goes into
            // the list before its frame is worked on, which puts a folder ahead of its contents.
            inner.parts = entry.parts;
            inner.path = entry.path;
            inner.descriptorLsn = descriptorLsn;
            entries_.push_back(std::move(entry));
            frames_.push_back(std::move(inner));
            return;
        }
        entries_.push_back(std::move(entry));
    }

    const Volume& volume_;
    SectorClaims claims_;
    std::vector<Frame> frames_;
    std::vector<TreeEntry> entries_;
};

}  // namespace

std::vector<TreeEntry> walkTree(const Volume& volume) { return Walk(volume).run(); }

}  // namespace os9
