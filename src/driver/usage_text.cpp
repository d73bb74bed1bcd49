/*
 * Holds the usage text as one string per screen line and prints such blocks line by line. No line
 * count is kept; the "EOF" entry alone ends a block.
 */
#include "usage_text.h"

#include "platform/runtime.h"

const char* const usageText[] = {
    "trovalix - Program to copy files from a Radio Shack",
    "            Color Computer (CoCo) disk to a PC disk.",
    "",
    "Trovalix 0.1, copyright 2026 the Trovalix developers.",
    "Free to copy and share; see the README for the terms.",
    "",
    "Usage: trovalix [-w] [-q] [-h] [-s] [d:][file1][.ext] [d:]",
    "   where:",
    "       [-w] is the optional wait flag - it causes the program",
    "            to prompt the user to insert the disk in",
    "            the appropiate drive before reading and writing.",
    "       [-q] is the optional quiet flag - it causes the program",
    "            to skip the opening shareware commercial.",
    "       [-h] is the optional help flag - it prints this message",
    "       [-s] is the optional slow video flag - this causes",
    "            only BIOS calls to write to the video screen,",
    "            no direct writes.",
    "       [d:][file1][.ext] is an optional drive number, file",
    "            name and extension to search for on the CoCo",
    "            disk. Wild cards are allowed. If none is",
    "            specified, *.* on the current default drive",
    "            is used.",
    "       [d:] is an optional drive number of the destination",
    "            PC disk. If none is specified, the the current",
    "            default drive is used.",
    "EOF",
};

void printTextBlock(TextBlock block)
{
    // The end entry is tested before it is printed, so it does not show. It must stay last when
    // lines are added: without it the loop would run past the array.
    for (int i = 0; !isEndOfBlock(block[i]); ++i) {
        // The text is passed as data to %s, so a percent sign in it prints as itself, and an empty
        // entry gives a blank line.
        platform::print("%s\n", block[i]);
    }
}
