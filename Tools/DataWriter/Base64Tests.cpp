/*
 * Checks base64 in both directions for inputs of zero to four bytes, and that malformed text is
 * refused.
 */
#include "Tools/DataWriter/Base64.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Base64Test, EncodesAndDecodesEveryPaddingLength)
{
    const struct
    {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                 {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\x00\x80", "/wCA"}};
    for (const auto& c : cases)
    {
        // The last case holds a zero byte, where strlen would stop after one byte, so its size is
        // given by hand.
        const size_t size = c.bytes[0] == '\xff' ? 3 : std::strlen(c.bytes);
        const std::vector<uint8_t> bytes(c.bytes, c.bytes + size);
        EXPECT_EQ(EncodeBase64(bytes.data(), bytes.size()), c.text);
        std::vector<uint8_t> decoded;
        ASSERT_TRUE(DecodeBase64(c.text, std::strlen(c.text), decoded)) << c.text;
        EXPECT_EQ(decoded, bytes) << c.text;
    }
}

TEST(Base64Test, RefusesMalformedText)
{
    // Covers a short length, padding too early, padding inside the text, a foreign character and a
    // digit after padding.
    for (const char* text : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "=Zm9", "Zg=a"})
    {
        std::vector<uint8_t> decoded;
        EXPECT_FALSE(DecodeBase64(text, std::strlen(text), decoded)) << text;
    }
}
