/*
 * Supplies the script class that the filter tests attach to a behaviour, with a native body for
 * its callback. The callback runs on the mixer thread and leaves what it saw in atomics for the
 * test to read.
 */
#include "Modules/Audio/Public/AudioFilterTestScript.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace Managed::AudioFilterTests
{
void FilterScript::OnAudioFilterRead(TorvicArrayOf<float>* data, int32_t channels)
{
    ++s_Calls;
    s_Length = static_cast<int32_t>(reinterpret_cast<TorvicArray*>(data)->length);
    s_Channels = channels;
    // The remainder picks the channel of an interleaved sample: with two channels, sample 4 gains
    // 0.25 and sample 5 gains 0.5.
    for (int64_t i = 0; i < s_Length; ++i)
        TorvicArrayAt(data, i) += 0.25f * float(1 + i % channels);
    if (s_Throw)
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "filter failed");
}
} // namespace Managed::AudioFilterTests

ScriptingClassPtr FilterScriptClass()
{
    using Managed::AudioFilterTests::FilterScript;
    ScriptingImagePtr image = torvic_image_create("AudioFilterTests.dll");
    // A class defined by an earlier call is reused, so it is not defined twice.
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, "Game", "FilterScript"))
        return existing;
    ScriptingClassPtr klass =
        torvic_class_define(image, "Game", "FilterScript", GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<FilterScript> builder(klass);
    builder.Method<&FilterScript::OnAudioFilterRead>("OnAudioFilterRead");
    klass->instanceSize = static_cast<int32_t>(sizeof(FilterScript));
    return klass;
}
