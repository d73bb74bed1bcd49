/*
 * Makes a complete specification from what the user typed: the argument is split, missing parts
 * are filled in, name and extension are cut to 8 and 3 characters, and the joined text is put in
 * upper case. With C:\WORK as the current directory, foo becomes C:\WORK\FOO.*.
 */
#include "file_spec.h"

#include <cstdlib>
#include <cstring>

#include "current_directory.h"
#include "current_drive.h"
#include "platform/runtime.h"
#include "platform/text_format.h"
#include "split_file_spec.h"
#include "trimmed_length.h"

namespace {

constexpr int maxNameLength = 8;
constexpr int maxExtensionLength = 3;
constexpr int maxSpecLength = fileSpecSize - 1;

// Without the current directory from DOS, the root of the current drive
// still gives the user the drive they are on.
void useCurrentDirectory(char* directory)
{
    char* current = currentDirectory();
    if (current == nullptr) {
        platform::formatText(directory, specPartSize, "%c:\\", 'A' + currentDrive());
        return;
    }
    platform::formatText(directory, specPartSize, "%s", current);
    std::free(current);
    const int length = trimmedLength(directory);
    if (length == 0 || directory[length - 1] != '\\') {
        const size_t end = std::strlen(directory);
        platform::formatText(directory + end, specPartSize - end, "\\");
    }
}

// The part's first characters up to `limit`, blanks removed; "*" when none.
const char* partOrAll(char* part, int limit)
{
    // Measured without the blank filling, so a part of blanks only counts as missing. The cut is
    // made in place: readmefile with limit 8 becomes readmefi.
    int n = trimmedLength(part);
    if (n == 0) return "*";
    if (n > limit) n = limit;
    part[n] = '\0';
    return part;
}

void toUpperCase(char* text)
{
    for (; *text != '\0'; ++text) {
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
    }
}

int refuse(const char* argument, char* spec)
{
    spec[0] = '\0';
    platform::print("\nFile specification longer than %d characters: %s\n\a", maxSpecLength, argument);
    return -1;
}

}  // namespace

int parseFileSpec(const char* argument, char* spec)
{
    SpecParts parts;
    if (splitFileSpec(argument, parts) != 0) return refuse(argument, spec);
    if (trimmedLength(parts.directory) == 0) useCurrentDirectory(parts.directory);
    const char* name = partOrAll(parts.name, maxNameLength);
    const char* extension = partOrAll(parts.extension, maxExtensionLength);

    const int length = platform::formatText(spec, fileSpecSize, "%s%s.%s", parts.directory, name, extension);
    // A short argument can fail here too, because the current directory may have been put in front
    // of it.
    if (length > maxSpecLength) return refuse(argument, spec);
    toUpperCase(spec);
    return trimmedLength(spec);
}
