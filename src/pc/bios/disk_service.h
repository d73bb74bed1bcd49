#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "pc/images/floppy_disk.h"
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

// INT 13h, the diskette service, over floppy images in drives A: and B:.
class DiskService {
public:
    static constexpr int floppyDrives = 2;

    DiskService(Memory& memory, std::array<std::optional<FloppyDisk>, floppyDrives> drives,
                std::vector<DiskFault> faults);

    uint16_t handle(platform::Registers& regs);

    // How often each function (AH) has been called, for tests.
    int calls(uint8_t function) const;

    // Reads given up on: a read that failed and was not asked again, as a
    // program that retries asks the same read until it gives up.
    int readsGivenUp() const { return readsGivenUp_ + (lastFailedRead_ ? 1 : 0); }

private:
    uint16_t readSectors(platform::Registers& regs);
    std::optional<uint8_t> injectedFault(int drive, int track, int firstSector, int count);
    uint8_t sectorSizeCode() const;

    Memory& memory_;
    std::array<std::optional<FloppyDisk>, floppyDrives> drives_;
    std::vector<DiskFault> faults_;
    std::map<uint8_t, int> calls_;
    // Drive, track, first sector and count of the last read, when it failed.
    std::optional<std::array<uint8_t, 4>> lastFailedRead_;
    int readsGivenUp_ = 0;
};

}  // namespace pc
