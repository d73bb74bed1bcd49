#pragma once
#include <optional>
#include <string>

#include "id_sector.h"
#include "pc/images/model/floppy_disk.h"
#include "sector_reader.h"

namespace os9 {

enum class FileSystem { none, rsdos, os9 };

const char* fileSystemName(FileSystem system);

// An OS-9 disk ready to read: its identification sector and its sectors.
struct Volume {
    IdSector id;
    SectorReader sectors;
};

// The disk as OS-9 reads it, when LSN 0 is a sound identification sector;
// otherwise `problem` says why not.
std::optional<Volume> openVolume(const pc::FloppyDisk& disk, std::string& problem);

// Which file system the disk holds: RS-DOS when track 17 holds its
// directory, else OS-9 when LSN 0 is sound.
FileSystem detectFileSystem(const pc::FloppyDisk& disk);

}  // namespace os9
