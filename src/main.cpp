// Host entry: reads the machine settings, builds the emulated PC and runs the
// program on it. The only place where the program and the PC meet.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "driver/main_run.h"
#include "driver/program_load.h"
#include "pc/batch/batch_run.h"
#include "pc/dos/break_state.h"
#include "pc/host/console.h"
#include "pc/host/host_terminal.h"
#include "pc/host/keyboard.h"
#include "pc/machine.h"
#include "pc/startup.h"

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
    const pc::ProgramEntry program = [](int programArgc, char** programArgv) {
        loadProgram();
        runCopy(static_cast<int16_t>(programArgc), programArgv);
    };
    const bool batch = !settings.batch.imageList.empty();
    // A batch shows no notice, as -q does.
    if (batch) settings.dosArguments.insert(settings.dosArguments.begin(), "-q");
    std::string tail;
    if (!pc::buildCommandTail(settings.dosArguments, tail, error)) return startupError(error);
    if (batch) return pc::runBatch(std::move(settings), tail, program);

    pc::BreakState::installHostSignal();
    pc::installTerminalRestoreOnSignals();
    pc::HostConsole console;
    pc::HostKeyboard keyboard;
    settings.machine.presenter.hostTerminal = true;
    try {
        pc::Machine machine(std::move(settings.machine), console, keyboard);
        return machine.run(program, tail);
    } catch (const std::exception& fault) {
        return startupError(std::string("the emulated PC stopped: ") + fault.what());
    }
}
