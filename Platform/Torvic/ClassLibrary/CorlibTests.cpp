/*
 * Exercises the class library as compiled code uses it: equality, collections, exceptions, enum
 * parsing and console output. Many calls go through TorvicCallVirtual on an interface or on
 * Object, so they check the registered slots as well as the methods behind them. Others call the
 * C++ types directly. The Corlib fixture starts the runtime and supplies helpers that make, box
 * and unbox managed values, and Raised turns a managed exception into its class name. The console
 * test replaces the process-wide output writer and has to put it back.
 */
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace CorlibTests
{
using namespace Managed::System;
using namespace Managed::System::Collections;

// Answers true for a List of whatever element type, since instantiations share one generic
// definition. The pointer must be a non-null managed object, because its class is read straight
// from it.
bool ScriptingLikeIsList(const void* object)
{
    const TorvicClass* klass = static_cast<const TorvicObject*>(object)->klass;
    return klass->genericDefinition == TorvicClassOf<Managed::System::Collections::Generic::List_1>();
}

class Corlib : public ::testing::Test
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }

    // No Construct is called here. A test that needs a capacity calls it itself, and the others
    // use the object as allocated.
    template <class T> static T* New() { return reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>())); }
    // The text must not be null, because strlen reads it.
    static Object* Text(const char* text)
    {
        return reinterpret_cast<Object*>(torvic_string_new_utf8(text, std::strlen(text)));
    }
    static Object* Boxed(int32_t value)
    {
        return reinterpret_cast<Object*>(torvic_value_box(TorvicClassOf<int32_t>(), &value));
    }
    // Copies the value out of the box without looking at its class, so the box must hold an int32.
    static int32_t Unboxed(Object* boxed) { return *static_cast<int32_t*>(torvic_object_unbox(boxed)); }
    template <class F> static std::string Raised(F body) { return CorlibRaisedClassName(body); }
};

TEST_F(Corlib, StringsAndBoxedValuesCompareByValue)
{
    Object* a = Text("key");
    Object* b = Text("key");
    // Two separate objects, so the equality below has to come from the characters and not from the
    // address.
    EXPECT_NE(a, b);
    EXPECT_TRUE(TorvicCallVirtual<&Object::Equals>(a, b));
    EXPECT_EQ(TorvicCallVirtual<&Object::GetHashCode>(a), TorvicCallVirtual<&Object::GetHashCode>(b));
    EXPECT_FALSE(TorvicCallVirtual<&Object::Equals>(a, Text("kez")));
    EXPECT_TRUE(TorvicCallVirtual<&Object::Equals>(Boxed(7), Boxed(7)));
    EXPECT_FALSE(TorvicCallVirtual<&Object::Equals>(Boxed(7), Boxed(8)));
    float seven = 7;
    // Seven as a float is not equal to seven as an int32: the boxed types have to match before the
    // values count.
    EXPECT_FALSE(TorvicCallVirtual<&Object::Equals>(
        Boxed(7), reinterpret_cast<Object*>(torvic_value_box(TorvicClassOf<float>(), &seven))));
    // A plain Object has no value to compare, so it equals just itself.
    Object* plain = New<Object>();
    EXPECT_TRUE(TorvicCallVirtual<&Object::Equals>(plain, plain));
    EXPECT_FALSE(TorvicCallVirtual<&Object::Equals>(plain, New<Object>()));
}

// Runs without the fixture, as the conversion works on plain numbers. The fraction goes before the
// range is judged, so 2147483647.9 still fits and gives INT32_MAX, while 2147483648.0 does not.
// INT32_MIN is therefore both a true result, as for -2147483648.9, and the answer for values out
// of range and NaN. A bare C++ cast would be undefined for those.
TEST(CorlibConversions, TruncationToInt32KeepsTheIntegerPartAndGivesTheSmallestOutsideTheRange)
{
    const struct
    {
        double value;
        int32_t expected;
    } cases[] = {
        {1.9, 1},
        {-1.9, -1},
        {2147483647.9, INT32_MAX},
        {-2147483648.9, INT32_MIN},
        {2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {3.4028235e38, INT32_MIN},
        {std::numeric_limits<double>::infinity(), INT32_MIN},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(TruncateToInt32(entry.value), entry.expected) << entry.value;
}

TEST_F(Corlib, HashtableThroughIDictionary)
{
    // The cast changes just the static type. The interface calls find their methods through the
    // object's class.
    auto* table = reinterpret_cast<IDictionary*>(New<Hashtable>());
    // Enough keys to grow several times, then remove every other one and reinsert.
    for (int32_t i = 0; i < 200; ++i)
        TorvicCallVirtual<&IDictionary::set_Item>(table, Boxed(i), Text(std::to_string(i).c_str()));
    // Takes out the 100 even keys, so the check that follows expects the odd ones alone.
    for (int32_t i = 0; i < 200; i += 2)
        TorvicCallVirtual<&IDictionary::Remove>(table, Boxed(i));
    for (int32_t i = 0; i < 200; ++i)
        EXPECT_EQ(TorvicCallVirtual<&IDictionary::Contains>(table, Boxed(i)), i % 2 == 1) << i;
    // The even keys come back with negated numbers while the odd ones keep their strings. That is
    // why key 42 gives -42 and key 43 still gives the text 43.
    for (int32_t i = 0; i < 200; i += 2)
        TorvicCallVirtual<&IDictionary::set_Item>(table, Boxed(i), Boxed(-i));
    EXPECT_EQ(reinterpret_cast<Hashtable*>(table)->get_Count(), 200);
    EXPECT_EQ(Unboxed(TorvicCallVirtual<&IDictionary::get_Item>(table, Boxed(42))), -42);
    EXPECT_TRUE(
        TorvicCallVirtual<&Object::Equals>(TorvicCallVirtual<&IDictionary::get_Item>(table, Boxed(43)), Text("43")));
    // The second set_Item uses a new string object with the same characters, so it has to replace
    // the value under the existing key.
    TorvicCallVirtual<&IDictionary::set_Item>(table, Text("name"), Boxed(1));
    TorvicCallVirtual<&IDictionary::set_Item>(table, Text("name"), Boxed(2));
    EXPECT_EQ(Unboxed(TorvicCallVirtual<&IDictionary::get_Item>(table, Text("name"))), 2);
    // An absent key gives null here, where the generic Dictionary raises KeyNotFoundException.
    EXPECT_EQ(TorvicCallVirtual<&IDictionary::get_Item>(table, Text("missing")), nullptr);
    EXPECT_EQ(Raised([&] { TorvicCallVirtual<&IDictionary::get_Item>(table, nullptr); }), "ArgumentNullException");
    TorvicCallVirtual<&IDictionary::Clear>(table);
    EXPECT_EQ(reinterpret_cast<Hashtable*>(table)->get_Count(), 0);
    EXPECT_FALSE(TorvicCallVirtual<&IDictionary::Contains>(table, Boxed(1)));
}

TEST_F(Corlib, HashtableAddRefusesAPresentKeyAndEnumeratesEveryEntryOnce)
{
    auto* table = New<Hashtable>();
    // Far fewer than the 40 keys added next.
    table->Construct(4);
    for (int32_t i = 0; i < 40; ++i)
        table->Add(Text(("k" + std::to_string(i)).c_str()), Boxed(i));
    table->Remove(Text("k7"));
    // The refused Add must leave the old value in place, as the next check confirms.
    EXPECT_EQ(Raised([&] { table->Add(Text("k3"), Boxed(0)); }), "ArgumentException");
    EXPECT_EQ(Unboxed(table->get_Item(Text("k3"))), 3);
    // Refused on a table in use, whose entries the enumeration below still has to find.
    EXPECT_EQ(Raised([&] { table->Construct(-1); }), "ArgumentOutOfRangeException");

    // Through the interface, as compiled code's foreach does: every entry once, removed ones not.
    auto* enumerator = reinterpret_cast<IEnumerator*>(table->GetEnumerator());
    // Before the first MoveNext there is no current entry.
    EXPECT_EQ(Raised([&] { TorvicCallVirtual<&IEnumerator::get_Current>(enumerator); }), "InvalidOperationException");
    // One counter for each value, so an entry that is skipped or given twice shows up by its
    // number.
    std::vector<int32_t> seen(40, 0);
    while (TorvicCallVirtual<&IEnumerator::MoveNext>(enumerator))
    {
        Object* boxed = TorvicCallVirtual<&IEnumerator::get_Current>(enumerator);
        // Stops the test on a wrong class, since the unboxed memory is read as a DictionaryEntry
        // next.
        ASSERT_EQ(boxed->klass, TorvicClassOf<DictionaryEntry>());
        auto* entry = static_cast<DictionaryEntry*>(torvic_object_unbox(boxed));
        const int32_t value = Unboxed(entry->get_Value());
        EXPECT_EQ(TorvicStringToUtf8(reinterpret_cast<TorvicString*>(entry->get_Key())), "k" + std::to_string(value));
        ++seen[static_cast<size_t>(value)];
    }
    // k7 was removed above, so its counter stays at 0.
    for (int32_t i = 0; i < 40; ++i)
        EXPECT_EQ(seen[static_cast<size_t>(i)], i == 7 ? 0 : 1) << i;
    // Once past the end, MoveNext keeps answering false and does not raise.
    EXPECT_FALSE(TorvicCallVirtual<&IEnumerator::MoveNext>(enumerator));

    // A change ends an enumeration in progress.
    auto* changed = reinterpret_cast<HashtableEnumerator*>(table->GetEnumerator());
    ASSERT_TRUE(changed->MoveNext());
    // Replacing the value of a present key counts as a change too, though the number of entries
    // stays the same.
    table->set_Item(Text("k0"), Boxed(100));
    EXPECT_EQ(Raised([&] { changed->MoveNext(); }), "InvalidOperationException");
}

// Lookups answer from the keys present through growth, removal and clearing, whether or not an
// absent key's hash shares bits with a present one's: 100 keys fill every bit of the key mask.
TEST_F(Corlib, HashtableLookupsFollowTheKeysPresent)
{
    auto* table = New<Hashtable>();
    table->Construct(2);
    auto key = [](const char* prefix, int32_t i) { return Text((prefix + std::to_string(i)).c_str()); };
    // Expects k0 to k99 to be present just where the index is under below and a multiple of step:
    // (100, 2) means the even keys, (0, 1) means none and (1, 1) means k0 alone. A non-null
    // get_Item can stand for presence because the values stored here are boxes, even for 0. The
    // absent keys share no name with a stored one, so finding one would be a false match.
    auto expectPresent = [&](int32_t below, int32_t step, const char* when)
    {
        for (int32_t i = 0; i < 100; ++i)
        {
            const bool present = i < below && i % step == 0;
            EXPECT_EQ(table->Contains(key("k", i)), present) << when << " k" << i;
            EXPECT_EQ(table->get_Item(key("k", i)) != nullptr, present) << when << " k" << i;
            EXPECT_FALSE(table->Contains(key("absent", i))) << when << " absent" << i;
        }
    };
    for (int32_t i = 0; i < 100; ++i)
    {
        table->set_Item(key("k", i), Boxed(i));
        // Looks once while the table holds four keys, before the growth that the later calls look
        // at.
        if (i == 3)
            expectPresent(4, 1, "small");
    }
    expectPresent(100, 1, "grown");
    for (int32_t i = 1; i < 100; i += 2)
        table->Remove(key("k", i));
    expectPresent(100, 2, "half removed");
    table->Clear();
    expectPresent(0, 1, "cleared");
    // Clearing must leave the table fit for use, with k0 found again and the other old keys still
    // gone.
    table->Add(key("k", 0), Boxed(0));
    expectPresent(1, 1, "added after clearing");
}

TEST_F(Corlib, ToLowerInvariantLowersEveryLetterWhateverTheLocale)
{
    struct Row
    {
        const char* text;
        const char* lower;
    };
    const Row rows[] = {
        {"Duration", "duration"},
        {"ONBEGINOBJECT", "onbeginobject"},
        {"already", "already"},
        {"\xc3\x84RGER \xce\xa3", "\xc3\xa4rger \xcf\x83"},
        {"", ""},
        {"X1-Y2_z", "x1-y2_z"},
    };
    for (const Row& row : rows)
    {
        auto* text = reinterpret_cast<StringInstanceMethods*>(Text(row.text));
        EXPECT_EQ(TorvicStringToUtf8(text->ToLowerInvariant()), row.lower) << row.text;
    }
    // With nothing to lower, the same string object comes back and not a copy.
    auto* unchanged = reinterpret_cast<StringInstanceMethods*>(Text("plain"));
    EXPECT_EQ(reinterpret_cast<Object*>(unchanged->ToLowerInvariant()), reinterpret_cast<Object*>(unchanged));
}

TEST_F(Corlib, ArrayListThroughIListAndItsEnumerator)
{
    auto* list = reinterpret_cast<IList*>(New<ArrayList>());
    // Add returns the index of the new element, which is the count before the call.
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(TorvicCallVirtual<&IList::Add>(list, Boxed(i)), i);
    EXPECT_EQ(TorvicCallVirtual<&ICollection::get_Count>(reinterpret_cast<ICollection*>(list)), 10);
    TorvicCallVirtual<&IList::set_Item>(list, 3, Boxed(30));
    EXPECT_EQ(Unboxed(TorvicCallVirtual<&IList::get_Item>(list, 3)), 30);
    // Index 10 equals the count, so it is refused whether or not the backing storage has room
    // there.
    EXPECT_EQ(Raised([&] { TorvicCallVirtual<&IList::get_Item>(list, 10); }), "ArgumentOutOfRangeException");
    EXPECT_EQ(Raised([&] { TorvicCallVirtual<&IList::get_Item>(list, -1); }), "ArgumentOutOfRangeException");

    auto* enumerator = reinterpret_cast<IEnumerator*>(
        TorvicCallVirtual<&IEnumerable::GetEnumerator>(reinterpret_cast<IEnumerable*>(list)));
    int32_t sum = 0;
    while (TorvicCallVirtual<&IEnumerator::MoveNext>(enumerator))
        sum += Unboxed(TorvicCallVirtual<&IEnumerator::get_Current>(enumerator));
    // 0 to 9 add up to 45, and element 3 was replaced by 30, which makes 72.
    EXPECT_EQ(sum, 45 - 3 + 30);
    // Reset comes before the Add, while the enumerator still matches the list. The Add then makes
    // it stale, so even a freshly reset enumerator raises on MoveNext.
    TorvicCallVirtual<&IEnumerator::Reset>(enumerator);
    TorvicCallVirtual<&IList::Add>(list, Boxed(1));
    EXPECT_EQ(Raised([&] { TorvicCallVirtual<&IEnumerator::MoveNext>(enumerator); }), "InvalidOperationException");
    TorvicCallVirtual<&IList::Clear>(list);
    EXPECT_EQ(TorvicCallVirtual<&ICollection::get_Count>(reinterpret_cast<ICollection*>(list)), 0);
}

TEST_F(Corlib, ExceptionMessagesAndText)
{
    // A null message makes the exception supply its class's default text. ToString puts the full
    // class name and a colon in front in either case.
    const struct
    {
        const char* name;
        const char* message;
        const char* text;
    } kCases[] = {
        {"InvalidOperationException", nullptr,
         "System.InvalidOperationException: Operation is not valid due to the current state of the object."},
        {"ArgumentException", "bad value", "System.ArgumentException: bad value"},
        {"Exception", nullptr, "System.Exception: Exception of type 'System.Exception' was thrown."},
    };
    // Narrows each UTF-16 unit to one char, which is right for ASCII text such as these messages.
    // A null string gives an empty result.
    auto utf8 = [](TorvicString* s)
    {
        std::string out;
        for (int32_t i = 0; s != nullptr && i < s->length; ++i)
            out += static_cast<char>(s->chars[i]);
        return out;
    };
    for (const auto& c : kCases)
    {
        auto* exception = reinterpret_cast<Exception*>(
            torvic_exception_from_name_msg(torvic_get_corlib(), "System", c.name, c.message));
        // Stops here on null, because the next line calls through the object.
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(utf8(TorvicCallVirtual<&Object::ToString>(exception)), c.text);
    }
    auto* argumentNull = reinterpret_cast<Exception*>(torvic_get_argument_null_exception("target"));
    EXPECT_EQ(utf8(TorvicCallVirtual<&Exception::get_Message>(argumentNull)),
              "Value cannot be null.\nParameter name: target");
}
using namespace Managed::System::Collections::Generic;

TEST_F(Corlib, GenericListOfValuesAndReferences)
{
    List<int32_t>* numbers = List<int32_t>::New();
    EXPECT_TRUE(ScriptingLikeIsList(numbers));
    for (int32_t i = 0; i < 20; ++i)
        numbers->Add(i * 10);
    // The list is now -5, 0, 10 up to 190, 21 elements with 40 at index 5. RemoveAt(5) takes out
    // that 40, so 50 moves down from index 6 to 5 and the count returns to 20.
    numbers->Insert(0, -5);
    numbers->RemoveAt(5);
    EXPECT_EQ(numbers->get_Count(), 20);
    EXPECT_EQ(numbers->get_Item(0), -5);
    EXPECT_EQ(numbers->IndexOf(40), -1);
    EXPECT_EQ(numbers->IndexOf(50), 5);
    // 190 is in the list once, so the second Remove finds nothing. The 19 elements left end at
    // index 18, which puts 19 out of range.
    EXPECT_TRUE(numbers->Remove(190));
    EXPECT_FALSE(numbers->Remove(190));
    EXPECT_EQ(Raised([&] { numbers->get_Item(19); }), "ArgumentOutOfRangeException");
    // The backing store must be a real one-dimensional int32 array, the class the runtime gives
    // for that element type.
    EXPECT_EQ(reinterpret_cast<TorvicArray*>(numbers->_items)->klass,
              torvic_array_class_get(TorvicClassOf<int32_t>(), 1));

    // Starts with room for one, so the second Add has to grow the list.
    List<TorvicString*>* names = List<TorvicString*>::New(1);
    names->Add(reinterpret_cast<TorvicString*>(Text("a")));
    names->Add(reinterpret_cast<TorvicString*>(Text("b")));
    // The argument is a new string object, so Contains has to compare characters.
    EXPECT_TRUE(names->Contains(reinterpret_cast<TorvicString*>(Text("b"))));
    names->Clear();
    EXPECT_EQ(names->get_Count(), 0);
    // Different element types give different classes, while asking twice for the same one gives
    // the same class.
    EXPECT_NE(List<int32_t>::Class(), List<TorvicString*>::Class());
    EXPECT_EQ(List<int32_t>::Class(), List<int32_t>::Class());
}

TEST_F(Corlib, GenericDictionaryKeepsItsEntriesAcrossCollections)
{
    using Names = Dictionary<TorvicString*, int32_t>;
    // The handle keeps the dictionary alive over the collection below. The test goes through
    // names() for each use and keeps no pointer of its own in a variable.
    uint32_t handle = torvic_gchandle_new(reinterpret_cast<TorvicObject*>(Names::New()), false);
    auto names = [&] { return reinterpret_cast<Names*>(torvic_gchandle_get_target(handle)); };
    for (int32_t i = 0; i < 300; ++i)
        names()->Add(reinterpret_cast<TorvicString*>(Text(("key" + std::to_string(i)).c_str())), i);
    // Removes 0, 3, 6 up to 297, which is 100 of the 300 keys, and leaves gaps among the entries.
    for (int32_t i = 0; i < 300; i += 3)
        EXPECT_TRUE(names()->Remove(reinterpret_cast<TorvicString*>(Text(("key" + std::to_string(i)).c_str()))));
    // The keys live only in the entries array now.
    torvic_gc_collect();
    // New strings may take over memory that the collection released. Had the collector missed the
    // keys in the entries array, they could be overwritten here and the lookups below would fail.
    for (int32_t i = 0; i < 40; ++i)
        torvic_string_new_utf8("churn-churn-churn", 17);
    EXPECT_EQ(names()->get_Count(), 200);
    for (int32_t i = 0; i < 300; ++i)
    {
        // Starts at -1 so that a miss is seen to write 0 and not just leave the variable alone.
        int32_t value = -1;
        const bool found =
            names()->TryGetValue(reinterpret_cast<TorvicString*>(Text(("key" + std::to_string(i)).c_str())), value);
        EXPECT_EQ(found, i % 3 != 0) << i;
        EXPECT_EQ(value, found ? i : 0) << i;
    }
    // set_Item overwrites a present key, where Add refuses it.
    names()->set_Item(reinterpret_cast<TorvicString*>(Text("key1")), 100);
    EXPECT_EQ(names()->get_Item(reinterpret_cast<TorvicString*>(Text("key1"))), 100);
    EXPECT_EQ(Raised([&] { names()->Add(reinterpret_cast<TorvicString*>(Text("key1")), 0); }), "ArgumentException");
    EXPECT_EQ(Raised([&] { names()->get_Item(reinterpret_cast<TorvicString*>(Text("nope"))); }),
              "KeyNotFoundException");
    EXPECT_EQ(Raised([&] { names()->ContainsKey(nullptr); }), "ArgumentNullException");
    names()->Clear();
    EXPECT_EQ(names()->get_Count(), 0);
    EXPECT_FALSE(names()->ContainsKey(reinterpret_cast<TorvicString*>(Text("key1"))));
    // After this, names() must not be called, as the handle is no longer valid.
    torvic_gchandle_free(handle);

    Dictionary<int32_t, Object*>* byId = Dictionary<int32_t, Object*>::New();
    // A negative key has to find its bucket just as a positive one does.
    byId->Add(-7, Text("minus seven"));
    EXPECT_TRUE(TorvicCallVirtual<&Object::Equals>(byId->get_Item(-7), Text("minus seven")));
    using ById = Dictionary<int32_t, Object*>;
    // The registered name shows the number of type parameters and not their types.
    EXPECT_STREQ(ById::Class()->name, "Dictionary`2");
}
} // namespace CorlibTests

namespace CorlibTests
{
TEST_F(Corlib, EnumParsingReadsNamesListsAndNumbers)
{
    using Managed::System::Reflection::BindingFlags;
    auto* flagsType = reinterpret_cast<Type*>(
        torvic_class_get_system_type(TorvicClassOf<Managed::System::Reflection::BindingFlags>()));
    // The result has to be a box of the enum's own class and not a plain int32. Just the number
    // inside is returned.
    auto parse = [&](const char* text, bool ignoreCase)
    {
        Object* boxed = Enum::Parse(flagsType, reinterpret_cast<TorvicString*>(Text(text)), ignoreCase);
        EXPECT_EQ(boxed->klass, TorvicClassOf<BindingFlags>()) << text;
        return static_cast<int32_t>(*static_cast<BindingFlags*>(torvic_object_unbox(boxed)));
    };
    // Names in a list are combined: Public is 16 and Instance is 4, so together they give 20.
    // Spaces around a name are dropped. Text that is a number is taken as the value itself, even
    // -1, which has no member name here.
    const struct
    {
        const char* text;
        bool ignoreCase;
        int32_t value;
    } read[] = {
        {"Public", false, 16},           {"public", true, 16}, {"  NONPUBLIC ", true, 32},
        {"Public, Instance", false, 20}, {"52", false, 52},    {"-1", false, -1},
    };
    for (const auto& c : read)
        EXPECT_EQ(parse(c.text, c.ignoreCase), c.value) << c.text;

    auto* intType = reinterpret_cast<Type*>(torvic_class_get_system_type(TorvicClassOf<int32_t>()));
    // One unknown name refuses the whole list, even after a known one. The numeric text in the
    // int32 row would be readable, so that refusal comes from the type. Null arguments raise a
    // different class from bad ones.
    const struct
    {
        const char* what;
        Type* type;
        const char* text;
        bool ignoreCase;
        const char* raised;
    } refused[] = {
        {"a case mismatch", flagsType, "public", false, "ArgumentException"},
        {"an unknown name", flagsType, "Everything", true, "ArgumentException"},
        {"an unknown name in a list", flagsType, "Public,Nothing", true, "ArgumentException"},
        {"only spaces", flagsType, "   ", true, "ArgumentException"},
        {"a type that is no enumeration", intType, "1", true, "ArgumentException"},
        {"a null text", flagsType, nullptr, true, "ArgumentNullException"},
        {"a null type", nullptr, "Public", true, "ArgumentNullException"},
    };
    for (const auto& c : refused)
    {
        // A null text skips the helper, whose strlen can't take it, and goes to Parse as a null
        // string.
        auto* text = c.text != nullptr ? reinterpret_cast<TorvicString*>(Text(c.text)) : nullptr;
        EXPECT_EQ(Raised([&] { Enum::Parse(c.type, text, c.ignoreCase); }), c.raised) << c.what;
    }
}

TEST_F(Corlib, ABoxedEnumPrintsItsMembersNameOrItsNumber)
{
    using Managed::System::Reflection::BindingFlags;
    // 20 is the value that parsing gives for Public and Instance together, yet it prints as a
    // number: a name appears just for an exact match, and combinations are not spelled out.
    const struct
    {
        int32_t value;
        const char* text;
    } cases[] = {{16, "Public"}, {0, "Default"}, {20, "20"}, {-3, "-3"}};
    for (const auto& c : cases)
    {
        // The box is filled from the address of an int32, so the enum has to be of the same width.
        TorvicObject* boxed = torvic_value_box(TorvicClassOf<BindingFlags>(), &c.value);
        TorvicString* text = TorvicCallVirtual<&Object::ToString>(reinterpret_cast<Object*>(boxed));
        EXPECT_TRUE(TorvicCallVirtual<&Object::Equals>(reinterpret_cast<Object*>(text), Text(c.text))) << c.value;
    }
}
} // namespace CorlibTests

namespace CorlibTests
{
// A writer that keeps what it is given one character at a time, as the base class hands it on.
struct KeepingWriter : Managed::System::IO::TextWriter
{
    // Not owned: the test points it at a local string, which has to be set before the first write
    // and outlive the last.
    std::u16string* kept;
    // Hides the base class's other Write overloads from C++ callers, so the test names
    // IO::TextWriter when it wants one of those.
    void Write(char16_t value) { kept->push_back(value); }
};

TORVIC_CLASS("CorlibTests.dll", KeepingWriter, Managed::System::IO::TextWriter, "CorlibTests", "KeepingWriter",
             kTorvicTypePublic)
{
    // Registered as a virtual, so the base class's string and range writes end up here one
    // character at a time.
    Virtual<static_cast<void (KeepingWriter::*)(char16_t)>(&KeepingWriter::Write)>("Write");
}

TEST_F(Corlib, TheConsoleWritesThroughTheWriterItWasGivenCharacterByCharacter)
{
    using Managed::System::Console;
    std::u16string kept;
    auto* writer = New<KeepingWriter>();
    writer->kept = &kept;
    // Saved for the last line. Without putting it back, the console would keep a writer that
    // points at a string gone with this test.
    IO::TextWriter* previous = Console::get_Out();
    EXPECT_EQ(Raised([] { Console::SetOut(nullptr); }), "ArgumentNullException");
    Console::SetOut(writer);
    Console::Write(reinterpret_cast<TorvicString*>(Text("ab")));
    // A null string writes nothing, so kept goes straight from ab to c.
    Console::Write(nullptr);
    Console::WriteLine(reinterpret_cast<TorvicString*>(Text("c")));
    // Filled with w, x, y and z, so the range that starts at 1 and has length 2 gives xy.
    auto* chars = Managed::System::Collections::Generic::TorvicNewArrayOf<char16_t>(4);
    for (int32_t i = 0; i < 4; ++i)
        TorvicArrayAt(chars, i) = static_cast<char16_t>(u'w' + i);
    using WriteRange = void (IO::TextWriter::*)(TorvicArrayOf<char16_t>*, int32_t, int32_t);
    // The cast picks the overload for a character range.
    TorvicCallVirtual<static_cast<WriteRange>(&IO::TextWriter::Write)>(writer, chars, 1, 2);
    EXPECT_EQ(kept, u"abc\nxy");
    // With four characters, 3 plus 2 runs past the end. The other two pairs have a negative start
    // and a negative count.
    for (auto range : {std::pair{3, 2}, std::pair{-1, 1}, std::pair{0, -1}})
    {
        EXPECT_EQ(Raised([&] { writer->IO::TextWriter::Write(chars, range.first, range.second); }),
                  "ArgumentOutOfRangeException")
            << range.first << " " << range.second;
    }
    // Compares addresses, so the inherited encoding has to be the one shared UTF-8 object.
    EXPECT_EQ(writer->get_Encoding(), Managed::System::Text::Encoding::get_UTF8());
    Console::SetOut(previous);
}
} // namespace CorlibTests
