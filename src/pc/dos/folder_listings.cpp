#include "folder_listings.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace pc {

namespace {

// `name` upper-cased is `wanted`, compared in place.
bool upperCaseEquals(std::string_view name, std::string_view wanted)
{
    return name.size() == wanted.size() && std::equal(name.begin(), name.end(), wanted.begin(), [](char n, char w) {
               return std::toupper(static_cast<unsigned char>(n)) == static_cast<unsigned char>(w);
           });
}

struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// A folder that cannot be read lists nothing: no name in it matches.
std::vector<std::string> readFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, CloseFolder> listing(::opendir(folder.c_str()));
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

}  // namespace

std::vector<std::string>& FolderListings::listing(const std::filesystem::path& folder)
{
    auto [place, fresh] = listings_.try_emplace(folder.native());
    if (fresh) place->second = readFolder(folder);
    return place->second;
}

std::optional<std::string> FolderListings::match(const std::filesystem::path& folder, std::string_view wanted)
{
    std::optional<std::string> found;
    for (const std::string& name : listing(folder)) {
        if (name == wanted) return name;
        if (upperCaseEquals(name, wanted) && (!found || name < *found)) found = name;
    }
    return found;
}

void FolderListings::added(const std::filesystem::path& folder, const std::string& name)
{
    std::vector<std::string>& names = listing(folder);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

void FolderListings::removed(const std::filesystem::path& folder, const std::string& name)
{
    std::vector<std::string>& names = listing(folder);
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

}  // namespace pc
