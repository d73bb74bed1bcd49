/*
 * Keeps one list of names per folder key, read from the host on first use; lookups and later
 * changes all go through that same list.
 */
#include "folder_listings.h"

#include <algorithm>

#include "ascii_case.h"

namespace pc {

namespace {

// `name` upper-cased is `wanted`, compared in place.
bool upperCaseEquals(std::string_view name, std::string_view wanted)
{
    // Only `name` is folded, so `wanted` must already be upper case.
    return name.size() == wanted.size() &&
        std::equal(name.begin(), name.end(), wanted.begin(), [](char n, char w) { return asciiUpper(n) == w; });
}

}  // namespace

std::vector<std::string>& FolderListings::listing(HostFolder& folder)
{
    auto [place, fresh] = listings_.try_emplace(folder.key());
    if (fresh) place->second = folder.list();
    return place->second;
}

std::optional<std::string> FolderListings::match(HostFolder& folder, std::string_view wanted)
{
    std::optional<std::string> found;
    for (const std::string& name : listing(folder)) {
        if (name == wanted) return name;
        // For FOO.TXT, "Foo.txt" and "FOO.txt" both fit; the smaller, "FOO.txt", wins in whatever
        // order the host lists them.
        if (upperCaseEquals(name, wanted) && (!found || name < *found)) found = name;
    }
    return found;
}

void FolderListings::added(HostFolder& folder, const std::string& name)
{
    std::vector<std::string>& names = listing(folder);
    // A first read made just above may already hold the new name.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

void FolderListings::removed(HostFolder& folder, const std::string& name)
{
    std::vector<std::string>& names = listing(folder);
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

}  // namespace pc
