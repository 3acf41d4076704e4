#include "Modules/VorunWebRequest/VorunWebRequestScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// First in this executable: the assembly is absent until it defines it.
TEST(VorunWebRequestScriptingClassesTest, RequiredMissesAreLoggedAndADefinedAssemblyResolvesEverySlot)
{
    ExpectScriptingClassTableResolvesItsAssembly(
        GetVorunWebRequestScriptingClassesDescriptor(),
        [] { return static_cast<void*>(GetVorunWebRequestScriptingClasses()); }, InitVorunWebRequestScriptingClasses);
}
} // namespace
