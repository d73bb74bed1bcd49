#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "dos_drives.h"
#include "dos_path.h"
#include "file_tally.h"
#include "folder_listings.h"
#include "left_as_found.h"
#include "pc/host/files/host_folder.h"
#include "pc/host/files/host_notes.h"
#include "pc/memory/memory.h"
#include "platform/registers.h"

namespace pc {

// Free room per DOS drive, in bytes; a drive without a value has what its
// host folder has.
using DriveFreeSpace = std::array<std::optional<uint64_t>, DosDrives::letters>;

// A file's blocks on their way to the host, grown without being cleared.
using GatherBuffer = std::vector<uint8_t, LeftAsFound<uint8_t>>;

// INT 21h 3Ch, 40h, 3Eh and 41h on files: DOS files in the drives' host
// folders, reached through the confined path resolver. Handles 5 to 19 are
// files; 0 to 4 belong to the standard devices.
//
// A file is written under a temporary name and takes its own name only
// when it is closed with every block written; a file cut off (a break, a
// full drive, a host error, a close the host refuses) never replaces what
// had its name. The program sees DOS as ever: the name exists from the
// create on, and a delete of a file that was never put in place succeeds
// and leaves the host's file as it was. Why a host file could not be made
// goes to the host notes.
class DosFiles {
public:
    static constexpr uint16_t firstHandle = 5;
    static constexpr uint16_t handleLimit = 20;

    DosFiles(Memory& memory, const DosDrives& drives, DriveFreeSpace freeSpace, HostNotes& notes);

    // No host file is ever replaced, neither one from before the run nor
    // one the run has written.
    void neverReplace() { neverReplace_ = true; }
    // The host file `identity` (such as a floppy's image, named by `what`)
    // is never written over, under any name.
    void neverWriteOver(FileIdentity identity, std::string what);
    // Called before every write to a host file, for a test to stop the process there.
    void setBeforeHostWrite(std::function<void()> hook) { beforeHostWrite_ = std::move(hook); }

    // A break was taken: every file open now is cut off.
    void breakTaken();

    uint16_t create(platform::Registers& regs);  // 3Ch: DS:DX name, CX attributes
    uint16_t write(platform::Registers& regs);   // 40h: BX handle, CX count, DS:DX bytes
    uint16_t close(platform::Registers& regs);   // 3Eh: BX handle
    uint16_t remove(platform::Registers& regs);  // 41h: DS:DX name

    // Where a file opened on the CON device writes: the console, as handle 1.
    using ConsoleWriter = std::function<void(std::span<const uint8_t>)>;
    void setConsoleWriter(ConsoleWriter writer) { consoleWriter_ = std::move(writer); }

    // Forgets what DOS knows of the host folders, as before a disk may change.
    void forgetListings()
    {
        listings_.forget();
        notPlaced_.clear();
    }

    // Closes every file, as DOS does when a program ends; a file cut off
    // stays unplaced.
    void closeAll();
    ~DosFiles() { closeAll(); }

    // The bytes DOS has taken for the open file `handle`, as its size in
    // DOS's file table; 0 for a handle that is not open.
    uint32_t takenBytes(uint16_t handle) const;

    // What became of the files made so far, for a batch's result line.
    const FileTally& tally() const { return tally_; }

private:
    enum class Target { hostFile, console, nul, absentDevice };
    struct OpenFile {
        Target target = Target::hostFile;
        std::unique_ptr<HostFileWriter> writer;
        int drive = 0;
        HostFile host;
        uint32_t taken = 0;
        // Blocks not yet passed to the host, and the host's refusal of an
        // earlier pass: a failed file takes nothing more.
        GatherBuffer gathered;
        int hostError = 0;
        // Not every block reached the file: a break came, or the drive was full.
        bool cutOff = false;
    };

    bool readName(const platform::Registers& regs, std::string& name) const;
    OpenFile* openFile(uint16_t handle);
    uint16_t openHostFile(const std::string& dosName, const HostFile& file, OpenFile& open);
    bool mayReplace(const HostFile& file, const ReplacedFile& replaced);
    uint16_t writeHostFile(OpenFile& file, platform::Registers& regs);
    void passGathered(OpenFile& file);
    bool finish(OpenFile& file);
    void giveBack(int drive, uint64_t bytes);

    Memory& memory_;
    const DosDrives& drives_;
    DriveFreeSpace freeSpace_;
    FolderListings listings_;
    std::array<std::optional<OpenFile>, handleLimit> files_;
    ConsoleWriter consoleWriter_;
    HostNotes& notes_;
    FileTally tally_;
    bool neverReplace_ = false;
    std::vector<std::pair<FileIdentity, std::string>> neverWrittenOver_;
    // The files this run has put in place, by place key: what has such a
    // name when it is written again is taken for the run's earlier copy, so
    // the host is not asked each file's identity.
    std::set<std::string> placed_;
    // Files DOS has closed that were never put in place, by place key, with
    // the bytes DOS took for them.
    std::map<std::string, uint32_t> notPlaced_;
    std::function<void()> beforeHostWrite_;
};

}  // namespace pc
