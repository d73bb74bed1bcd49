#include "memory_folder.h"

namespace testing_support {

namespace {

class MemoryWriter : public pc::HostFileWriter {
public:
    MemoryWriter(std::shared_ptr<MemoryHost> host, std::shared_ptr<std::string> content)
        : host_(std::move(host)), content_(std::move(content))
    {
    }

    int write(std::span<const uint8_t> bytes) override
    {
        ++host_->calls;
        if (host_->beforeCall) host_->beforeCall("write");
        for (uint8_t byte : bytes) {
            if (host_->refuseWritesAfter && host_->written >= *host_->refuseWritesAfter) return host_->refusal;
            content_->push_back(static_cast<char>(byte));
            ++host_->written;
        }
        return 0;
    }

    int close() override
    {
        ++host_->calls;
        if (host_->beforeCall) host_->beforeCall("close");
        return 0;
    }

private:
    std::shared_ptr<MemoryHost> host_;
    std::shared_ptr<std::string> content_;
};

}  // namespace

std::shared_ptr<MemoryFolder> MemoryFolder::makeRoot()
{
    return std::make_shared<MemoryFolder>(std::make_shared<MemoryHost>(), "mem:");
}

std::shared_ptr<MemoryFolder> MemoryFolder::makeOutside(const std::string& where)
{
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

void MemoryFolder::addOther(const std::string& name) { entries_[name] = Entry{pc::EntryKind::other, nullptr, nullptr, false}; }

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
    if (e.kind == pc::EntryKind::folder || (e.kind == pc::EntryKind::link && !e.outside)) return e.folder;
    return nullptr;
}

std::unique_ptr<pc::HostFileWriter> MemoryFolder::writerOf(std::shared_ptr<std::string> content)
{
    return std::make_unique<MemoryWriter>(host_, std::move(content));
}

std::unique_ptr<pc::HostFileWriter> MemoryFolder::createExclusive(const std::string& name, int& error)
{
    call("createExclusive");
    if (entries_.count(name) != 0) {
        error = EEXIST;
        return nullptr;
    }
    auto content = std::make_shared<std::string>();
    entries_[name] = Entry{pc::EntryKind::file, content, nullptr, false};
    return writerOf(content);
}

std::unique_ptr<pc::HostFileWriter> MemoryFolder::rewrite(const std::string& name, uint64_t& oldSize, int& error)
{
    call("rewrite");
    auto entry = entries_.find(name);
    if (entry == entries_.end()) {
        error = ENOENT;
        return nullptr;
    }
    if (entry->second.kind != pc::EntryKind::file) {
        error = entry->second.kind == pc::EntryKind::link ? ELOOP : EACCES;
        return nullptr;
    }
    oldSize = entry->second.content->size();
    entry->second.content->clear();
    return writerOf(entry->second.content);
}

int MemoryFolder::rename(const std::string& from, const std::string& to)
{
    call("rename");
    auto entry = entries_.find(from);
    if (entry == entries_.end()) return ENOENT;
    Entry moved = entry->second;
    entries_.erase(entry);
    entries_[to] = moved;
    return 0;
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

}  // namespace testing_support
