#pragma once

// The tracks of the disk in `drive` as INT 13h function 08h gives them (the
// highest cylinder plus one), or 0 when the BIOS gives none.
int driveTracks(int drive);
