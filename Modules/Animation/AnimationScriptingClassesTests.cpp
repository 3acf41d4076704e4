#include "Modules/Animation/AnimationScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// First in this executable: the assembly is absent until it defines it.
TEST(AnimationScriptingClassesTest, RequiredMissesAreLoggedAndADefinedAssemblyResolvesEverySlot)
{
    ExpectScriptingClassTableResolvesItsAssembly(
        GetAnimationScriptingClassesDescriptor(), [] { return static_cast<void*>(GetAnimationScriptingClasses()); },
        InitAnimationScriptingClasses);
}
} // namespace
