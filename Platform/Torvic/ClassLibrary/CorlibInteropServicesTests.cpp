/*
 * Checks strings, array copies, function pointers, native sizes and object handles as they cross
 * between managed and native code. The first half describes a few managed types to the runtime:
 * callbacks that record their arguments in statics, and records whose fields the size check
 * accepts or refuses. The fixture starts the runtime before each test and builds delegates by
 * hand. A test then takes a native entry from a delegate, calls it as native code would, and reads
 * the statics back. Those statics outlive a test, so a flag that is expected to change has to be
 * reset first.
 */
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibInteropServices.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace Managed::InteropTests
{
using namespace Managed::System;

// A record large enough to travel through a hidden pointer, as native records do.
struct Sample
{
    // Twenty floats and the tag make 84 bytes. The tests fill the last float, so a record cut
    // short on the way would show.
    float values[20];
    int32_t tag;
};

struct Callbacks : Object
{
    static inline int32_t s_Tag = 0;
    static inline float s_Last = 0;
    static inline bool s_Attached = false;

    static void OnSample(Sample sample)
    {
        s_Attached = torvic_thread_current() != nullptr;
        s_Tag = sample.tag;
        s_Last = sample.values[19];
        // Changes the entry's own copy; the caller's record must still hold its tag afterwards.
        sample.tag = -1;
    }
    static inline std::string s_Text = "unset";
    static void OnText(TorvicString* text, int32_t count)
    {
        // The count is appended only to real text, so a null pointer gives plain "null" whatever
        // the count.
        s_Text = text == nullptr ? "null" : TorvicStringToUtf8(text) + std::to_string(count);
    }
    // Static like OnSample, but given no native entry below, so asking for its pointer must raise.
    static void Unregistered(Sample) {}
    void OnInstance(Sample) {}
};

// Also bound to OnText, whose parameters differ. That works because the tests read the bound
// method and never invoke the delegate itself.
struct SampleHandler : MulticastDelegate
{
};

// Every field can be marshalled, the string included. With eight-byte pointers the size is 4 + 4
// of padding + 8 + 8 + 8 = 32.
struct Flat
{
    int32_t count;
    double scale;
    void* native;
    TorvicString* label;
};
struct Holder : Object
{
};
// The count passes and the holder, a reference that is not a string, does not, so the error has to
// name the second field.
struct WithReference
{
    int32_t count;
    Holder* holder;
};
// The first record passes and the second fails from within. The error names the outer field
// 'inner', not the 'holder' inside it.
struct Nested
{
    Flat flat;
    WithReference inner;
};

TORVIC_CLASS("CorlibInteropTests.dll", Callbacks, Object, "InteropTests", "Callbacks", kTorvicTypePublic)
{
    Method<&Callbacks::OnSample>("OnSample");
    Method<&Callbacks::OnText>("OnText");
    Method<&Callbacks::Unregistered>("Unregistered");
    Method<&Callbacks::OnInstance>("OnInstance");
    // Method alone makes a method known to the runtime; this call adds the native entry. Leaving
    // it out makes GetFunctionPointerForDelegate raise ArgumentException.
    Runtime::InteropServices::TorvicReverseCallback<&Callbacks::OnSample>();
    Runtime::InteropServices::TorvicReverseCallback<&Callbacks::OnText>();
}
TORVIC_CLASS("CorlibInteropTests.dll", Flat, ValueType, "InteropTests", "Flat", kTorvicTypePublic | kTorvicTypeSealed)
{
    Field("count", &Flat::count);
    Field("scale", &Flat::scale);
    Field("native", &Flat::native);
    Field("label", &Flat::label);
}
TORVIC_CLASS("CorlibInteropTests.dll", Holder, Object, "InteropTests", "Holder", kTorvicTypePublic) {}
TORVIC_CLASS("CorlibInteropTests.dll", WithReference, ValueType, "InteropTests", "WithReference",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    // The names given here are the ones the expected SizeOf messages quote, so renaming a field
    // means changing both.
    Field("count", &WithReference::count);
    Field("holder", &WithReference::holder);
}
TORVIC_CLASS("CorlibInteropTests.dll", Nested, ValueType, "InteropTests", "Nested",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Field("flat", &Nested::flat);
    Field("inner", &Nested::inner);
}
TORVIC_CLASS("CorlibInteropTests.dll", SampleHandler, MulticastDelegate, "InteropTests", "SampleHandler",
             kTorvicTypePublic | kTorvicTypeSealed)
{
}
} // namespace Managed::InteropTests

namespace CorlibInteropServicesTests
{
using namespace Managed::System;
using namespace Managed::System::Runtime::InteropServices;
using namespace Managed::InteropTests;

class CorlibInteropServices : public ::testing::Test
{
  protected:
    // Runs before every test of the fixture, so the runtime is asked to start repeatedly in one
    // process.
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
    static TorvicString* Text(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }
    template <auto F> static SampleHandler* Bind(Object* target)
    {
        // Sets the method and target directly instead of running a delegate constructor. The
        // target is null for a static method and the instance for OnInstance.
        auto* handler = reinterpret_cast<SampleHandler*>(torvic_object_new(TorvicClassOf<SampleHandler>()));
        handler->method = TorvicMethodOf<F>();
        handler->m_target = target;
        return handler;
    }
};

TEST_F(CorlibInteropServices, StringsRoundTripThroughNulTerminatedUtf8)
{
    // Covers empty text, plain ASCII, and characters of two, three and four UTF-8 bytes.
    const std::string texts[] = {"", "ABC-123", "h\xC3\xA9llo \xE2\x9C\x93", "\xF0\x9F\x98\x80 pair"};
    for (const std::string& text : texts)
    {
        void* native = Marshal::StringToHGlobalAnsi(Text(text));
        // Empty text must still give a buffer holding just the terminator; a null result is
        // reserved for a null string.
        ASSERT_NE(native, nullptr) << text;
        EXPECT_STREQ(static_cast<const char*>(native), text.c_str());
        EXPECT_EQ(TorvicStringToUtf8(Marshal::PtrToStringAnsi(native)), text);
        Marshal::FreeHGlobal(native);
    }
    EXPECT_EQ(Marshal::StringToHGlobalAnsi(nullptr), nullptr);
    EXPECT_EQ(Marshal::PtrToStringAnsi(nullptr), nullptr);
    Marshal::FreeHGlobal(nullptr);
}

TEST_F(CorlibInteropServices, CopyFillsTheRangeAndRejectsBadArguments)
{
    const float source[] = {1.5f, -2.0f, 3.25f};
    auto* floats = Collections::Generic::TorvicNewArrayOf<float>(5);
    Marshal::Copy(const_cast<float*>(source), floats, 1, 3);
    // Start 1 and length 3 fill slots 1 to 3; slots 0 and 4 keep the zero of a new array.
    const float expected[] = {0, 1.5f, -2.0f, 3.25f, 0};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(TorvicArrayAt(floats, i), expected[i]) << i;

    const int16_t indices[] = {7, -8};
    auto* shorts = Collections::Generic::TorvicNewArrayOf<int16_t>(2);
    // The destination's element type picks the overload, since the source is an untyped pointer.
    Marshal::Copy(const_cast<int16_t*>(indices), shorts, 0, 2);
    EXPECT_EQ(TorvicArrayAt(shorts, 0), 7);
    EXPECT_EQ(TorvicArrayAt(shorts, 1), -8);

    struct Case
    {
        void* source;
        TorvicArrayOf<float>* destination;
        int32_t start;
        int32_t length;
        // The expected exception class, or an empty string where the call must succeed.
        const char* raised;
    };
    void* s = const_cast<float*>(source);
    // With five slots, 3 + 3 = 6 runs past the end, while 5 + 0 = 5 is a valid empty range at the
    // end.
    const Case cases[] = {
        {nullptr, floats, 0, 1, "ArgumentNullException"},  {s, nullptr, 0, 1, "ArgumentNullException"},
        {s, floats, -1, 1, "ArgumentOutOfRangeException"}, {s, floats, 0, -1, "ArgumentOutOfRangeException"},
        {s, floats, 3, 3, "ArgumentOutOfRangeException"},  {s, floats, 5, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorlibRaisedClassName([&] { Marshal::Copy(c.source, c.destination, c.start, c.length); }), c.raised)
            << c.start << "+" << c.length;
    // Had the refused 3 + 3 copy written before checking its range, -2.0 would be here.
    EXPECT_EQ(TorvicArrayAt(floats, 4), 0.0f);
}

TEST_F(CorlibInteropServices, AStaticMethodsPointerTakesRecordsByValueOnAnUnattachedThread)
{
    using Entry = void (*)(Sample);
    // The function type must match the entry's native signature; a record parameter keeps its own
    // type.
    auto entry = reinterpret_cast<Entry>(Marshal::GetFunctionPointerForDelegate(Bind<&Callbacks::OnSample>(nullptr)));
    ASSERT_NE(entry, nullptr);
    Sample sample{};
    sample.tag = 42;
    sample.values[19] = 0.5f;
    Callbacks::s_Attached = false;
    // A new thread is unknown to the runtime until the entry attaches it. The join finishes the
    // callback before the statics are read.
    std::thread([&] { entry(sample); }).join();
    EXPECT_TRUE(Callbacks::s_Attached);
    EXPECT_EQ(Callbacks::s_Tag, 42);
    EXPECT_EQ(Callbacks::s_Last, 0.5f);
    EXPECT_EQ(sample.tag, 42);

    // A combined delegate hands out its last part's entry.
    auto* combined = Delegate::Combine(Bind<&Callbacks::Unregistered>(nullptr), Bind<&Callbacks::OnSample>(nullptr));
    // The first part has no native entry, so taking that one would raise. Equal pointers also show
    // that another delegate over the same method gives the same entry.
    EXPECT_EQ(Marshal::GetFunctionPointerForDelegate(combined), reinterpret_cast<void*>(entry));
}

TEST_F(CorlibInteropServices, AStringParameterArrivesAsUtf8Text)
{
    using Entry = void (*)(const char*, int32_t);
    // In the native signature the string parameter becomes a char pointer and the integer stays as
    // it is.
    auto entry = reinterpret_cast<Entry>(Marshal::GetFunctionPointerForDelegate(Bind<&Callbacks::OnText>(nullptr)));
    entry("d\xC3\xA9j\xC3\xA0 ", 2);
    EXPECT_EQ(Callbacks::s_Text, "d\xC3\xA9j\xC3\xA0 2");
    entry(nullptr, 0);
    EXPECT_EQ(Callbacks::s_Text, "null");
}

TEST_F(CorlibInteropServices, OnlyStaticMethodsGivenAnEntryHaveAFunctionPointer)
{
    auto* callbacks = reinterpret_cast<Object*>(torvic_object_new(TorvicClassOf<Callbacks>()));
    EXPECT_EQ(
        CorlibRaisedClassName([&] { Marshal::GetFunctionPointerForDelegate(Bind<&Callbacks::OnInstance>(callbacks)); }),
        "ArgumentException");
    // Being static is not enough: this method has no registered entry.
    EXPECT_EQ(
        CorlibRaisedClassName([&] { Marshal::GetFunctionPointerForDelegate(Bind<&Callbacks::Unregistered>(nullptr)); }),
        "ArgumentException");
    EXPECT_EQ(CorlibRaisedClassName([] { Marshal::GetFunctionPointerForDelegate(nullptr); }), "ArgumentNullException");
}

TEST_F(CorlibInteropServices, SizeOfNamesTheFirstFieldThatCannotBeMarshalled)
{
    // SizeOf takes the managed Type object, so the runtime class is turned into one first.
    auto typeOf = [](TorvicClass* klass) { return reinterpret_cast<Type*>(torvic_class_get_system_type(klass)); };
    EXPECT_EQ(Marshal::SizeOf(typeOf(TorvicClassOf<Flat>())), static_cast<int32_t>(sizeof(Flat)));
    const struct
    {
        TorvicClass* klass;
        const char* message;
    } cases[] = {
        {TorvicClassOf<WithReference>(),
         "Cannot marshal field 'holder' of type 'WithReference': Reference type field marshaling is not supported."},
        {TorvicClassOf<Nested>(), "Cannot marshal field 'inner' of type 'Nested'."},
    };
    for (const auto& c : cases)
    {
        // Stays empty if nothing is raised, so the comparison after the catch fails instead of
        // passing silently.
        std::string message;
        try
        {
            Marshal::SizeOf(typeOf(c.klass));
        }
        catch (const TorvicManagedException& exception)
        {
            EXPECT_STREQ(exception.GetObject()->klass->name, "MarshalDirectiveException");
            message = TorvicStringToUtf8(reinterpret_cast<Exception*>(exception.GetObject())->_message);
        }
        EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(CorlibRaisedClassName([] { Marshal::SizeOf(nullptr); }), "ArgumentNullException");
}

TEST_F(CorlibInteropServices, PinnedHandlesGiveTheDataAddressAndOnlyThey)
{
    auto* floats = Collections::Generic::TorvicNewArrayOf<float>(3);
    GCHandle pinned = GCHandle::Alloc(reinterpret_cast<Object*>(floats), GCHandleType::Pinned);
    EXPECT_TRUE(pinned.get_IsAllocated());
    // The address is that of the first element, not of the array object in front of it.
    EXPECT_EQ(pinned.AddrOfPinnedObject(), &TorvicArrayAt(floats, 0));
    EXPECT_EQ(pinned.get_Target(), reinterpret_cast<Object*>(floats));
    pinned.Free();
    EXPECT_FALSE(pinned.get_IsAllocated());
    // Free clears the handle value, so a second Free and a later get_Target both count as using an
    // unallocated handle.
    EXPECT_EQ(CorlibRaisedClassName([&] { pinned.Free(); }), "InvalidOperationException");
    EXPECT_EQ(CorlibRaisedClassName([&] { pinned.get_Target(); }), "InvalidOperationException");

    TorvicString* text = Text("pin");
    GCHandle pinnedText = GCHandle::Alloc(reinterpret_cast<Object*>(text), GCHandleType::Pinned);
    EXPECT_EQ(pinnedText.AddrOfPinnedObject(), text->chars);
    pinnedText.Free();

    GCHandle normal = GCHandle::Alloc(reinterpret_cast<Object*>(floats));
    // A normal handle still gives its target, but no address, because it does not pin the object.
    EXPECT_EQ(CorlibRaisedClassName([&] { normal.AddrOfPinnedObject(); }), "InvalidOperationException");
    EXPECT_EQ(normal.get_Target(), reinterpret_cast<Object*>(floats));
    normal.Free();

    GCHandle weak = GCHandle::Alloc(reinterpret_cast<Object*>(floats), GCHandleType::Weak);
    EXPECT_EQ(weak.get_Target(), reinterpret_cast<Object*>(floats));
    weak.Free();
    // The enumerators run from 0 to 3, so 9 is no known type.
    EXPECT_EQ(CorlibRaisedClassName([&] { GCHandle::Alloc(nullptr, static_cast<GCHandleType>(9)); }),
              "ArgumentOutOfRangeException");

    // A null target still gets a real handle: the address is null, yet the handle has to be freed.
    GCHandle empty = GCHandle::Alloc(nullptr, GCHandleType::Pinned);
    EXPECT_EQ(empty.AddrOfPinnedObject(), nullptr);
    empty.Free();
}
} // namespace CorlibInteropServicesTests
