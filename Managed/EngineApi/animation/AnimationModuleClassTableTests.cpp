/*
 * Passes the animation module's class table, through its descriptor, getter and initialiser, to a
 * shared helper that checks it against the compiled assembly.
 */
#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(AnimationModuleClassTableTest, TheEnginesAnimationClassTableFindsEveryClassInTheModule)
{
    ExpectScriptingClassTableResolvesItsCompiledAssembly(
        GetAnimationScriptingClassesDescriptor(), [] { return static_cast<void*>(GetAnimationScriptingClasses()); },
        InitAnimationScriptingClasses);
}
} // namespace
