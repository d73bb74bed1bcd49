#include "opening_notice.h"

// The notice for screens of 75 columns or more.
const char* const wideNotice[] = {
    "Trovalix - Radio Shack Color Computer File Copy",
    "",
    "If you run this program and find it useful, a",
    "contribution of $10.00 would be appreciated.",
    "",
    "Send your contribution to:",
    "",
    "The Trovalix Project",
    "Contributions Desk",
    "trovalix.invalid",
    "",
    "Registered users will receive phone support and be",
    "placed on the mailing list for upgrades.",
    "",
    "Regardless of whether or not you make a contribution,",
    "you are encouraged to copy and share this program.",
    "",
    "Thank you.",
    "EOF",
};

// The notice for screens of fewer than 75 columns.
const char* const narrowNotice[] = {
    "Trovalix - Color Computer File Copy",
    "",
    "If you run this program and find it",
    "useful, a contribution of $10.00",
    "would be appreciated.",
    "",
    "Send your contribution to:",
    "",
    "The Trovalix Project",
    "Contributions Desk",
    "trovalix.invalid",
    "",
    "Registered users will receive phone",
    "support and be placed on the mailing",
    "list for upgrades. Regardless of",
    "whether or not you make a",
    "contribution, you are encouraged to",
    "copy and share this program.",
    "",
    "Thank you.",
    "EOF",
};
