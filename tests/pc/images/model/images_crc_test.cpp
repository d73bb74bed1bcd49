// The controller's CRC over ID and data fields.
#include <gtest/gtest.h>

#include <span>
#include <string_view>
#include <vector>

#include "pc/images/model/crc.h"

namespace {

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Crc, knownVectors)
{
    EXPECT_EQ(pc::crcCcitt(std::vector<uint8_t>{}), 0xFFFF);
    EXPECT_EQ(pc::crcCcitt(bytesOf("123456789")), 0x29B1);
    // The value an MFM controller holds after the three sync bytes.
    EXPECT_EQ(pc::crcCcitt(std::vector<uint8_t>{0xA1, 0xA1, 0xA1}), 0xCDB4);
    EXPECT_EQ(pc::crcCcitt(std::vector<uint8_t>{0xA1, 0xA1, 0xA1, 0xFE, 0x00, 0x00, 0x01, 0x01}), 0xFA0C);
    EXPECT_EQ(pc::crcCcitt(std::vector<uint8_t>{0xFE, 0x11, 0x00, 0x03, 0x01}), 0xC993);
}

TEST(Crc, continuesFromAGivenValue)
{
    const std::vector<uint8_t> head = bytesOf("1234");
    const std::vector<uint8_t> tail = bytesOf("56789");
    EXPECT_EQ(pc::crcCcitt(tail, pc::crcCcitt(head)), 0x29B1);
    EXPECT_EQ(pc::crcCcitt('1', pc::crcInitial), pc::crcCcitt(bytesOf("1")));
}

TEST(Crc, aFieldFollowedByItsCrcGivesZero)
{
    std::vector<uint8_t> field = {0xA1, 0xA1, 0xA1, 0xFB, 0x00, 0x55, 0xFF, 0x0A};
    const uint16_t crc = pc::crcCcitt(field);
    field.push_back(static_cast<uint8_t>(crc >> 8));
    field.push_back(static_cast<uint8_t>(crc));
    EXPECT_EQ(pc::crcCcitt(field), 0);
}

// Runs of bytes go eight at a time; every length and start value must give
// what the byte-by-byte CRC gives.
TEST(Crc, runsOfAnyLengthAgreeWithTheCrcOfEachByte)
{
    std::vector<uint8_t> bytes(300);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + (i >> 3) * 11);
    for (uint16_t start : {pc::crcInitial, uint16_t{0}, uint16_t{0x1D0F}}) {
        for (size_t length = 0; length <= bytes.size(); ++length) {
            uint16_t expected = start;
            for (size_t i = 0; i < length; ++i) expected = pc::crcCcitt(bytes[i], expected);
            ASSERT_EQ(pc::crcCcitt(std::span(bytes).first(length), start), expected) << length << " from " << start;
        }
    }
}

}  // namespace
