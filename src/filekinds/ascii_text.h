#pragma once
#include <cstdint>
#include <span>

#include "kind_output.h"

// An ASCII file as host text: each CR, or CR LF pair, becomes one host line
// end; every other byte stays. false when the sink took no more.
bool writeAsciiText(std::span<const uint8_t> data, KindSink& sink);
