/*
 * Tests the audio class table in two ways. The first test resolves the slots against the compiled
 * assembly and expects a silent log. The second points three slots at static methods of a small
 * recording class, runs the invokers, and reads the recorded statics back; it then clears one slot
 * to see that no managed call follows.
 */
#include "Modules/Audio/AudioScriptingClasses.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The table's library brings its compiled assembly, so no test defines it.
TEST(AudioScriptingClassesTest, EverySlotResolvesToTheCompiledAssemblyWithNothingLogged)
{
    ExpectScriptingClassTableResolvesItsCompiledAssembly(
        GetAudioScriptingClassesDescriptor(), [] { return static_cast<void*>(GetAudioScriptingClasses()); },
        InitAudioScriptingClasses);
}

} // namespace

namespace Managed::ModuleInvokerTests
{
// Nothing here resets these statics, so the counts checked below hold for one pass through the
// methods in a process.
struct AudioCalls : System::Object
{
    static inline int32_t s_Updates = 0;
    static inline System::Object* s_PlayedSource = nullptr;
    static void OnAudioManagerUpdate() { ++s_Updates; }
    static void OnAudioSourcePlay(System::Object* source) { s_PlayedSource = source; }
    static inline std::vector<bool> s_Changes;
    static void OnConfigurationChanged(bool deviceWasChanged) { s_Changes.push_back(deviceWasChanged); }
};

// The name strings are what ModuleInvokerTestMethod looks up in the test, so both places have to
// change together.
TORVIC_CLASS(kModuleInvokerTestAssembly, AudioCalls, System::Object, "Tests", "AudioCalls", kTorvicTypePublic)
{
    Method<&AudioCalls::OnAudioManagerUpdate>("OnAudioManagerUpdate");
    Method<&AudioCalls::OnAudioSourcePlay>("OnAudioSourcePlay");
    Method<&AudioCalls::OnConfigurationChanged>("OnConfigurationChanged");
}
} // namespace Managed::ModuleInvokerTests

namespace
{
using Managed::ModuleInvokerTests::AudioCalls;

TEST(AudioScriptingClassesTest, InvokersCallTheirSlotWithTheSourceAndANullSlotMakesNoCall)
{
    // The runtime has to exist before the table is fetched and its slots are replaced.
    EnsureTestScriptingRuntime();
    ScopedClassTableSlots<AudioScriptingClasses> slots(GetAudioScriptingClasses());
    slots->AudioSettings_InvokeOnAudioManagerUpdate = ModuleInvokerTestMethod("AudioCalls", "OnAudioManagerUpdate");
    slots->AudioSettings_InvokeOnAudioSourcePlay = ModuleInvokerTestMethod("AudioCalls", "OnAudioSourcePlay");
    slots->AudioSettings_InvokeOnAudioConfigurationChanged =
        ModuleInvokerTestMethod("AudioCalls", "OnConfigurationChanged");
    ScriptingObjectPtr source = ScriptingObjectNew(BridgeTestClass("Target"));
    // Capture starts before the first invoker, so the zero count below covers the four calls.
    LogCapture log;
    InvokeAudioSettingsOnAudioManagerUpdate();
    InvokeAudioSettingsOnAudioSourcePlay(source);
    // Both values are sent, so an invoker that passed a constant would fail the comparison.
    InvokeAudioSettingsOnAudioConfigurationChanged(true);
    InvokeAudioSettingsOnAudioConfigurationChanged(false);
    EXPECT_EQ(AudioCalls::s_Changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(AudioCalls::s_Updates, 1);
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(AudioCalls::s_PlayedSource), source);
    EXPECT_EQ(log.GetCount(), 0u);

    slots->AudioSettings_InvokeOnAudioManagerUpdate = nullptr;
    EXPECT_EQ(InvokeAudioSettingsOnAudioManagerUpdate(), nullptr);
    // Still 1 from the earlier call: the null slot did not reach the recording method.
    EXPECT_EQ(AudioCalls::s_Updates, 1);
    EXPECT_EQ(log.CountMessage("Failed to call function because it was null"), 1u);
}
} // namespace
