/*
 * Drives the managed RectOffset class through its own methods and compares the results with the
 * native record behind it. Construct and the setters fill a record, the getters and rect methods
 * read it back, and Finalize either frees it or, for offsets laid over a style's border, leaves it
 * alone. Each test first brings up the scripting runtime and registers the internal calls, which
 * the managed methods need to reach the engine. The helpers build filled offsets, compare rects
 * and turn a raised managed exception into its message.
 */
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace RectOffsetBindingsTests
{

namespace
{
using ManagedRectOffset = Managed::VorunEngine::RectOffset;

TEST(RectOffsetBindingsTest, AnOwnedRecordIsFreedByTheFinaliserAStyleOwnedOneIsNot)
{
    EnsureTestScriptingRuntime();
    RegisterAllInternalCalls();
    ScriptingClassPtr klass = TorvicClassOf<ManagedRectOffset>();

    auto* owned = reinterpret_cast<ManagedRectOffset*>(ScriptingObjectNew(klass));
    owned->Construct();
    ASSERT_NE(owned->nativeOffsets, nullptr);
    const RectOffset& record = *static_cast<const RectOffset*>(owned->nativeOffsets);
    // The bitwise OR is zero only if all four margins are zero, so one check covers a fresh
    // record.
    EXPECT_EQ(record.left | record.right | record.top | record.bottom, 0);
    EXPECT_EQ(owned->sourceStyle, nullptr);
    owned->Finalize();
    EXPECT_EQ(owned->nativeOffsets, nullptr);

    GUIStyle style;
    style.m_Border.left = 3;
    auto* over = reinterpret_cast<ManagedRectOffset*>(ScriptingObjectNew(klass));
    // The source argument is just some live managed object, here another RectOffset; this test
    // needs no real managed style.
    over->ConstructOver(reinterpret_cast<Managed::System::Object*>(ScriptingObjectNew(klass)), &style.m_Border);
    over->Finalize();
    // The pointer stays set as well: finalising over a borrowed record neither frees it nor clears
    // the field.
    EXPECT_EQ(over->nativeOffsets, &style.m_Border) << "the style owns the record";
    EXPECT_EQ(style.m_Border.left, 3);
}

// The message of the managed exception that left the body, or "".
std::string RaisedMessage(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const TorvicManagedException& exception)
    {
        // Only managed exceptions are caught; any other C++ exception passes through and fails the
        // test.
        return TorvicStringToUtf8(reinterpret_cast<Managed::System::Exception*>(exception.GetObject())->_message);
    }
    return "";
}

ManagedRectOffset* NewOffset(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // Allocation alone gives no record. Construct has to run before the setters, which would
    // otherwise raise. The caller finalises the result to free the record.
    auto* offset = reinterpret_cast<ManagedRectOffset*>(ScriptingObjectNew(TorvicClassOf<ManagedRectOffset>()));
    offset->Construct();
    offset->set_left(left);
    offset->set_right(right);
    offset->set_top(top);
    offset->set_bottom(bottom);
    return offset;
}

void ExpectRect(Managed::VorunEngine::Rect actual, float x, float y, float width, float height, const char* what)
{
    // Exact comparison works because the tests use small whole numbers, which floats hold without
    // rounding.
    EXPECT_EQ(actual.x, x) << what;
    EXPECT_EQ(actual.y, y) << what;
    EXPECT_EQ(actual.width, width) << what;
    EXPECT_EQ(actual.height, height) << what;
}

TEST(RectOffsetBindingsTest, MarginsGrowAndShrinkRectsAndReadBackThroughTheRecord)
{
    EnsureTestScriptingRuntime();
    RegisterAllInternalCalls();
    ManagedRectOffset* offset = NewOffset(2, 3, 4, 5);
    const RectOffset& record = *static_cast<const RectOffset*>(offset->nativeOffsets);
    EXPECT_EQ(record.left, 2);
    EXPECT_EQ(record.right, 3);
    EXPECT_EQ(record.top, 4);
    EXPECT_EQ(record.bottom, 5);
    // Each margin takes its own decimal place, so two swapped getters would change the number.
    EXPECT_EQ(offset->get_left() * 1000 + offset->get_right() * 100 + offset->get_top() * 10 + offset->get_bottom(),
              2345);
    EXPECT_EQ(offset->get_horizontal(), 5);
    EXPECT_EQ(offset->get_vertical(), 9);
    // Margins at the ends of Int32 add as managed integers do, wrapping.
    ManagedRectOffset* extreme = NewOffset(INT32_MAX, 1, INT32_MIN, -1);
    // INT32_MAX + 1 wraps to INT32_MIN, and INT32_MIN + -1 wraps to INT32_MAX.
    EXPECT_EQ(extreme->get_horizontal(), INT32_MIN);
    EXPECT_EQ(extreme->get_vertical(), INT32_MAX);
    extreme->Finalize();
    ExpectRect(offset->Add({0.0f, 0.0f, 10.0f, 10.0f}), -2.0f, -4.0f, 15.0f, 19.0f, "grown");
    ExpectRect(offset->Remove({0.0f, 0.0f, 10.0f, 10.0f}), 2.0f, 4.0f, 5.0f, 1.0f, "shrunk");
    ManagedRectOffset* other = NewOffset(1, 2, 3, 4);
    // Add gives (9, 7, 103, 107), and Remove with the same margins returns to the start.
    ExpectRect(other->Remove(other->Add({10.0f, 10.0f, 100.0f, 100.0f})), 10.0f, 10.0f, 100.0f, 100.0f,
               "shrinking undoes growing");
    EXPECT_EQ(TorvicStringToUtf8(offset->ToString()), "RectOffset (l:2 r:3 t:4 b:5)");
    offset->Finalize();
    other->Finalize();
}

TEST(RectOffsetBindingsTest, EveryMarginCallOnAMissingRecordRaisesGetRef)
{
    EnsureTestScriptingRuntime();
    RegisterAllInternalCalls();
    ManagedRectOffset* offset = NewOffset(1, 1, 1, 1);
    // Finalising an owned offset is how the test gets a live object with no record.
    offset->Finalize();
    ASSERT_EQ(offset->nativeOffsets, nullptr);
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"get_left", [&] { offset->get_left(); }},
        {"set_left", [&] { offset->set_left(1); }},
        {"get_right", [&] { offset->get_right(); }},
        {"set_right", [&] { offset->set_right(1); }},
        {"get_top", [&] { offset->get_top(); }},
        {"set_top", [&] { offset->set_top(1); }},
        {"get_bottom", [&] { offset->get_bottom(); }},
        {"set_bottom", [&] { offset->set_bottom(1); }},
        {"get_horizontal", [&] { offset->get_horizontal(); }},
        {"get_vertical", [&] { offset->get_vertical(); }},
        {"Add", [&] { offset->Add({}); }},
        {"Remove", [&] { offset->Remove({}); }},
        {"ToString", [&] { offset->ToString(); }},
    };
    for (const auto& [name, call] : calls)
    {
        // Each call runs twice, once for the class and once for the message; it raises both times
        // because the record stays null.
        EXPECT_EQ(CorlibRaisedClassName(call), "NullReferenceException") << name;
        EXPECT_EQ(RaisedMessage(call), "GetRef") << name;
    }
}
} // namespace

} // namespace RectOffsetBindingsTests
