/*
 * Builds the emulated PC and runs a program on it. The constructor points the 256 vectors at a
 * dummy handler, then puts the BIOS and DOS services behind theirs, each as a native routine with
 * an entry address in ROM. interrupt() goes the other way: it reads the vector from emulated
 * memory and turns the address back into an index into `routines_`. run() attaches the machine,
 * calls the program, turns its return or ProgramExit into a status, and brings screen and console
 * up to date last.
 */
#include "machine.h"

#include <algorithm>
#include <csignal>
#include <exception>
#include <stdexcept>
#include <string>

#include "pc/bios/diskette_table.h"
#include "pc/dos/program_exit.h"

namespace pc {

namespace {

// DOS raises INT 23h on Ctrl-C; a program may point this vector at a handler of its own.
constexpr uint8_t vectorBreakExit = 0x23;

// The arena starts at its first segment and never reaches video memory.
uint16_t arenaParagraphs(uint16_t kib)
{
    constexpr uint32_t room = memory_map::arenaEndSegment - memory_map::arenaFirstSegment;
    // A KiB is 64 paragraphs of 16 bytes. 512 KiB gives 32768, exactly the room from 2000h to
    // A000h; more is cut to that before the cast to 16 bits could wrap it (1024 * 64 would become
    // 0).
    return static_cast<uint16_t>(std::min<uint32_t>(uint32_t{kib} * 64, room));
}

}  // namespace

// Members are initialised in the order the header declares them, whatever the order here:
// `drives_` and `breaks_` must stay declared before the services that use them.
Machine::Machine(MachineConfig config, Console& console, KeySource& keys, HostNotes& notes)
    : console_(console), drives_(std::move(config.drives)), breaks_(config.breakAtDosCall),
      disk_(memory_, std::move(config.floppies), std::move(config.diskFaults),
            DiskNotes{[&notes](std::string_view line) { notes.note(line); },
                      [this](int drive) { return drive < DosDrives::letters && drives_.folder(drive) != nullptr; }}),
      video_(memory_, config.videoMode),
      display_(config.presenter.hostTerminal ? openHostDisplay(config.presenter.colour) : nullptr),
      screenLog_(config.presenter.screenLog.empty() ? nullptr
                                                    : std::make_unique<ScreenLog>(config.presenter.screenLog)),
      presenter_(video_, display_.get(), drawsColours(config.presenter.colour), screenLog_.get()),
      keyboard_(keys, [this] { breaks_.raise(); }),
      arena_(memory_, memory_map::arenaFirstSegment, arenaParagraphs(config.memoryKib)),
      files_(memory_, drives_, config.freeSpace, notes),
      dos_(*this, memory_, console, drives_, breaks_, config.dosVersion, arena_, files_)
{
    // Every vector starts on an interrupt return, as on a PC whose BIOS
    // points the unused ones at a dummy handler.
    platform::FarPtr ignore = placeRoutine([](platform::Registers&) -> uint16_t { return 0; });
    // Must run before the services are installed, or it would overwrite their vectors.
    for (int n = 0; n < 256; ++n) memory_.setVector(static_cast<uint8_t>(n), ignore);

    installService(0x10, [this](platform::Registers& r) { return video_.handle(r); });
    installService(0x13, [this](platform::Registers& r) { return disk_.handle(r); });
    installService(0x16, [this](platform::Registers& r) { return keyboard_.handle(r); });
    installService(0x21, [this](platform::Registers& r) { return dos_.handle(r); });
    installService(vectorBreakExit, [this](platform::Registers& r) { return dos_.defaultBreakExit(r); });
    installDisketteTable(memory_);
    for (size_t drive = 0; drive < config.imageFiles.size(); ++drive) {
        const std::string what = std::string("the image in drive ") + static_cast<char>('A' + drive) + ":";
        if (config.imageFiles[drive]) files_.neverWriteOver(*config.imageFiles[drive], what);
    }
    if (config.noClobber) files_.neverReplace();
    if (config.stopAtHostWrite != 0) {
        // The count lives in the closure, hence `mutable`. With stopAt 3, two writes pass and the
        // process stops ahead of the third; once continued, the count is past 3 and later writes
        // go through.
        files_.setBeforeHostWrite([stopAt = config.stopAtHostWrite, count = uint32_t{0}]() mutable {
            if (++count == stopAt) std::raise(SIGSTOP);
        });
    }
    keyboard_.setBeforeWait([this] {
        syncScreen();
        console_.flush();
        files_.forgetListings();
    });
    dos_.setBeforeConsoleOutput([this] { syncScreen(); });
}

// What the console holds back goes before the screen is drawn over it.
void Machine::syncScreen()
{
    // Without a host display nothing is drawn over the console, so its text may wait. The
    // presenter still runs, as it may feed a screen log.
    if (display_) console_.flush();
    presenter_.sync();
}

void Machine::installService(uint8_t number, platform::NativeRoutine routine)
{
    memory_.setVector(number, placeRoutine(std::move(routine)));
}

platform::FarPtr Machine::placeRoutine(platform::NativeRoutine routine)
{
    // Entries go up by 16 from offset 1000h and must start below the diskette table at EFC7h, so
    // the last one possible is EFC0h.
    if (nextRoutineOffset_ >= memory_map::disketteTableOffset) {
        throw std::length_error("no room left for native routines in ROM");
    }
    const platform::FarPtr entry{memory_map::romSegment, nextRoutineOffset_};
    nextRoutineOffset_ = static_cast<uint16_t>(nextRoutineOffset_ + 16);
    // The position must match the offset: entry 1000h + 16 * n belongs to routines_[n], which
    // interrupt() relies on. Routines are therefore appended and not removed.
    routines_.push_back(std::move(routine));
    return entry;
}

uint16_t Machine::interrupt(uint8_t number, platform::Registers& regs)
{
    constexpr uint32_t firstEntry = (uint32_t{memory_map::romSegment} << 4) + memory_map::romRoutinesOffset;
    const uint32_t target = memory_.vector(number).linear();
    // A vector to F000:1020 is linear F1020h, 20h past the first entry at F1000h: slot 2. A target
    // below the first entry wraps to a large number here, but the next line tests for that first.
    const uint32_t slot = (target - firstEntry) / 16;
    if (target < firstEntry || target % 16 != firstEntry % 16 || slot >= routines_.size()) {
        throw std::runtime_error("interrupt vector points to no code");
    }
    return routines_[slot](regs);
}

void Machine::finishRun()
{
    // When an `ending` returns, these steps run once in the exit call and again at the end of
    // run(), so they have to bear repeating.
    syncScreen();
    console_.flush();
    presenter_.finish();
}

int Machine::run(const ProgramEntry& program, const std::string& commandTail, RunEnding ending)
{
    platform::attach(*this);
    std::vector<std::string> words = splitCommandTail(commandTail);
    words.insert(words.begin(), "TROVALIX");
    std::vector<char*> argv;
    // argv points into the strings of `words`, so the vector must not change from here until the
    // program is done.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (ending) {
        dos_.setAtExit([this, &ending](int status) {
            finishRun();
            ending(status & 0xFF);
        });
    }
    int status = 0;
    try {
        program(static_cast<int>(words.size()), argv.data());
    } catch (const ProgramExit& exit) {
        status = exit.status & 0xFF;
    }
    // The hook refers to the `ending` parameter, so it is taken out before this call returns.
    dos_.setAtExit({});
    finishRun();
    return status;
}

Machine::FileCounts Machine::fileCounts() const
{
    const FileTally& files = files_.tally();
    // The reads given up count twice, in the sum and by themselves: 1 failed file, 2 reads given
    // up and 1 refused allocation give failed 4, readsGivenUp 2.
    return FileCounts{files.copied,
                      files.failed + static_cast<uint32_t>(disk_.readsGivenUp()) +
                          static_cast<uint32_t>(arena_.refusedAllocations()),
                      static_cast<uint32_t>(disk_.readsGivenUp())};
}

std::vector<std::string> splitCommandTail(const std::string& tail)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : tail) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has unspecified contents, so it is emptied before the next word.
            // The empty test above makes a run of blanks count as one separator.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

}  // namespace pc
