#include "Modules/UI/UIScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// First in this executable: the assembly is absent until it defines it.
TEST(UIScriptingClassesTest, RequiredMissesAreLoggedAndADefinedAssemblyResolvesEverySlot)
{
    ExpectScriptingClassTableResolvesItsAssembly(
        GetUIScriptingClassesDescriptor(), [] { return static_cast<void*>(GetUIScriptingClasses()); },
        InitUIScriptingClasses);
}

TEST(UIScriptingClassesTest, TheTableIsOneSlotHoldingTheCanvasWillRenderMethod)
{
    const ScriptingClassTableDescriptor& table = GetUIScriptingClassesDescriptor();
    ASSERT_EQ(table.count, 1u);
    EXPECT_STREQ(table.entries[0].className, "Canvas");
    EXPECT_STREQ(table.entries[0].methodName, "SendWillRenderCanvases");
    EXPECT_TRUE(table.entries[0].required);
}
} // namespace
