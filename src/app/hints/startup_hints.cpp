#include "startup_hints.h"

#include <algorithm>
#include <string_view>

#include "app/settings/settings.h"
#include "pc/dos/dos_path.h"

namespace app {

namespace {

// The program reads options up to the first word that is not one; "--" ends them.
size_t firstNonOption(const std::vector<std::string>& words)
{
    size_t i = 0;
    while (i < words.size() && words[i].size() > 1 && words[i][0] == '-') {
        if (words[i++] == "--") break;
    }
    return i;
}

bool endsAsFolder(std::string_view text)
{
    const char last = text.empty() ? '\\' : text.back();
    return last == '\\' || last == '/' || last == ':';
}

std::string lastName(std::string_view text)
{
    const size_t separator = text.find_last_of("\\/:");
    return std::string(separator == std::string_view::npos ? text : text.substr(separator + 1));
}

bool namesExistingFolder(const pc::DosDrives& drives, const std::string& text)
{
    const std::string name = lastName(text);
    if (endsAsFolder(text) || name == "." || name == "..") return false;
    int drive = 0;
    std::string directory;
    return pc::resolveDirectoryPath(drives, text, drive, directory) == 0;
}

}  // namespace

std::vector<std::string> dosArgumentHints(const pc::DosDrives& drives, const std::vector<std::string>& words)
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
    const size_t destination = firstNonOption(words) + 1;
    if (destination < words.size() && namesExistingFolder(drives, words[destination])) {
        const std::string& text = words[destination];
        hints.push_back("trovalix: the destination " + text + " is a folder; end it with a backslash (" + text +
                        "\\) to copy into it");
    }
    return hints;
}

}  // namespace app
