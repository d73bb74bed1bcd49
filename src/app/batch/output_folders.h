#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "pc/host/files/host_folder.h"
#include "pc/host/files/unique_fd.h"

namespace app {

// The folder `name` of `parent`, made when missing; never a link, and
// nothing but a folder. `made`: this call made it.
pc::UniqueFd openFolderIn(int parent, const std::string& name, std::string& error, bool* made = nullptr);

// The folder below --into that holds an image's folder and log, such as
// archive/games for archive/games/adv. A worker holds the last one it
// reached, so that the images after it in that folder (a sorted list) are
// reached from the held handle, without a walk from --into that would take
// the lock of every folder on the way again; a folder gone since is
// walked to afresh.
class OutputFolders {
public:
    explicit OutputFolders(int intoFd) : intoFd_(intoFd) {}

    struct Folder {
        int fd = -1;                           // -1: it could not be reached, `error` says why
        std::shared_ptr<pc::HostFolder> host;  // for the logs in it
        std::string error;
        // What a folder another worker (or run) made held when this worker
        // first reached it: a log name not among them need not be looked
        // for. Null for a folder this worker made, whose host knows.
        const std::unordered_set<std::string>* seen = nullptr;
    };
    // `path` with no trailing slash, never empty.
    const Folder& reach(const std::string& path);
    void forget();

private:
    int intoFd_;
    std::string path_;
    pc::UniqueFd fd_;
    Folder folder_;
    std::map<std::string, std::unordered_set<std::string>> seen_;
};

}  // namespace app
