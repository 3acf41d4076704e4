#include "Modules/Physics/PhysicsScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The table's library brings its compiled assembly, so no test defines it.
TEST(PhysicsScriptingClassesTest, EverySlotResolvesToTheCompiledAssemblyWithNothingLogged)
{
    ExpectScriptingClassTableResolvesItsCompiledAssembly(
        GetPhysicsScriptingClassesDescriptor(), [] { return static_cast<void*>(GetPhysicsScriptingClasses()); },
        InitPhysicsScriptingClasses);
}
} // namespace
