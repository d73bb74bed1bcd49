#pragma once
#include <cstdint>
#include <span>

#include "kind_output.h"

// What stopped a listing, or the first damage found in a program that was
// listed to its end.
enum class ListingProblem {
    none,
    stopped,     // the sink took no more
    noHeader,    // no FFh and length in front: nothing listed, no program
    cutShort,    // the bytes end before the program's end mark
    linkLies,    // a line's link does not point where the next line begins
    lengthLies,  // the header's length is not the program's
};

struct ListingEnd {
    ListingProblem problem = ListingProblem::none;
    // The last line listed (in part, when `inLine`), if any.
    bool lineSeen = false;
    bool inLine = false;
    uint16_t lineNumber = 0;
    // linkLies: the line whose link is wrong; lengthLies: the two lengths.
    uint16_t badLinkLine = 0;
    int32_t headerLength = 0;
    int32_t programLength = 0;
};

// Lists the tokenized program `file` (header and program, as stored) as
// BASIC's LIST shows it, one line to the sink per program line. Lines are
// walked by their 00h ends, as BASIC relinks them on load; the links are
// only checked. No byte past the file is read.
ListingEnd listBasicProgram(std::span<const uint8_t> file, KindSink& sink);
