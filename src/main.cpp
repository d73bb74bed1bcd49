// Host entry: reads the machine settings, builds the emulated PC and runs the
// program on it. The only place where the program and the PC meet.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "driver/main_run.h"
#include "driver/program_load.h"
#include "pc/dos/break_state.h"
#include "pc/host/console.h"
#include "pc/host/host_terminal.h"
#include "pc/host/keyboard.h"
#include "pc/machine.h"
#include "pc/startup.h"
#include "pc/startup_hints.h"

namespace {

constexpr int statusStartupError = 3;

int startupError(const std::string& message)
{
    std::fprintf(stderr, "trovalix: %s\n", message.c_str());
    return statusStartupError;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    pc::Settings settings;
    std::string error;
    if (!pc::parseSettings(args, settings, error)) return startupError(error);
    if (settings.showHelp) {
        std::fputs(pc::helpText().c_str(), stdout);
        return 0;
    }
    if (settings.showVersion) {
        std::fputs(pc::versionText().c_str(), stdout);
        return 0;
    }
    std::string tail;
    if (!pc::buildCommandTail(settings.dosArguments, tail, error)) return startupError(error);
    for (const std::string& hint : pc::dosArgumentHints(settings.machine.drives, pc::splitCommandTail(tail))) {
        std::fprintf(stderr, "%s\n", hint.c_str());
    }

    pc::BreakState::installHostSignal();
    pc::installTerminalRestoreOnSignals();
    pc::HostConsole console;
    pc::HostKeyboard keyboard;
    settings.machine.presenter.hostTerminal = true;
    try {
        pc::Machine machine(std::move(settings.machine), console, keyboard);
        return machine.run(
            [](int programArgc, char** programArgv) {
                loadProgram();
                runCopy(static_cast<int16_t>(programArgc), programArgv);
            },
            tail);
    } catch (const std::exception& fault) {
        return startupError(std::string("the emulated PC stopped: ") + fault.what());
    }
}
