#pragma once
// VorunEngine.UISystemProfilerApi: the samples and markers the UI system reports; the engine
// ignores them in this system.
#include "Managed/EngineApi/core/CoreModuleObject.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// UISystemProfilerApi/SampleType; the UI system passes Layout (0).
enum class UISystemProfilerApiSampleType : int32_t
{
    Layout = 0,
    Render = 1,
};

struct UISystemProfilerApi : System::Object
{
    static void BeginSample(UISystemProfilerApiSampleType type);
    static void EndSample(UISystemProfilerApiSampleType type);
    static void AddMarker(TorvicString* name, Object* obj);
};
} // namespace Managed::VorunEngine
