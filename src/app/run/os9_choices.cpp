/*
 * Hands a run's DOS arguments to runOnOs9Disk and reports its outcome as a status. os9ChoicesOf
 * translates the settings into that call's own types, while os9Status adds the drives and the
 * callbacks for output, messages and breaks.
 */
#include "os9_choices.h"

#include <cstdio>

#include "pc/dos/break_state.h"

namespace app {

os9::RunChoices os9ChoicesOf(const Settings& settings)
{
    os9::RunChoices choices;
    // Any choice other than os9 or rsdos becomes automatic.
    choices.fileSystem = settings.fileSystem == FileSystemChoice::os9 ? os9::RunChoices::FileSystem::os9
        : settings.fileSystem == FileSystemChoice::rsdos              ? os9::RunChoices::FileSystem::rsdos
                                                                      : os9::RunChoices::FileSystem::automatic;
    choices.fileSystemGiven = settings.fileSystemGiven;
    choices.textLineEnds = settings.program.files == FilesMode::automatic;
    choices.crlf = settings.program.lineEnd == HostLineEnd::crlf;
    choices.list = settings.program.listOnly;
    choices.noClobber = settings.machine.noClobber;
    choices.stopAtWrite = settings.machine.stopAtHostWrite;
    return choices;
}

std::optional<int> os9Status(const Settings& settings)
{
    const os9::RunDrives drives{settings.machine.floppies, settings.machine.imageFiles, settings.machine.drives};
    const os9::RunIo io{[](const std::string& text) {
                            // Flushed at once so that this text keeps its place among the lines
                            // sent to standard error.
                            std::fputs(text.c_str(), stdout);
                            std::fflush(stdout);
                        },
                        [](const std::string& line) { std::fprintf(stderr, "trovalix: %s\n", line.c_str()); },
                        [breaks = pc::BreakState(0)]() mutable { return breaks.takeAtDosCall(); }};
    const std::optional<os9::RunOutcome> outcome =
        os9::runOnOs9Disk(drives, settings.dosArguments, os9ChoicesOf(settings), io);
    // An empty result stays distinct from status 0: it means that runOnOs9Disk gave no outcome,
    // not that the run went well.
    return outcome ? std::optional<int>(outcome->status) : std::nullopt;
}

}  // namespace app
