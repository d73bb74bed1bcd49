#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/images/model/floppy_disk.h"
#include "pc/memory/memory.h"
#include "platform/registers.h"

namespace pc {

// A test aid: reads of `drive` that include `sector` of `track` fail with
// `status`, the first `times` of them, or all of them when `times` is unset.
struct DiskFault {
    int drive = 0;
    int track = 0;
    int sector = 1;
    uint8_t status = 0x10;
    std::optional<int> times;
};

// How the disk service tells the user on the host why a read cannot work
// (no image in the drive, a drive letter that is not a floppy drive), once
// per drive: `note` takes one line for standard error, `isFolderDrive` says
// whether a drive number is a letter DOS holds as a host folder.
struct DiskNotes {
    std::function<void(std::string_view line)> note;
    std::function<bool(int drive)> isFolderDrive;
};

// INT 13h, the diskette service, over floppy images in drives A: and B:.
class DiskService {
public:
    static constexpr int floppyDrives = 2;

    DiskService(Memory& memory, std::array<std::optional<FloppyDisk>, floppyDrives> drives,
                std::vector<DiskFault> faults, DiskNotes notes = {});

    uint16_t handle(platform::Registers& regs);

    // How often each function (AH) has been called, for tests.
    int calls(uint8_t function) const;

    // Reads given up on: a read that failed and was not asked again, as a
    // program that retries asks the same read until it gives up.
    int readsGivenUp() const { return readsGivenUp_ + (lastFailedRead_ ? 1 : 0); }

private:
    uint16_t readSectors(platform::Registers& regs);
    uint16_t driveParameters(platform::Registers& regs);
    std::optional<uint8_t> injectedFault(int drive, int track, int firstSector, int count);
    uint8_t sectorSizeCode() const;
    void noteUnreadableDrive(int drive);

    Memory& memory_;
    std::array<std::optional<FloppyDisk>, floppyDrives> drives_;
    std::vector<DiskFault> faults_;
    std::map<uint8_t, int> calls_;
    DiskNotes notes_;
    std::bitset<256> noted_;
    // Drive, track, first sector and count of the last read, when it failed.
    std::optional<std::array<uint8_t, 4>> lastFailedRead_;
    int readsGivenUp_ = 0;
};

}  // namespace pc
