/*
 * Checks who frees the margins behind a managed RectOffset: one object is constructed with its own
 * record and loses it on Finalize, a second is laid over a GUIStyle's m_Border and must leave it
 * untouched.
 */
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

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
    // The OR of the four margins is 0 only if each is 0. It is read before Finalize, after which
    // the reference dangles.
    EXPECT_EQ(record.left | record.right | record.top | record.bottom, 0);
    EXPECT_EQ(owned->sourceStyle, nullptr);
    owned->Finalize();
    EXPECT_EQ(owned->nativeOffsets, nullptr);

    GUIStyle style;
    style.m_Border.left = 3;
    auto* over = reinterpret_cast<ManagedRectOffset*>(ScriptingObjectNew(klass));
    // The source argument is just another RectOffset object, not a managed style.
    over->ConstructOver(reinterpret_cast<Managed::System::Object*>(ScriptingObjectNew(klass)), &style.m_Border);
    over->Finalize();
    EXPECT_EQ(over->nativeOffsets, &style.m_Border) << "the style owns the record";
    EXPECT_EQ(style.m_Border.left, 3);
}
} // namespace
