/*
 * Turns the read status stored with a sector into one of the states the map draws, after finding
 * the sector by its ID.
 */
#include "sector_state.h"

namespace app {

const pc::Sector* findSector(const pc::Track* track, int id)
{
    if (track == nullptr) return nullptr;
    for (const pc::Sector& sector : track->sectors) {
        // The first match wins if an ID occurs twice. The pointer leads into the track's own list
        // and is valid only while that stands unchanged.
        if (sector.id == id) return &sector;
    }
    return nullptr;
}

SectorState sectorState(const pc::Track* track, int id)
{
    const pc::Sector* sector = findSector(track, id);
    if (sector == nullptr) return SectorState::missing;
    switch (sector->readStatus) {
    case pc::sector_status::good: return SectorState::good;
    case pc::sector_status::dataError: return SectorState::crc;
    // The ID exists here, since an absent one has already returned missing.
    case pc::sector_status::notFound: return SectorState::deleted;
    default: return SectorState::missing;
    }
}

std::string_view stateName(SectorState state)
{
    switch (state) {
    case SectorState::good: return "good";
    case SectorState::crc: return "crc";
    case SectorState::missing: return "missing";
    case SectorState::deleted: return "deleted";
    }
    return "missing";
}

}  // namespace app
