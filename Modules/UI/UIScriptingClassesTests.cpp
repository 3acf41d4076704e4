/*
 * Checks the UI scripting class table in two ways: its slots against the compiled assembly, and
 * its descriptor against the one expected entry.
 */
#include "Modules/UI/UIScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The table's library brings its compiled assembly, so no test defines it.
TEST(UIScriptingClassesTest, EverySlotResolvesToTheCompiledAssemblyWithNothingLogged)
{
    ExpectScriptingClassTableResolvesItsCompiledAssembly(
        GetUIScriptingClassesDescriptor(), [] { return static_cast<void*>(GetUIScriptingClasses()); },
        InitUIScriptingClasses);
}

TEST(UIScriptingClassesTest, TheTableIsOneSlotHoldingTheCanvasWillRenderMethod)
{
    const ScriptingClassTableDescriptor& table = GetUIScriptingClassesDescriptor();
    // Asserted, not just expected, because the lines below read entry 0 and need it to exist.
    ASSERT_EQ(table.count, 1u);
    EXPECT_STREQ(table.entries[0].className, "Canvas");
    EXPECT_STREQ(table.entries[0].methodName, "SendWillRenderCanvases");
    EXPECT_TRUE(table.entries[0].required);
}
} // namespace
