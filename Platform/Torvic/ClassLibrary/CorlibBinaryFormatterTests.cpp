/*
 * Checks the binary formatter from both sides: streams assembled byte by byte pin down the record
 * layout, and object graphs sent through the writer and back must return with their values, shared
 * references and cycles. Small classes registered here supply the graphs. Fixture helpers move
 * bytes between a std::vector and a managed MemoryStream, so a test can cut, patch or hand-build a
 * stream before reading it. The refusal tests first read an intact stream or change one detail of
 * a good one, then expect SerializationException by class name.
 */
#include "Platform/Torvic/ClassLibrary/CorlibAssembledStream.h"
#include "Platform/Torvic/ClassLibrary/CorlibBinaryFormatter.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibGuid.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Managed::FormatterTests
{
using namespace Managed::System;
// Shared by the four registrations below. kLibrary starts with the same name without its
// extension, and the byte-for-byte test expects the writer to emit that text, so the two have to
// change together.
constexpr const char* kAssembly = "CorlibBinaryFormatterTests.dll";

// One inline value and one reference, small enough that its whole stream can be assembled by hand.
struct Leaf : Object
{
    int32_t x;
    TorvicString* s;
};

// Has no Object base, so Node holds it by value and the stream nests it inside the owner's record.
struct Pair
{
    int32_t a;
    float b;
};

// Carries a field for each kind of member the formatter handles: plain values, strings, primitive
// arrays, nested structs, a pointer, a dictionary, and references that can form cycles.
struct Node : Object
{
    int32_t number;
    float ratio;
    bool flag;
    int64_t big;
    TorvicString* name;
    TorvicString* alias;
    TorvicArrayOf<uint8_t>* bytes;
    TorvicArrayOf<int32_t>* ints;
    Node* next;
    // Declared as plain Object, so the field does not fix what it refers to; the graph test puts a
    // string here in one node and a Node in the other.
    Object* any;
    Guid id;
    Pair pair;
    void* pointer;
    Collections::Generic::Dictionary<TorvicString*, float>* weights;
};

struct Unmarked : Object
{
    int32_t x;
};

// Field order matters: the hand-assembled streams carry x before s, and the writer's output is
// compared with them byte for byte.
TORVIC_CLASS(kAssembly, Leaf, Object, "FormatterTests", "Leaf", kTorvicSerializableClass)
{
    Field("x", &Leaf::x);
    Field("s", &Leaf::s);
}
TORVIC_CLASS(kAssembly, Pair, ValueType, "FormatterTests", "Pair", kTorvicSerializableStruct)
{
    Field("a", &Pair::a);
    Field("b", &Pair::b);
}
// The patched-value test searches for number, ratio and flag as adjacent bytes, so these three
// must stay together in this order.
TORVIC_CLASS(kAssembly, Node, Object, "FormatterTests", "Node", kTorvicSerializableClass)
{
    Field("number", &Node::number);
    Field("ratio", &Node::ratio);
    Field("flag", &Node::flag);
    Field("big", &Node::big);
    Field("name", &Node::name);
    Field("alias", &Node::alias);
    Field("bytes", &Node::bytes);
    Field("ints", &Node::ints);
    Field("next", &Node::next);
    Field("any", &Node::any);
    Field("id", &Node::id);
    Field("pair", &Node::pair);
    Field("pointer", &Node::pointer);
    Field("weights", &Node::weights);
}
// Registered without the serializable flag the other three carry, which is the sole reason the
// formatter has to refuse it.
TORVIC_CLASS(kAssembly, Unmarked, Object, "FormatterTests", "Unmarked", kTorvicTypePublic) { Field("x", &Unmarked::x); }
} // namespace Managed::FormatterTests

namespace CorlibBinaryFormatterTests
{
using namespace Managed::FormatterTests;
using Managed::System::Guid;
using Managed::System::Collections::Generic::Dictionary;
using Managed::System::Collections::Generic::TorvicNewArrayOf;
using Managed::System::IO::MemoryStream;
using Managed::System::Runtime::Serialization::Formatters::Binary::BinaryFormatter;
using Bytes = std::vector<uint8_t>;

const char* const kLibrary = "CorlibBinaryFormatterTests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Passing itself to the base template lets the chained calls return Assembled&, so LeafClass can
// follow Header() and further values can follow LeafClass.
struct Assembled : CorlibAssembledStream<Assembled>
{
    // The library record (id 2) and a Leaf's class record (id 1) with its member metadata.
    Assembled& LeafClass(const std::string& memberX = "x", uint8_t typeOfS = 1)
    {
        // Declares the library under id 2 before the class record refers to it.
        Byte(12).Int32(2).Text(kLibrary);
        // Two members: both names come first, then one type byte for each, then the extra byte 8
        // that belongs to x. A test can rename x or change the type byte of s while the rest of
        // the record stays valid.
        Byte(5).Int32(1).Text("FormatterTests.Leaf").Int32(2).Text(memberX).Text("s").Byte(0).Byte(typeOfS).Byte(8);
        // Ends the class record with the library's id. The caller must still append the value of
        // x, a record for s and the closing byte 11.
        return Int32(2);
    }
};

class CorlibBinaryFormatter : public testing::Test
{
  protected:
    void SetUp() override
    {
        torvic_init("TORVIC Root Domain", nullptr);
        m_Admitted[0] = TorvicClassOf<Leaf>();
        m_Admitted[1] = TorvicClassOf<Node>();
        // Admitted on purpose, so that its refusal proves the serializable check and not the
        // admission check.
        m_Admitted[2] = TorvicClassOf<Unmarked>();
    }

    // Calls no Construct, so types that need it, such as MemoryStream, get it from the caller. The
    // tests rely on unset fields starting out as zero or null.
    template <class T> static T* New() { return reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>())); }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    static BinaryFormatter* Formatter() { return New<BinaryFormatter>(); }

    // Copies the result into a vector, so tests can compare, cut and patch it without touching
    // managed memory.
    static Bytes Serialize(Managed::System::Object* graph)
    {
        MemoryStream* stream = New<MemoryStream>();
        stream->Construct();
        Formatter()->Serialize(stream, graph);
        TorvicArrayOf<uint8_t>* array = stream->ToArray();
        const unsigned char* data = reinterpret_cast<TorvicArray*>(array)->elements;
        return Bytes(data, data + TorvicArrayLength(array));
    }
    static Managed::System::Object* Deserialize(const Bytes& bytes, std::span<TorvicClass* const> admitted)
    {
        auto* array = TorvicNewArrayOf<uint8_t>(static_cast<int32_t>(bytes.size()));
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes. The cut at length 0 takes this path.
        if (!bytes.empty())
            std::memcpy(reinterpret_cast<TorvicArray*>(array)->elements, bytes.data(), bytes.size());
        MemoryStream* stream = New<MemoryStream>();
        stream->Construct(array);
        return Formatter()->Deserialize(stream, admitted);
    }
    // Reduces a failed read to the raised exception's class name without its namespace, so each
    // refusal is a plain string comparison.
    static std::string Refusal(const Bytes& bytes, std::span<TorvicClass* const> admitted)
    {
        return CorlibRaisedClassName([&] { Deserialize(bytes, admitted); });
    }
    // Filled in SetUp; passed as a span, it is the admitted list for every read except the first
    // refusal case.
    TorvicClass* m_Admitted[3] = {};
};

TEST_F(CorlibBinaryFormatter, AClassIsWrittenAsTheRecordFormatAssembledByHand)
{
    Leaf* leaf = New<Leaf>();
    leaf->x = 7;
    leaf->s = Text("hi");
    // After the class record come 7 for x, then the string record in the place of s. The string
    // takes id 3 because the object has 1 and the library 2; byte 11 closes the message.
    const Bytes expected = Assembled().Header().LeafClass().Int32(7).Byte(6).Int32(3).Text("hi").Byte(11).bytes;
    EXPECT_EQ(Serialize(leaf), expected);

    // Reads the assembled bytes, not the writer's output, so the reader is checked independently
    // of the writer.
    auto* back = reinterpret_cast<Leaf*>(Deserialize(expected, m_Admitted));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->klass, TorvicClassOf<Leaf>());
    EXPECT_EQ(back->x, 7);
    EXPECT_EQ(TorvicStringToUtf8(back->s), "hi");
}

TEST_F(CorlibBinaryFormatter, AGraphComesBackWithItsValuesSharingAndCycles)
{
    Node* first = New<Node>();
    Node* second = New<Node>();
    // One string object is used for both name and alias, so the pointer comparison after reading
    // shows whether sharing survived.
    TorvicString* shared = Text("shared");
    first->number = -5;
    first->ratio = 0.25f;
    first->flag = true;
    // Needs more than 32 bits, so a value cut to an int32 would come back as 0.
    first->big = int64_t{1} << 40;
    first->name = shared;
    first->alias = shared;
    first->bytes = TorvicNewArrayOf<uint8_t>(3);
    TorvicArrayAt(first->bytes, 2) = 0xAB;
    first->ints = TorvicNewArrayOf<int32_t>(2);
    TorvicArrayAt(first->ints, 1) = 123456;
    first->next = second;
    first->any = reinterpret_cast<Managed::System::Object*>(Text("anything"));
    first->id = *Guid::TryParseText("00112233-4455-6677-8899-aabbccddeeff");
    first->pair = {9, 1.5f};
    first->pointer = reinterpret_cast<void*>(uintptr_t{0x1234});
    first->weights = Dictionary<TorvicString*, float>::New();
    first->weights->Add(Text("smile"), 0.75f);
    first->weights->Add(Text("blink"), 0.5f);
    // Closes the loop first, second, first. The reader meets this reference while the first node
    // is still incomplete, so it must link by object id.
    second->next = first;
    second->any = reinterpret_cast<Managed::System::Object*>(first);
    second->number = 2;

    auto* back = reinterpret_cast<Node*>(Deserialize(Serialize(first), m_Admitted));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->number, -5);
    EXPECT_EQ(back->ratio, 0.25f);
    EXPECT_TRUE(back->flag);
    EXPECT_EQ(back->big, int64_t{1} << 40);
    EXPECT_EQ(TorvicStringToUtf8(back->name), "shared");
    EXPECT_EQ(back->name, back->alias) << "one string, written once";
    ASSERT_EQ(TorvicArrayLength(back->bytes), 3);
    EXPECT_EQ(TorvicArrayAt(back->bytes, 2), 0xAB);
    ASSERT_EQ(TorvicArrayLength(back->ints), 2);
    EXPECT_EQ(TorvicArrayAt(back->ints, 1), 123456);
    EXPECT_EQ(TorvicStringToUtf8(reinterpret_cast<TorvicString*>(back->any)), "anything");
    EXPECT_TRUE(back->id.Equals(first->id));
    EXPECT_EQ(back->pair.a, 9);
    EXPECT_EQ(back->pair.b, 1.5f);
    EXPECT_EQ(back->pointer, reinterpret_cast<void*>(uintptr_t{0x1234}));
    ASSERT_NE(back->weights, nullptr);
    EXPECT_EQ(back->weights->get_Count(), 2);
    EXPECT_EQ(back->weights->get_Item(Text("smile")), 0.75f);
    EXPECT_EQ(back->weights->get_Item(Text("blink")), 0.5f);
    ASSERT_NE(back->next, nullptr);
    EXPECT_EQ(back->next->number, 2);
    EXPECT_EQ(back->next->next, back) << "the cycle closes";
    EXPECT_EQ(reinterpret_cast<Node*>(back->next->any), back);
    // The second node left these members unset, so null references must survive beside filled
    // ones.
    EXPECT_EQ(back->next->weights, nullptr);
    EXPECT_EQ(back->next->bytes, nullptr);
}

TEST_F(CorlibBinaryFormatter, NullIsWrittenAndReadAsNull)
{
    EXPECT_EQ(Deserialize(Serialize(nullptr), m_Admitted), nullptr);
}

TEST_F(CorlibBinaryFormatter, EveryCutOfAStreamIsRefused)
{
    // Filled with a string, an array, a dictionary and a nested node, so the cuts land inside many
    // kinds of record.
    Node* node = New<Node>();
    node->name = Text("name");
    node->bytes = TorvicNewArrayOf<uint8_t>(5);
    node->weights = Dictionary<TorvicString*, float>::New();
    node->weights->Add(Text("k"), 1.0f);
    node->next = New<Node>();
    const Bytes whole = Serialize(node);
    // Without this check the loop would also pass if the whole stream were unreadable for some
    // other reason.
    ASSERT_NE(Deserialize(whole, m_Admitted), nullptr);
    // Runs from the empty stream to the one lacking just its last byte, the message end; the full
    // length is left out because it must succeed.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_EQ(Refusal(Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length)), m_Admitted),
                  "SerializationException")
            << "cut at " << length;
}

TEST_F(CorlibBinaryFormatter, OnlyTheAdmittedRecordsTypesAndMembersAreRead)
{
    // Wraps the given member values in a complete Leaf stream. The builder is a temporary that
    // lives until the return statement ends, and its bytes are copied out before that.
    const auto leafWith = [](auto values) { return values(Assembled().Header().LeafClass()).Byte(11).bytes; };
    const Bytes valid = leafWith([](Assembled& a) -> Assembled& { return a.Int32(1).Byte(6).Int32(3).Text("s"); });
    ASSERT_NE(Deserialize(valid, m_Admitted), nullptr);

    // Leaves Leaf out, so the stream just read successfully must now fail on admission alone.
    TorvicClass* nothing[] = {TorvicClassOf<Unmarked>()};
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    // The oversized counts are far beyond the few bytes present: FF FF 7F holds three groups of
    // seven bits, a string length of 2,097,151. In the case of a reference to another type, s
    // points to id 3, an array that appears later, so the type check has to cover forward
    // references too.
    const Case cases[] = {
        {"a class the caller does not admit", valid},
        {"a record type outside the set", Assembled().Header().Byte(8).Int32(1).Byte(11).bytes},
        {"a class of an unknown library",
         Assembled().Header().Byte(5).Int32(1).Text("FormatterTests.Leaf").Int32(0).Int32(9).Byte(11).bytes},
        {"a renamed member", Assembled().Header().LeafClass("y").Int32(1).Byte(10).Byte(11).bytes},
        {"a member of another type", Assembled().Header().LeafClass("x", 2).Int32(1).Byte(10).Byte(11).bytes},
        {"a member count past the bytes left", Assembled()
                                                   .Header()
                                                   .Byte(12)
                                                   .Int32(2)
                                                   .Text(kLibrary)
                                                   .Byte(5)
                                                   .Int32(1)
                                                   .Text("FormatterTests.Leaf")
                                                   .Int32(0x10000000)
                                                   .bytes},
        {"a string length past the bytes left",
         Assembled().Header().Byte(6).Int32(1).Byte(0xFF).Byte(0xFF).Byte(0x7F).bytes},
        {"an array length past the bytes left",
         Assembled().Header().Byte(15).Int32(1).Int32(0x7FFFFFFF).Byte(2).Byte(11).bytes},
        {"a negative array length", Assembled().Header().Byte(15).Int32(1).Int32(-1).Byte(2).Byte(11).bytes},
        {"an array of strings", Assembled().Header().Byte(15).Int32(1).Int32(0).Byte(18).Byte(11).bytes},
        {"a repeated object id",
         leafWith([](Assembled& a) -> Assembled& { return a.Int32(1).Byte(6).Int32(1).Text("s"); })},
        {"a reference to no object", leafWith([](Assembled& a) -> Assembled& { return a.Int32(1).Byte(9).Int32(40); })},
        {"a reference to an object of another type",
         Assembled().Header().LeafClass().Int32(1).Byte(9).Int32(3).Byte(15).Int32(3).Int32(0).Byte(2).Byte(11).bytes},
        {"a value record standing alone",
         Assembled().Header().Byte(4).Int32(1).Text("System.Guid").Int32(0).Byte(11).bytes},
        {"a system class outside the set",
         Assembled().Header().Byte(4).Int32(1).Text("System.Object").Int32(0).Byte(11).bytes},
        {"no top object", Assembled().Header().Byte(6).Int32(5).Text("s").Byte(11).bytes},
        {"no message end", Assembled().Header().Byte(6).Int32(1).Text("s").bytes},
        {"another header version", Assembled().Byte(0).Int32(1).Int32(-1).Int32(2).Int32(0).Byte(11).bytes},
    };
    // The first entry is recognized by its address, so it must stay first in the table and c must
    // remain a reference. It is read with the list that lacks Leaf.
    for (const Case& c : cases)
        EXPECT_EQ(Refusal(c.bytes, &c == &cases[0] ? std::span<TorvicClass* const>(nothing)
                                                   : std::span<TorvicClass* const>(m_Admitted)),
                  "SerializationException")
            << c.what;

    Unmarked* unmarked = New<Unmarked>();
    // A complete stream with x set to 3 and a class the caller admits, leaving the missing
    // serializable flag as the ground for refusal.
    const Bytes unmarkedStream = Assembled()
                                     .Header()
                                     .Byte(12)
                                     .Int32(2)
                                     .Text(kLibrary)
                                     .Byte(5)
                                     .Int32(1)
                                     .Text("FormatterTests.Unmarked")
                                     .Int32(1)
                                     .Text("x")
                                     .Byte(0)
                                     .Byte(8)
                                     .Int32(2)
                                     .Int32(3)
                                     .Byte(11)
                                     .bytes;
    EXPECT_EQ(Refusal(unmarkedStream, m_Admitted), "SerializationException") << "admitted but not serializable";
    // The writer must refuse the same class, not just the reader.
    EXPECT_EQ(CorlibRaisedClassName([&] { Serialize(unmarked); }), "SerializationException");
}

TEST_F(CorlibBinaryFormatter, BadValuesInsideAdmittedRecordsAreRefused)
{
    Node* node = New<Node>();
    node->number = 77;
    node->flag = true;
    node->weights = Dictionary<TorvicString*, float>::New();
    node->weights->Add(Text("alpha"), 1.0f);
    node->weights->Add(Text("omega"), 2.0f);
    const Bytes whole = Serialize(node);
    // Overwrites the first match in a copy of the stream. Both patterns must have the same length,
    // so every later byte keeps its place and the patched value is the one difference.
    const auto replaced = [&](const Bytes& from, const Bytes& to)
    {
        Bytes bytes = whole;
        auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        EXPECT_NE(at, bytes.end());
        std::copy(to.begin(), to.end(), at);
        return bytes;
    };
    // The flag follows number (int32) and ratio (float) right after the class record.
    const Bytes values = {77, 0, 0, 0, 0, 0, 0, 0, 1};
    // 77 as a little-endian int32, four zero bytes for the unset ratio, then the flag changed from
    // 1 to 2.
    EXPECT_EQ(Refusal(replaced(values, {77, 0, 0, 0, 0, 0, 0, 0, 2}), m_Admitted), "SerializationException")
        << "a Boolean that is neither 0 nor 1";
    // The leading 5 is the string's length. Both keys have five letters, so the patched stream
    // stays well formed and holds "alpha" twice.
    EXPECT_EQ(Refusal(replaced({5, 'o', 'm', 'e', 'g', 'a'}, {5, 'a', 'l', 'p', 'h', 'a'}), m_Admitted),
              "SerializationException")
        << "a repeated key";
}
} // namespace CorlibBinaryFormatterTests
