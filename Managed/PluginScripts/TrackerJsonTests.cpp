// The tracker's JSON codec: values read back typed, the writer's escapes and forms, malformed
// input as null or a class-library error, and the nesting bound.
#include "Managed/PluginScripts/TrackerJson.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace TrackerJsonTests
{
using namespace Managed;
using Values = System::Collections::Generic::List<System::Object*>;
using Members = System::Collections::Generic::Dictionary<TorvicString*, System::Object*>;

// Passes the size explicitly, so zero bytes inside a text survive, which one of the colon cases
// relies on.
TorvicString* Text(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }
template <class T> System::Object* Box(T value)
{
    // The box takes its class from the C++ type of the argument, which is why the writer's tests
    // spell out types such as int64_t{-7}.
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}
template <class T> T Unbox(System::Object* value)
{
    // Does no check of its own: T has to match the object's class, which Describe tests before
    // each call.
    return *static_cast<T*>(torvic_object_unbox(reinterpret_cast<TorvicObject*>(value)));
}

// A parsed value with its types: i:1, d:2.5, b:true, s:"x", null, [..], {k=v}.
std::string Describe(System::Object* value)
{
    if (value == nullptr)
        return "null";
    std::ostringstream out;
    // The class is compared, not just the value, so an integer boxed with another width would show
    // up as "?" and its class name, and fail the comparison.
    if (value->klass == TorvicClassOf<int64_t>())
        out << "i:" << Unbox<int64_t>(value);
    else if (value->klass == TorvicClassOf<double>())
        out << "d:" << Unbox<double>(value);
    else if (value->klass == TorvicClassOf<bool>())
        out << "b:" << (Unbox<bool>(value) ? "true" : "false");
    else if (value->klass == TorvicClassOf<System::String>())
        out << "s:\"" << TorvicStringToUtf8(reinterpret_cast<TorvicString*>(value)) << "\"";
    else if (value->klass == Values::Class())
    {
        auto* list = reinterpret_cast<Values*>(value);
        out << "[";
        // Items are described recursively, so one expected string covers a nested value with all
        // its types.
        for (int32_t i = 0; i < list->get_Count(); ++i)
            out << (i > 0 ? " " : "") << Describe(list->get_Item(i));
        out << "]";
    }
    else if (value->klass == Members::Class())
    {
        out << "{";
        bool first = true;
        reinterpret_cast<Members*>(value)->ForEachEntry(
            [&](TorvicString* key, System::Object* member)
            {
                out << (first ? "" : " ") << TorvicStringToUtf8(key) << "=" << Describe(member);
                first = false;
            });
        out << "}";
    }
    else
        out << "?" << value->klass->name;
    return out.str();
}

// The description, or "raises <class>".
std::string Read(const std::string& json)
{
    // Turns managed exceptions into text, so results and errors fit the same table. Any other
    // exception passes through and fails the test.
    try
    {
        return Describe(TrackerJson::Deserialize(Text(json)));
    }
    catch (const TorvicManagedException& e)
    {
        return std::string("raises ") + e.GetObject()->klass->name;
    }
}

std::string Write(System::Object* value) { return TorvicStringToUtf8(TrackerJson::Serialize(value)); }

class TrackerJsonTest : public testing::Test
{
  protected:
    // Strings, boxes and lists all need the runtime, so it has to be up before a test body creates
    // its first one.
    void SetUp() override { EnsureTestScriptingRuntime(); }
};

TEST_F(TrackerJsonTest, TextsReadBackAsTypedValuesOrNullOrAnError)
{
    struct Case
    {
        const char* json;
        const char* read;
    };
    const Case cases[] = {
        {"[1, 2.5, true, null, \"a\"]", "[i:1 d:2.5 b:true null s:\"a\"]"},
        {" [[\"p\",\"5\"],[\"q\"]] ", "[[s:\"p\" s:\"5\"] [s:\"q\"]]"},
        {"{\"a\": 1, \"b\": {\"c\": []}, \"a\": false}", "{a=b:false b={c=[]}}"},
        {"-12", "i:-12"},
        {"-0.5", "d:-0.5"},
        {"1e3", "i:0"},
        {"1.5e3", "d:1500"},
        {"9223372036854775808", "i:0"},
        {"1.2.3", "d:0"},
        {"\"\\u0041\\n\\t\\/\\\"\\\\\"", "s:\"A\n\t/\"\\\""},
        {"\"a\\qb\"", "s:\"ab\""},
        {"\"unclosed", "s:\"unclosed\""},
        {"\"cut\\", "s:\"cut\""},
        {"[1, nope]", "null"},
        {"{\"a\" 1}", "null"},
        {"{\"a\": 1,, }", "{a=i:1}"},
        {"false", "b:false"},
        {"word", "null"},
        {"", "raises OverflowException"},
        {"[1, 2", "raises OverflowException"},
        {"{\"a\": 1", "raises OverflowException"},
        {"\"\\u00zz\"", "raises FormatException"},
        {"\"\\u00", "raises OverflowException"},
    };
    // The input is added to the message, as a failure inside the loop would otherwise not say
    // which case it was.
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.json), c.read) << c.json;
    EXPECT_EQ(TrackerJson::Deserialize(nullptr), nullptr);
}

TEST_F(TrackerJsonTest, NestingDeeperThanTheBoundIsRefused)
{
    // Builds depth opening brackets followed by as many closing ones, so the text is well formed
    // and the nesting bound is the one thing that can refuse it.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Four brackets are enough to show that a value came back; the full description would have 512
    // of them.
    EXPECT_EQ(Read(nested(512)).substr(0, 4), "[[[[");
    EXPECT_EQ(Read(nested(513)), "raises FormatException");
    // Far deeper than a stack would take: refused at the bound, not overflowing.
    EXPECT_EQ(Read(std::string(200000, '[')), "raises FormatException");
    // The same bound for objects, each opened as the member of the one before. None is ever
    // closed, but the 513th raises before the end of the text is reached, so the error is
    // FormatException and not OverflowException.
    std::string members;
    for (int i = 0; i < 100000; ++i)
        members += "{\"a\":";
    EXPECT_EQ(Read(members), "raises FormatException");
}

// A colon where an array item belongs is left unread by the tokenizer: the array ends there as
// null, instead of appending nulls for ever until memory runs out.
TEST_F(TrackerJsonTest, AColonInAnArrayEndsItAsNull)
{
    using namespace std::string_literals;
    struct Case
    {
        // A std::string and not a pointer, since the first case contains zero bytes that would cut
        // a C string short.
        std::string json;
        const char* read;
    };
    // In the first case everything from 3 up to the first colon is one word, which reads as the
    // integer 0; the colon then ends the array. In the nested cases each stray brace adds a null
    // item, and an unread colon ends every enclosing array in turn. Inside a string, as in the
    // last case, a colon is plain text.
    const Case cases[] = {
        {"[3-05\x01"s + std::string(8, '\0') + "1e3-05T14:00:00+0", "null"},
        {"[[[[[[[[[[[[}}}", "raises OverflowException"},
        {"[[[[[[[[[[[[}}}:]]", "null"},
        {"{\"a\": [1, :.5, -3,", "raises OverflowException"},
        {"{\"a\": [1, :], \"b\": 2}", "null"},
        {"[:", "null"},
        {"[1, \":\"]", "[i:1 s:\":\"]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.json), c.read) << c.json;
}

// Containers that end as null inside a larger one leave the depth they entered.
TEST_F(TrackerJsonTest, MalformedMembersDoNotCountAsNesting)
{
    // 600 is more than the bound of 512, so if a failed member kept its level, the text would
    // raise FormatException partway through. Each {"b"} fails for want of a colon with its brace
    // already consumed, and the outer object continues at the comma. All members share one key, so
    // a single null remains.
    std::string members = "{";
    for (int i = 0; i < 600; ++i)
        members += "\"a\":{\"b\"},";
    EXPECT_EQ(Read(members + "}"), "{a=null}");
    // The same in an array, where every failed object leaves its own null and the count of items
    // can be checked too.
    std::string items = "[";
    std::string nulls;
    for (int i = 0; i < 600; ++i)
    {
        items += "{\"b\"},";
        nulls += i > 0 ? " null" : "null";
    }
    EXPECT_EQ(Read(items + "]"), "[" + nulls + "]");
}

TEST_F(TrackerJsonTest, ValuesAreWrittenCompactlyWithTheirEscapes)
{
    // A list of lists of strings, which runs WriteList, WriteBoxedElements and WriteValue through
    // two levels of recursion.
    Values* queue = Values::New();
    for (const char* payload : {"v=1&t=event", "v=2"})
    {
        Values* entry = Values::New();
        entry->Add(reinterpret_cast<System::Object*>(Text(payload)));
        entry->Add(reinterpret_cast<System::Object*>(Text("638000000000000000")));
        queue->Add(reinterpret_cast<System::Object*>(entry));
    }
    EXPECT_EQ(Write(reinterpret_cast<System::Object*>(queue)),
              R"([["v=1&t=event","638000000000000000"],["v=2","638000000000000000"]])");

    EXPECT_EQ(Write(reinterpret_cast<System::Object*>(Text("a\nb\tc\xC3\xA9/\"\\\b\f\r\x01"))),
              R"("a\nb\tc\u00e9/\"\\\b\f\r\u0001")");
    EXPECT_EQ(Write(nullptr), "null");
    EXPECT_EQ(Write(Box(true)), "true");
    EXPECT_EQ(Write(Box(false)), "false");
    EXPECT_EQ(Write(Box(int64_t{-7})), "-7");
    EXPECT_EQ(Write(Box(uint8_t{200})), "200");
    EXPECT_EQ(Write(Box(2.5)), "2.5");
    // The float needs its own branch in the writer: widened to double and shown with 15 digits, it
    // would come out as 0.100000001490116.
    EXPECT_EQ(Write(Box(0.1f)), "0.1");
    EXPECT_EQ(Write(Box(1e20)), "1E+20");
    EXPECT_EQ(Write(Box(char16_t{u'q'})), "\"q\"");

    Members* members = Members::New();
    // Added as b, then a, so the expected text shows that keys are not sorted.
    members->set_Item(Text("b"), Box(int32_t{1}));
    members->set_Item(Text("a"), nullptr);
    EXPECT_EQ(Write(reinterpret_cast<System::Object*>(members)), R"({"b":1,"a":null})");

    // An array of plain integers has no objects in its slots, so this covers the branch that boxes
    // each element before writing it.
    auto* numbers = System::Collections::Generic::TorvicNewArrayOf<int32_t>(3);
    for (int32_t i = 0; i < 3; ++i)
        TorvicArrayAt(numbers, i) = i * 10;
    EXPECT_EQ(Write(reinterpret_cast<System::Object*>(numbers)), "[0,10,20]");

    // What it writes it reads back.
    EXPECT_EQ(Read(Write(reinterpret_cast<System::Object*>(queue))),
              "[[s:\"v=1&t=event\" s:\"638000000000000000\"] [s:\"v=2\" s:\"638000000000000000\"]]");
}
} // namespace TrackerJsonTests
