#include "single_run.h"

#include <cstdio>
#include <exception>

#include "app/hints/startup_hints.h"
#include "pc/dos/break_state.h"
#include "pc/host/terminal/console.h"
#include "pc/host/terminal/host_terminal.h"
#include "pc/host/terminal/keyboard.h"
#include "machine_setup.h"
#include "program_entry.h"

namespace app {

namespace {

constexpr int statusConsoleLost = 2;

// A console that could not be written fails a run that went well otherwise.
int withConsoleFailure(int status, const pc::HostConsole& console)
{
    if (console.failure().empty()) return status;
    std::fprintf(stderr, "trovalix: %s: console output was lost\n", console.failure().c_str());
    return status == 0 ? statusConsoleLost : status;
}

}  // namespace

int startupError(const std::string& message)
{
    std::fprintf(stderr, "trovalix: %s\n", message.c_str());
    return statusStartupError;
}

int runSingle(Settings settings)
{
    std::string tail;
    std::string error;
    if (!buildCommandTail(settings.dosArguments, tail, error)) return startupError(error);
    std::vector<std::string> notes;
    if (!setUpMachine(settings, notes, error)) return startupError(error);
    for (const std::string& note : notes) std::fprintf(stderr, "trovalix: %s\n", note.c_str());
    for (const std::string& hint : dosArgumentHints(settings.machine.drives, pc::splitCommandTail(tail))) {
        std::fprintf(stderr, "%s\n", hint.c_str());
    }

    pc::BreakState::installHostSignal();
    pc::installTerminalRestoreOnSignals();
    pc::HostConsole console;
    pc::HostKeyboard keyboard;
    settings.machine.presenter.hostTerminal = true;
    try {
        pc::Machine machine(std::move(settings.machine), console, keyboard, console);
        return withConsoleFailure(machine.run(programEntry(settings.program), tail), console);
    } catch (const std::exception& fault) {
        return startupError(std::string("the emulated PC stopped: ") + fault.what());
    }
}

}  // namespace app
