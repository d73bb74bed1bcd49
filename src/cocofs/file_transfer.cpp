#include "file_transfer.h"

#include <algorithm>
#include <span>

#include "common/break_flag.h"
#include "common/wait_for_enter.h"
#include "disk/disk_errors.h"
#include "disk/geometry.h"
#include "disk/sector_read.h"
#include "disk_layout.h"
#include "file_buffer.h"
#include "filekinds/kind_writer.h"
#include "granule_chain.h"
#include "platform/bios.h"
#include "platform/file_stream.h"
#include "platform/runtime.h"

namespace {

constexpr uint8_t endOfFile = 0x1A;
// The sector count of a terminal value, as the transfer takes it.
constexpr uint8_t transferCountBits = 0x1F;
constexpr int firstGranuleAfterDirectory = 34;

platform::FarPtr granuleBuffer;

int granuleTrack(int granule) { return granule / 2 + (granule >= firstGranuleAfterDirectory ? 1 : 0); }

int granuleFirstSector(int granule) { return isEven(granule) == 1 ? 1 : 10; }

// Reads the granules of the chain in order into fileBuffer. 0, or 1 after
// a break or a disk error.
int readGranules(const uint8_t* chain, uint16_t lastSectorBytes, int drive, platform::FarPtr fileBuffer,
                 int promptForDisks, char cocoDriveLetter)
{
    uint32_t writePosition = 0;
    for (int place = 0;; ++place) {
        const int granule = chain[place];
        const uint8_t following = chain[place + 1];
        const bool last = isGranule(following) == 0;
        const int sectorCount = last ? (following & transferCountBits) : sectorsPerGranule;
        const int byteCount = last ? (sectorCount - 1) * sectorBytes + lastSectorBytes : granuleBytes;
        if (breakSeen) return 1;
        if (promptForDisks != 0 && cocoGeometryActive == 0) {
            platform::print("\nInsert CoCo disk into drive %c: and", cocoDriveLetter);
            waitForEnter();
        }
        useCocoGeometry();
        if (breakSeen) return 1;
        // An empty file's granule has no sector in use: nothing to read.
        if (sectorCount > 0 &&
            reportDiskError(readSectors(granuleTrack(granule), granuleFirstSector(granule), granuleBuffer, drive,
                                        sectorCount)) == 1) {
            return 1;
        }
        if (byteCount > 0) {
            const auto bytes = static_cast<uint32_t>(byteCount);
            const std::span<uint8_t> from = platform::farSpan(granuleBuffer, bytes);
            std::copy(from.begin(), from.end(), platform::farSpan(fileBuffer + writePosition, bytes).begin());
            writePosition += bytes;
        }
        if (last) return 0;
        if (breakSeen) return 1;
    }
}

// Hands the file's bytes to the stream; a break stops it after the byte
// just handed over. A break can only be noticed where the stream calls DOS,
// which is where putBytes returns, so the flag is tested there. Gives the
// count handed over, or -1 when a write failed.
int32_t writeBody(platform::FileStream* output, platform::FarPtr fileBuffer, int32_t fileSize)
{
    const std::span<const uint8_t> bytes = platform::farSpan(fileBuffer, static_cast<uint32_t>(std::max(fileSize, 0)));
    for (int32_t position = 0; position < fileSize;) {
        const int32_t taken = platform::putBytes(bytes.subspan(static_cast<size_t>(position)), output);
        if (taken == -1) return -1;
        position += taken;
        if (breakSeen) return position;
    }
    return fileSize;
}

// Creates the DOS file and writes it. 0 when it was written whole.
int writeDosFile(platform::FarPtr fileBuffer, int32_t fileSize, const TransferTarget& target, int promptForDisks,
                 const char* cocoName)
{
    const char* targetName = target.targetName;
    if (promptForDisks != 0 && cocoGeometryActive != 0) {
        platform::print("\nInsert DOS disk into drive %c: and", target.driveLetter);
        waitForEnter();
    }
    useDosGeometry();
    if (breakSeen) return 1;
    if (target.kind != FileKind::dosText) {
        return writeFileKind(target.kind, platform::farSpan(fileBuffer, static_cast<uint32_t>(fileSize)), targetName,
                             cocoName, target.lineEnd);
    }
    platform::FileStream* output = platform::openFile(targetName, "w");
    if (output == nullptr) {
        platform::print("\nError opening output file %s!\n\a", targetName);
        return 1;
    }
    // The stream stays open: the run ends on a break, and its exit closes it.
    if (breakSeen) return 1;
    const int32_t handedOver = writeBody(output, fileBuffer, fileSize);
    const bool failed = handedOver == -1 || platform::putByte(endOfFile, output) == -1;
    // A truncated file must not pass for a copy: it goes.
    if (platform::closeFile(output) != 0 || failed) {
        platform::print("\nError writing output file %s!\n\a", targetName);
        platform::removeFile(targetName);
        return 1;
    }
    return handedOver == fileSize ? 0 : 1;
}

}  // namespace

void reserveTransferBuffers() { granuleBuffer = platform::programData(granuleBytes); }

int copyCocoFile(const TransferSource& source, const TransferTarget& target, int promptForDisks)
{
    const int32_t fileSize = source.fileSize;
    const int32_t blockSize = (fileSize / sectorBytes + 1) * sectorBytes;
    const platform::FarPtr fileBuffer = allocateBuffer(static_cast<uint32_t>(blockSize));
    if (fileBuffer.isNull()) {
        platform::print("\a\nTried to allocate %ld bytes of memory!\n", long{blockSize});
        platform::print("Insufficient memory to copy %s!\n\a", source.cocoName);
        return 1;
    }
    int result = readGranules(source.chain, source.lastSectorBytes, source.drive, fileBuffer, promptForDisks,
                              source.driveLetter);
    if (result == 0) result = writeDosFile(fileBuffer, fileSize, target, promptForDisks, source.cocoName);
    releaseBuffer(fileBuffer);
    return result;
}
