#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "detection.h"
#include "directory_walk.h"
#include "pc/host/files/host_folder.h"

namespace os9 {

using Print = std::function<void(const std::string& line)>;

// Where the files go and how they are written.
struct CopyJob {
    std::string source;  // the source drive as shown, such as "A:"
    std::string pattern = "*.*";
    std::shared_ptr<pc::HostFolder> target;
    std::string targetName;     // as shown, such as "C:\OUT\"
    bool textLineEnds = false;  // text files get host line ends for their CRs
    bool crlf = false;          // ... CR LF rather than LF
    bool noClobber = false;
    std::vector<pc::FileIdentity> keep;  // files never written over: the images
    std::function<bool()> breakSeen = [] { return false; };
    std::function<void()> beforeWrite = [] {};  // called before each host write
    Print print;
};

struct CopyResult {
    uint32_t copied = 0;
    uint32_t failed = 0;  // damaged, unreadable or not written
    bool matched = false;
    bool stopped = false;  // by a break
};

// Copies the files of `tree` that match, each into the host folder of its
// OS-9 folder below the target, made as needed; with the pattern *.* every
// folder is made. A file goes in place only when written whole.
CopyResult copyTree(const Volume& volume, const std::vector<TreeEntry>& tree, const CopyJob& job);

// True when the bytes are text: printable ASCII, tabs and line ends.
bool isText(const std::vector<uint8_t>& bytes);

// CR line ends, as OS-9 writes them, as the host's.
std::vector<uint8_t> hostLineEnds(const std::vector<uint8_t>& bytes, bool crlf);

}  // namespace os9
