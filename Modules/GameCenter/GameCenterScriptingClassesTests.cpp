#include "Modules/GameCenter/GameCenterScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// First in this executable: the assembly is absent until it defines it.
TEST(GameCenterScriptingClassesTest, RequiredMissesAreLoggedAndADefinedAssemblyResolvesEverySlot)
{
    ExpectScriptingClassTableResolvesItsAssembly(
        GetGameCenterScriptingClassesDescriptor(), [] { return static_cast<void*>(GetGameCenterScriptingClasses()); },
        InitGameCenterScriptingClasses);
}
} // namespace
