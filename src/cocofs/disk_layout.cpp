/*
 * Holds the disk's granule table buffer and granule count. Reserving the buffers resets the count
 * to 68, so useDiskTracks has to come afterwards.
 */
#include "disk_layout.h"

#include "platform/bios.h"

platform::FarPtr granuleTable;
int16_t diskGranules = granuleCount;

void reserveDiskLayoutBuffers()
{
    granuleTable = platform::programData(sectorBytes);
    diskGranules = granuleCount;
}

void useDiskTracks(int tracks)
{
    // 40 tracks give 2 x 39 = 78 granules and 80 give 158; any other count, 0 included, gives 68.
    diskGranules = static_cast<int16_t>(tracks == 40 || tracks == 80 ? 2 * (tracks - 1) : granuleCount);
}
