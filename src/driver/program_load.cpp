/*
 * Puts the state that other modules keep back to its start, then reserves their buffers and the
 * directory sector, so the far pointer given out here is meaningful only once loadProgram has run.
 */
#include "program_load.h"

#include "cocofs/disk_layout.h"
#include "cocofs/file_transfer.h"
#include "common/break_flag.h"
#include "disk/geometry.h"
#include "option_scanner.h"
#include "platform/bios.h"
#include "screen/opening_notice.h"
#include "screen/screen_state.h"

namespace {
platform::FarPtr directorySector;
}

void loadProgram()
{
    breakSeen = 0;
    resetOptionScanner();
    resetGeometry();
    resetScreenState();
    resetNoticeColours();
    reserveDiskLayoutBuffers();
    reserveTransferBuffers();
    directorySector = platform::programData(sectorBytes);
}

platform::FarPtr directorySectorBuffer() { return directorySector; }
