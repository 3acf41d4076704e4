/*
 * Checks, through the shared test support, that the engine's audio class table resolves against
 * this module, given its descriptor, table and initialiser.
 */
#include "Modules/Audio/AudioScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(AudioModuleClassTableTest, TheEnginesAudioClassTableFindsEveryClassAndEntryPointInTheModule)
{
    ExpectScriptingClassTableResolvesItsCompiledAssembly(
        GetAudioScriptingClassesDescriptor(), [] { return static_cast<void*>(GetAudioScriptingClasses()); },
        InitAudioScriptingClasses);
}
} // namespace
