/*
 * Makes advice for likely slips on the command line: the setting name closest to a misspelt one,
 * and warnings about DOS arguments that may not do what the user means. It builds text and changes
 * no settings. parseSettings asks for the nearest name when a lookup fails, and both kinds of
 * advice use the settings table in startup.cpp.
 */
#include "startup_hints.h"

#include <algorithm>
#include <string_view>

#include "pc/dos/dos_path.h"
#include "startup.h"

namespace pc {

namespace {

constexpr size_t nearMiss = 2;

// Edits between two names, a swap of neighbours counting as one.
size_t editDistance(std::string_view a, std::string_view b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // A swap costs 1 on top of the state before both letters, so "drvie-a" is 1 away from
            // "drive-a", where two changes would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The program reads options up to the first word that is not one; "--" ends them.
size_t firstNonOption(const std::vector<std::string>& words)
{
    size_t i = 0;
    while (i < words.size() && words[i].size() > 1 && words[i][0] == '-') {
        // The index moves past "--" before the loop ends, so the result is the word after it.
        if (words[i++] == "--") break;
    }
    return i;
}

bool endsAsFolder(std::string_view text)
{
    // Empty text counts as ending in a separator, so it gets no hint.
    const char last = text.empty() ? '\\' : text.back();
    return last == '\\' || last == '/' || last == ':';
}

std::string lastName(std::string_view text)
{
    const size_t separator = text.find_last_of("\\/:");
    return std::string(separator == std::string_view::npos ? text : text.substr(separator + 1));
}

bool namesExistingFolder(const DosDrives& drives, const std::string& text)
{
    const std::string name = lastName(text);
    if (endsAsFolder(text) || name == "." || name == "..") return false;
    int drive = 0;
    std::string directory;
    return resolveDirectoryPath(drives, text, drive, directory) == 0;
}

}  // namespace

std::string nearestSettingName(const std::string& name)
{
    std::string nearest;
    // Starting one above the limit accepts distances up to 2. On a tie the earlier row stays, and
    // the result is empty if no name is that near.
    size_t best = nearMiss + 1;
    for (const SettingRow& row : settingsTable()) {
        const size_t distance = editDistance(name, row.name);
        if (distance < best && distance < row.name.size()) {
            best = distance;
            nearest = row.name;
        }
    }
    return nearest;
}

std::vector<std::string> dosArgumentHints(const DosDrives& drives, const std::vector<std::string>& words)
{
    std::vector<std::string> hints;
    for (const std::string& word : words) {
        if (word.size() <= 2 || word.compare(0, 2, "--") != 0) continue;
        const size_t equals = word.find('=');
        const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (findSetting(name) != nullptr) {
            hints.push_back("trovalix: " + word +
                            " is a machine setting among the DOS arguments, so it goes to the program; "
                            "machine settings go before the DOS arguments");
        }
    }
    // The destination is the second word after the options: in -q A: C:OUT the first is at index
    // 1, so this is 2, "C:OUT".
    const size_t destination = firstNonOption(words) + 1;
    if (destination < words.size() && namesExistingFolder(drives, words[destination])) {
        const std::string& text = words[destination];
        hints.push_back("trovalix: the destination " + text + " is a folder; end it with a backslash (" + text +
                        "\\) to copy into it");
    }
    return hints;
}

}  // namespace pc
