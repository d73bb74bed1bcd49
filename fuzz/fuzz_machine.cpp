/*
 * Runs the program once on a freshly built machine and returns its exit status. The disks and a
 * scratch folder mounted as C: go into the machine's configuration, while the copy settings go to
 * the program entry and the command tail to the run itself. The folder is made on first use and
 * shared by later runs in the process, so it has to be emptied between them.
 */
#include "fuzz_machine.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "app/run/program_entry.h"
#include "pc/host/terminal/console.h"
#include "pc/host/terminal/keyboard.h"
#include "pc/machine.h"

namespace fuzzing {

namespace {

// Collects console output and host notes in one string, in the order they arrive.
class RecordingConsole : public pc::Console, public pc::HostNotes {
public:
    void write(int, std::span<const uint8_t> bytes) override { text += pc::consoleText(bytes); }
    void note(std::string_view line) override { text += line; }
    std::string text;
};

// A folder of its own under the system's temporary folder, removed at exit.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp replaces the six X characters in place, so the string must be writable and is
        // read back afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "trovalix-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Deletes the entries but keeps the folder, which the next run mounts again.
    void empty() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(entry.path());
    }

private:
    std::filesystem::path path_;
};

const ScratchFolder& scratch()
{
    static const ScratchFolder folder;
    return folder;
}

}  // namespace

int runProgram(Floppies floppies, const std::string& commandTail, const std::string& keys, CopySettings copy)
{
    pc::MachineConfig config;
    config.floppies = std::move(floppies);
    std::string error;
    // C: is mounted first; setCurrent is skipped if that fails, and error then holds the mount's
    // message.
    if (!config.drives.mount('C', scratch().path(), error) || !config.drives.setCurrent("C:\\", error)) {
        throw std::runtime_error(error);
    }
    RecordingConsole console;
    pc::ScriptedKeys keyboard(keys);
    pc::Machine machine(std::move(config), console, keyboard, console);
    const int status = machine.run(app::programEntry(copy), commandTail);
    scratch().empty();
    return status;
}

}  // namespace fuzzing
