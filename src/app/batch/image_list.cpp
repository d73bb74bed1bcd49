#include "image_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "pc/host/files/unique_fd.h"

namespace pc {

namespace {

bool readAll(int fd, std::string& text)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        text.append(buffer, static_cast<size_t>(n));
    }
}

// "." and ".." would name the folder itself or the one above it.
std::string plainName(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().stem().string();
    return name.empty() || name == "." || name == ".." ? "image" : name;
}

}  // namespace

bool readImageList(const std::string& list, std::vector<std::string>& paths, std::string& error)
{
    std::string text;
    bool read = false;
    if (list == "-") {
        read = readAll(STDIN_FILENO, text);
    } else {
        const UniqueFd file(::open(list.c_str(), O_RDONLY | O_CLOEXEC));
        read = file.get() >= 0 && readAll(file.get(), text);
    }
    if (!read) {
        error = "--images=" + list + ": cannot read the list: " + std::strerror(errno);
        return false;
    }
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) paths.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

std::vector<std::string> outputNames(const std::vector<std::string>& paths)
{
    std::set<std::string> taken;
    std::vector<std::string> names;
    for (const std::string& path : paths) {
        const std::string plain = plainName(path);
        std::string name = plain;
        for (int copy = 2; taken.count(name) != 0 || taken.count(name + ".log") != 0; ++copy) {
            name = plain + "." + std::to_string(copy);
        }
        taken.insert(name);
        taken.insert(name + ".log");
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace pc
