/*
 * Translates the parsed settings into the choices of an OS-9 run, field by field, without checks
 * of its own.
 */
#include "os9_choices.h"

namespace pc {

os9::RunChoices os9ChoicesOf(const Settings& settings)
{
    using FileSystem = ProgramChoices::FileSystem;
    os9::RunChoices choices;
    // The two FileSystem enums are separate types, so the values are matched by name; what is
    // neither os9 nor rsdos becomes automatic.
    choices.fileSystem = settings.program.fileSystem == FileSystem::os9 ? os9::RunChoices::FileSystem::os9
        : settings.program.fileSystem == FileSystem::rsdos              ? os9::RunChoices::FileSystem::rsdos
                                                                        : os9::RunChoices::FileSystem::automatic;
    choices.fileSystemGiven = settings.program.fileSystemGiven;
    // True for --files=auto alone; dos and exact both leave it false.
    choices.textLineEnds = settings.program.files == ProgramChoices::Files::automatic;
    choices.crlf = settings.program.lineEnd == ProgramChoices::LineEnd::crlf;
    choices.list = settings.program.list;
    choices.noClobber = settings.machine.noClobber;
    choices.stopAtWrite = settings.machine.stopAtHostWrite;
    return choices;
}

}  // namespace pc
