/*
 * Checks the encodings through the same path that managed callers take: an encoding is looked up
 * by name and then called virtually through its Encoding base. The fixture's helpers turn C++
 * strings into runtime strings and byte arrays and back, so the tests compare plain std::string
 * values. Text is written as UTF-8 in the expectations, whatever the charset under test. Further
 * tests cover replacement of what cannot be converted and the exceptions for bad arguments.
 */
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <string>

namespace CorlibEncodingsTests
{
using namespace Managed::System;
using Managed::System::Collections::Generic::TorvicNewArrayOf;
using Text::Encoding;

class CorlibEncodings : public ::testing::Test
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
    static TorvicString* String(const char* utf8) { return torvic_string_new_utf8(utf8, std::strlen(utf8)); }
    static TorvicArrayOf<uint8_t>* Bytes(const std::string& bytes)
    {
        auto* array = TorvicNewArrayOf<uint8_t>(static_cast<int32_t>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            TorvicArrayAt(array, static_cast<int64_t>(i)) = static_cast<uint8_t>(bytes[i]);
        return array;
    }
    static std::string Of(TorvicArrayOf<uint8_t>* array)
    {
        std::string bytes;
        for (int32_t i = 0; i < TorvicArrayLength(array); ++i)
            bytes += static_cast<char>(TorvicArrayAt(array, i));
        return bytes;
    }
    static std::string Decode(Encoding* encoding, const std::string& bytes)
    {
        return TorvicStringToUtf8(TorvicCallVirtual<&Encoding::GetString>(encoding, Bytes(bytes)));
    }
    static std::string Encode(Encoding* encoding, const char* utf8)
    {
        return Of(TorvicCallVirtual<&Encoding::GetBytes>(encoding, String(utf8)));
    }
};

TEST_F(CorlibEncodings, CharsetsByNameEncodeAndDecodeTheirBytes)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* text;
    };
    // Each row is checked in both directions, so its bytes and text must map to each other
    // exactly. In windows-1252, byte 0x80 is U+20AC, which is E2 82 AC in UTF-8. The UTF-16LE row
    // gives its length of 4 because it contains a zero byte.
    const Case cases[] = {
        {"utf-8", "\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC"},
        {"ISO-8859-1", "caf\xE9", "caf\xC3\xA9"},
        {"windows-1252", "\x80", "\xE2\x82\xAC"},
        {"us-ascii", "abc", "abc"},
        {"UTF-16LE", std::string("a\0\xAC\x20", 4), "a\xE2\x82\xAC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Encoding* encoding = Encoding::GetEncoding(String(c.name));
        EXPECT_EQ(Decode(encoding, c.bytes), c.text);
        EXPECT_EQ(Encode(encoding, c.text), c.bytes);
    }
    // Compares pointers: the spelling without a hyphen must yield the shared UTF-8 object, not an
    // iconv-based one.
    EXPECT_EQ(Encoding::GetEncoding(String("UTF8")), Encoding::get_UTF8());
}

TEST_F(CorlibEncodings, WhatACharsetCannotHoldIsReplaced)
{
    Encoding* ascii = Encoding::GetEncoding(String("us-ascii"));
    // The accented letter is two bytes in UTF-8 but one UTF-16 unit, hence a single question mark.
    EXPECT_EQ(Encode(ascii, "a\xC3\xA9z"), "a?z");
    EXPECT_EQ(Decode(ascii, "a\xFFz"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(Decode(Encoding::get_UTF8(), "a\xFFz"), "a\xEF\xBF\xBDz");
}

TEST_F(CorlibEncodings, UnknownAndMissingNamesRaise)
{
    EXPECT_EQ(CorlibRaisedClassName([] { Encoding::GetEncoding(String("no-such-charset")); }), "ArgumentException");
    EXPECT_EQ(CorlibRaisedClassName([] { Encoding::GetEncoding(String("")); }), "ArgumentException");
    EXPECT_EQ(CorlibRaisedClassName([] { Encoding::GetEncoding(nullptr); }), "ArgumentNullException");
    // The null check must also hold when the method is reached by virtual dispatch.
    EXPECT_EQ(CorlibRaisedClassName([] { TorvicCallVirtual<&Encoding::GetString>(Encoding::get_UTF8(), nullptr); }),
              "ArgumentNullException");
}
} // namespace CorlibEncodingsTests
