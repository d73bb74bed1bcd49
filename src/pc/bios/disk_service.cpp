/*
 * Answers a program's INT 13h calls from floppy images, taking the arguments from the registers
 * and leaving the results there. handle counts each call and dispatches on AH; a read passes a
 * chain of checks before its sectors go one by one into the program's memory. The returned word
 * holds the flags, with carry set on failure and the BIOS status in AH. Between calls the service
 * remembers the last failed read, the faults still to inject and the drives the user has been told
 * about.
 */
#include "disk_service.h"

#include <algorithm>
#include <string>

#include "diskette_table.h"

namespace pc {

namespace {

constexpr uint8_t statusBadCommand = 0x01;
constexpr uint8_t statusNoAddressMark = 0x02;
constexpr uint8_t statusSectorNotFound = 0x04;
constexpr uint8_t statusDmaBoundary = 0x09;
constexpr uint8_t statusTimeout = 0x80;

// Drive types of function 08h in BL.
constexpr uint8_t driveType360k = 0x01;
constexpr uint8_t driveType720k = 0x03;

// Sets the whole failure answer, status in AH, sectors already moved in AL and carry in the
// result, so that a caller can return it directly.
uint16_t fail(platform::Registers& regs, uint8_t status, uint8_t transferred = 0)
{
    regs.setAh(status);
    regs.setAl(transferred);
    return platform::carryFlag;
}

// All four fields must agree, so a sector whose recorded cylinder or head differs from the track
// it lies on is not found, nor is one of another size.
const Sector* findSector(const Track& track, int cylinder, int head, int id, int sizeCode)
{
    auto match = std::find_if(track.sectors.begin(), track.sectors.end(), [&](const Sector& s) {
        return s.cylinder == cylinder && s.head == head && s.id == id && s.sizeCode == sizeCode;
    });
    return match == track.sectors.end() ? nullptr : &*match;
}

// The highest sector ID of the first track, as a BIOS gives the sectors per
// track of the drive.
uint8_t highestSectorId(const FloppyDisk& disk)
{
    uint8_t highest = 0;
    if (const Track* track = disk.track(0, 0)) {
        for (const Sector& sector : track->sectors) highest = std::max(highest, sector.id);
    }
    return highest;
}

}  // namespace

DiskService::DiskService(Memory& memory, std::array<std::optional<FloppyDisk>, floppyDrives> drives,
                         std::vector<DiskFault> faults, DiskNotes notes)
    : memory_(memory), drives_(std::move(drives)), faults_(std::move(faults)), notes_(std::move(notes))
{
}

// The program's own message names only the BIOS status; this says what to
// change on the host command line.
void DiskService::noteUnreadableDrive(int drive)
{
    // The bitset has 256 places, one for each value DL can hold. Without a callback nothing is
    // marked as told.
    if (!notes_.note || noted_.test(static_cast<size_t>(drive))) return;
    noted_.set(static_cast<size_t>(drive));
    const std::string letter =
        drive < 26 ? std::string(1, static_cast<char>('A' + drive)) + ":" : "drive " + std::to_string(drive);
    const std::string pointer =
        "a CoCo disk is read from a floppy drive: give it with --drive-a=IMAGE and copy from A:";
    if (drive < floppyDrives) {
        const char lower = static_cast<char>('a' + drive);
        notes_.note("drive " + letter + " holds no disk image; give it one with --drive-" + lower + "=IMAGE");
    } else if (notes_.isFolderDrive && notes_.isFolderDrive(drive)) {
        notes_.note("" + letter + " is a folder drive, not a floppy drive; " + pointer);
    } else {
        notes_.note("" + letter + " is not a floppy drive; " + pointer);
    }
}

int DiskService::calls(uint8_t function) const
{
    auto it = calls_.find(function);
    return it == calls_.end() ? 0 : it->second;
}

uint16_t DiskService::handle(platform::Registers& regs)
{
    const uint8_t function = regs.ah();
    ++calls_[function];
    switch (function) {
    // Reset leaves the record of the last failed read alone, so a program that resets between its
    // tries still counts as retrying.
    case 0x00: regs.setAh(0); return 0;
    case 0x02: {
        // Taken before readSectors, which overwrites AL with the number transferred. Built
        // afterwards, the array would no longer match the same request when it is tried again.
        const std::array<uint8_t, 4> read{regs.dl(), regs.ch(), regs.cl(), regs.al()};
        // The same four bytes again are a retry; other ones mean that the failed read was given
        // up.
        if (lastFailedRead_ && *lastFailedRead_ != read) ++readsGivenUp_;
        const uint16_t flags = readSectors(regs);
        lastFailedRead_.reset();
        if (platform::carrySet(flags)) lastFailedRead_ = read;
        return flags;
    }
    case 0x08: return driveParameters(regs);
    default: return fail(regs, statusBadCommand);
    }
}

// The controller reads the size code from the table on every call, so the
// geometry switch takes effect at once.
uint8_t DiskService::sectorSizeCode() const
{
    return memory_.byte(memory_.vector(disketteTableVector) + disketteTableSizeCode);
}

// Gives the status of the first fault that covers the read and has uses left, and spends one use
// of that fault alone. A read of 3 sectors from 5 spans 5 to 7, so a fault on 7 hits and one on 8
// does not.
std::optional<uint8_t> DiskService::injectedFault(int drive, int track, int firstSector, int count)
{
    for (DiskFault& fault : faults_) {
        bool covered = fault.drive == drive && fault.track == track && fault.sector >= firstSector &&
            fault.sector < firstSector + count;
        if (!covered || (fault.times && *fault.times <= 0)) continue;
        if (fault.times) --*fault.times;
        return fault.status;
    }
    return std::nullopt;
}

// As a PC BIOS answers for a floppy drive, but with the geometry of the image
// in it: the program takes the disk's tracks from CH and CL.
uint16_t DiskService::driveParameters(platform::Registers& regs)
{
    const int drive = regs.dl();
    if (drive >= floppyDrives) return fail(regs, statusBadCommand);
    if (!drives_[static_cast<size_t>(drive)]) return fail(regs, statusTimeout);
    const FloppyDisk& disk = *drives_[static_cast<size_t>(drive)];
    // Keeps the number within the ten bits that CH and CL can carry, and gives 0 for an image
    // without cylinders.
    const int highestCylinder = std::clamp(disk.cylinders() - 1, 0, 1023);
    regs.ax = 0;
    regs.setBl(disk.cylinders() > 42 ? driveType720k : driveType360k);
    // CH takes the low eight bits of the cylinder, and CL its bits 8 and 9 above the six bits of
    // the sector ID. Cylinder 300 with highest ID 18 gives CH 2Ch and CL 52h.
    regs.setCh(static_cast<uint8_t>(highestCylinder));
    regs.setCl(static_cast<uint8_t>(((highestCylinder >> 2) & 0xC0) | (highestSectorId(disk) & 0x3F)));
    regs.setDh(static_cast<uint8_t>(std::max(disk.heads() - 1, 0)));
    regs.setDl(static_cast<uint8_t>(floppyDrives));
    const platform::FarPtr table = memory_.vector(disketteTableVector);
    regs.es = table.segment;
    regs.di = table.offset;
    return 0;
}

uint16_t DiskService::readSectors(platform::Registers& regs)
{
    const int count = regs.al();
    const int cylinder = regs.ch();
    const int firstSector = regs.cl();
    const int head = regs.dh();
    const int drive = regs.dl();

    // The drive is tested first because it indexes drives_ below, where DL 80h would run far past
    // the two entries.
    if (drive >= floppyDrives) {
        noteUnreadableDrive(drive);
        return fail(regs, statusBadCommand);
    }
    if (count == 0) {
        return fail(regs, statusBadCommand);
    }
    if (!drives_[static_cast<size_t>(drive)]) {
        noteUnreadableDrive(drive);
        return fail(regs, statusTimeout);
    }
    const uint8_t sizeCode = sectorSizeCode();
    // Code 0 gives 128 bytes, 1 gives 256 and 2 gives 512; the mask holds the result to 16384 at
    // most.
    const uint32_t sectorBytes = uint32_t{128} << (sizeCode & 0x07);
    const uint32_t buffer = platform::FarPtr{regs.es, regs.bx}.linear();
    // Diskette DMA cannot cross a 64K boundary of linear memory. A buffer at 1FF00h takes one
    // sector of 256 bytes, which ends exactly at the boundary, but not two.
    if ((buffer & 0xFFFF) + count * sectorBytes > 0x10000) {
        return fail(regs, statusDmaBoundary);
    }
    // Placed after the checks above, so that a refused request spends no fault, and before the
    // track lookup, so that a fault also works on a track the image lacks.
    if (std::optional<uint8_t> status = injectedFault(drive, cylinder, firstSector, count)) {
        return fail(regs, *status);
    }

    const FloppyDisk& disk = *drives_[static_cast<size_t>(drive)];
    const Track* track = disk.track(cylinder, head);
    if (track == nullptr) {
        return fail(regs, statusSectorNotFound);
    }
    if (track->sectors.empty()) {
        return fail(regs, statusNoAddressMark);
    }
    for (int i = 0; i < count; ++i) {
        // Sectors are sought by ID, so their order on the track does not matter. The sum is an
        // int: past 255 it matches nothing instead of wrapping to 0.
        const Sector* sector = findSector(*track, cylinder, head, firstSector + i, sizeCode);
        // On failure the sectors before this one are already in memory, and AL says how many: when
        // the third of 5 is missing, AL is 2.
        const uint8_t transferred = static_cast<uint8_t>(i);
        if (sector == nullptr) {
            return fail(regs, statusSectorNotFound, transferred);
        }
        if (sector->readStatus != 0) {
            return fail(regs, sector->readStatus, transferred);
        }
        // Each sector goes to a place worked out from its index, so one with short data does not
        // shift those after it, and one with more data is cut before it reaches the next place.
        memory_.write(buffer + static_cast<uint32_t>(i) * sectorBytes,
                      std::span(sector->data).first(std::min<size_t>(sector->data.size(), sectorBytes)));
    }
    regs.setAh(0);
    regs.setAl(static_cast<uint8_t>(count));
    return 0;
}

}  // namespace pc
