#include "single_run.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "app/disk_map/disk_map.h"
#include "app/hints/startup_hints.h"
#include "machine_setup.h"
#include "os9_choices.h"
#include "pc/dos/break_state.h"
#include "pc/host/files/safe_text.h"
#include "pc/host/terminal/console.h"
#include "pc/host/terminal/host_terminal.h"
#include "pc/host/terminal/keyboard.h"
#include "program_entry.h"

namespace app {

namespace {

constexpr int statusConsoleLost = 2;
constexpr uint8_t enterKey = 0x0D;

// With an image read from standard input no key is left to read there: a
// key wait says so once and goes on as Enter, as at the end of input.
class NoKeysBehindImage : public pc::KeySource {
public:
    explicit NoKeysBehindImage(pc::HostNotes& notes) : notes_(notes) {}

    std::optional<uint8_t> readKey() override
    {
        if (!told_) {
            notes_.note("standard input holds the disk image, so no key can be read from it; "
                        "each key wait goes on as Enter");
            told_ = true;
        }
        return enterKey;
    }

private:
    pc::HostNotes& notes_;
    bool told_ = false;
};

bool imageOnStandardInput(const Settings& settings)
{
    for (const std::optional<std::string>& path : settings.imagePaths) {
        if (path == pc::standardInputImage) return true;
    }
    return false;
}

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
    std::fprintf(stderr, "trovalix: %s\n", pc::safeText(message).c_str());
    return statusStartupError;
}

int runSingle(Settings settings)
{
    std::string tail;
    std::string error;
    try {
        if (!prepareRun(settings, tail, error)) return startupError(error);
    } catch (const std::bad_alloc&) {
        return startupError("not enough memory to load the images");
    }
    for (const std::string& hint : dosArgumentHints(settings.machine.drives, pc::splitCommandTail(tail))) {
        std::fprintf(stderr, "%s\n", pc::safeText(hint).c_str());
    }

    pc::BreakState::installHostSignal();
    pc::installTerminalRestoreOnSignals();
    if (const std::optional<int> status = os9Status(settings)) return *status;
    pc::HostConsole console;
    pc::HostKeyboard hostKeyboard;
    NoKeysBehindImage noKeys(console);
    pc::KeySource& keyboard = imageOnStandardInput(settings) ? static_cast<pc::KeySource&>(noKeys) : hostKeyboard;
    settings.machine.presenter.hostTerminal = true;
    CopyReport report;
    const DiskMapRequest map{settings.diskMap, settings.imagePaths[0].value_or(""),
                             settings.diskMap.empty() ? std::nullopt : settings.machine.floppies[0]};
    try {
        pc::Machine machine(std::move(settings.machine), console, keyboard, console);
        const auto finish = [&](int status) {
            const std::string hint = textCopyHint(settings.program, report);
            if (!hint.empty()) std::fprintf(stderr, "%s\n", hint.c_str());
            return withDiskMap(withConsoleFailure(status, console), map);
        };
        // Nothing is left after the run but to free what the process gives
        // back anyway, so it ends in the program's exit call.
        return finish(machine.run(programEntry(settings.program, &report), tail,
                                  [&finish](int status) { std::exit(finish(status)); }));
    } catch (const std::bad_alloc&) {
        console.flush();
        return startupError("the emulated PC stopped: not enough memory");
    } catch (const std::exception& fault) {
        console.flush();
        return startupError(std::string("the emulated PC stopped: ") + fault.what());
    }
}

}  // namespace app
