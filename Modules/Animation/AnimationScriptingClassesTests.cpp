#include "Modules/Animation/AnimationScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The table's library brings its compiled assembly, so no test defines it.
TEST(AnimationScriptingClassesTest, EverySlotResolvesToTheCompiledAssemblyWithNothingLogged)
{
    ExpectScriptingClassTableResolvesItsCompiledAssembly(
        GetAnimationScriptingClassesDescriptor(), [] { return static_cast<void*>(GetAnimationScriptingClasses()); },
        InitAnimationScriptingClasses);
}
} // namespace
