/*
 * Answers DOS calls by the function number in AH, passing file calls to the file layer and memory
 * calls to the arena, and handling console output, drive queries and program exit here. Each call
 * first takes a pending break, which runs interrupt 23h before the call itself. Results go back in
 * the registers and the returned flags. Ending the program does not return: it unwinds by
 * exception to whoever runs the machine.
 */
#include "dos_kernel.h"

#include <vector>

#include "dos_errors.h"
#include "program_exit.h"

namespace pc {

namespace {

constexpr int breakExitStatus = 130;

}  // namespace

DosKernel::DosKernel(platform::Pc& machine, Memory& memory, Console& console, DosDrives& drives, BreakState& breaks,
                     DosVersion version, MemoryArena& arena, DosFiles& files)
    : machine_(machine), memory_(memory), console_(console), drives_(drives), breaks_(breaks), version_(version),
      arena_(arena), files_(files)
{
    // The writer captures this, so the kernel must stay at its address while files_ can still
    // write to the console.
    files_.setConsoleWriter([this](std::span<const uint8_t> bytes) {
        if (beforeConsoleOutput_) beforeConsoleOutput_();
        console_.write(1, bytes);
    });
}

uint16_t DosKernel::handle(platform::Registers& regs)
{
    const bool broken = breaks_.takeAtDosCall();
    if (broken) {
        // The Ctrl-C exit runs inside this call; when it returns, the call goes on.
        platform::Registers atBreak = regs;
        // The handler works on a copy, so the registers it changes do not alter the call that
        // follows.
        machine_.interrupt(0x23, atBreak);
    }
    const uint16_t flags = dispatch(regs);
    // After the call: a file it creates is cut off too, one it closes is whole.
    if (broken) files_.breakTaken();
    return flags;
}

uint16_t DosKernel::dispatch(platform::Registers& regs)
{
    switch (regs.ah()) {
    case 0x19: regs.setAl(static_cast<uint8_t>(drives_.currentDrive())); return 0;
    case 0x30:
        regs.setAl(version_.major);
        regs.setAh(version_.minor);
        regs.bx = 0;
        regs.cx = 0;
        return 0;
    case 0x3C: return files_.create(regs);
    case 0x3E: return files_.close(regs);
    case 0x40: return writeHandle(regs);
    case 0x41: return files_.remove(regs);
    case 0x47: return getCurrentDirectory(regs);
    case 0x48: return arena_.allocate(regs);
    case 0x49: return arena_.release(regs);
    // terminate throws, so control never reaches the default case.
    case 0x4C: terminate(regs.al());
    default: return dos_error::fail(regs, dos_error::invalidFunction);
    }
}

uint16_t DosKernel::defaultBreakExit(platform::Registers&)
{
    static constexpr uint8_t caret[] = {'^', 'C', '\n'};
    // Open files must be marked cut off before terminate closes them, or half-written ones would
    // be put in place as whole.
    files_.breakTaken();
    if (beforeConsoleOutput_) beforeConsoleOutput_();
    console_.write(1, caret);
    terminate(breakExitStatus);
}

uint16_t DosKernel::getCurrentDirectory(platform::Registers& regs)
{
    // DL counts from 1 for A:, with 0 for the current drive: DL 3 gives index 2, which is C:.
    const int drive = regs.dl() == 0 ? drives_.currentDrive() : regs.dl() - 1;
    if (!drives_.exists(drive)) {
        return dos_error::fail(regs, dos_error::invalidDrive);
    }
    const std::string& path = drives_.currentDirectory(drive);
    const uint32_t buffer = platform::FarPtr{regs.ds, regs.si}.linear();
    for (size_t i = 0; i < path.size(); ++i) {
        memory_.setByte(static_cast<uint32_t>(buffer + i), static_cast<uint8_t>(path[i]));
    }
    // setCurrent admits at most 63 characters, so with this zero the caller's buffer takes at most
    // 64 bytes.
    memory_.setByte(static_cast<uint32_t>(buffer + path.size()), 0);
    regs.ax = 0x0100;
    return 0;
}

uint16_t DosKernel::writeHandle(platform::Registers& regs)
{
    const uint16_t handle = regs.bx;
    // Handle 0 also goes to files_, which refuses any handle below 5 as invalid.
    if (handle != 1 && handle != 2) {
        return files_.write(regs);
    }
    std::vector<uint8_t> bytes(regs.cx);
    memory_.read(platform::FarPtr{regs.ds, regs.dx}.linear(), bytes);
    if (beforeConsoleOutput_) beforeConsoleOutput_();
    console_.write(handle, bytes);
    regs.ax = regs.cx;
    return 0;
}

void DosKernel::terminate(int status)
{
    // Files are closed before the exit hook runs, so their tally is final by then.
    files_.closeAll();
    if (atExit_) atExit_(status);
    throw ProgramExit{status};
}

}  // namespace pc
