#include "Modules/GameCenter/GameCenterScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The module links its assembly: every class and method of the table is there, and nothing is
// logged.
TEST(GameCenterScriptingClassesTest, EverySlotResolvesInTheCompiledAssembly)
{
    ExpectScriptingClassTableResolvesItsCompiledAssembly(
        GetGameCenterScriptingClassesDescriptor(), [] { return static_cast<void*>(GetGameCenterScriptingClasses()); },
        InitGameCenterScriptingClasses);
}
} // namespace
