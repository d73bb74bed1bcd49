// Format detection: the content decides, the extension breaks ties.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/image_format.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/vdk_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes rawDisk() { return mkdisk::CocoDiskBuilder().sectors(); }

// A cut-off DMK header that is also a sound JVC header (255 sectors of 128
// bytes, two sides): only the extension can tell them apart.
Bytes dmkOrJvc()
{
    // 784 is 3 * 256 + 16. A JVC header is as long as the file size modulo 256, so 16 bytes here,
    // which is also the fixed length of a DMK header. Another size would break the tie.
    Bytes image(784, 0);
    image[0] = 0xFF;  // DMK write-protected; JVC 255 sectors per track
    image[1] = 0x02;  // DMK 2 tracks;          JVC 2 sides
    image[2] = 0x00;  // DMK track length 100h; JVC size code 0
    // Bytes 2 and 3 are one little-endian number to DMK (0x0100, 256 bytes a track) but two
    // separate fields to JVC, so neither can change without altering both readings.
    image[3] = 0x01;  //                        JVC first sector 1
    return image;
}

// Overwrites the last four bytes of the 16-byte DMK header with 12345678h, low byte first, the
// mark DMK uses for an image that stands for a real drive. The image must already hold those 16
// bytes.
Bytes withDriveMark(Bytes image)
{
    image[12] = 0x78;
    image[13] = 0x56;
    image[14] = 0x34;
    image[15] = 0x12;
    return image;
}

// The image is a function, so its bytes are built when the test runs and not while the table is
// registered. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct DetectionCase {
    const char* name;
    std::function<Bytes()> image;
    const char* fileName;
    const char* format;  // null: no format claims it
};

// Test names show the case, not its bytes.
void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.name; }

class Detection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(Detection, picksTheFormat)
{
    const DetectionCase& c = GetParam();
    const pc::ImageFormat* format = pc::detectImageFormat(c.image(), c.fileName);
    if (c.format == nullptr) {
        // The name is read only when the expectation fails, which is when the pointer is not null.
        EXPECT_EQ(format, nullptr) << format->name;
    } else {
        // Ends the test here on null, since the next line dereferences the pointer.
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->name, c.format);
    }
}

const pc::DiskSides oneSide() { return {rawDisk()}; }

// The two 300-byte cases share their bytes, so only the extension separates them. The path
// dir.dmk/disk shows that a dot in a directory name is no extension.
INSTANTIATE_TEST_SUITE_P(
    , Detection,
    ::testing::Values(DetectionCase{"rawDump", rawDisk, "disk.dsk", "jvc"},
                      DetectionCase{"rawDumpWithoutExtension", rawDisk, "disk", "jvc"},
                      DetectionCase{"jvcHeaderUnderAnyName",
                                    [] {
                                        return pc::writeJvc(oneSide(), {{18, 1, 1, 1}, {}});
                                    },
                                    "disk.img", "jvc"},
                      DetectionCase{"vdk", [] { return pc::writeVdk(oneSide()); }, "disk.vdk", "vdk"},
                      DetectionCase{"vdkNamedDsk", [] { return pc::writeVdk(oneSide()); }, "disk.dsk", "vdk"},
                      DetectionCase{"vdkCutShort",
                                    [] {
                                        // The signature, the header length 12 (low byte first) and
                                        // a version byte: a claim on the format needs no complete
                                        // header.
                                        return Bytes{'d', 'k', 12, 0, 0x10};
                                    },
                                    "x", "vdk"},
                      DetectionCase{"dmk", [] { return pc::writeDmk(oneSide()); }, "disk.dmk", "dmk"},
                      DetectionCase{"dmkNamedDsk", [] { return pc::writeDmk(oneSide()); }, "disk.dsk", "dmk"},
                      DetectionCase{"dmkCutShort",
                                    [] {
                                        Bytes image = pc::writeDmk(oneSide());
                                        // The header still promises all its tracks while half of
                                        // the bytes are gone. Such a file must stay a DMK image,
                                        // even under the name of another format.
                                        image.resize(image.size() / 2);
                                        return image;
                                    },
                                    "disk.dsk", "dmk"},
                      DetectionCase{"dmkOfARealDrive", [] { return withDriveMark(pc::writeDmk(oneSide())); }, "disk",
                                    "dmk"},
                      DetectionCase{"tieGoesToTheExtensionDmk", dmkOrJvc, "disk.DMK", "dmk"},
                      DetectionCase{"tieGoesToTheExtensionJvc", dmkOrJvc, "disk.dsk", "jvc"},
                      DetectionCase{"tieWithoutExtensionGoesToTheFirstFormat", dmkOrJvc, "dir.dmk/disk", "jvc"},
                      DetectionCase{"noFormat", [] { return Bytes(300, 0xFF); }, "disk.img", nullptr},
                      DetectionCase{"noFormatButTheExtension", [] { return Bytes(300, 0xFF); }, "disk.dmk", "dmk"},
                      DetectionCase{"tooShortForAnything", [] { return Bytes(10, 0x00); }, "disk.bin", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
