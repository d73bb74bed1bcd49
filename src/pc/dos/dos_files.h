#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dos_drives.h"
#include "dos_path.h"
#include "file_tally.h"
#include "folder_listings.h"
#include "pc/host/host_folder.h"
#include "pc/memory/memory.h"
#include "platform/registers.h"

namespace pc {

// Free room per DOS drive, in bytes; a drive without a value has what its
// host folder has.
using DriveFreeSpace = std::array<std::optional<uint64_t>, DosDrives::letters>;

// INT 21h 3Ch, 40h, 3Eh and 41h on files: DOS files in the drives' host
// folders, reached through the confined path resolver. Handles 5 to 19 are
// files; 0 to 4 belong to the standard devices.
class DosFiles {
public:
    static constexpr uint16_t firstHandle = 5;
    static constexpr uint16_t handleLimit = 20;

    DosFiles(Memory& memory, const DosDrives& drives, DriveFreeSpace freeSpace);

    uint16_t create(platform::Registers& regs);  // 3Ch: DS:DX name, CX attributes
    uint16_t write(platform::Registers& regs);   // 40h: BX handle, CX count, DS:DX bytes
    uint16_t close(platform::Registers& regs);   // 3Eh: BX handle
    uint16_t remove(platform::Registers& regs);  // 41h: DS:DX name

    // Where a file opened on the CON device writes: the console, as handle 1.
    using ConsoleWriter = std::function<void(std::span<const uint8_t>)>;
    void setConsoleWriter(ConsoleWriter writer) { consoleWriter_ = std::move(writer); }

    // Forgets what DOS knows of the host folders, as before a disk may change.
    void forgetListings() { listings_.forget(); }

    // Closes every file, as DOS does when a program ends.
    void closeAll();
    ~DosFiles() { closeAll(); }

    // The bytes DOS has taken for the open file `handle`, as its size in
    // DOS's file table; 0 for a handle that is not open.
    uint32_t takenBytes(uint16_t handle) const;

    // A break is being taken: the files open now are not whole copies.
    void breakTaken();
    const FileTally& tally() const { return tally_; }

private:
    enum class Target { hostFile, console, nul, absentDevice };
    struct OpenFile {
        Target target = Target::hostFile;
        std::unique_ptr<HostFileWriter> writer;
        int drive = 0;
        uint32_t taken = 0;
        // Blocks not yet passed to the host, and the host's refusal of an
        // earlier pass: a failed file takes nothing more.
        std::vector<uint8_t> gathered;
        int hostError = 0;
        bool refused = false;      // DOS took less than a write gave it
        bool interrupted = false;  // a break came while it was open
    };

    bool readName(const platform::Registers& regs, std::string& name) const;
    OpenFile* openFile(uint16_t handle);
    uint16_t openHostFile(const HostFile& file, OpenFile& open);
    uint16_t writeTo(OpenFile& file, platform::Registers& regs);
    uint16_t writeHostFile(OpenFile& file, platform::Registers& regs);
    static void passGathered(OpenFile& file);
    void giveBack(int drive, uint64_t bytes);

    Memory& memory_;
    const DosDrives& drives_;
    DriveFreeSpace freeSpace_;
    FolderListings listings_;
    std::array<std::optional<OpenFile>, handleLimit> files_;
    ConsoleWriter consoleWriter_;
    FileTally tally_;
};

}  // namespace pc
