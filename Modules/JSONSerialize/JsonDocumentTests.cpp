/*
 * Checks how JSON text turns into field values and how field values turn into JSON text. Reading
 * tests build a ParsedJson, which holds the text, the error message and the reader together;
 * ReadField and ReadLogged wrap it for a single document, and WriteField is the counterpart for
 * writing. Many tests walk a table of cases, and where a read could leave its target untouched the
 * starting value usually differs from the expected one, so that a missed write fails. The renaming
 * test also fills a global table, which it clears at its end.
 */
#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Modules/JSONSerialize/JsonDocumentWrite.h"
#include "Modules/JSONSerialize/JsonFuzzSeed.h"
#include "Modules/JSONSerialize/JsonParseErrorText.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/Transfer/BitFieldTransfer.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
// Parses a copy of the text (the reader parses in place).
struct ParsedJson
{
    explicit ParsedJson(const std::string& json) : text(json.begin(), json.end())
    {
        // The parser is given a pointer and no length, so this terminator is what ends the text.
        // For an empty string the buffer holds this one character.
        text.push_back('\0');
        // On failure the reader stays null and the message is left in error; the tests check both.
        reader = ParseJsonForRead(text.data(), error, 0);
    }
    // Declared before the reader, so it is destroyed after it: a document parsed in place can
    // refer to characters in this buffer. For the same reason the buffer must not be changed or
    // resized while the reader lives.
    std::vector<char> text;
    EngineString error;
    std::unique_ptr<JsonDocumentRead> reader;
};

// Reads the member "v" of the document into a variable that starts as initial, and returns the
// variable. A caller picks an initial value unlike the expected one to tell a written field from
// an untouched one. When the parse fails, the failure is recorded and initial comes back.
template <typename T> T ReadField(const std::string& json, T initial, uint32_t metaFlags = 0)
{
    WriteJsonFuzzSeed(json);
    ParsedJson parsed(json);
    // An ASSERT macro returns without a value and so does not compile in a function that returns
    // T; hence EXPECT here and the separate null check below.
    EXPECT_NE(parsed.reader, nullptr) << parsed.error.c_str();
    T value = initial;
    if (parsed.reader)
        parsed.reader->Transfer("v", value, metaFlags);
    return value;
}

// Writes one member "v" with a fresh writer that has no transfer flags and returns the printed
// text. The result is a whole document, so ReadField can take it as it is, which is how the round
// trip test uses it.
template <typename T> std::string WriteField(T value, int32_t pretty = 0, uint32_t metaFlags = 0)
{
    JsonDocumentWrite writer(0);
    writer.Transfer("v", value, metaFlags);
    EngineString out;
    writer.OutputToString(out, pretty);
    // Built from pointer and size, so the length comes from the writer and not from the first null
    // character.
    const std::string text(out.c_str(), out.size());
    WriteJsonFuzzSeed(text);
    return text;
}

TEST(JsonDocumentRead, ParseFailuresGiveTheMessage)
{
    // The last three rows are valid JSON whose root is not an object. They are refused after
    // parsing, with a message that lacks the "JSON parse error: " prefix. The row with a comment
    // in it shows that comments are not accepted as white space.
    const struct
    {
        const char* json;
        const char* error;
    } cases[] = {
        {"", "JSON parse error: The document is empty."},
        {"{} 1", "JSON parse error: The document root must not follow by other values."},
        {"{\"a\":}", "JSON parse error: Invalid value."},
        {"{\"a\":1,}", "JSON parse error: Missing a name for object member."},
        {"{\"a\" 1}", "JSON parse error: Missing a colon after a name of object member."},
        {"{\"a\":[1 2]}", "JSON parse error: Missing a comma or ']' after an array element."},
        {"{\"a\":\"\\x\"}", "JSON parse error: Invalid escape character in string."},
        {"{\"a\":1e}", "JSON parse error: Miss exponent in number."},
        {"{/*c*/}", "JSON parse error: Missing a name for object member."},
        {"{\"a\":\"\\u12G4\"}", "JSON parse error: Incorrect hex digit after \\u escape in string."},
        {"{\"a\":1.}", "JSON parse error: Miss fraction part in number."},
        {"{\"a\":1 \"b\":2}", "JSON parse error: Missing a comma or '}' after an object member."},
        {"[]", "JSON must represent an object type."},
        {"1", "JSON must represent an object type."},
        {"\"x\"", "JSON must represent an object type."},
    };
    for (const auto& c : cases)
    {
        WriteJsonFuzzSeed(c.json);
        ParsedJson parsed(c.json);
        EXPECT_EQ(parsed.reader, nullptr) << c.json;
        EXPECT_STREQ(parsed.error.c_str(), c.error) << c.json;
    }
}

// The last named code is kParseErrorUnspecificSyntaxError with the value 17, so 18 is the first
// number past the enumeration. kParseErrorNone gets the fallback text too, although it stands for
// success.
TEST(JsonDocumentRead, ErrorCodesOutsideTheTableAreUnknown)
{
    EXPECT_STREQ(JsonParseErrorText(rapidjson::kParseErrorTermination), "Terminate parsing due to Handler error.");
    EXPECT_STREQ(JsonParseErrorText(rapidjson::kParseErrorUnspecificSyntaxError), "Unspecific syntax error.");
    EXPECT_STREQ(JsonParseErrorText(static_cast<rapidjson::ParseErrorCode>(18)), "Unknown error.");
    EXPECT_STREQ(JsonParseErrorText(rapidjson::kParseErrorNone), "Unknown error.");
}

// A parser that called itself once per level would run out of stack at a million levels, so this
// test guards against recursion in the parse. Reading the array as an integer then reports success
// and stores 0 over the 7, because the member exists but has no integer value.
TEST(JsonDocumentRead, AnyDepthGivesAValueOrAParseError)
{
    const size_t depth = 1000000;
    const std::string deepArrays = "{\"v\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    ParsedJson good(deepArrays);
    ASSERT_NE(good.reader, nullptr);
    int32_t value = 7;
    EXPECT_TRUE(good.reader->Transfer("v", value));
    EXPECT_EQ(value, 0);

    // The first brace of the run opens the value of "v"; the second stands where a member name
    // must be, so the parse ends there with the ordinary message whatever the depth.
    ParsedJson unclosed("{\"v\":" + std::string(depth, '{'));
    EXPECT_EQ(unclosed.reader, nullptr);
    EXPECT_STREQ(unclosed.error.c_str(), "JSON parse error: Missing a name for object member.");
}

// For a missing member three things agree: Transfer returns false, DidReadLastField is false and
// the variable keeps its old value. Defaults set before a read depend on this.
TEST(JsonDocumentRead, EmptyObjectChangesNothing)
{
    ParsedJson parsed("{}");
    ASSERT_NE(parsed.reader, nullptr);
    int32_t value = 5;
    EXPECT_FALSE(parsed.reader->Transfer("v", value));
    EXPECT_FALSE(parsed.reader->DidReadLastField());
    EXPECT_EQ(value, 5);
}

TEST(JsonDocumentRead, IntegerConversions)
{
    // Integers beyond the range wrap: 3000000000 - 4294967296 = -1294967296. Numbers with a
    // fraction or exponent behave as if limited to the unsigned 32-bit range first: -1.5 gives 0,
    // and 1e10 gives 4294967295, whose bits are -1 as int32_t. A string is read up to its first
    // non-digit, so "4x" gives 4. Null, booleans and objects store 0 over the initial 99.
    const struct
    {
        const char* value;
        int32_t expected;
    } cases[] = {
        {"2.9", 2},   {"-1.5", 0}, {"\"42\"", 42}, {"\"4x\"", 4},
        {"null", 0},  {"true", 0}, {"{}", 0},      {"3000000000", -1294967296},
        {"1e10", -1}, {"-7", -7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadField<int32_t>(std::string("{\"v\":") + c.value + "}", 99), c.expected) << c.value;
    // 65537 is 65536 + 1, and just the low 16 bits are kept.
    EXPECT_EQ(ReadField<int16_t>("{\"v\":65537}", 9), 1);
    // A negative number read into an unsigned field becomes 0 and does not wrap to 4294967295.
    EXPECT_EQ(ReadField<uint32_t>("{\"v\":-1}", 9), 0u);
    // With the boolean flag a byte takes true as 1. Without it, true is not a number and the byte
    // becomes 0, as the next line checks.
    EXPECT_EQ(ReadField<uint8_t>("{\"v\":true}", 9, kJsonMetaBoolean), 1);
    EXPECT_EQ(ReadField<uint8_t>("{\"v\":true}", 9), 0);
}

TEST(JsonDocumentRead, FloatBoolAndStringConversions)
{
    // Inside a string the exponent is not understood when reading a float, so "1e3" stops after
    // the 1. The same characters as a JSON number give 1000.
    EXPECT_EQ(ReadField<float>("{\"v\":\"1e3\"}", 9), 1.0f);
    EXPECT_EQ(ReadField<float>("{\"v\":1e3}", 9), 1000.0f);
    EXPECT_EQ(ReadField<double>("{\"v\":\"2.5\"}", 9), 2.5);
    // The word true is accepted in capitals. Another word such as "yes" gives false even over an
    // initial true, and a number other than zero counts as true.
    EXPECT_TRUE(ReadField<bool>("{\"v\":\"TRUE\"}", false));
    EXPECT_FALSE(ReadField<bool>("{\"v\":\"yes\"}", true));
    EXPECT_TRUE(ReadField<bool>("{\"v\":2}", false));
    // Numbers are turned into text: reals with six decimals, integers in full even outside the
    // 32-bit range, as 4294967295 and -5000000000 show. An object replaces "old" with an empty
    // string.
    const struct
    {
        const char* value;
        const char* expected;
    } strings[] = {{"12", "12"},
                   {"1.5", "1.500000"},
                   {"true", "true"},
                   {"{}", ""},
                   {"\"a\\nb\"", "a\nb"},
                   {"4294967295", "4294967295"},
                   {"-5000000000", "-5000000000"}};
    for (const auto& c : strings)
        EXPECT_STREQ(ReadField<EngineString>(std::string("{\"v\":") + c.value + "}", "old").c_str(), c.expected)
            << c.value;
}

// The sixteen digits are eight bytes, lowest byte first: "01" followed by zeros is 1, not 1
// shifted to the top. Seventeen digits, fifteen digits or a character that is no hex digit give 0
// over the initial 9. Upper case is read, lower case is written.
TEST(JsonDocumentRead, HexBytesNeedExactlySixteenDigits)
{
    EXPECT_EQ(ReadField<uint64_t>("{\"v\":\"0100000000000000\"}", 9, kJsonMetaHexBytes), 1u);
    EXPECT_EQ(ReadField<uint64_t>("{\"v\":\"FF00000000000000\"}", 9, kJsonMetaHexBytes), 0xFFu);
    EXPECT_EQ(ReadField<uint64_t>("{\"v\":\"01000000000000000\"}", 9, kJsonMetaHexBytes), 0u);
    EXPECT_EQ(ReadField<uint64_t>("{\"v\":\"010000000000000\"}", 9, kJsonMetaHexBytes), 0u);
    EXPECT_EQ(ReadField<uint64_t>("{\"v\":\"010000000000000g\"}", 9, kJsonMetaHexBytes), 0u);
    EXPECT_EQ(ReadField<int64_t>("{\"v\":-5000000000}", 9), -5000000000);
    EXPECT_EQ(WriteField<uint64_t>(0xFF, 0, kJsonMetaHexBytes), "{\"v\":\"ff00000000000000\"}");
}

TEST(JsonDocumentRead, CompoundsArraysAndRepeatedNames)
{
    Vector3f vector(7, 8, 9);
    const std::string json = "{\"v\":{\"x\":1,\"z\":3},\"a\":[1.5,2],\"s\":[\"p\",\"q\"],\"n\":5,\"n\":6,\"b\":4}";
    WriteJsonFuzzSeed(json);
    ParsedJson parsed(json);
    ASSERT_NE(parsed.reader, nullptr);
    parsed.reader->Transfer("v", vector);
    // The JSON has no "y", so that component keeps the 8 it had before the read; x and z are
    // replaced.
    EXPECT_EQ(vector, Vector3f(1, 8, 3));
    std::vector<float> floats;
    parsed.reader->Transfer("a", floats);
    EXPECT_EQ(floats, (std::vector<float>{1.5f, 2.0f}));
    std::vector<EngineString> strings;
    parsed.reader->Transfer("s", strings);
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_STREQ(strings[1].c_str(), "q");
    int32_t repeated = 0;
    parsed.reader->Transfer("n", repeated);
    // Looking up a repeated name finds its first member, 5 and not 6. Maps differ: there the last
    // repeated member wins.
    EXPECT_EQ(repeated, 5);

    LogCapture log;
    std::vector<float> kept{4.0f};
    // The call returns false for a node of the wrong kind, though DidReadLastField is true in that
    // case, as the test of array fields by node kind shows. The two results are not
    // interchangeable.
    EXPECT_FALSE(parsed.reader->Transfer("b", kept));
    EXPECT_EQ(kept, std::vector<float>{4.0f});
    EXPECT_EQ(log.CountMessage("Unexpected node type."), 1u);
}

// What a read left behind: how many "Unexpected node type." messages were logged, and whether the
// reader counts its last field as read.
struct LoggedRead
{
    size_t errors;
    bool didRead;
};

// Runs read on a reader of json (also a fuzz seed): the "Unexpected node type." reports and the
// did-read flag afterwards.
template <typename Read> LoggedRead ReadLogged(const char* json, Read read)
{
    WriteJsonFuzzSeed(json);
    ParsedJson parsed(json);
    EXPECT_NE(parsed.reader, nullptr) << parsed.error.c_str();
    // EXPECT does not leave the function, so a failed parse returns here before the reader is
    // used.
    if (parsed.reader == nullptr)
        return {0, false};
    LogCapture log;
    read(*parsed.reader);
    return {log.CountMessage("Unexpected node type."), parsed.reader->DidReadLastField()};
}

// A container given null is emptied; given another kind it keeps its contents, logs, and the
// field counts as read.
TEST(JsonDocumentRead, ArrayFieldsByNodeKind)
{
    // The vector starts as {9}, which tells three outcomes apart: {} was emptied, {1, 2} was
    // replaced and {9} was left alone. An object is the wrong kind here and is not treated as an
    // empty array.
    const struct
    {
        const char* json;
        std::vector<int32_t> expected;
        bool didRead;
        size_t errors;
    } cases[] = {
        {"{\"v\":null}", {}, true, 0}, {"{\"v\":[1,2]}", {1, 2}, true, 0}, {"{\"v\":4}", {9}, true, 1},
        {"{\"v\":{}}", {9}, true, 1},  {"{\"w\":[1]}", {9}, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        std::vector<int32_t> values{9};
        const LoggedRead read = ReadLogged(c.json, [&](JsonDocumentRead& reader) { reader.Transfer("v", values); });
        EXPECT_EQ(values, c.expected);
        EXPECT_EQ(read.didRead, c.didRead);
        EXPECT_EQ(read.errors, c.errors);
    }
}

TEST(JsonDocumentRead, MapsByMemberNameOrPairs)
{
    // A map comes either as an object or as an array of first/second pairs, and repeated keys
    // differ between the two: in the object the later "a" wins with 3, in the array the earlier
    // one stays with 1. A pair without "first" gets the empty key, and one without "second" the
    // value 0. The old entry "k" survives just when the node is a number or the member is missing.
    const struct
    {
        const char* json;
        std::map<EngineString, int32_t> expected;
        size_t errors;
    } cases[] = {
        {"{\"m\":{\"a\":1,\"b\":2,\"a\":3}}", {{"a", 3}, {"b", 2}}, 0},
        {"{\"m\":[{\"first\":\"a\",\"second\":1},{\"first\":\"a\",\"second\":2},{\"second\":5},{\"first\":\"c\"}]}",
         {{"a", 1}, {"", 5}, {"c", 0}},
         0},
        {"{\"m\":null}", {}, 0},
        {"{\"m\":4}", {{"k", 9}}, 1},
        {"{\"n\":{\"a\":1}}", {{"k", 9}}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        std::map<EngineString, int32_t> map{{"k", 9}};
        const LoggedRead read = ReadLogged(c.json, [&](JsonDocumentRead& reader) { reader.TransferMap("m", map); });
        EXPECT_EQ(map, c.expected);
        EXPECT_EQ(read.errors, c.errors);
    }

    // Compound values are read by member name from their node, over their defaults.
    const std::string json = "{\"m\":{\"p\":{\"x\":1,\"y\":2}},\"q\":[{\"first\":\"r\",\"second\":{\"z\":3}}]}";
    WriteJsonFuzzSeed(json);
    ParsedJson parsed(json);
    ASSERT_NE(parsed.reader, nullptr);
    std::map<EngineString, Vector3f> vectors;
    parsed.reader->TransferMap("m", vectors);
    EXPECT_EQ(vectors, (std::map<EngineString, Vector3f>{{"p", Vector3f(1, 2, 0)}}));
    // The map still holds "p" from the read above, and that entry must be gone afterwards: a read
    // replaces the contents and does not merge into them.
    parsed.reader->TransferMap("q", vectors);
    EXPECT_EQ(vectors, (std::map<EngineString, Vector3f>{{"r", Vector3f(0, 0, 3)}}));
}

// A minimal type with one member for the renaming test. Renames are registered under the text
// GetTypeString returns, and the default 0 shows that the member was found under none of its
// names.
struct RenamedRecord
{
    int32_t value = 0;
    static const char* GetTypeString() { return "RenamedRecord"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("m_Value", value); }
};

// A member missing under its name is looked for under its former names: the reader's own table
// first, then the global one, each in its order; only inside a value of the renamed type.
TEST(JsonDocumentRead, RenamedMembersAreFoundUnderTheirFormerNames)
{
    // The order of these two calls matters: m_Old is registered first and so is tried first, which
    // the second case below relies on.
    RegisterRenamedField("RenamedRecord", "m_Old", "m_Value");
    RegisterRenamedField("RenamedRecord", "m_Older", "m_Value");
    RenamedFieldTable own;
    own.Add("RenamedRecord", "m_Own", "m_Value");
    // The current name wins over a former one (1, not 2). Among former names the table order
    // decides and not the order in the JSON: m_Older comes first in the text, yet m_Old gives 2.
    // The reader's own table goes before the global one (4, not 2), and m_Own is unknown to a
    // reader without that table, which leaves 0.
    const struct
    {
        const char* json;
        bool ownTable;
        int32_t expected;
    } cases[] = {
        {"{\"v\":{\"m_Value\":1,\"m_Old\":2}}", true, 1},
        {"{\"v\":{\"m_Older\":3,\"m_Old\":2}}", false, 2},
        {"{\"v\":{\"m_Older\":3}}", false, 3},
        {"{\"v\":{\"m_Old\":2,\"m_Own\":4}}", true, 4},
        {"{\"v\":{\"m_Own\":4}}", false, 0},
        {"{\"v\":{\"m_Other\":5}}", true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        WriteJsonFuzzSeed(c.json);
        ParsedJson parsed(c.json);
        ASSERT_NE(parsed.reader, nullptr);
        if (c.ownTable)
            parsed.reader->SetRenamedFieldTable(&own);
        RenamedRecord record;
        parsed.reader->Transfer("v", record);
        EXPECT_EQ(record.value, c.expected);
    }

    // Outside the renamed type the former names mean nothing.
    const std::string json = "{\"v\":{\"m_Value\":1},\"m_Old\":7}";
    WriteJsonFuzzSeed(json);
    ParsedJson parsed(json);
    ASSERT_NE(parsed.reader, nullptr);
    RenamedRecord record;
    parsed.reader->Transfer("v", record);
    // The root has an m_Old but no m_Value, and the root is not a RenamedRecord, so the lookup
    // must fail and leave 0 rather than find the 7.
    int32_t root = 0;
    EXPECT_FALSE(parsed.reader->Transfer("m_Value", root));
    EXPECT_EQ(root, 0);
    // The names registered above are global state and would otherwise affect later reads of the
    // same type in this process.
    RenamedFieldTable::Get().Clear();
}

TEST(JsonDocumentWrite, CompactAndPrettyText)
{
    JsonDocumentWrite rect(0);
    Rectf value(1, 2, 3, 4);
    rect.Transfer("r", value);
    EngineString out;
    rect.OutputToString(out, 0);
    // The version comes first and is written as a string, while the four components are written as
    // reals, with ".0" even for whole values.
    EXPECT_STREQ(out.c_str(), "{\"r\":{\"serializedVersion\":\"2\",\"x\":1.0,\"y\":2.0,\"width\":3.0,\"height\":4.0}}");

    std::vector<int32_t> array{1, 2};
    JsonDocumentWrite pretty(0);
    pretty.Transfer("a", array);
    // The same output string is used again: a print replaces its contents and does not append.
    pretty.OutputToString(out, 1);
    EXPECT_STREQ(out.c_str(), "{\n    \"a\": [\n        1,\n        2\n    ]\n}");
    // An empty array stays on one line even in pretty text.
    EXPECT_EQ(WriteField(std::vector<int32_t>{}, 1), "{\n    \"v\": []\n}");
    // The float is widened to double before printing, so the digits are those of the double
    // nearest to 0.1f. The next line shows that negative zero loses its sign on writing.
    EXPECT_EQ(WriteField(0.1f), "{\"v\":0.10000000149011612}");
    EXPECT_EQ(WriteField(-0.0), "{\"v\":0.0}");
    EXPECT_EQ(WriteField<uint8_t>(3, 0, kJsonMetaBoolean), "{\"v\":true}");
    EXPECT_EQ(WriteField(EngineString("q\"\\\x01")), "{\"v\":\"q\\\"\\\\\\u0001\"}");

    // The writer does not look for an existing member, so a name written twice appears twice.
    // Reading such text as a field gives the first one.
    JsonDocumentWrite twice(0);
    int32_t one = 1;
    twice.Transfer("n", one);
    twice.Transfer("n", one);
    twice.OutputToString(out, 0);
    EXPECT_STREQ(out.c_str(), "{\"n\":1,\"n\":1}");
}

// A print closes the root; fields written afterwards join the fields already printed.
// Ready-made nodes attach to the field being written, a node under a string is dropped.
TEST(JsonDocumentWrite, FieldsAfterAPrintAndReadyMadeNodes)
{
    JsonDocumentWrite writer(0);
    int32_t one = 1;
    EngineString text("t");
    writer.Transfer("n", one);
    writer.Transfer("s", text);
    EngineString out;
    writer.OutputToString(out, 0);
    EXPECT_STREQ(out.c_str(), "{\"n\":1,\"s\":\"t\"}");

    writer.BeginField("o", "object", 0, nullptr);
    JsonValue number(2.5);
    writer.AddChildNode(writer.CurrentNode(), "ready", number);
    // The node was handed over: AddChildNode leaves null in the variable passed to it.
    EXPECT_TRUE(number.IsNull());
    std::vector<int32_t> list{3};
    writer.Transfer("list", list);
    writer.EndField();
    int32_t count = 0;
    // The type name decides the node kind: "string" would open a string, another name such as
    // "vector" opens an array. The name "ignored" given to the element below is not used, since
    // array elements have none.
    writer.BeginArray("a", "vector", count, 0, 0);
    JsonValue element("e", writer.GetAllocator());
    writer.AddChildNode(writer.CurrentNode(), "ignored", element);
    writer.EndArray();
    writer.OutputToString(out, 0);
    // The fields from before the first print come first and unchanged, followed by the two written
    // after it.
    EXPECT_STREQ(out.c_str(), "{\"n\":1,\"s\":\"t\",\"o\":{\"ready\":2.5,\"list\":[3]},\"a\":[\"e\"]}");

    LogCapture log;
    JsonDocumentWrite strings(0);
    strings.BeginArray("s", "string", count, 0, 0);
    strings.SetStringValue("xy", 2);
    strings.Transfer("inside", one);
    strings.BeginField("field", "object", 0, nullptr);
    strings.Transfer("deeper", one);
    strings.EndField();
    strings.EndArray();
    strings.OutputToString(out, 0);
    EXPECT_STREQ(out.c_str(), "{\"s\":\"xy\"}");
    // Two messages for three refused writes: "inside" and "field" are each reported under the
    // string, but "deeper" lies in a field already dropped and is refused silently.
    EXPECT_EQ(log.CountMessage("Unexpected node type."), 2u);
}

// A field is left out when both sides agree: the writer has kJsonSkipHiddenFields and the field
// has kJsonMetaSkippable. "shown" lacks the second and is written.
TEST(JsonDocumentWrite, SkippedFieldsAreLeftOut)
{
    JsonDocumentWrite writer(kJsonSkipHiddenFields);
    int32_t value = 1;
    writer.Transfer("hidden", value, kJsonMetaSkippable);
    writer.Transfer("shown", value);
    EngineString out;
    writer.OutputToString(out, 0);
    EXPECT_STREQ(out.c_str(), "{\"shown\":1}");
}

TEST(JsonDocumentWrite, DoublesRoundTrip)
{
    // The values sit at the edges of double: not-a-number, both infinities, the smallest denormal,
    // the largest finite value, and 0.1 + 0.2, which needs 17 digits.
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             1.0,
                             1e300,
                             6e86,
                             0.1 + 0.2,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max()};
    for (double value : values)
    {
        const std::string text = WriteField(value);
        const double back = ReadField<double>(text, 0.0);
        // NaN compares unequal to itself, so it needs its own check instead of EXPECT_EQ.
        if (std::isnan(value))
        {
            EXPECT_EQ(text, "{\"v\":NaN}");
            EXPECT_TRUE(std::isnan(back));
        }
        else
            EXPECT_EQ(back, value) << text;
    }
    EXPECT_EQ(WriteField(std::numeric_limits<double>::infinity()), "{\"v\":Infinity}");
    EXPECT_EQ(ReadField<double>("{\"v\":-Inf}", 0.0), -std::numeric_limits<double>::infinity());
}
} // namespace

namespace
{
TEST(JsonDocumentRead, OlderBitFieldsWidenTheirSixteenBits)
{
    // A missing version counts as the old format, like version "1". There 32 (0x20) gets its upper
    // sixteen bits set and becomes 0xFFFF0020, while 16 stays 16, so the widening depends on the
    // value. Version "2" leaves 32 alone.
    const struct
    {
        const char* json;
        uint32_t expected;
    } cases[] = {
        {"{\"v\":{\"m_Bits\":32}}", 0xFFFF0020u},
        {"{\"v\":{\"serializedVersion\":\"1\",\"m_Bits\":33}}", 0xFFFF0021u},
        {"{\"v\":{\"serializedVersion\":\"2\",\"m_Bits\":32}}", 32u},
        {"{\"v\":{\"m_Bits\":16}}", 16u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadField<BitField>(c.json, BitField{}).m_Bits, c.expected) << c.json;

    // The version belongs to one element: the first has none and is widened, the second states "2"
    // and is not. A version carried over between elements would break one of the two.
    ParsedJson parsed("{\"masks\":[{\"m_Bits\":32},{\"serializedVersion\":\"2\",\"m_Bits\":32}]}");
    ASSERT_NE(parsed.reader, nullptr);
    std::vector<BitField> masks;
    parsed.reader->Transfer("masks", masks);
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks[0].m_Bits, 0xFFFF0020u);
    EXPECT_EQ(masks[1].m_Bits, 32u);
    EXPECT_EQ(WriteField(BitField{5}), "{\"v\":{\"serializedVersion\":\"2\",\"m_Bits\":5}}");
}

TEST(JsonDocumentRead, OlderGradientsHaveByteKeys)
{
    // The same key is read twice. Without a version the channels are bytes, so 255 becomes 1.0;
    // with version "2" they are floats and 255 stays 255.0.
    const std::string key0 = "\"key0\":{\"r\":255,\"g\":0,\"b\":0,\"a\":255},\"m_NumColorKeys\":2,\"m_NumAlphaKeys\":2";
    const Gradient older = ReadField<Gradient>("{\"v\":{" + key0 + "}}", Gradient());
    EXPECT_EQ(older.m_Keys[0], ColorRGBAf(1, 0, 0, 1));
    const Gradient current = ReadField<Gradient>("{\"v\":{\"serializedVersion\":\"2\"," + key0 + "}}", Gradient());
    EXPECT_EQ(current.m_Keys[0].r, 255.0f);

    // Both counts are limited to kMaxKeys on reading.
    const Gradient capped = ReadField<Gradient>("{\"v\":{\"m_NumColorKeys\":200,\"m_NumAlphaKeys\":9}}", Gradient());
    EXPECT_EQ(capped.m_NumColorKeys, Gradient::kMaxKeys);
    EXPECT_EQ(capped.m_NumAlphaKeys, Gradient::kMaxKeys);
    // A count of 1 is raised to 2, and the second colour key is placed at kMaxKeyTime, the end of
    // the gradient.
    const Gradient single =
        ReadField<Gradient>("{\"v\":{\"serializedVersion\":\"2\",\"m_NumColorKeys\":1}}", Gradient());
    EXPECT_EQ(single.m_NumColorKeys, 2);
    EXPECT_EQ(single.m_ColorTimes[1], Gradient::kMaxKeyTime);
}
} // namespace

namespace
{
TEST(JsonDocumentRead, ObjectReferencesWithoutFileDataAreInstanceIds)
{
    // Reader and writer are made without flags here, so m_FileID carries the instance ID itself
    // and m_PathID is 0. Negative IDs such as -42 pass through unchanged.
    ParsedJson parsed("{\"r\":{\"m_FileID\":12345,\"m_PathID\":0},\"bad\":[1]}");
    ASSERT_NE(parsed.reader, nullptr);
    InstanceID id = 0;
    EXPECT_TRUE(parsed.reader->TransferObjectReference("r", "PPtr<$Texture2D>", id));
    EXPECT_EQ(id, 12345);
    InstanceID untouched = 3;
    EXPECT_FALSE(parsed.reader->TransferObjectReference("missing", "PPtr<$>", untouched));
    EXPECT_EQ(untouched, 3);

    JsonDocumentWrite writer(0);
    InstanceID written = -42;
    writer.TransferObjectReference("r", "PPtr<$>", written);
    EngineString out;
    writer.OutputToString(out, 0);
    EXPECT_STREQ(out.c_str(), "{\"r\":{\"m_FileID\":-42,\"m_PathID\":0}}");
}
} // namespace

namespace
{
TEST(JsonDocumentRead, NumbersReadExactly)
{
    // A zero mantissa gives zero whatever the exponent in these rows, even 310, which is above the
    // double range. The long row overflows to infinity without a parse error.
    const struct
    {
        const char* value;
        double expected;
    } cases[] = {{"0e-53", 0.0},
                 {"-0.000e-400", -0.0},
                 {"0E+30", 0.0},
                 {"0.00e310", 0.0},
                 {"1e-53", 1e-53},
                 {"100000000000000000000000000000000000000500000000000000000000000000000e300", HUGE_VAL},
                 {"6e86", 6e86},
                 {"0.30000000000000004", 0.1 + 0.2},
                 {"-9223372036854775809", -9223372036854775809.0}};
    for (const auto& c : cases)
    {
        // The second member holds number-like text and an escaped quote inside a string, which
        // must not disturb reading the number before it.
        const double value = ReadField<double>(std::string("{\"v\":") + c.value + ",\"s\":\"0e-53\\\"0e-9\"}", 9.0);
        EXPECT_EQ(value, c.expected) << c.value;
        // -0.0 and 0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << c.value;
    }
    ParsedJson tooBig("{\"v\":0e400}");
    EXPECT_STREQ(tooBig.error.c_str(), "JSON parse error: Number too big to be stored in double.");
}

// Short numbers take a direct conversion and the rest the general one; both must round as the C
// library does, on either side of the limits between them (17 to 20 digits, exponents near 22).
TEST(JsonDocumentRead, NumbersOfEveryLengthAndExponentRoundAsTheCLibraryDoes)
{
    // The fixed cases sit at exactness limits: 9007199254740992 is 2^53, and the next integer has
    // no double of its own. 10^22 is the largest power of ten that a double holds exactly, so e22
    // and e23 lie on either side. The last two are just below the smallest normal number and the
    // largest finite one.
    std::vector<std::string> texts = {"9007199254740992",
                                      "9007199254740993",
                                      "-9007199254740993e-3",
                                      "9007199254740991e22",
                                      "9007199254740991e-22",
                                      "9007199254740991e23",
                                      "1e-22",
                                      "1e-23",
                                      "123456789012345678901e-5",
                                      "4.35e-20",
                                      "0.000000000000000000001",
                                      "-0.0e+0",
                                      "2.2250738585072011e-308",
                                      "1.7976931348623157e308"};
    // The fixed seed gives the same 3000 numbers on each run, so a failure can be repeated.
    uint64_t state = 12345;
    const auto next = [&state]
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the upper 31 bits, because the low bits of such a generator repeat after short
        // periods.
        return state >> 33;
    };
    for (int i = 0; i < 3000; ++i)
    {
        // The first digit is 1 to 9, as JSON allows no leading zeros; up to 20 more follow.
        std::string digits = std::to_string(next() % 9 + 1);
        for (uint64_t length = next() % 21; length > 0; --length)
            digits += char('0' + next() % 10);
        // The place of the decimal point. For the digits "1234", 2 gives "12.34", 4 gives "1234",
        // and 0 keeps just the first digit, "1".
        const size_t point = next() % (digits.size() + 1);
        std::string text = (next() % 2 != 0 ? "-" : "") + digits.substr(0, point == 0 ? 1 : point);
        if (point != 0 && point < digits.size())
            text += "." + digits.substr(point);
        // About two thirds get an exponent from -30 to 30. The cast to int comes before the
        // subtraction, which would wrap in the unsigned type.
        if (next() % 3 != 0)
            text += "e" + std::to_string(int(next() % 61) - 30);
        texts.push_back(text);
    }
    std::string json = "{\"v\":[";
    for (size_t i = 0; i < texts.size(); ++i)
        json += (i == 0 ? "" : ",") + texts[i];
    json += "]}";
    ParsedJson parsed(json);
    ASSERT_NE(parsed.reader, nullptr) << parsed.error.c_str();
    std::vector<double> values;
    parsed.reader->Transfer("v", values);
    ASSERT_EQ(values.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const double expected = std::strtod(texts[i].c_str(), nullptr);
        // Compares the bytes, so a wrong last bit or a lost sign of zero fails.
        EXPECT_EQ(std::memcmp(&values[i], &expected, sizeof(double)), 0) << texts[i] << " read as " << values[i];
    }
}
} // namespace

namespace
{
// Blocks of the temporary label come from the calling thread's temporary stack, which the test
// program sets up; small documents fit in it.
TEST(JsonDocument, TreesAndPrintedTextHoldTemporaryMemoryOnlyWhileTheyLive)
{
    const BaseAllocator* temporary = GetMemoryManager().GetThreadTempAllocator();
    ASSERT_NE(temporary, nullptr);
    // The starting level need not be zero; the test only requires that usage returns to it when
    // each scope ends.
    const uint64_t before = temporary->GetUsedBytes();
    {
        ParsedJson parsed(R"({"v":[1,2,3],"s":"text","o":{"a":{"b":[{"c":1.5}]}}})");
        ASSERT_NE(parsed.reader, nullptr);
        EXPECT_GT(temporary->GetUsedBytes(), before);
    }
    EXPECT_EQ(temporary->GetUsedBytes(), before);
    {
        JsonDocumentWrite writer(0);
        // The output string lives in the same scope as the writer, so the last check covers the
        // tree and the printing together.
        std::vector<int32_t> values(100, 7);
        writer.Transfer("v", values);
        EXPECT_GT(temporary->GetUsedBytes(), before);
        EngineString out;
        writer.OutputToString(out, 1);
        EXPECT_NE(out.find("\"v\""), EngineString::npos);
    }
    EXPECT_EQ(temporary->GetUsedBytes(), before);
}
} // namespace
