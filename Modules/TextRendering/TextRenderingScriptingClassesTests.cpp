#include "Modules/TextRendering/TextRenderingScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The table's library brings its compiled assembly, so no test defines it. The assembly has no
// CharacterInfo class: that optional slot stays null, silently.
TEST(TextRenderingScriptingClassesTest, TheCompiledAssemblyFillsEverySlotButTheOptionalCharacterInfo)
{
    ExpectScriptingClassTableResolvesItsCompiledAssembly(
        GetTextRenderingScriptingClassesDescriptor(),
        [] { return static_cast<void*>(GetTextRenderingScriptingClasses()); }, InitTextRenderingScriptingClasses,
        {"CharacterInfo"});
}
} // namespace
