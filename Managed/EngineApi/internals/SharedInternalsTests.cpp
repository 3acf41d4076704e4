#include "Managed/EngineApi/internals/SharedInternalsBindingAttributes.h"
#include "Managed/EngineApi/internals/SharedInternalsFormatUtility.h"
#include "Managed/EngineApi/internals/SharedInternalsMarkers.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/Torvic/TorvicTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Managed::VorunEngine;
using Managed::System::Object;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

namespace
{
testing::Environment* const g_TorvicEnvironment = testing::AddGlobalTestEnvironment(new TorvicTestEnvironment);

class SharedInternalsTest : public testing::Test
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }

    template <class T> static T* New() { return reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>())); }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    static std::string Raised(const std::function<void()>& body) { return CorlibRaisedClassName(body); }
};

TEST_F(SharedInternalsTest, CheckedConstructorsRejectNullAndEmptyTexts)
{
    struct Case
    {
        const char* what;
        std::function<void(TorvicString*)> construct;
    };
    const std::vector<Case> cases = {
        {"NativeInclude", [](TorvicString* t) { New<NativeIncludeAttribute>()->Construct(t); }},
        {"NativeSymbol", [](TorvicString* t) { New<NativeSymbolAttribute>()->Construct(t); }},
        {"NativeLayout header", [](TorvicString* t) { New<NativeLayoutAttribute>()->ConstructHeader(t); }},
        {"NativeCall name", [](TorvicString* t) { New<NativeCallAttribute>()->ConstructNamed(t); }},
        {"NativeCall free", [](TorvicString* t) { New<NativeCallAttribute>()->ConstructFree(t, true); }},
        {"NativeCall thread-safe",
         [](TorvicString* t) { New<NativeCallAttribute>()->ConstructFreeThreadSafe(t, false, true); }},
        {"NativeFreeCall", [](TorvicString* t) { New<NativeFreeCallAttribute>()->ConstructFreeNamed(t); }},
        {"NativeAccessor", [](TorvicString* t) { New<NativeAccessorAttribute>()->ConstructAccessor(t); }},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Raised([&] { c.construct(Text("")); }), "ArgumentException") << c.what;
        EXPECT_EQ(Raised([&] { c.construct(nullptr); }), "ArgumentNullException") << c.what;
        EXPECT_EQ(Raised([&] { c.construct(Text("Runtime/Camera/Camera")); }), "") << c.what;
    }
    // The unchecked ones store what they are given.
    auto* condition = New<NativeConditionAttribute>();
    condition->Construct(nullptr);
    EXPECT_TRUE(condition->Enabled);
    auto* layout = New<NativeLayoutAttribute>();
    layout->ConstructIntermediate(1, Text(""));
    EXPECT_EQ(layout->Options, 1);
}

TEST_F(SharedInternalsTest, CallAttributesSetTheirFlags)
{
    auto* byName = New<NativeFreeCallAttribute>();
    byName->ConstructFreeNamed(Text("Coroutine::CleanupCoroutineGC"));
    EXPECT_TRUE(byName->get_FreeFunction());
    EXPECT_FALSE(byName->get_ThreadSafe());
    EXPECT_EQ(TorvicStringToUtf8(byName->get_Name()), "Coroutine::CleanupCoroutineGC");

    auto* threadSafe = New<NativeFreeCallAttribute>();
    threadSafe->ConstructFreeNamedThreadSafe(Text("Coroutine::CleanupCoroutineGC"), true);
    EXPECT_TRUE(threadSafe->get_FreeFunction());
    EXPECT_TRUE(threadSafe->get_ThreadSafe());

    auto* bare = New<NativeFreeCallAttribute>();
    bare->ConstructFreeDefault();
    EXPECT_TRUE(bare->get_FreeFunction());
    EXPECT_EQ(bare->get_Name(), nullptr);

    auto* safe = New<NativeThreadSafeCallAttribute>();
    safe->ConstructThreadSafe();
    EXPECT_TRUE(safe->get_ThreadSafe());
    EXPECT_FALSE(safe->get_FreeFunction());

    auto* flag = New<NativeFlagAttribute>();
    flag->Construct();
    EXPECT_TRUE(flag->get_Value());
    EXPECT_TRUE(torvic_class_is_subclass_of(TorvicClassOf<NativeFreeCallAttribute>(),
                                            TorvicClassOf<NativeCallAttribute>(), false));
}

TEST_F(SharedInternalsTest, FormatIsTheClassLibrarysCompositeFormatting)
{
    auto* none = TorvicNewArrayOf<Object*>(1);
    TorvicArrayAt(none, 0) = reinterpret_cast<Object*>(Text("unused"));
    EXPECT_EQ(TorvicStringToUtf8(FormatUtility::Format(Text("no placeholders {{}}"), none)), "no placeholders {}");

    float value = 1.25f;
    auto* one = TorvicNewArrayOf<Object*>(1);
    TorvicArrayAt(one, 0) = reinterpret_cast<Object*>(torvic_value_box(TorvicClassOf<float>(), &value));
    EXPECT_EQ(TorvicStringToUtf8(FormatUtility::Format(Text("({0:F1})"), one)), "(1.3)");

    EXPECT_EQ(Raised([&] { FormatUtility::Format(nullptr, one); }), "ArgumentNullException");
    EXPECT_EQ(Raised([&] { FormatUtility::Format(Text("{1}"), one); }), "FormatException");
}
} // namespace
