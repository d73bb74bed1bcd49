#pragma once
#include <cstdint>
#include <span>

#include "kind_output.h"

// What stopped a listing, or the first damage found in a program that was
// listed to its end.
enum class ListingProblem {
    none,
    stopped,   // the sink took no more
    noHeader,  // no FFh and length in front: nothing listed, no program
    cutShort,  // the bytes end before the program's end mark
};

struct ListingEnd {
    ListingProblem problem = ListingProblem::none;
    // The last line listed (in part, when `inLine`), if any.
    bool lineSeen = false;
    bool inLine = false;
    uint16_t lineNumber = 0;
};

// Lists the tokenized program `file` (header and program, as stored) as
// BASIC's LIST shows it, one line to the sink per program line. Lines are
// walked by their 00h ends, and a link is read only for the zero that ends
// the program: Disk BASIC's LOAD reads to the end of the file and relinks
// the lines, so neither the links nor the header's length (used only for a
// memory check) can make a program fail to load. No byte past the file is
// read.
ListingEnd listBasicProgram(std::span<const uint8_t> file, KindSink& sink);
