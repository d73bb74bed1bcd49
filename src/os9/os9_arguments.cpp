/*
 * Turns the command line into a source drive and pattern and a destination drive and folder list.
 * Options are checked and set aside first, leaving at most two names; each may carry a drive, and
 * the current drive fills in where none is given. The destination path is then resolved against
 * that drive's current directory.
 */
#include "os9_arguments.h"

#include <algorithm>
#include <cctype>

namespace os9 {

namespace {

bool hasDrive(const std::string& text)
{
    return text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
}

// Either case works: "c" and "C" both give 2.
int driveOf(char letter) { return std::toupper(static_cast<unsigned char>(letter)) - 'A'; }

// Walks `path` from `start` as DOS does: "." stays, ".." goes up.
std::vector<std::string> folderPath(std::vector<std::string> start, const std::string& path)
{
    // A leading backslash makes the path absolute, so the start is dropped.
    if (!path.empty() && path[0] == '\\') start.clear();
    size_t from = 0;
    // Empty parts are skipped, so doubled and trailing backslashes do no harm: from OUT, "..\NEW\"
    // gives just NEW.
    while (from <= path.size()) {
        const size_t slash = std::min(path.find('\\', from), path.size());
        const std::string name = path.substr(from, slash - from);
        from = slash + 1;
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            // At the root, ".." has nowhere to go and is ignored.
            if (!start.empty()) start.pop_back();
            continue;
        }
        start.push_back(name);
    }
    return start;
}

}  // namespace

std::optional<DosRequest> parseDosRequest(const std::vector<std::string>& arguments, const pc::DosDrives& drives)
{
    std::vector<std::string> names;
    for (const std::string& argument : arguments) {
        if (argument.size() == 2 && argument[0] == '-') {
            const char option = static_cast<char>(std::tolower(static_cast<unsigned char>(argument[1])));
            // The three known letters are accepted in either case but leave no mark in the
            // request.
            if (option != 'q' && option != 'w' && option != 's') return std::nullopt;
            continue;
        }
        if (!argument.empty() && argument[0] == '-') return std::nullopt;
        names.push_back(argument);
    }
    if (names.size() > 2) return std::nullopt;
    DosRequest request;
    request.sourceDrive = drives.currentDrive();
    request.targetDrive = drives.currentDrive();
    if (!names.empty()) {
        std::string source = names[0];
        if (hasDrive(source)) {
            request.sourceDrive = driveOf(source[0]);
            source.erase(0, 2);
        }
        const size_t slash = source.find_last_of('\\');
        // The source's folder is dropped and only the last part serves as pattern: "A:\CMDS\*.TXT"
        // gives drive 0 and "*.TXT".
        if (slash != std::string::npos) source.erase(0, slash + 1);
        // A bare "A:" leaves nothing here and keeps the default pattern.
        if (!source.empty()) request.pattern = source;
    }
    std::string target = names.size() > 1 ? names[1] : "";
    if (hasDrive(target)) {
        request.targetDrive = driveOf(target[0]);
        target.erase(0, 2);
    }
    std::vector<std::string> current;
    // The current directory is asked only of a drive that exists; for others the path starts at
    // the root.
    if (drives.exists(request.targetDrive)) current = folderPath({}, drives.currentDirectory(request.targetDrive));
    request.targetFolders = folderPath(current, target);
    return request;
}

std::string targetText(const DosRequest& request)
{
    // Each part ends in a backslash, the bare root included, so drive 2 without folders gives
    // "C:\".
    std::string text = std::string(1, static_cast<char>('A' + request.targetDrive)) + ":\\";
    for (const std::string& folder : request.targetFolders) text += folder + "\\";
    return text;
}

}  // namespace os9
