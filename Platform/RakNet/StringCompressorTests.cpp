#include "Platform/RakNet/StringCompressor.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using RakNet::BitStream;
using RakNet::StringCompressor;

std::string AllBytes()
{
    std::string text;
    for (int i = 0; i < 256; ++i)
        text.push_back(static_cast<char>(i));
    return text;
}

TEST(StringCompressor, RoundTripsTextBehindOtherBits)
{
    const std::string cases[] = {"", "hello world", std::string("nul\0inside", 10), AllBytes(),
                                 std::string(StringCompressor::kMaxCharacters, 'z')};
    const StringCompressor& compressor = StringCompressor::Instance();
    for (const std::string& text : cases)
    {
        BitStream stream;
        stream.Write(true);
        ASSERT_TRUE(compressor.EncodeString(text, StringCompressor::kMaxCharacters, stream)) << text.size();
        stream.Write(uint16_t{0xBEEF});
        size_t codeBits = 0;
        for (const char c : text)
            codeBits += compressor.GetCodeLength(static_cast<uint8_t>(c));
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1 + 16 + codeBits + 16) << "a count, the codes, nothing else";
        uint64_t count = 0;
        ASSERT_TRUE(stream.SetReadOffset(1) && stream.ReadBits(count, 16));
        EXPECT_EQ(count, text.size()) << "the count comes first, big-endian";
        ASSERT_TRUE(stream.SetReadOffset(0));

        bool bit = false;
        std::string decoded = "old";
        uint16_t after = 0;
        ASSERT_TRUE(stream.Read(bit));
        ASSERT_TRUE(compressor.DecodeString(decoded, StringCompressor::kMaxCharacters, stream)) << text.size();
        EXPECT_EQ(decoded, text);
        EXPECT_TRUE(stream.Read(after) && after == 0xBEEF) << "the decoder stops at the string's end";
    }
}

TEST(StringCompressor, CommonCharactersTakeShorterCodes)
{
    const StringCompressor& compressor = StringCompressor::Instance();
    EXPECT_LT(compressor.GetCodeLength(' '), compressor.GetCodeLength('e'));
    EXPECT_LT(compressor.GetCodeLength('e'), compressor.GetCodeLength('z'));
    EXPECT_LT(compressor.GetCodeLength('z'), compressor.GetCodeLength(0xFF));
    BitStream stream;
    const std::string text = "the quick brown fox jumps over the lazy dog";
    ASSERT_TRUE(compressor.EncodeString(text, 100, stream));
    EXPECT_LT(stream.GetNumberOfBitsUsed(), 16 + text.size() * 6);
}

TEST(StringCompressor, RefusesWhatItCannotCarry)
{
    const StringCompressor& compressor = StringCompressor::Instance();
    struct Case
    {
        const char* name;
        size_t length;
        uint32_t maxCharacters;
        int language;
    };
    const Case cases[] = {
        {"longer than the caller's limit", 6, 5, 0},
        {"longer than the kit's limit", StringCompressor::kMaxCharacters + 1, 100000, 0},
        {"another language", 1, 10, 1},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        EXPECT_FALSE(compressor.EncodeString(std::string(c.length, 'a'), c.maxCharacters, stream, c.language))
            << c.name;
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u) << c.name << ": nothing written";
    }
}

TEST(StringCompressor, BadInputDecodesToACleanFailure)
{
    const StringCompressor& compressor = StringCompressor::Instance();
    BitStream good;
    ASSERT_TRUE(compressor.EncodeString("network", 100, good));

    struct Case
    {
        const char* name;
        BitStream stream;
        uint32_t maxCharacters;
        int language;
    };
    BitStream truncated(good.GetData(), good.GetNumberOfBitsUsed() / 8 - 1);
    BitStream countOnly;
    countOnly.Write(uint16_t{3});
    BitStream huge;
    huge.Write(uint16_t{StringCompressor::kMaxCharacters + 1});
    for (int i = 0; i < 5000; ++i)
        huge.Write(true);
    BitStream shortCount;
    shortCount.WriteBits(0, 15);
    Case cases[] = {
        {"cut inside a code", truncated, 100, 0},
        {"a count and no codes", countOnly, 100, 0},
        {"more than the kit's limit", huge, 100000, 0},
        {"more than the caller's limit", good, 6, 0},
        {"another language", good, 100, 1},
        {"no room for the count", shortCount, 100, 0},
    };
    for (Case& c : cases)
    {
        std::string output = "untouched";
        EXPECT_FALSE(compressor.DecodeString(output, c.maxCharacters, c.stream, c.language)) << c.name;
        EXPECT_EQ(output, "untouched") << c.name;
        EXPECT_EQ(c.stream.GetReadOffset(), 0u) << c.name;
    }
}
} // namespace
