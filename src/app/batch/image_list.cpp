/*
 * Turns a batch's list into image paths, and image paths into the names their results go by.
 * readImageList pulls lines through LineReader and appends the paths it finds; outputNames takes
 * such paths in list order, derives a name from each with outputName, and settles clashes in
 * favour of the earlier image. Names come from the text of the path alone, with no look at the
 * disk, so two spellings of one file may well get two names.
 */
#include "image_list.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "pc/host/files/unique_fd.h"

namespace app {

const char* const manifestName = ".trovalix-manifest";

namespace {

// Splits what a descriptor gives into lines through one buffer, where the bytes from used_ up to
// filled_ are still to be handed out. It borrows the descriptor and does not close it, which lets
// it read standard input as well.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    // The next line without its LF; false at the end or on an error
    // (`error` set, errno kept).
    bool next(std::string& line, bool& tooLong, bool& failed)
    {
        line.clear();
        for (;;) {
            // The buffer is refilled once it is used up, and a line that crosses a refill goes on
            // growing in `line`. At the end of input a last line without its LF still counts,
            // while an end right after an LF gives false.
            if (used_ == filled_) {
                const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return !(failed = true);
                if (n == 0) return !line.empty();
                used_ = 0;
                filled_ = static_cast<size_t>(n);
            }
            const char* start = buffer_ + used_;
            const void* found = std::memchr(start, '\n', filled_ - used_);
            const size_t take = found ? static_cast<size_t>(static_cast<const char*>(found) - start) : filled_ - used_;
            line.append(start, take);
            used_ += take + (found ? 1 : 0);
            // The length is checked after each piece, so input with no LF at all stops after at
            // most one buffer beyond PATH_MAX instead of filling memory.
            if (line.size() > PATH_MAX) return !(tooLong = true);
            if (found) return true;
        }
    }

private:
    int fd_;
    char buffer_[65536];
    size_t used_ = 0;
    size_t filled_ = 0;
};

// Just the last extension goes: adv.tar.gz gives adv.tar. A name whose one dot comes first, such
// as .dsk, stays whole, as nothing would be left of it.
std::string withoutExtension(const std::string& file)
{
    const size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// This is 32-bit FNV-1a. The cast to uint8_t matters: where char is signed, a byte above 0x7F
// would otherwise be sign-extended, and the same path would get another name on another platform.
uint32_t pathHash(const std::string& path)
{
    uint32_t hash = 2166136261u;
    for (const char c : path) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

// The path's folders and file name, "." and empty parts dropped.
std::vector<std::string> partsOf(const std::string& path)
{
    std::vector<std::string> parts;
    for (size_t start = 0; start <= path.size();) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = slash + 1;
    }
    return parts;
}

}  // namespace

// Paths read before a failure stay in `paths`, so the caller has to go by the return value.
bool readImageList(const std::string& list, std::vector<std::string>& paths, std::string& error)
{
    pc::UniqueFd file;
    if (list != "-") {
        file = pc::UniqueFd(::open(list.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0) {
            error = "--images=" + list + ": cannot read the list: " + std::strerror(errno);
            return false;
        }
    }
    LineReader reader(list == "-" ? STDIN_FILENO : file.get());
    std::string line;
    bool tooLong = false;
    bool failed = false;
    size_t lines = 0;
    while (reader.next(line, tooLong, failed)) {
        ++lines;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A list is often written by hand: blank lines and comments are no images.
        const bool blank = line.find_first_not_of(" \t") == std::string::npos;
        // `blank` is tested first because front() needs a line that is not empty. A # marks a
        // comment in the first column alone; after a space it is part of a path, as spaces are
        // kept.
        if (!blank && line.front() != '#') paths.push_back(line);
    }
    if (failed) {
        error = "--images=" + list + ": cannot read the list: " + std::strerror(errno);
    } else if (tooLong) {
        // `lines` counts the lines returned whole, so the one that was too long is the next.
        error = "--images=" + list + ": line " + std::to_string(lines + 1) + " is longer than a path can be (" +
            std::to_string(PATH_MAX) + " bytes): is it a list of image paths?";
    }
    return !failed && !tooLong;
}

std::string outputName(const std::string& path)
{
    // Dropping "." and empty parts makes ./a//b.dsk and a/b.dsk both a/b, so the second of them in
    // a list is refused.
    std::vector<std::string> parts = partsOf(path);
    bool climbs = path.starts_with('/');
    for (const std::string& part : parts) climbs = climbs || part == "..";
    std::string file = parts.empty() ? "image" : withoutExtension(parts.back());
    if (file.empty() || file == "..") file = "image";
    if (climbs || parts.empty()) {
        char hash[16];
        // The hash is of the whole path, so /x/adv.dsk and /y/adv.dsk, both adv without it,
        // normally get different names.
        std::snprintf(hash, sizeof hash, "-%08x", pathHash(path));
        return file + hash;
    }
    std::string name;
    for (size_t i = 0; i + 1 < parts.size(); ++i) name += parts[i] + "/";
    return name + file;
}

// Linear in the list: each name is looked up once, with each of its folders.
OutputNames outputNames(const std::vector<std::string>& paths)
{
    OutputNames result;
    std::unordered_map<std::string, size_t> taken;  // folders and logs, by the image (from 1) that has them
    std::unordered_set<std::string> folders;        // folders that lead to an image's folder
    // Owner 0 stands for the batch itself, which is why images count from 1.
    taken[manifestName] = 0;
    for (size_t image = 0; image < paths.size(); ++image) {
        std::string name = outputName(paths[image]);
        std::string refusal;
        const auto owner = [&](const std::string& key) -> std::string {
            const auto found = taken.find(key);
            if (found == taken.end()) return "";
            return found->second == 0 ? "the batch's own file" : "those of line " + std::to_string(found->second);
        };
        std::string other = owner(name);
        if (other.empty()) other = owner(name + ".log");
        if (!other.empty()) {
            // This catches the reverse order of the loop below: after a/b.dsk, the image a.dsk
            // would need a as its own folder although a already leads to a/b.
            refusal = "its folder or log " + name + " would be " + other;
        } else if (folders.count(name) != 0 || folders.count(name + ".log") != 0) {
            refusal = "its folder " + name + " would hold another image's folder";
        }
        for (size_t slash = name.find('/'); refusal.empty() && slash != std::string::npos;
             slash = name.find('/', slash + 1)) {
            if (const std::string outer = owner(name.substr(0, slash)); !outer.empty()) {
                refusal = "its folder " + name + " would lie in " + outer;
            }
        }
        if (!refusal.empty()) {
            result.names.emplace_back();
            result.refusals.push_back(std::move(refusal));
            continue;
        }
        // Names are claimed once all checks have passed, so a refused image blocks none after it.
        // For a/b/c this records a and a/b.
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
            folders.insert(name.substr(0, slash));
        }
        taken[name] = image + 1;
        taken[name + ".log"] = image + 1;
        result.names.push_back(std::move(name));
        result.refusals.emplace_back();
    }
    return result;
}

}  // namespace app
