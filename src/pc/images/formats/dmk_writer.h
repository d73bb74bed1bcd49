#pragma once
#include <cstdint>
#include <vector>

#include "pc/images/model/sector_damage.h"

namespace pc {

enum class DmkDensity {
    doubleDensity,              // MFM, the way a CoCo disk is written
    singleDensity,              // FM, header flag "single density only": bytes stored once
    singleDensityDoubledBytes,  // FM, every byte stored twice, as DMK keeps mixed-density tracks
};

// A DMK image laid out as a controller writes the tracks: gaps, sync bytes,
// ID fields and data fields with correct CRCs, sectors placed `interleave`
// slots apart (1 = in order). Damage spoils single sectors.
struct DmkOptions {
    DmkDensity density = DmkDensity::doubleDensity;
    int interleave = 1;
    std::vector<SectorDamage> damage;
};

std::vector<uint8_t> writeDmk(const DiskSides& sides, const DmkOptions& options = {});

constexpr size_t dmkHeaderBytes = 16;

// The track length the header of a DMK image gives.
size_t dmkTrackLength(const std::vector<uint8_t>& image);

}  // namespace pc
