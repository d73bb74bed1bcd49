// The kind of a file under each --files mode, from its entry's type and
// ASCII flag, odd values included.
#include <gtest/gtest.h>

#include "common/copy_settings.h"
#include "filekinds/file_kind.h"

namespace {

struct KindCase {
    uint8_t fileType;
    uint8_t asciiFlag;
    FileKind automatic;
};

TEST(FileKindOf, followsTheModeAndForAutoTheTypeAndFlag)
{
    const KindCase cases[] = {
        {0, 0x00, FileKind::basicListing},  // tokenized program
        {0, 0xFF, FileKind::asciiText},     // SAVE with ,A
        {1, 0xFF, FileKind::asciiText},     // data file
        {3, 0xFF, FileKind::asciiText},     // editor text
        {7, 0xFF, FileKind::asciiText},     // any type with the ASCII flag
        {2, 0x00, FileKind::exact},         // machine code
        {1, 0x00, FileKind::exact},         // binary data
        {0, 0x01, FileKind::exact},         // neither flag: no program, no text
        {2, 0x80, FileKind::exact},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.fileType} << "/" << int{c.asciiFlag});
        EXPECT_EQ(fileKindOf(c.fileType, c.asciiFlag, FilesMode::dos), FileKind::dosText);
        EXPECT_EQ(fileKindOf(c.fileType, c.asciiFlag, FilesMode::exact), FileKind::exact);
        EXPECT_EQ(fileKindOf(c.fileType, c.asciiFlag, FilesMode::automatic), c.automatic);
    }
}

}  // namespace
