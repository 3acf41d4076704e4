#pragma once
// Test-only: the collector finalises engine-backed managed objects at some later time, or not
// before the process ends, so tests free the native records they made themselves. The pointer
// is cleared, so a finaliser that runs later frees nothing.
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <initializer_list>

inline void ReleaseNativeRecord(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    if (klass == TorvicClassOf<Managed::VorunEngine::AnimationCurve>())
        reinterpret_cast<Managed::VorunEngine::AnimationCurve*>(object)->Cleanup();
    else if (klass == TorvicClassOf<Managed::VorunEngine::Gradient>())
    {
        auto* gradient = reinterpret_cast<Managed::VorunEngine::Gradient*>(object);
        gradient->Cleanup();
        gradient->m_Ptr = nullptr;
    }
    else if (klass == TorvicClassOf<Managed::VorunEngine::RectOffset>())
    {
        auto* offset = reinterpret_cast<Managed::VorunEngine::RectOffset*>(object);
        if (offset->sourceStyle == nullptr)
            offset->Cleanup();
    }
}

inline void ReleaseNativeRecords(std::initializer_list<const void*> objects)
{
    for (const void* object : objects)
        ReleaseNativeRecord(static_cast<ScriptingObjectPtr>(const_cast<void*>(object)));
}

// Every element of a managed array of engine-backed objects.
inline void ReleaseNativeRecordArray(const void* array)
{
    ScriptingArrayPtr elements = static_cast<ScriptingArrayPtr>(const_cast<void*>(array));
    for (uint32_t index = 0; index < ScriptingArrayLength(elements); ++index)
        ReleaseNativeRecord(GetScriptingArrayObjectElement(elements, index));
}
