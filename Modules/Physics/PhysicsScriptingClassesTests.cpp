#include "Modules/Physics/PhysicsScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// First in this executable: the assembly is absent until it defines it.
TEST(PhysicsScriptingClassesTest, RequiredMissesAreLoggedAndADefinedAssemblyResolvesEverySlot)
{
    ExpectScriptingClassTableResolvesItsAssembly(
        GetPhysicsScriptingClassesDescriptor(), [] { return static_cast<void*>(GetPhysicsScriptingClasses()); },
        InitPhysicsScriptingClasses);
}
} // namespace
