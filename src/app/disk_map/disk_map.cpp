/*
 * Comes after the machine run: passes the disk kept in the request through mapPicture and
 * writeMapFile, then hands back the status the run should end with.
 */
#include "disk_map.h"

#include <cstdio>

#include "map_file.h"
#include "map_picture.h"
#include "pc/host/files/path_leaf.h"

namespace app {

namespace {

constexpr int statusMapLost = 2;

std::string titleOf(const DiskMapRequest& request)
{
    const pc::FloppyDisk& disk = *request.disk;
    return "Drive A: " + std::string(pc::pathLeaf(request.imageName)) + " - " + std::to_string(disk.cylinders()) +
        " tracks, " + (disk.heads() == 1 ? "one side" : std::to_string(disk.heads()) + " sides");
}

}  // namespace

int withDiskMap(int status, const DiskMapRequest& request)
{
    if (request.path.empty() || !request.disk) return status;
    std::string error;
    if (writeMapFile(request.path, mapPicture(*request.disk, titleOf(request)), error)) return status;
    std::fprintf(stderr, "trovalix: %s\n", error.c_str());
    // A run that already failed keeps its own status: 0 becomes 2, but 5 stays 5.
    return status == 0 ? statusMapLost : status;
}

}  // namespace app
