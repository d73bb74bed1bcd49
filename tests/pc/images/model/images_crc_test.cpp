// The controller's CRC over ID and data fields.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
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

// The CRC a bit at a time, straight from the polynomial: no table shared
// with the code under test.
uint16_t crcOfEachBit(std::span<const uint8_t> bytes, uint16_t crc)
{
    for (const uint8_t byte : bytes) {
        crc = static_cast<uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

struct CrcWay {
    const char* name;
    uint16_t (*crc)(std::span<const uint8_t>, uint16_t);
    bool (*available)();
    friend void PrintTo(const CrcWay& way, std::ostream* out) { *out << way.name; }
};

bool always() { return true; }

// The entry point, which picks a way by length and processor, and each way
// called directly, so the tables are checked on a processor that folds too.
const CrcWay crcWays[] = {
    {"chosen", [](std::span<const uint8_t> b, uint16_t crc) { return pc::crcCcitt(b, crc); }, always},
    {"tables", pc::crc_detail::bySlices, always},
    {"folding", pc::crc_detail::byFolding, pc::crc_detail::foldingSupported},
};

class CrcWays : public testing::TestWithParam<CrcWay> {
protected:
    void SetUp() override
    {
        if (!GetParam().available()) GTEST_SKIP() << "this processor has no carry-less multiply";
    }
};

// Every length up to past a data field, from each start within 16 bytes, so
// runs end at every place in a block and blocks start unaligned.
TEST_P(CrcWays, everyLengthAndStartAgreeWithTheDefinition)
{
    std::vector<uint8_t> bytes(300 + 16);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + (i >> 3) * 11);
    for (size_t offset = 0; offset < 16; ++offset) {
        const std::span<const uint8_t> from = std::span(bytes).subspan(offset);
        for (uint16_t start : {pc::crcInitial, uint16_t{0}, uint16_t{0xCDB4}}) {
            for (size_t length = 0; length <= 300; ++length) {
                const std::span<const uint8_t> run = from.first(length);
                ASSERT_EQ(GetParam().crc(run, start), crcOfEachBit(run, start))
                    << length << " bytes at " << offset << " from " << start;
            }
        }
    }
}

TEST_P(CrcWays, randomRunsAgreeWithTheDefinition)
{
    std::mt19937 random(23);
    std::vector<uint8_t> bytes(4096 + 64);
    for (int round = 0; round < 200; ++round) {
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
        const size_t offset = random() % 64;
        const size_t length = random() % 4097;
        const auto start = static_cast<uint16_t>(random());
        const std::span<const uint8_t> run = std::span(bytes).subspan(offset, length);
        ASSERT_EQ(GetParam().crc(run, start), crcOfEachBit(run, start))
            << length << " bytes at " << offset << " from " << start;
    }
}

// All ones and all zeros reach the top terms of every folded product.
TEST_P(CrcWays, uniformRunsAgreeWithTheDefinition)
{
    for (const uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x4E}}) {
        for (const size_t length : {size_t{64}, size_t{129}, size_t{257}, size_t{1027}}) {
            const std::vector<uint8_t> run(length, fill);
            for (uint16_t start : {pc::crcInitial, uint16_t{0}}) {
                EXPECT_EQ(GetParam().crc(run, start), crcOfEachBit(run, start))
                    << length << " bytes of " << int{fill} << " from " << start;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Crc, CrcWays, testing::ValuesIn(crcWays),
                         [](const testing::TestParamInfo<CrcWay>& info) { return std::string(info.param.name); });

}  // namespace
