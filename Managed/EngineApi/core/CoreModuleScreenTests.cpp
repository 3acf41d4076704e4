/*
 * Checks that the current resolution is read into a zeroed record, using a native that fills only
 * part of it, and that a boxed resolution prints its three values in order.
 */
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace CoreModuleScreenTests
{
using Managed::VorunEngine::Resolution;
using Managed::VorunEngine::Screen;

// The engine's side writes only the width: the rest must come from the zeroed local.
void WriteWidthOnly(Resolution* resolution) { resolution->width = 1334; }

TEST(CoreModuleScreenTest, TheCurrentResolutionIsFilledIntoAZeroedLocal)
{
    EnsureTestScriptingRuntime();
    // Registered without the parameter list that the accessor includes in its lookup; the test
    // relies on the two names matching.
    torvic_add_internal_call("VorunEngine.Screen::get_currentResolution_Injected",
                             reinterpret_cast<const void*>(&WriteWidthOnly));
    // Stale stack contents where the local will live.
    {
        // Volatile, so these unread writes are not optimised away.
        volatile int32_t stale[16];
        for (volatile int32_t& value : stale)
            value = 77;
    }
    Resolution resolution = Screen::get_currentResolution();
    EXPECT_EQ(resolution.get_width(), 1334);
    // Not written by the native, so 0 here proves the zeroing; 77 would be stale stack.
    EXPECT_EQ(resolution.get_height(), 0);
    EXPECT_EQ(resolution.refreshRate, 0);
}

TEST(CoreModuleScreenTest, TheResolutionTextNamesItsThreeValues)
{
    EnsureTestScriptingRuntime();
    EXPECT_EQ(CoreModuleValueTests::BoxedText(Resolution{750, 1334, 60}), "750 x 1334 @ 60Hz");
    // No value is clamped or replaced, not even a negative width.
    EXPECT_EQ(CoreModuleValueTests::BoxedText(Resolution{-1, 0, 0}), "-1 x 0 @ 0Hz");
}
} // namespace CoreModuleScreenTests
