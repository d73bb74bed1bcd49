#include "file_spec.h"

#include <cctype>
#include <cstdio>

#include "platform/bios.h"

namespace {

int currentDrive()
{
    platform::Registers regs;
    regs.setAh(0x19);
    platform::int86(0x21, regs);
    return regs.al();
}

}  // namespace

// Stand-in until file specifications are built: the typed drive or the
// current one, every file.
int parseFileSpec(const char* argument, char* spec)
{
    char drive = static_cast<char>('A' + currentDrive());
    if (argument[0] != '\0' && argument[1] == ':') {
        drive = static_cast<char>(std::toupper(static_cast<unsigned char>(argument[0])));
    }
    return std::snprintf(spec, fileSpecSize, "%c:*.*", drive);
}
