#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace os9 {

// LSN 0, the identification sector, as far as reading the disk needs it.
struct IdSector {
    uint32_t totalSectors = 0;      // DD.TOT
    uint16_t trackZeroSectors = 0;  // DD.TKS
    uint16_t mapBytes = 0;          // DD.MAP
    uint16_t clusterSectors = 0;    // DD.BIT
    uint32_t rootDescriptor = 0;    // DD.DIR
    uint8_t format = 0;             // DD.FMT: bit 0 double-sided
    uint16_t sectorsPerTrack = 0;   // DD.SPT
    std::string volumeName;

    int sides() const { return (format & 1) ? 2 : 1; }
};

// The identification sector in `sector`, when it is sound for a disk of
// `diskSectors` sectors; otherwise `problem` says the first thing wrong.
std::optional<IdSector> parseIdSector(std::span<const uint8_t> sector, uint64_t diskSectors, std::string& problem);

}  // namespace os9
