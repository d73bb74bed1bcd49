#include "dos_path.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "ascii_case.h"
#include "dos_errors.h"
#include "pc/host/terminal/cp437.h"

namespace pc {

namespace {

constexpr size_t nameLimit = 8;
constexpr size_t extensionLimit = 3;
constexpr size_t directoryLimit = 63;

// DOS finds these devices under any directory and with any extension.
constexpr std::string_view deviceNames[] = {"CON",  "AUX",  "PRN",  "NUL",  "COM1", "COM2",
                                            "COM3", "COM4", "LPT1", "LPT2", "LPT3"};

struct DosPath {
    int drive = 0;
    std::vector<std::string> directories;  // from the root, in DOS form
    std::string file;                      // the last name, for a file path
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool validNameCharacter(unsigned char c)
{
    return c > 0x20 && c != 0x7F &&
        std::string_view("\"*+,./:;<=>?[\\]|").find(static_cast<char>(c)) == std::string_view::npos;
}

std::string upperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) c = asciiUpper(c);
    return upper;
}

// One name of a path in DOS form: upper case, the name cut to 8 characters
// and the extension to 3. Wildcards, a second dot, blanks and control
// characters make it invalid.
bool toDosName(std::string_view text, std::string& name)
{
    const size_t dot = text.find('.');
    const std::string_view base = text.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    auto valid = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(),
                           [](char c) { return validNameCharacter(static_cast<unsigned char>(c)); });
    };
    if (base.empty() || !valid(base) || !valid(extension)) return false;
    name = upperAscii(base.substr(0, nameLimit));
    if (!extension.empty()) name += "." + upperAscii(extension.substr(0, extensionLimit));
    return true;
}

// Gives `take` each name between separators, the empty ones too, and
// whether it is the last; stops where `take` answers false.
template <typename Take> bool forEachName(std::string_view text, Take take)
{
    for (size_t start = 0;;) {
        size_t end = start;
        while (end < text.size() && !isSeparator(text[end])) ++end;
        const bool last = end == text.size();
        if (!take(text.substr(start, end - start), last)) return false;
        if (last) return true;
        start = end + 1;
    }
}

// The drive and the names of a path, with "." and ".." worked out on the
// names themselves; ".." at the root is an error, as in DOS. `trouble` is
// set here only for a drive that is not mounted.
uint16_t readDosPath(const DosDrives& drives, std::string_view text, bool isFile, DosPath& path, std::string& trouble)
{
    path.drive = drives.currentDrive();
    if (text.size() >= 2 && text[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(text[0]))) return dos_error::pathNotFound;
        path.drive = std::toupper(static_cast<unsigned char>(text[0])) - 'A';
        text.remove_prefix(2);
    }
    if (!drives.exists(path.drive) || !drives.folder(path.drive)) {
        const char letter = static_cast<char>('A' + path.drive);
        trouble =
            std::string("drive ") + letter + ": is not mounted: give it a host folder with --mount=" + letter + ":DIR";
        return dos_error::pathNotFound;
    }
    if (!text.empty() && isSeparator(text.front())) {
        text.remove_prefix(1);
    } else {
        forEachName(drives.currentDirectory(path.drive), [&path](std::string_view name, bool) {
            if (!name.empty()) path.directories.emplace_back(name);
            return true;
        });
    }
    if (!isFile && !text.empty() && isSeparator(text.back())) text.remove_suffix(1);
    if (text.empty()) return isFile ? dos_error::pathNotFound : 0;

    const bool valid = forEachName(text, [&path, isFile](std::string_view piece, bool last) {
        if (isFile && last) return toDosName(piece, path.file);
        if (piece == ".") return true;
        if (piece != "..") {
            std::string name;
            if (!toDosName(piece, name)) return false;
            path.directories.push_back(std::move(name));
            return true;
        }
        if (path.directories.empty()) return false;
        path.directories.pop_back();
        return true;
    });
    if (!valid) return dos_error::pathNotFound;
    return 0;
}

// The message is made only for a path that fails: a good path, as every
// file a run creates has, takes no allocation for it.
uint16_t parseDosPath(const DosDrives& drives, std::string_view text, bool isFile, DosPath& path, std::string& trouble)
{
    trouble.clear();
    const uint16_t error = readDosPath(drives, text, isFile, path, trouble);
    if (error != 0 && trouble.empty()) trouble = "not a valid DOS path";
    return error;
}

std::string joinDirectories(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "\\") + name;
    return joined;
}

// A DOS name as the host spells it: code page 437 characters above 7Fh as UTF-8.
std::string hostForm(std::string_view dosName)
{
    std::string host;
    for (char c : dosName) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            host += c;
        } else {
            host += cp437Glyph(code);
        }
    }
    return host;
}

// Why the subfolder `hostName` of `folder` cannot be entered.
std::string folderTrouble(HostFolder& folder, const std::string& hostName)
{
    // Called after a failed open, so an entry that is a folder here is one the host would not
    // open.
    const std::string where = folder.where() + "/" + hostName;
    switch (folder.status(hostName).kind) {
    case EntryKind::folder: return "cannot open the folder " + where;
    case EntryKind::link: return where + " is a link that leads to no folder inside the drive";
    default: return where + " is not a folder";
    }
}

// Steps from `folder` into its subfolder `dosName`.
uint16_t enterFolder(FolderListings& listings, std::shared_ptr<HostFolder>& folder, const std::string& dosName,
                     std::string& trouble)
{
    // The host's own spelling is needed from here on, as it may differ from the DOS name.
    const std::optional<std::string> host = listings.match(*folder, hostForm(dosName));
    if (!host) {
        trouble = "no such folder " + folder->where() + "/" + hostForm(dosName);
        return dos_error::pathNotFound;
    }
    std::shared_ptr<HostFolder> next = folder->openFolder(*host);
    if (!next) {
        trouble = folderTrouble(*folder, *host);
        return dos_error::pathNotFound;
    }
    // Replaced only after success, because the messages above still name the parent folder.
    folder = std::move(next);
    return 0;
}

uint16_t findFolder(const DosDrives& drives, FolderListings& listings, const DosPath& path,
                    std::shared_ptr<HostFolder>& folder, std::string& trouble)
{
    // Shares ownership of the root, then of each folder entered, so the last one stays open for
    // the caller. After a failure, folder is the last one reached.
    folder = drives.folder(path.drive);
    for (const std::string& name : path.directories) {
        if (uint16_t error = enterFolder(listings, folder, name, trouble)) return error;
    }
    return 0;
}

std::string deviceOf(const std::string& dosName)
{
    const std::string_view base = std::string_view(dosName).substr(0, dosName.find('.'));
    for (std::string_view device : deviceNames) {
        if (base == device) return std::string(device);
    }
    return "";
}

}  // namespace

uint16_t resolveFilePath(const DosDrives& drives, FolderListings& listings, std::string_view dosPath, HostFile& file,
                         std::string& trouble)
{
    DosPath path;
    if (uint16_t error = parseDosPath(drives, dosPath, true, path, trouble)) return error;
    if (joinDirectories(path.directories).size() > directoryLimit) {
        trouble = "the folders make more than the 63 characters a DOS directory holds";
        return dos_error::pathNotFound;
    }
    file = HostFile{};
    file.drive = path.drive;
    if (uint16_t error = findFolder(drives, listings, path, file.folder, trouble)) return error;
    file.device = deviceOf(path.file);
    std::string hostName = hostForm(path.file);
    std::optional<std::string> existing = listings.match(*file.folder, hostName);
    file.exists = existing.has_value();
    file.hostName = existing ? std::move(*existing) : std::move(hostName);
    return 0;
}

uint16_t resolveFilePath(const DosDrives& drives, FolderListings& listings, std::string_view dosPath, HostFile& file)
{
    std::string trouble;
    return resolveFilePath(drives, listings, dosPath, file, trouble);
}

uint16_t resolveDirectoryPath(const DosDrives& drives, std::string_view dosPath, int& drive, std::string& directory)
{
    DosPath path;
    std::string trouble;
    if (uint16_t error = parseDosPath(drives, dosPath, false, path, trouble)) return error;
    std::shared_ptr<HostFolder> folder;
    // A listing of its own keeps this lookup apart from what DosFiles remembers of the folders.
    FolderListings listings;
    if (uint16_t error = findFolder(drives, listings, path, folder, trouble)) return error;
    // Written only on success, in DOS form: "c:\work\src" gives drive 2 and "WORK\SRC". The length
    // is left for the caller to check.
    drive = path.drive;
    directory = joinDirectories(path.directories);
    return 0;
}

}  // namespace pc
