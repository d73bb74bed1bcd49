/*
 * Decodes names from OS-9 directory entries, tells whether a host folder can hold them, escapes
 * them for messages and matches them against DOS wildcards, with no state kept between calls.
 */
#include "os9_names.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace os9 {

namespace {

char folded(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Iterative, with one point to go back to: the last '*' seen.
bool globMatches(const std::string& pattern, const std::string& name)
{
    size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || folded(pattern[p]) == folded(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            // After a mismatch the last '*' takes one more character and matching starts again
            // behind it. With *AB on AAB, B fails against the second A, so the star swallows the
            // first A and AB then fits.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

std::optional<std::string> decodeName(std::span<const uint8_t> field)
{
    std::string name;
    for (size_t i = 0; i < field.size() && i < nameBytes; ++i) {
        name += static_cast<char>(field[i] & 0x7F);
        // The byte with the end bit still belongs to the name: 41h C2h gives AB, and bytes behind
        // it are ignored.
        if (field[i] & 0x80) return name;
    }
    return std::nullopt;
}

std::string hostNameProblem(const std::string& name)
{
    if (name.empty()) return "an empty name";
    if (name == "." || name == "..") return "a name that means a folder itself";
    for (char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '/') return "a name with a slash";
        if (byte < 0x20 || byte == 0x7F) return "a name with a control byte";
    }
    return "";
}

std::string printable(const std::string& text)
{
    std::string shown;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '\\') {
            // Five bytes hold the backslash, the x, two hex digits and the closing zero. A
            // backslash is escaped too, so that one in a name cannot pass for the start of an
            // escape.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}

bool patternMatches(const std::string& pattern, const std::string& name)
{
    if (pattern == "*.*" || globMatches(pattern, name)) return true;
    // README.TXT already fits READ*.* above. README has no dot, so it is tried against READ* here.
    const bool anyExtension = pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0;
    return anyExtension && name.find('.') == std::string::npos &&
        globMatches(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace os9
