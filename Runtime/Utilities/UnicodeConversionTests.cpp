/*
 * Runs both converters over tables of cases, then checks IsLegalUTF8 and the two wrappers. The
 * ToUTF16 and ToUTF8 helpers turn the converters' moving pointers into a result code, a count of
 * source elements consumed and the output written. Comparing the consumed count pins down where a
 * converter stops, not only that it does.
 */
#include "Runtime/Utilities/UnicodeConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace UnicodeConversionTests
{

namespace
{
using Bytes = std::vector<uint8_t>;
using Units = std::vector<char16_t>;

struct UTF8Result
{
    ConversionResult result;
    size_t consumed;
    Units units;
};

UTF8Result ToUTF16(const Bytes& bytes, ConversionFlags flags)
{
    // One unit per input byte is enough; the extra one gives empty input a real buffer too.
    Units out(bytes.size() + 1, 0xAAAA);
    const uint8_t* source = bytes.data();
    char16_t* target = out.data();
    const ConversionResult result = ConvertUTF8ToUTF16(&source, bytes.data() + bytes.size(), &target, flags);
    out.resize(static_cast<size_t>(target - out.data()));
    return {result, static_cast<size_t>(source - bytes.data()), out};
}

struct UTF16Result
{
    ConversionResult result;
    size_t consumed;
    Bytes bytes;
};

UTF16Result ToUTF8(const Units& units, ConversionFlags flags, size_t room)
{
    // The extra byte lies just past the target end that the converter is given and shows whether
    // it writes too far.
    Bytes out(room + 1, 0xAA);
    const char16_t* source = units.data();
    uint8_t* target = out.data();
    const ConversionResult result =
        ConvertUTF16ToUTF8(&source, units.data() + units.size(), &target, out.data() + room, flags);
    // Must come before the resize, after which out[room] may no longer exist.
    EXPECT_EQ(0xAA, out[room]) << "wrote past the target end";
    out.resize(static_cast<size_t>(target - out.data()));
    return {result, static_cast<size_t>(source - units.data()), out};
}

TEST(UnicodeConversion, UTF8ToUTF16Cases)
{
    struct Case
    {
        const char* name;
        Bytes input;
        ConversionFlags flags;
        ConversionResult result;
        size_t consumed;
        Units units;
    };
    // Illegal rows expect consumed to stop at the first byte of the bad sequence and the units
    // before it to be kept. Several sit just over a limit: E0 9F BF would be 0x7FF, which fits in
    // two bytes, ED A0 80 would be 0xD800, and F4 90 80 80 would be 0x110000.
    const Case cases[] = {
        {"ascii", {'a', 'b', 'c'}, kStrictConversion, kConversionOK, 3, {'a', 'b', 'c'}},
        {"two and three bytes", {0xC3, 0xA9, 0xE2, 0x82, 0xAC}, kStrictConversion, kConversionOK, 5, {0xE9, 0x20AC}},
        {"beyond the BMP", {0xF0, 0x9F, 0x98, 0x80}, kStrictConversion, kConversionOK, 4, {0xFFFD}},
        {"largest code point", {0xF4, 0x8F, 0xBF, 0xBF}, kStrictConversion, kConversionOK, 4, {0xFFFD}},
        {"largest BMP", {0xEF, 0xBF, 0xBF}, kStrictConversion, kConversionOK, 3, {0xFFFF}},
        {"overlong zero", {'a', 0xC0, 0x80}, kLenientConversion, kConversionSourceIllegal, 1, {'a'}},
        {"overlong three bytes", {0xE0, 0x9F, 0xBF}, kLenientConversion, kConversionSourceIllegal, 0, {}},
        {"encoded surrogate", {0xED, 0xA0, 0x80}, kLenientConversion, kConversionSourceIllegal, 0, {}},
        {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, kLenientConversion, kConversionSourceIllegal, 0, {}},
        {"lone trailing byte", {'x', 0x80, 'y'}, kLenientConversion, kConversionSourceIllegal, 1, {'x'}},
        {"five-byte form", {0xF8, 0x88, 0x80, 0x80, 0x80, 'z'}, kLenientConversion, kConversionSourceIllegal, 0, {}},
        {"bad trailing byte", {0xE2, 0x28, 0xA1, 'q'}, kLenientConversion, kConversionSourceIllegal, 0, {}},
        {"cut sequence", {'a', 0xE2, 0x82}, kStrictConversion, kConversionSourceExhausted, 1, {'a'}},
        {"cut four bytes", {0xF0, 0x9F, 0x98}, kLenientConversion, kConversionSourceExhausted, 0, {}},
        // Not a cut sequence: the byte after the lead can never continue it.
        {"lead then ascii at the end", {'a', 0xE2, 'b'}, kLenientConversion, kConversionSourceIllegal, 1, {'a'}},
        {"illegal lead at the end", {'a', 0xC0}, kLenientConversion, kConversionSourceIllegal, 1, {'a'}},
        {"empty", {}, kStrictConversion, kConversionOK, 0, {}},
    };
    for (const Case& c : cases)
    {
        const UTF8Result r = ToUTF16(c.input, c.flags);
        EXPECT_EQ(c.result, r.result) << c.name;
        EXPECT_EQ(c.consumed, r.consumed) << c.name;
        EXPECT_EQ(c.units, r.units) << c.name;
    }
}

TEST(UnicodeConversion, IsLegalUTF8)
{
    struct Case
    {
        Bytes bytes;
        bool legal;
    };
    // Neighbouring rows straddle a limit: E0 A0 80 is 0x800 and legal, while E0 9F 80 would be
    // 0x7C0 and is overlong; F0 90 80 80 is 0x10000, while F0 8F 80 80 would be 0xF000. The {} row
    // passes length 0, so its pointer is never read.
    const Case cases[] = {
        {{0x00}, true},
        {{0x7F}, true},
        {{0x80}, false},
        {{0xC1, 0xBF}, false},
        {{0xC2, 0x80}, true},
        {{0xC2, 0xC0}, false},
        {{0xE0, 0xA0, 0x80}, true},
        {{0xE0, 0x9F, 0x80}, false},
        {{0xED, 0x9F, 0xBF}, true},
        {{0xED, 0xA0, 0x80}, false},
        {{0xF0, 0x90, 0x80, 0x80}, true},
        {{0xF0, 0x8F, 0x80, 0x80}, false},
        {{0xF4, 0x8F, 0xBF, 0xBF}, true},
        {{0xF4, 0x90, 0x80, 0x80}, false},
        {{0xF5, 0x80, 0x80, 0x80}, false},
        {{0xF0, 0x90, 0x80, 0x7F}, false},
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, false},
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.legal, IsLegalUTF8(c.bytes.data(), c.bytes.size())) << testing::PrintToString(c.bytes);
}

TEST(UnicodeConversion, UTF16ToUTF8Cases)
{
    struct Case
    {
        const char* name;
        Units input;
        ConversionFlags flags;
        ConversionResult result;
        size_t consumed;
        Bytes bytes;
    };
    // The lengths row takes values on both sides of a change in size, 0x7F and 0x80, 0x7FF and
    // 0x800, and gives 1 + 2 + 2 + 3 + 3 = 11 bytes. Strict mode rejects a high surrogate followed
    // by an ordinary unit but accepts one that ends the input.
    const Case cases[] = {
        {"ascii", {'a', 'b', 'c'}, kStrictConversion, kConversionOK, 3, {'a', 'b', 'c'}},
        {"lengths",
         {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF},
         kStrictConversion,
         kConversionOK,
         5,
         {0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
        {"surrogate pair", {0xD83D, 0xDE00}, kStrictConversion, kConversionOK, 2, {0xF0, 0x9F, 0x98, 0x80}},
        {"largest pair", {0xDBFF, 0xDFFF}, kStrictConversion, kConversionOK, 2, {0xF4, 0x8F, 0xBF, 0xBF}},
        {"lone low strict", {'a', 0xDC00}, kStrictConversion, kConversionSourceIllegal, 1, {'a'}},
        {"lone low lenient", {0xDC00}, kLenientConversion, kConversionOK, 1, {0xED, 0xB0, 0x80}},
        {"high then other strict", {0xD800, 'a'}, kStrictConversion, kConversionSourceIllegal, 0, {}},
        {"high then other lenient", {0xD800, 'a'}, kLenientConversion, kConversionOK, 2, {0xED, 0xA0, 0x80, 'a'}},
        {"high last strict", {'a', 0xD800}, kStrictConversion, kConversionOK, 2, {'a', 0xED, 0xA0, 0x80}},
        {"high last lenient", {0xDBFF}, kLenientConversion, kConversionOK, 1, {0xED, 0xAF, 0xBF}},
    };
    for (const Case& c : cases)
    {
        // Four bytes per unit is more than any row needs, so no row stops for lack of room.
        const UTF16Result r = ToUTF8(c.input, c.flags, 4 * c.input.size());
        EXPECT_EQ(c.result, r.result) << c.name;
        EXPECT_EQ(c.consumed, r.consumed) << c.name;
        EXPECT_EQ(c.bytes, r.bytes) << c.name;
    }
}

TEST(UnicodeConversion, UTF16ToUTF8StopsWhereTheTargetIsFull)
{
    // These characters encode to 1, 3 and 4 bytes, so the output can only end at 0, 1, 4 or 8.
    // With room 3, 0x20AC finds 2 bytes left and needs 3. With room 7 the pair finds 3 and needs
    // 4, and consumed stays at 2, before the high surrogate rather than between the halves.
    const Units input = {'a', 0x20AC, 0xD83D, 0xDE00};
    struct Case
    {
        size_t room;
        size_t consumed;
        size_t written;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {3, 1, 1}, {4, 2, 4}, {7, 2, 4}, {8, 4, 8}};
    for (const Case& c : cases)
    {
        const UTF16Result r = ToUTF8(input, kStrictConversion, c.room);
        EXPECT_EQ(c.room >= 8 ? kConversionOK : kConversionTargetExhausted, r.result) << c.room;
        EXPECT_EQ(c.consumed, r.consumed) << c.room;
        EXPECT_EQ(c.written, r.bytes.size()) << c.room;
    }
}

TEST(UnicodeConversion, Wrappers)
{
    char16_t units[8];
    // No call here gives a count of 99, so a count left unwritten would show.
    size_t count = 99;
    EXPECT_TRUE(UTF8ToUTF16("abc", 3, units, &count));
    EXPECT_EQ(3u, count);
    char bytes[32];
    size_t byteCount = 99;
    EXPECT_TRUE(UTF16ToUTF8(units, 3, bytes, &byteCount));
    EXPECT_EQ("abc", std::string(bytes, byteCount));

    count = 99;
    EXPECT_FALSE(UTF8ToUTF16("\xC0\x80", 2, units, &count));
    EXPECT_EQ(0u, count);

    // A sequence cut off at the end is dropped.
    EXPECT_TRUE(UTF8ToUTF16("x\xE2\x82", 3, units, &count));
    // E2 82 lacks only a third byte, and running out of input counts as success, unlike the
    // illegal C0 80 above.
    EXPECT_EQ(1u, count);
    EXPECT_EQ(u'x', units[0]);

    const char16_t lone[] = {0xDC00};
    // The wrapper converts in lenient mode, so a lone low surrogate is encoded as three bytes
    // instead of failing.
    EXPECT_TRUE(UTF16ToUTF8(lone, 1, bytes, &byteCount));
    EXPECT_EQ("\xED\xB0\x80", std::string(bytes, byteCount));
}
} // namespace

} // namespace UnicodeConversionTests
