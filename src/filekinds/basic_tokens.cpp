/*
 * Turns a token byte into its BASIC word by taking the byte less 80h as an index into one of two
 * tables. The words are written as plain string lists, checked at compile time for count and
 * length, and packed into fixed-size character arrays that both lookups read through one template.
 * The pointers handed out lead into static storage, so callers have nothing to release.
 */
#include "basic_tokens.h"

#include <array>
#include <iterator>
#include <string_view>

namespace {

constexpr uint8_t firstToken = 0x80;

// Color BASIC from 80h, Extended from B5h, Disk from CEh, the CoCo 3 from E2h.
constexpr const char* statements[] = {
    "FOR",     "GO",      "REM",    "'",      "ELSE",    "IF",     "DATA",    "PRINT",  "ON",     "INPUT",  "END",
    "NEXT",    "DIM",     "READ",   "RUN",    "RESTORE", "RETURN", "STOP",    "POKE",   "CONT",   "LIST",   "CLEAR",
    "NEW",     "CLOAD",   "CSAVE",  "OPEN",   "CLOSE",   "LLIST",  "SET",     "RESET",  "CLS",    "MOTOR",  "SOUND",
    "AUDIO",   "EXEC",    "SKIPF",  "TAB(",   "TO",      "SUB",    "THEN",    "NOT",    "STEP",   "OFF",    "+",
    "-",       "*",       "/",      "^",      "AND",     "OR",     ">",       "=",      "<",      "DEL",    "EDIT",
    "TRON",    "TROFF",   "DEF",    "LET",    "LINE",    "PCLS",   "PSET",    "PRESET", "SCREEN", "PCLEAR", "COLOR",
    "CIRCLE",  "PAINT",   "GET",    "PUT",    "DRAW",    "PCOPY",  "PMODE",   "PLAY",   "DLOAD",  "RENUM",  "FN",
    "USING",   "DIR",     "DRIVE",  "FIELD",  "FILES",   "KILL",   "LOAD",    "LSET",   "MERGE",  "RENAME", "RSET",
    "SAVE",    "WRITE",   "VERIFY", "UNLOAD", "DSKINI",  "BACKUP", "COPY",    "DSKI$",  "DSKO$",  "DOS",    "WIDTH",
    "PALETTE", "HSCREEN", "LPOKE",  "HCLS",   "HCOLOR",  "HPAINT", "HCIRCLE", "HLINE",  "HGET",   "HPUT",   "HBUFF",
    "HPRINT",  "ERR",     "BRK",    "LOCATE", "HSTAT",   "HSET",   "HRESET",  "HDRAW",  "CMP",    "RGB",    "ATTR",
};
// Ties the list to its last token: F8h - 80h + 1 is 121 words. A word added or dropped in the
// middle would shift the meaning of each later token, and this count then stops the build.
static_assert(std::size(statements) == 0xF8 - firstToken + 1);

// Color BASIC from FF80h, Extended from FF94h, Disk from FFA2h, the CoCo 3 from FFA8h.
constexpr const char* functions[] = {
    "SGN", "INT",    "ABS",   "USR",    "RND",   "SIN",    "PEEK",   "LEN",   "STR$",   "VAL",     "ASC", "CHR$",
    "EOF", "JOYSTK", "LEFT$", "RIGHT$", "MID$",  "POINT",  "INKEY$", "MEM",   "ATN",    "COS",     "TAN", "EXP",
    "FIX", "LOG",    "POS",   "SQR",    "HEX$",  "VARPTR", "INSTR",  "TIMER", "PPOINT", "STRING$", "CVN", "FREE",
    "LOC", "LOF",    "MKN$",  "AS",     "LPEEK", "BUTTON", "HPOINT", "ERNO",  "ERLIN",
};
// The same check with ACh as the last function token, which makes 45 words.
static_assert(std::size(functions) == 0xAC - firstToken + 1);

// The words packed at compile time, each in a fixed room with its NUL: a
// table of pointers would be relocated by the loader at every start.
constexpr size_t wordRoom = 8;
template <size_t count> using PackedWords = std::array<std::array<char, wordRoom>, count>;

// The table starts zeroed and the copy leaves out the NUL, so the untouched bytes end each word.
template <size_t count> constexpr PackedWords<count> packed(const char* const (&words)[count])
{
    PackedWords<count> table{};
    for (size_t word = 0; word < count; ++word) {
        for (size_t at = 0; words[word][at] != 0; ++at) table[word].at(at) = words[word][at];
    }
    return table;
}

// The length must stay below the room, not equal it: RESTORE has 7 characters and leaves the
// eighth byte for its NUL.
template <size_t count> constexpr bool allFit(const char* const (&words)[count])
{
    for (const char* word : words) {
        if (std::string_view(word).size() >= wordRoom) return false;
    }
    return true;
}
static_assert(allFit(statements) && allFit(functions));

constexpr PackedWords<std::size(statements)> statementWords = packed(statements);
constexpr PackedWords<std::size(functions)> functionWords = packed(functions);

template <size_t count> const char* wordOf(const PackedWords<count>& words, uint8_t token)
{
    // The upper bound comes from the table itself. Statement token 85h gives index 5, IF, while
    // F9h gives 121, just past the end, and so null.
    if (token < firstToken || token - firstToken >= static_cast<int>(count)) return nullptr;
    return words[token - firstToken].data();
}

}  // namespace

const char* statementWord(uint8_t token) { return wordOf(statementWords, token); }

const char* functionWord(uint8_t token) { return wordOf(functionWords, token); }
