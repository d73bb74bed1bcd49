#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/bios/disk_service.h"
#include "pc/bios/keyboard_service.h"
#include "pc/bios/video_service.h"
#include "pc/dos/break_state.h"
#include "pc/dos/dos_drives.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_kernel.h"
#include "pc/dos/dos_memory.h"
#include "pc/host/files/host_notes.h"
#include "pc/host/terminal/console.h"
#include "pc/host/terminal/keyboard.h"
#include "pc/host/terminal/screen_presenter.h"
#include "pc/memory/memory.h"
#include "platform/pc.h"

namespace pc {

// Everything a machine is built from, as the start-up settings give it.
struct MachineConfig {
    std::array<std::optional<FloppyDisk>, DiskService::floppyDrives> floppies;
    DosDrives drives;
    DosVersion dosVersion;
    std::vector<DiskFault> diskFaults;
    uint32_t breakAtDosCall = 0;  // 0: never
    uint16_t memoryKib = 512;     // conventional memory for DOS blocks
    DriveFreeSpace freeSpace;     // a limit for drives that should fill up
    uint8_t videoMode = 3;
    PresenterConfig presenter;
    // The image files of the floppy drives, which DOS never writes over.
    std::array<std::optional<FileIdentity>, DiskService::floppyDrives> imageFiles;
    bool noClobber = false;        // no host file is ever replaced
    uint32_t stopAtHostWrite = 0;  // test aid: the process stops itself before that host write; 0: never
};

// The program's entry point, called with the arguments split from the tail.
using ProgramEntry = std::function<void(int argc, char** argv)>;

// What follows a run, given its exit status.
using RunEnding = std::function<void(int status)>;

// The emulated PC: memory with its vector table, the BIOS and DOS services
// as native routines in ROM, and the host things behind them.
class Machine : public platform::Pc {
public:
    // `notes` takes the services' host notes.
    Machine(MachineConfig config, Console& console, KeySource& keys, HostNotes& notes);

    uint16_t interrupt(uint8_t number, platform::Registers& regs) override;
    std::span<uint8_t> memory() override { return memory_.all(); }
    platform::FarPtr placeRoutine(platform::NativeRoutine routine) override;
    uint16_t dataSegment() const override { return memory_map::programDataSegment; }

    // Attaches the machine, runs the program on `commandTail` split as DOS
    // splits it, and gives its exit status. A given `ending` takes that
    // status first, in the program's exit call once the run is finished
    // (screen drawn, console flushed): a caller with nothing left to do but
    // end the process can end it there and spare unwinding the program.
    int run(const ProgramEntry& program, const std::string& commandTail, RunEnding ending = {});

    // What the machine saw of the program's files: DOS files written whole,
    // and the failures it saw (DOS files not written whole, CoCo reads given
    // up on, memory refused). A file the program skips without touching the
    // disk (a damaged directory entry) is not among them.
    struct FileCounts {
        uint32_t copied = 0;
        uint32_t failed = 0;
        uint32_t readsGivenUp = 0;  // of the failures, the CoCo reads
    };
    FileCounts fileCounts() const;

    Memory& ram() { return memory_; }
    DiskService& disk() { return disk_; }
    DosFiles& files() { return files_; }
    VideoService& video() { return video_; }
    BreakState& breaks() { return breaks_; }

private:
    void installService(uint8_t number, platform::NativeRoutine routine);
    void syncScreen();
    void finishRun();

    Console& console_;

    Memory memory_;
    // The native routines in the order placed, every 16 bytes from the first entry.
    std::vector<platform::NativeRoutine> routines_;
    uint16_t nextRoutineOffset_ = memory_map::romRoutinesOffset;
    DosDrives drives_;
    BreakState breaks_;
    DiskService disk_;
    VideoService video_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<ScreenLog> screenLog_;
    ScreenPresenter presenter_;
    KeyboardService keyboard_;
    MemoryArena arena_;
    DosFiles files_;
    DosKernel dos_;
};

// Splits a DOS command tail at blanks and tabs, without quoting.
std::vector<std::string> splitCommandTail(const std::string& tail);

}  // namespace pc
