/*
 * Exercises the scripting layer against a small set of managed classes registered for these tests.
 * The first part declares native structs and binds them to class metadata; the tests then look
 * those classes up, compare sizes, convert strings, cycle GC handles and raise exceptions.
 * Expected values come mostly from TorvicClassOf and TorvicMethodOf, so lookups by name are
 * checked against the registered records themselves. The death test at the end runs the allocating
 * and invoking calls on an unattached thread.
 */
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/UnicodeConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace Managed::ScriptingTests
{
using namespace Managed::System;
struct Outer : Object
{
};
struct Middle : Object
{
};
struct Inner : Object
{
};
// Gives the method searches an instance method that Derived redeclares with another parameter
// type, and a static method that can only be found by going up to the base.
struct Base : Object
{
    void Run(int32_t) {}
    static void Start() {}
};
struct Derived : Base
{
    // Same name and parameter count as Base::Run, but with a float, so only a comparison of
    // parameter types can tell the two apart.
    void Run(float) {}
    void Walk() {}
};
// The 16-bit underlying type makes the expected array element size 2, which a default 4-byte enum
// could not show.
enum class Small : int16_t
{
    A,
};
// Three 4-byte integers with no padding: 12 bytes as an array element, and 28 as an instance once
// the 16-byte header is added.
struct Wide
{
    int32_t a, b, c;
};
// Registers two methods under the one name "Make", one as a generic definition and the other as an
// instance, to show which of them a search by name returns.
struct Maker : Object
{
    static Object* MakeDefinition() { return nullptr; }
    static Object* MakeInstance() { return nullptr; }
};
struct Handle : Object
{
    void* m_CachedPtr;
};

constexpr char kAssembly[] = "ScriptingTests.dll";
TORVIC_CLASS(kAssembly, Outer, Object, "Tests", "Outer", kTorvicTypePublic) {}
// Nested classes carry an empty namespace and are reached through their outer class: Inner is
// found as "Outer/Middle/Inner" under the namespace "Tests".
TORVIC_CLASS(kAssembly, Middle, Object, "", "Middle", kTorvicTypeNestedPublic) { NestedIn<Outer>(); }
TORVIC_CLASS(kAssembly, Inner, Object, "", "Inner", kTorvicTypeNestedPublic) { NestedIn<Middle>(); }
TORVIC_CLASS(kAssembly, Base, Object, "Tests", "Base", kTorvicTypePublic)
{
    Method<&Base::Run>("Run");
    Method<&Base::Start>("Start");
}
TORVIC_CLASS(kAssembly, Derived, Base, "Tests", "Derived", kTorvicTypePublic)
{
    Method<&Derived::Run>("Run");
    Method<&Derived::Walk>("Walk");
}
TORVIC_CLASS(kAssembly, Small, Enum, "Tests", "Small", kTorvicTypePublic) {}
TORVIC_CLASS(kAssembly, Wide, ValueType, "Tests", "Wide", kTorvicTypePublic) {}
TORVIC_CLASS(kAssembly, Maker, Object, "Tests", "Maker", kTorvicTypePublic)
{
    Method<&Maker::MakeDefinition>("Make").GenericDefinition();
    Method<&Maker::MakeInstance>("Make").GenericInstance();
}
TORVIC_CLASS(kAssembly, Handle, Object, "Tests", "Handle", kTorvicTypePublic)
{
    Field("m_CachedPtr", &Handle::m_CachedPtr, kTorvicFieldPrivate);
}
} // namespace Managed::ScriptingTests

namespace ScriptingRuntimeTests
{
using namespace Managed::ScriptingTests;

class ScriptingRuntime : public ::testing::Test
{
  protected:
    void SetUp() override { ScriptingDomainGet(); }
};

TEST_F(ScriptingRuntime, FindScriptingClassWalksNestedNames)
{
    // The last three rows must fail: one skips a nesting level, one asks for a nested class as if
    // it were top level, and one gives the wrong namespace.
    const struct
    {
        const char* ns;
        const char* name;
        TorvicClass* expected;
    } kCases[] = {
        {"Tests", "Outer", TorvicClassOf<Outer>()},
        {"Tests", "Outer/Middle", TorvicClassOf<Middle>()},
        {"Tests", "Outer/Middle/Inner", TorvicClassOf<Inner>()},
        {"Tests", "Outer/Inner", nullptr},
        {"Tests", "Middle", nullptr},
        {"Other", "Outer", nullptr},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FindScriptingClass(kAssembly, c.ns, c.name), c.expected) << c.name;
    // The assembly name is accepted without its extension too.
    EXPECT_EQ(FindScriptingClass("ScriptingTests", "Tests", "Outer"), TorvicClassOf<Outer>());
}

TEST_F(ScriptingRuntime, RequiringFormsLogTheirMessages)
{
    LogCapture log;
    EXPECT_EQ(RequireScriptingClass(kAssembly, "Tests", "Missing"), nullptr);
    EXPECT_EQ(RequireScriptingMethod(kAssembly, "Tests", "Base", "Fly"), nullptr);
    // The Find forms repeat the same failed lookups, and the count of 2 below shows that only the
    // Require forms log.
    EXPECT_EQ(FindScriptingClass(kAssembly, "Tests", "Missing"), nullptr);
    EXPECT_EQ(FindScriptingMethod(kAssembly, "Tests", "Base", "Fly"), nullptr);
    // A fatal check, because the first entry is indexed further down.
    ASSERT_EQ(log.GetCount(), 2u);
    EXPECT_TRUE(log.Contains("Unable to find type [ScriptingTests.dll]Tests.Missing"));
    EXPECT_TRUE(log.Contains("Unable to find method Fly in [ScriptingTests.dll]Tests.Base"));
    EXPECT_EQ(log.GetEntries()[0].type, kLogTypeError);
    // Start is declared on Base, so finding it through Derived shows that the requiring form
    // searches base classes as well.
    EXPECT_NE(RequireScriptingMethod(kAssembly, "Tests", "Derived", "Start"), nullptr);
}

TEST_F(ScriptingRuntime, FindMethodMatchesTypesInTheClassAndNamesInBases)
{
    TorvicClass* derived = TorvicClassOf<Derived>();
    // The two type lists have the same length, so with the count fixed at 1 only the type
    // comparison can change the outcome.
    const ScriptingTypePtr intType[] = {ScriptingClassGetType(TorvicClassOf<int32_t>())};
    const ScriptingTypePtr floatType[] = {ScriptingClassGetType(TorvicClassOf<float>())};
    EXPECT_EQ(ScriptingClassFindMethod(derived, "Run", 1, 0, floatType).method, TorvicMethodOf<&Derived::Run>());
    // The class's own Run takes a float: skipped; the base's matches by name and count.
    EXPECT_EQ(ScriptingClassFindMethod(derived, "Run", 1, 0, intType).method, TorvicMethodOf<&Base::Run>());
    const struct
    {
        const char* name;
        int32_t count;
        int32_t filter;
        const TorvicMethod* expected;
        // Expected to be true only when the filter asks for instance methods. Walk is an instance
        // method in both of the first two rows, yet the unfiltered one reports false.
        bool instance;
    } kCases[] = {
        {"Walk", -1, 0, TorvicMethodOf<&Derived::Walk>(), false},
        {"Walk", -1, kScriptingMethodInstanceOnly, TorvicMethodOf<&Derived::Walk>(), true},
        {"Walk", -1, kScriptingMethodStaticOnly, nullptr, false},
        {"Start", -1, kScriptingMethodStaticOnly, TorvicMethodOf<&Base::Start>(), false},
        {"Start", -1, kScriptingMethodThisClassOnly, nullptr, false},
        {"Run", 0, 0, nullptr, false},
        {"Run", -1, kScriptingMethodParameterless, nullptr, false},
    };
    for (const auto& c : kCases)
    {
        ScriptingMethodMatch match = ScriptingClassFindMethod(derived, c.name, c.count, c.filter);
        EXPECT_EQ(match.method, c.expected) << c.name << " " << c.filter;
        EXPECT_EQ(match.isInstance, c.instance) << c.name << " " << c.filter;
    }
    // A generic method definition is never returned; its instantiation is.
    EXPECT_EQ(ScriptingClassFindMethodByName(TorvicClassOf<Maker>(), "Make"), TorvicMethodOf<&Maker::MakeInstance>());
    // The search ends before it reaches Base, so Start, which Base declares, is not found, while
    // Walk on Derived is.
    EXPECT_EQ(ScriptingClassFindMethodBelowBase("Start", derived, TorvicClassOf<Base>()), nullptr);
    EXPECT_EQ(ScriptingClassFindMethodBelowBase("Walk", derived, TorvicClassOf<Base>()),
              TorvicMethodOf<&Derived::Walk>());
}

TEST_F(ScriptingRuntime, ClassSizesAndCorlibCollections)
{
    EXPECT_EQ(ScriptingClassArrayElementSize(TorvicClassOf<Small>()), 2);
    EXPECT_EQ(ScriptingTypeGetType(ScriptingClassGetEnumBaseType(TorvicClassOf<Small>())), kTorvicTypeI2);
    EXPECT_EQ(ScriptingClassGetEnumBaseType(TorvicClassOf<Wide>()), nullptr);
    // 16 bytes of header plus 3 * 4 bytes of fields. The array element size below leaves the
    // header out, since values lie directly side by side in an array.
    EXPECT_EQ(ScriptingClassGetInstanceSize(TorvicClassOf<Wide>()), 28);
    EXPECT_EQ(ScriptingClassArrayElementSize(TorvicClassOf<Wide>()), 12);
    ScriptingClassPtr list = ScriptingClassFromName(ScriptingGetCorlib(), "System.Collections.Generic", "List`1");
    EXPECT_TRUE(ScriptingClassIsCorlibList(list));
    EXPECT_FALSE(ScriptingClassIsCorlibDictionary(list));
    TorvicClass* argument = TorvicClassOf<Derived>();
    // Instantiates the list with Derived as its one type argument. The checks that follow need
    // this form to be recognised as well as the open definition tested above.
    ScriptingClassPtr inflated = torvic_class_inflate(list, &argument, 1);
    EXPECT_TRUE(ScriptingClassIsInflatedGeneric(inflated));
    EXPECT_TRUE(ScriptingClassIsCorlibList(inflated));
    ScriptingFieldPtr items = ScriptingListGetItemsField(inflated);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(ScriptingFieldGetName(items), "_items");
    EXPECT_EQ(ScriptingListGetItemsField(TorvicClassOf<Derived>()), nullptr);
    EXPECT_EQ(ScriptingClassGetElementType(TorvicClassOf<Derived>()), nullptr);
    // A round trip: the array class of Derived with rank 1 leads back to Derived.
    EXPECT_EQ(ScriptingTypeGetClassOrElementClass(ScriptingClassGetType(ScriptingArrayClassOf(argument, 1))), argument);
}

TEST_F(ScriptingRuntime, StringToCoreMatchesAStraightConversion)
{
    EXPECT_EQ(std::string(ScriptingStringToCore(nullptr).c_str()), "");
    // The buffer is sized at four bytes per character, so 496, 497, 499 and 500 ask for 1984,
    // 1988, 1996 and 2000 bytes. These lengths bracket the change from stack to heap, with 0 and
    // 2000 characters well to either side.
    for (size_t length : {size_t(0), size_t(1), size_t(496), size_t(497), size_t(499), size_t(500), size_t(2000)})
    {
        std::string text;
        // Every third character takes two bytes in UTF-8, so byte and character counts differ. A
        // length of 4 puts such characters at positions 0 and 3 and gives 6 bytes.
        for (size_t i = 0; i < length; ++i)
            text += i % 3 == 0 ? "\xC3\xA9" : "a";
        ScriptingStringPtr managed = ScriptingStringNewLength(text.data(), text.size());
        EXPECT_EQ(std::string(ScriptingStringToCore(managed).c_str()), text) << length;
    }
}

TEST_F(ScriptingRuntime, GCHandleRecordAcquiresAndReleases)
{
    ScriptingObjectPtr object = ScriptingObjectNew(TorvicClassOf<Handle>());
    ScriptingGCHandle handle;
    // Acquiring for a null object creates no handle but still records the requested weakness; the
    // release that follows must reset it although there is no handle to free.
    handle.Acquire(nullptr, kGCHandleWeak);
    EXPECT_EQ(handle.GetHandle(), ScriptingGCHandle::kNoHandle);
    EXPECT_EQ(handle.GetWeakness(), kGCHandleWeak);
    handle.Release();
    EXPECT_EQ(handle.GetWeakness(), kGCHandleNone);
    handle.AcquireStrong(object);
    EXPECT_EQ(handle.Resolve(), object);
    EXPECT_EQ(ScriptingGCHandleGetTarget(handle.GetHandle()), object);
    handle.Release();
    handle.AcquireWeak(object);
    EXPECT_EQ(handle.Resolve(), object);
    handle.Release();
    // After a release the record resolves to null even though the object is still referenced by
    // the local variable.
    EXPECT_EQ(handle.Resolve(), nullptr);
    EXPECT_EQ(handle.GetWeakness(), kGCHandleNone);

    // Only the address matters here: it is stored in the object's m_CachedPtr field and read back
    // for comparison.
    int native = 0;
    ScriptingObjectSetCachedPtr(object, &native);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(object), &native);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(nullptr), nullptr);
}

// An internal-call body that raises.
void RaiseArgumentException()
{
    // Control does not come back from this call; the exception unwinds to the invoke in the test
    // below.
    ScriptingRaiseException(torvic_exception_from_name_msg(ScriptingGetCorlib(), "System", "ArgumentException", "bad"));
}

TEST_F(ScriptingRuntime, RaisedExceptionReachesTheInvokingCaller)
{
    // Defines the class while the test runs instead of through TORVIC_CLASS. The typed builder
    // below wraps the same class record to gain the Method template for registering the body.
    TorvicClassBuilderBase builder(
        torvic_class_define(torvic_image_create(kAssembly), "Tests", "Raiser", nullptr, kTorvicTypePublic));
    TorvicClassBuilder<Managed::System::Object> typed(builder.GetClass());
    typed.Method<&RaiseArgumentException>("Run");
    const TorvicMethod* method = ScriptingClassFindMethodByName(builder.GetClass(), "Run");
    ASSERT_NE(method, nullptr);
    ScriptingExceptionPtr exception = nullptr;
    // The method is static and takes nothing, so target and arguments are null. The null result
    // alone would prove little, as the method returns void; the exception checked next is the real
    // evidence.
    EXPECT_EQ(ScriptingInvokeMethod(method, nullptr, nullptr, 0, &exception, false), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(exception)), "ArgumentException");
}

// A thread that was never attached is refused at the doors into the runtime.
using ScriptingRuntimeDeathTest = ScriptingRuntime;

// The suite shares its fixture through an alias, and its name ends in DeathTest so that GoogleTest
// runs it ahead of the ordinary suites.
TEST_F(ScriptingRuntimeDeathTest, CallsFromAnUnattachedThreadAbort)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // In this style the child process starts the test binary afresh and runs only this test,
    // rather than continuing from a fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The lambdas capture nothing, so they convert to plain function pointers. Null classes and
    // methods are acceptable as arguments because the attachment check is the first thing each
    // function does.
    const std::pair<const char*, void (*)()> calls[] = {
        {"ScriptingInvokeMethod",
         []
         {
             ScriptingExceptionPtr exception = nullptr;
             ScriptingInvokeMethod(nullptr, nullptr, nullptr, 0, &exception, false);
         }},
        {"ScriptingObjectNew", [] { ScriptingObjectNew(nullptr); }},
        {"ScriptingObjectNewIfClass", [] { ScriptingObjectNewIfClass(nullptr); }},
        {"ScriptingStringNew", [] { ScriptingStringNew("text"); }},
        {"ScriptingStringNewLength", [] { ScriptingStringNewLength("text", 4); }},
        {"ScriptingArrayNew", [] { ScriptingArrayNew(nullptr, 4, 1); }},
        {"CreateScriptingArrayFromObjects", [] { CreateScriptingArrayFromObjects(nullptr, nullptr, 0); }},
    };
    for (const auto& [name, call] : calls)
    {
        // The pattern accepts either the header or the source file, since ScriptingInvokeMethod is
        // inline in the header and its assertion reports that file.
        EXPECT_DEATH(RunOnAnotherThread(call),
                     "ScriptingRuntime\\.(h|cpp):[0-9]+: VORUN_ASSERT\\(torvic_thread_current\\(\\) != nullptr\\) "
                     "failed: called on a thread not attached to the managed runtime")
            << name;
    }
}
} // namespace ScriptingRuntimeTests
