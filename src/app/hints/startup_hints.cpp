/*
 * Compares the DOS words, and later the copy report, with what the user probably meant, and
 * returns finished lines without printing them or changing the words. dosArgumentHints looks for
 * machine settings in each word, then takes the first non-option as the source and the next word
 * as the destination. Its remaining checks all rest on that one position.
 */
#include "startup_hints.h"

#include <sys/stat.h>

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
    // For the words -q, --, A: and C: the index steps past the -- before the loop ends, giving 2.
    // A lone - counts as a non-option, and a list of options alone gives words.size().
    while (i < words.size() && words[i].size() > 1 && words[i][0] == '-') {
        if (words[i++] == "--") break;
    }
    return i;
}

bool endsAsFolder(std::string_view text)
{
    // Empty text counts as ending in a backslash, which also keeps back() from being called on it.
    const char last = text.empty() ? '\\' : text.back();
    return last == '\\' || last == '/' || last == ':';
}

std::string lastName(std::string_view text)
{
    // The drive colon separates as well, so C:GAMES gives GAMES.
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

// A word that DOS would take for a file name but that names an image file here.
bool namesHostFile(const std::string& word)
{
    struct stat status {};
    // A word with a colon is taken as a DOS path and not looked up on the host, even if a file
    // there has that name.
    return word.find(':') == std::string::npos && ::stat(word.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::vector<std::string> dosArgumentHints(const pc::DosDrives& drives, const std::vector<std::string>& words)
{
    std::vector<std::string> hints;
    for (const std::string& word : words) {
        if (word.size() <= 2 || word.compare(0, 2, "--") != 0) continue;
        const size_t equals = word.find('=');
        // `equals` counts from the start of the word, dashes included: in --map=a.svg it is 5, so
        // three characters from index 2 give map.
        const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (findSetting(name) != nullptr) {
            hints.push_back("trovalix: " + word +
                            " is a machine setting among the DOS arguments, so it goes to the program; "
                            "machine settings go before the DOS arguments");
        }
    }
    const size_t source = firstNonOption(words);
    if (source < words.size() && namesHostFile(words[source])) {
        const std::string& file = words[source];
        hints.push_back("trovalix: " + file + " is a file here, not a CoCo drive; to copy its files put it in drive " +
                        "A: and copy from A:, as in trovalix --drive-a=" + file + " -q A: C:");
    }
    // Without a source this lies past the end of the list, so both checks below are skipped.
    const size_t destination = source + 1;
    if (destination < words.size() && namesExistingFolder(drives, words[destination])) {
        const std::string& text = words[destination];
        hints.push_back("trovalix: the destination " + text + " is a folder; end it with a backslash (" + text +
                        "\\) to copy into it");
    }
    if (destination + 1 < words.size()) {
        std::string ignored;
        for (size_t i = destination + 1; i < words.size(); ++i) ignored += " " + words[i];
        hints.push_back("trovalix: the program ignores what follows the destination:" + ignored +
                        " (its options go before the source)");
    }
    return hints;
}

std::string textCopyHint(const CopySettings& settings, const CopyReport& report)
{
    // Zero returns here, so any count other than 1 below takes the plural wording.
    if (settings.files != FilesMode::dos || settings.listOnly || report.programsCopiedAsText == 0) return "";
    const int32_t count = report.programsCopiedAsText;
    const std::string what = count == 1 ? " program (machine code or tokenized BASIC) was copied as DOS text, which "
                                          "changes its bytes"
                                        : " programs (machine code or tokenized BASIC) were copied as DOS text, which "
                                          "changes their bytes";
    return "trovalix: " + std::to_string(count) + what +
        "; --files=exact keeps every byte, --files=auto lists BASIC programs as text";
}

}  // namespace app
