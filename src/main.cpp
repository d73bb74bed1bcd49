// Host entry: reads the machine settings, builds the emulated PC and runs the
// program on it. The only place where the program and the PC meet.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "common/copy_settings.h"
#include "driver/main_run.h"
#include "driver/program_load.h"
#include "pc/batch/batch_run.h"
#include "pc/dos/break_state.h"
#include "pc/host/console.h"
#include "pc/host/host_process.h"
#include "pc/host/host_terminal.h"
#include "pc/host/keyboard.h"
#include "pc/host/safe_text.h"
#include "pc/machine.h"
#include "pc/startup/startup.h"
#include "pc/startup/startup_hints.h"

namespace {

// Exit statuses given by the host side: 2 turns an otherwise good run with lost console output
// into a failure, 3 stands for bad settings or an emulated PC that stopped on an exception.
constexpr int statusConsoleLost = 2;
constexpr int statusStartupError = 3;

// The one way the start-up's file settings reach the program: into its
// own record, once it is loaded.
CopySettings copySettingsOf(const pc::ProgramChoices& choices)
{
    using Files = pc::ProgramChoices::Files;
    CopySettings settings;
    // Whatever is neither exact nor automatic ends up as dos.
    settings.files = choices.files == Files::exact ? FilesMode::exact
        : choices.files == Files::automatic        ? FilesMode::automatic
                                                   : FilesMode::dos;
    settings.lineEnd = choices.lineEnd == pc::ProgramChoices::LineEnd::crlf ? HostLineEnd::crlf : HostLineEnd::lf;
    settings.listOnly = choices.list;
    return settings;
}

// Gives back the status as well as printing, so main can report and leave in one return statement.
int startupError(const std::string& message)
{
    std::fprintf(stderr, "trovalix: %s\n", pc::safeText(message).c_str());
    return statusStartupError;
}

// A console that could not be written fails a run that went well otherwise.
int withConsoleFailure(int status, const pc::HostConsole& console)
{
    // The program's own failure wins over the console's: status 1 with lost output stays 1, and
    // only 0 becomes 2. The message is printed in both cases.
    if (console.failure().empty()) return status;
    std::fprintf(stderr, "trovalix: %s: console output was lost\n", console.failure().c_str());
    return status == 0 ? statusConsoleLost : status;
}

}  // namespace

int main(int argc, char** argv)
{
    pc::prepareHostProcess();
    std::vector<std::string> args(argv + 1, argv + argc);
    pc::Settings settings;
    std::string error;
    try {
        if (!pc::parseSettings(args, settings, error)) return startupError(error);
    } catch (const std::bad_alloc&) {
        return startupError("not enough memory to load the images");
    }
    for (const std::string& note : settings.notes) std::fprintf(stderr, "trovalix: %s\n", pc::safeText(note).c_str());
    if (settings.showHelp) {
        std::fputs(pc::helpText().c_str(), stdout);
        return 0;
    }
    if (settings.showVersion) {
        std::fputs(pc::versionText().c_str(), stdout);
        return 0;
    }
    // Taken before the settings are moved into a batch below. The entry captures this copy by
    // value, so it does not depend on what is left of them.
    const CopySettings copy = copySettingsOf(settings.program);
    // The load comes first because it puts the program's globals back to their starting values;
    // settings stored before it could be wiped. runCopy does not return, so a statement added
    // after it would not run.
    const pc::ProgramEntry program = [copy](int programArgc, char** programArgv) {
        loadProgram();
        copySettings = copy;
        runCopy(static_cast<int16_t>(programArgc), programArgv);
    };
    // A non-empty image list is what selects a batch. The option has to go in before the command
    // tail is built, since the tail is what the program is given.
    const bool batch = !settings.batch.imageList.empty();
    // A batch shows no notice, as -q does.
    if (batch) settings.dosArguments.insert(settings.dosArguments.begin(), "-q");
    std::string tail;
    if (!pc::buildCommandTail(settings.dosArguments, tail, error)) return startupError(error);
    if (batch) return pc::runBatch(std::move(settings), tail, program);
    // The hints look at the arguments as split again from the finished tail. They also read the
    // drives, so they must come before the machine settings are moved away.
    for (const std::string& hint : pc::dosArgumentHints(settings.machine.drives, pc::splitCommandTail(tail))) {
        std::fprintf(stderr, "%s\n", pc::safeText(hint).c_str());
    }

    // Only a single run gets here, as a batch has already returned. The signal handling is in
    // place before the console, the keyboard and the machine exist.
    pc::BreakState::installHostSignal();
    pc::installTerminalRestoreOnSignals();
    pc::HostConsole console;
    pc::HostKeyboard keyboard;
    settings.machine.presenter.hostTerminal = true;
    try {
        // The console and keyboard are declared outside the try block and so outlive the machine
        // that is given them; the console's failure can still be read once the run is over.
        pc::Machine machine(std::move(settings.machine), console, keyboard, console);
        return withConsoleFailure(machine.run(program, tail), console);
    } catch (const std::exception& fault) {
        return startupError(std::string("the emulated PC stopped: ") + fault.what());
    }
}
