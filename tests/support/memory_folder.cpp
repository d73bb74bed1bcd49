/*
 * Keeps a tree of folders, files and links in memory behind the host folder interface, so tests
 * can watch and disturb file operations. The folders of one tree share a host object, which counts
 * calls, runs a hook before each and can limit the bytes written. A new file is written under a
 * temporary name: createFile adds that entry, the writer fills its content, and commit moves it to
 * the final name.
 */
#include "memory_folder.h"

namespace testing_support {

class MemoryWriter : public pc::HostFileWriter {
public:
    MemoryWriter(std::shared_ptr<MemoryFolder> folder, std::string temporary, std::string name)
        : folder_(std::move(folder)), temporary_(std::move(temporary)), name_(std::move(name)),
          content_(folder_->entries_[temporary_].content)
    {
    }

    // A writer dropped without a commit takes its temporary entry with it. After a commit
    // temporary_ is empty and nothing is left to erase.
    ~MemoryWriter() override
    {
        if (!temporary_.empty()) folder_->entries_.erase(temporary_);
    }

    int write(std::span<const uint8_t> bytes) override
    {
        MemoryHost& host = *folder_->host_;
        folder_->call("write");
        for (uint8_t byte : bytes) {
            // The limit counts bytes over the whole host, not per file, and the bytes before it
            // stay written: with 5 left, a write of 8 stores 5 and returns the refusal.
            if (host.refuseWritesAfter && host.written >= *host.refuseWritesAfter) return host.refusal;
            content_->push_back(static_cast<char>(byte));
            ++host.written;
        }
        return 0;
    }

    int commit(bool replace) override
    {
        folder_->call("commit");
        auto& entries = folder_->entries_;
        auto target = entries.find(name_);
        int error = 0;
        if (entries.count(temporary_) == 0) {
            error = ENOENT;
        } else if (target != entries.end() && target->second.kind == pc::EntryKind::folder) {
            // A folder is never replaced, even when replace is set.
            error = EISDIR;
        } else if (target != entries.end() && !replace) {
            error = EEXIST;
        }
        // The entry must be copied before the temporary one is erased. The erase also follows a
        // failure, so a commit cannot be retried.
        if (error == 0) entries[name_] = entries[temporary_];
        entries.erase(temporary_);
        temporary_.clear();
        return error;
    }

private:
    std::shared_ptr<MemoryFolder> folder_;
    std::string temporary_;
    std::string name_;
    // Declared last because it is initialised from folder_ and temporary_. Sharing the string
    // keeps it alive for write even if a hook erases the entry; commit then returns ENOENT.
    std::shared_ptr<std::string> content_;
};

std::shared_ptr<MemoryFolder> MemoryFolder::makeRoot()
{
    // Folders must be owned by a shared_ptr, since createFile hands shared_from_this to its
    // writer.
    return std::make_shared<MemoryFolder>(std::make_shared<MemoryHost>(), "mem:");
}

std::shared_ptr<MemoryFolder> MemoryFolder::makeOutside(const std::string& where)
{
    // Shares this folder's host, so its calls and bytes count together with the tree's, but gets
    // no entry here; addLink can make it reachable.
    return std::make_shared<MemoryFolder>(host_, where);
}

std::shared_ptr<MemoryFolder> MemoryFolder::addFolder(const std::string& name)
{
    auto folder = std::make_shared<MemoryFolder>(host_, where_ + "/" + name);
    entries_[name] = Entry{pc::EntryKind::folder, nullptr, folder, false};
    return folder;
}

void MemoryFolder::addFile(const std::string& name, const std::string& content)
{
    entries_[name] = Entry{pc::EntryKind::file, std::make_shared<std::string>(content), nullptr, false};
}

void MemoryFolder::addLink(const std::string& name, std::shared_ptr<MemoryFolder> target, bool outside)
{
    entries_[name] = Entry{pc::EntryKind::link, nullptr, std::move(target), outside};
}

void MemoryFolder::addOther(const std::string& name)
{
    entries_[name] = Entry{pc::EntryKind::other, nullptr, nullptr, false};
}

void MemoryFolder::erase(const std::string& name) { entries_.erase(name); }

std::optional<std::string> MemoryFolder::content(const std::string& name) const
{
    auto entry = entries_.find(name);
    if (entry == entries_.end() || entry->second.kind != pc::EntryKind::file) return std::nullopt;
    return *entry->second.content;
}

std::vector<std::string> MemoryFolder::names() const
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries_) names.push_back(name);
    return names;
}

// The operations of the interface call this before they look at the entries, so they see whatever
// the hook has just changed. The helpers that set up or inspect a folder do not count as calls.
void MemoryFolder::call(const std::string& name)
{
    ++host_->calls;
    if (host_->beforeCall) host_->beforeCall(name);
}

std::vector<std::string> MemoryFolder::list()
{
    call("list");
    return names();
}

pc::EntryStatus MemoryFolder::status(const std::string& name)
{
    call("status");
    auto entry = entries_.find(name);
    if (entry == entries_.end()) return {};
    const Entry& e = entry->second;
    return {e.kind, e.kind == pc::EntryKind::file ? e.content->size() : 0};
}

std::shared_ptr<pc::HostFolder> MemoryFolder::openFolder(const std::string& name)
{
    call("openFolder");
    auto entry = entries_.find(name);
    if (entry == entries_.end()) return nullptr;
    const Entry& e = entry->second;
    // A link opens its target directly, unless it is marked as leading outside; that gives null,
    // just like a file or a missing name.
    if (e.kind == pc::EntryKind::folder || (e.kind == pc::EntryKind::link && !e.outside)) return e.folder;
    return nullptr;
}

std::unique_ptr<pc::HostFileWriter> MemoryFolder::createFile(const std::string& name, pc::ReplacedFile& replaced,
                                                             int& error, pc::NameSeen)
{
    call("createFile");
    auto entry = entries_.find(name);
    if (entry != entries_.end()) {
        const Entry& e = entry->second;
        if (e.kind != pc::EntryKind::file) {
            error = e.kind == pc::EntryKind::link ? ELOOP : EACCES;
            return nullptr;
        }
        // The address of the content string stands for the file's identity. A commit puts another
        // string under the name, so the identity changes with it.
        replaced = {true, e.content->size(), {1, reinterpret_cast<uintptr_t>(e.content.get())}};
    }
    // The existing file stays untouched until commit. Until then the temporary entry, such as
    // .tmp-1, shows up in names and list.
    const std::string temporary = ".tmp-" + std::to_string(++temporaries_);
    entries_[temporary] = Entry{pc::EntryKind::file, std::make_shared<std::string>(), nullptr, false};
    return std::make_unique<MemoryWriter>(shared_from_this(), temporary, name);
}

int MemoryFolder::remove(const std::string& name)
{
    call("remove");
    auto entry = entries_.find(name);
    if (entry == entries_.end()) return ENOENT;
    if (entry->second.kind == pc::EntryKind::folder) return EISDIR;
    entries_.erase(entry);
    return 0;
}

int MemoryFolder::makeFolder(const std::string& name)
{
    call("makeFolder");
    if (entries_.count(name) != 0) return EEXIST;
    addFolder(name);
    return 0;
}

}  // namespace testing_support
