#pragma once
// Test-only: a script behaviour class with "OnAudioFilterRead", in the assembly
// "AudioFilterTests.dll", namespace "Game". It adds 0.25 to the left and 0.5 to the right samples
// and throws while s_Throw is set. Defined at run time, as script classes derive from the engine's
// MonoBehaviour.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <atomic>
#include <cstdint>

namespace Managed::AudioFilterTests
{
struct FilterScript : System::Object
{
    void* m_CachedPtr;
    static inline std::atomic<bool> s_Throw{false};
    static inline std::atomic<int32_t> s_Calls{0};
    static inline std::atomic<int32_t> s_Length{0};
    static inline std::atomic<int32_t> s_Channels{0};

    void OnAudioFilterRead(TorvicArrayOf<float>* data, int32_t channels);
};
} // namespace Managed::AudioFilterTests

ScriptingClassPtr FilterScriptClass();
