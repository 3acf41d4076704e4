#include "Modules/TextRendering/TextRenderingScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// First in this executable: the assembly is absent until it defines it.
TEST(TextRenderingScriptingClassesTest, RequiredMissesAreLoggedAndADefinedAssemblyResolvesEverySlot)
{
    ExpectScriptingClassTableResolvesItsAssembly(
        GetTextRenderingScriptingClassesDescriptor(),
        [] { return static_cast<void*>(GetTextRenderingScriptingClasses()); }, InitTextRenderingScriptingClasses);
}
} // namespace
