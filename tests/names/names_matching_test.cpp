// Wildcard matching, the match of a candidate against a FileSpec, blanks to
// underscores and target names.
#include <gtest/gtest.h>

#include <string>

#include "names/target_name.h"
#include "names/wildcard_match.h"
#include "support/test_machine.h"

namespace {

// Checks the path from a directory entry's name to its host name in separate steps: the bare
// wildcard match, the match of a whole specification, the replacement of blanks and the building
// of the target. Each step has a table of inputs with the exact result, many rows fixing behaviour
// that differs from common wildcard rules. The target tests need a test machine, since its console
// receives the error message.
struct MatchRow {
    const char* pattern;
    const char* text;
    int result;
};

// A star followed by a character skips to the first place where that character occurs, possibly at
// once, so A*B matches AB. For *A against BANANA it stops at the first A; the pattern is then used
// up with NANA left over, so the result is 0. A star at the end needs at least one character,
// hence A* does not match A.
TEST(WildcardMatch, starsEndAtTheFirstMatchWithoutBacktracking)
{
    const MatchRow rows[] = {
        {"*", "PROG", 1},
        {"*", "", 0},
        {"A*", "A", 0},
        {"A*", "AB", 1},
        {"A*B", "AB", 1},
        {"A*B", "AXB", 1},
        {"A*B", "AXBB", 0},
        {"*A", "BA", 1},
        {"*A", "BANANA", 0},
        {"*A*", "BANANA", 1},
        {"?", "A", 1},
        {"?", "", 0},
        {"??", "A", 0},
        {"P?OG", "PROG", 1},
        {"PROG", "prog", 0},
        {"*?", "AB", 0},
        {"**", "AB", 0},
        {"", "", 1},
        {"", "X", 0},
        // The character behind a star is a plain one, even a star.
        {"**", "*A", 0},
        {"**", "A*", 1},
        {"*?", "A?", 1},
        {"PROG", "PROGRAM", 0},
    };
    for (const MatchRow& row : rows) {
        EXPECT_EQ(wildcardMatch(row.pattern, row.text), row.result) << row.pattern << " against " << row.text;
    }
}

// Both sides are split at their first dot before the comparison. B:A.B.BAS therefore has the
// extension B.BAS, which *.BAS does not match, and C:\GAMES.OLD\*.* has the name GAMES and matches
// no ordinary file. Case counts, so prog is not PROG.
TEST(SpecMatches, nameAndExtensionMustBothMatchAndDirectoriesAreIgnored)
{
    const MatchRow rows[] = {
        {"A:*.*", "B:PROG.BAS", 1},
        // A whole-extension star takes a blank extension; nothing else does.
        {"A:*.*", "B:PROG.", 1},
        {"A:PROG.*", "B:PROG.", 1},
        {"A:*.BAS", "B:PROG.", 0},
        {"A:*.?", "B:PROG.", 0},
        {"A:*.B*", "B:PROG.", 0},
        {"A:*.**", "B:PROG.", 0},
        {"A:PROG.*", "B:PROG.BAS", 1},
        {"A:PROG.*", "B:PROGRAM.BAS", 0},
        {"A:P*.B*", "B:PROG.BAS", 1},
        {"A:*.BAS", "B:PROG.BIN", 0},
        {"C:\\WORK\\*.BAS", "C:PROG.BAS", 1},
        {"A:MY*.*", "B:MY PROG.BAS", 1},
        {"A:PROG.*", "B:prog.BAS", 0},
        {"A:*.BAS", "B:A.B.BAS", 0},
        {"C:\\GAMES.OLD\\*.*", "C:PROG.BAS", 0},
        {"A:BAS.*", "B:PROG.BAS", 0},
        {"A:MY?PROG.BAS", "B:MY PROG.BAS", 1},
    };
    for (const MatchRow& row : rows) {
        EXPECT_EQ(specMatches(row.pattern, row.text), row.result) << row.pattern << " against " << row.text;
    }
}

TEST(BlanksToUnderscores, changesBlanksUpToTheTrimmedEndOnly)
{
    char text[] = "B:MY PROG 1.B S  ";
    // The result is the trimmed length: 15 characters up to the S, with the two blanks behind it
    // neither counted nor changed.
    EXPECT_EQ(blanksToUnderscores(text), 15);
    EXPECT_STREQ(text, "B:MY_PROG_1.B_S  ");
}

struct TargetRow {
    const char* destination;
    const char* candidate;
    const char* target;
};

// The pattern runs over the candidate's name and extension as one text, each plain character
// replacing one of the candidate's. With NEW.* over PROG.BAS, N, E and W replace P, R and O, the
// dot replaces G, and the star copies the rest, .BAS, which gives NEW..BAS. In *X.TXT the star
// looks for an X, finds none and copies everything, giving PROG.BASX.TXT.
TEST(BuildTargetName, laysTheDestinationPatternOverTheCandidate)
{
    const TargetRow rows[] = {
        {"B:*.*", "B:PROG.BAS", "B:PROG.BAS"},
        {"C:\\WORK\\*.*", "C:PROG.BAS", "C:\\WORK\\PROG.BAS"},
        {"C:\\OUT\\*.*", "C:PROG.BAS", "C:\\OUT\\PROG.BAS"},
        {"C:\\OUT.*", "C:PROG.BAS", "C:\\OUT..BAS"},
        {"B:*.*", "B:PROG.", "B:PROG"},
        {"C:\\OUT\\*.*", "C:NOEXT.", "C:\\OUT\\NOEXT"},
        {"B:*.TXT", "B:PROG.", "B:PROG.TXT"},
        {"B:*.?", "B:PROG.", "B:PROG"},
        {"B:NEW.TXT", "B:PROG.", "B:NEW.TXT"},
        {"B:*.*", "B:MY_PROG.BAS", "B:MY_PROG.BAS"},
        {"B:*.TXT", "B:PROG.BAS", "B:PROG.TXT"},
        {"B:*.TXT", "B:PROG.C", "B:PROG.TXT"},
        {"B:*.?", "B:PROG.BAS", "B:PROG.B"},
        {"B:NEW.TXT", "B:PROG.BAS", "B:NEW.TXT"},
        {"B:NEW.*", "B:PROG.BAS", "B:NEW..BAS"},
        {"B:X*.*", "B:PROG.BAS", "B:XROG.BAS"},
        {"B:A?C.*", "B:XYZW.BAS", "B:AYC..BAS"},
        {"B:*X.TXT", "B:PROG.BAS", "B:PROG.BASX.TXT"},
        {"B:????????.???", "B:AB.C", "B:AB.C"},
        {"B:*.*", "B:A.B.BAS", "B:A.B.BAS"},
    };
    testing_support::TestMachine t(testing_support::configWithDisk(std::nullopt));
    for (const TargetRow& row : rows) {
        char target[targetNameSize] = "untouched";
        EXPECT_EQ(buildTargetName(row.destination, row.candidate, target), 0) << row.destination;
        EXPECT_STREQ(target, row.target) << row.destination << " over " << row.candidate;
    }
    EXPECT_EQ(t.console().out, "");
}

TEST(BuildTargetName, aTargetLongerThanItsFieldIsReportedAndLeftEmpty)
{
    testing_support::TestMachine t(testing_support::configWithDisk(std::nullopt));
    const std::string directory = "C:\\" + std::string(115, 'D') + "\\";
    const std::string destination = directory + "*.*";
    char target[targetNameSize];

    // 119 characters of directory and PROG.BAS: exactly 127.
    ASSERT_EQ(buildTargetName(destination.c_str(), "C:PROG.BAS", target), 0);
    EXPECT_EQ(target, directory + "PROG.BAS");
    EXPECT_EQ(t.console().out, "");

    // PROGRAM.BAS has 11 characters and would make 119 + 11 = 130. The field still holds the
    // target built above, so finding it empty shows that the failure cleared it.
    EXPECT_EQ(buildTargetName(destination.c_str(), "C:PROGRAM.BAS", target), 1);
    EXPECT_STREQ(target, "");
    EXPECT_EQ(t.console().out, "\nTarget name for PROGRAM.BAS is longer than 127 characters!\n\a");

    // A pattern that adds to the name can overflow as well.
    t.console().out.clear();
    // The star copies the 12 characters of ABCDEFGH.BAS and the pattern adds 12 more. Behind 101
    // characters of directory that makes 125, which fits; behind the 111 of the next pattern it
    // makes 135, which does not.
    const std::string growing = directory.substr(0, 100) + "\\*XXXXXXXX.TXT";
    EXPECT_EQ(buildTargetName(growing.c_str(), "C:ABCDEFGH.BAS", target), 0);
    const std::string longer = directory.substr(0, 110) + "\\*XXXXXXXX.TXT";
    EXPECT_EQ(buildTargetName(longer.c_str(), "C:ABCDEFGH.BAS", target), 1);
    EXPECT_EQ(t.console().out, "\nTarget name for ABCDEFGH.BAS is longer than 127 characters!\n\a");
}

}  // namespace
