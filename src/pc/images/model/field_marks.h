#pragma once
#include <cstddef>
#include <cstdint>

#include "crc.h"

namespace pc {

// What a floppy controller looks for on a track, the same in every format
// that holds whole tracks (DMK bytes, HFE cells, SCP flux).
constexpr uint8_t idMark = 0xFE;
constexpr uint8_t dataMark = 0xFB;
constexpr uint8_t deletedDataMark = 0xF8;
constexpr uint8_t mfmSyncByte = 0xA1;  // written with a clock bit missing, three before a mark
// In MFM a field's CRC covers its three sync bytes too: where it stands
// when the mark comes.
constexpr uint16_t mfmSyncCrc = crcCcitt(mfmSyncByte, crcCcitt(mfmSyncByte, crcCcitt(mfmSyncByte, crcInitial)));
constexpr size_t idFieldBytes = 7;  // mark, C, H, R, N, CRC high, CRC low
// How far past the ID field's CRC a controller waits for the data mark, in
// bytes, before it gives up: the gap, its sync bytes and some slack.
constexpr size_t mfmDataMarkWindow = 43;
constexpr size_t fmDataMarkWindow = 30;

}  // namespace pc
