/*
 * Checks that constructing a managed Gradient puts the default two-key record behind m_Ptr, and
 * that cleaning up twice frees that record only once.
 */
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace
{
using ManagedGradient = Managed::VorunEngine::Gradient;

TEST(GradientBindingsTest, TheConstructorMakesTheDefaultGradientAndCleanupFreesItOnce)
{
    EnsureTestScriptingRuntime();
    RegisterAllInternalCalls();
    // Allocation runs no constructor; m_Ptr is filled by the Construct call that follows.
    auto* gradient = reinterpret_cast<ManagedGradient*>(ScriptingObjectNew(TorvicClassOf<ManagedGradient>()));
    gradient->Construct();
    ASSERT_NE(gradient->m_Ptr, nullptr);
    // Refers to the record itself, not to a copy, so the checks on it have to come before the
    // first Cleanup.
    const Gradient& record = *static_cast<const Gradient*>(gradient->m_Ptr);
    EXPECT_EQ(record.m_NumColorKeys, 2);
    EXPECT_EQ(record.m_NumAlphaKeys, 2);
    EXPECT_EQ(record.m_ColorTimes[1], Gradient::kMaxKeyTime);
    EXPECT_EQ(record.m_Keys[0], ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(record.m_Mode, kGradientModeBlend);

    gradient->Cleanup();
    EXPECT_EQ(gradient->m_Ptr, nullptr);
    // The collector finalises the object later: its clean-up finds nothing left to free.
    gradient->Cleanup();
    EXPECT_EQ(gradient->m_Ptr, nullptr);
}
} // namespace
