#pragma once
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/host/files/host_folder.h"

namespace testing_support {

// What the in-memory folders of one tree share: a hook called before every
// host call, so a test can change the tree between any two of them, and a
// limit after which writes are refused.
struct MemoryHost {
    std::function<void(const std::string& call)> beforeCall;
    std::optional<size_t> refuseWritesAfter;  // bytes taken in all
    int refusal = ENOSPC;
    size_t written = 0;
    int calls = 0;
};

// A host folder in memory: the twin of the real folders, for faults a real
// folder cannot show on cue. An open folder stays the folder it was, as a
// descriptor does, whatever later happens to its name. A new file is an
// entry ".tmp-N" until its commit, as on the host.
class MemoryFolder : public pc::HostFolder, public std::enable_shared_from_this<MemoryFolder> {
public:
    static std::shared_ptr<MemoryFolder> makeRoot();

    // Building the tree, without calling the hook.
    std::shared_ptr<MemoryFolder> addFolder(const std::string& name);
    void addFile(const std::string& name, const std::string& content);
    // A link to `target`; one that leads outside the drive is never followed.
    void addLink(const std::string& name, std::shared_ptr<MemoryFolder> target, bool outside);
    void addOther(const std::string& name);  // a pipe or a device
    void erase(const std::string& name);

    std::optional<std::string> content(const std::string& name) const;
    std::vector<std::string> names() const;
    MemoryHost& host() { return *host_; }
    // A folder outside the tree, as a link may point to; it shares the hook.
    std::shared_ptr<MemoryFolder> makeOutside(const std::string& where);

    std::vector<std::string> list() override;
    pc::EntryStatus status(const std::string& name) override;
    std::shared_ptr<pc::HostFolder> openFolder(const std::string& name) override;
    std::unique_ptr<pc::HostFileWriter> createFile(const std::string& name, pc::ReplacedFile& replaced, int& error,
                                                   pc::NameSeen seen = pc::NameSeen::unknown) override;
    int remove(const std::string& name) override;
    int makeFolder(const std::string& name) override;
    std::string where() const override { return where_; }

    MemoryFolder(std::shared_ptr<MemoryHost> host, std::string where) : host_(std::move(host)), where_(std::move(where))
    {
    }

private:
    struct Entry {
        pc::EntryKind kind = pc::EntryKind::none;
        std::shared_ptr<std::string> content;  // a file
        std::shared_ptr<MemoryFolder> folder;  // a folder, or where a link leads
        bool outside = false;                  // a link out of the drive
    };

    friend class MemoryWriter;

    void call(const std::string& name);

    std::shared_ptr<MemoryHost> host_;
    std::string where_;
    std::map<std::string, Entry> entries_;
    int temporaries_ = 0;
};

}  // namespace testing_support
