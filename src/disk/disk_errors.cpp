/*
 * Turns a BIOS disk status into a printed message and a 0 or 1 result, by a linear search of a
 * fixed table.
 */
#include "disk_errors.h"

#include <cstdint>

#include "platform/runtime.h"

namespace {

struct DiskErrorMessage {
    uint8_t status;
    const char* text;
};

const DiskErrorMessage diskErrorMessages[] = {
    {0x01, "Illegal command passed to driver"},
    {0x02, "Address mark not found"},
    {0x03, "Disk write protected"},
    {0x04, "Requested sector not found"},
    {0x05, "Reset failed"},
    {0x06, "Diskette removed"},
    {0x07, "Bad parameter table"},
    {0x08, "DMA overrun on operation"},
    {0x09, "DMA across 64k boundry"},
    {0x0A, "Bad sector flag"},
    {0x10, "Data error on read (CRC or ECC)"},
    {0x11, "ECC corrected data"},
    {0x20, "Controller failed"},
    {0x40, "Seek failure"},
    {0x80, "Disk timed out (failed to respond)"},
};

const char* const unknownError = "Unknown error type reported";

const char* messageFor(int status)
{
    for (const DiskErrorMessage& entry : diskErrorMessages) {
        if (entry.status == status) return entry.text;
    }
    // A status that is not in the table, such as 0x0C, still gets a text, so the %s below never
    // receives null.
    return unknownError;
}

}  // namespace

int reportDiskError(int status)
{
    // Success prints nothing, so a caller can wrap a read in this call and test for 1.
    if (status == 0) return 0;
    platform::print("\nError on Disk Operation: %s!\n\a", messageFor(status));
    return 1;
}
