/*
 * Hands the physics class table's descriptor, getter and initialiser to a shared check that the
 * table resolves against its compiled assembly.
 */
#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(PhysicsModuleClassTableTest, TheEnginesPhysicsClassTableFindsEveryClassInTheModule)
{
    ExpectScriptingClassTableResolvesItsCompiledAssembly(
        GetPhysicsScriptingClassesDescriptor(), [] { return static_cast<void*>(GetPhysicsScriptingClasses()); },
        InitPhysicsScriptingClasses);
}
} // namespace
