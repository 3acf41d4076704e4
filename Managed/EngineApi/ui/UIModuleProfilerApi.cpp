/*
 * Forwards UI profiling samples and markers to the engine through static methods, with no instance
 * involved, and declares the class and its nested sample type to the runtime. Begin and end
 * receive the same enum, which tells the engine the kind of sample.
 */
#include "Managed/EngineApi/ui/UIModuleProfilerApi.h"

#include "Managed/EngineApi/ui/UIModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
void UISystemProfilerApi::BeginSample(UISystemProfilerApiSampleType type)
{
    static std::atomic<void (*)(UISystemProfilerApiSampleType)> slot;
    // The slash separates an outer type from its nested one, so the enum is spelled here as
    // UISystemProfilerApi/SampleType.
    TorvicInternalCall(
        slot, "VorunEngine.UISystemProfilerApi::BeginSample(VorunEngine.UISystemProfilerApi/SampleType)")(type);
}

void UISystemProfilerApi::EndSample(UISystemProfilerApiSampleType type)
{
    static std::atomic<void (*)(UISystemProfilerApiSampleType)> slot;
    TorvicInternalCall(slot,
                       "VorunEngine.UISystemProfilerApi::EndSample(VorunEngine.UISystemProfilerApi/SampleType)")(type);
}

void UISystemProfilerApi::AddMarker(TorvicString* name, Object* obj)
{
    static std::atomic<void (*)(TorvicString*, Object*)> slot;
    TorvicInternalCall(slot, "VorunEngine.UISystemProfilerApi::AddMarker(System.String,VorunEngine.Object)")(name, obj);
}

// Abstract and sealed together are how the runtime's metadata expresses a static class: it can be
// neither instantiated nor derived from.
TORVIC_CLASS(kUIModuleAssembly, UISystemProfilerApi, System::Object, "VorunEngine", "UISystemProfilerApi",
             kUIModuleClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&UISystemProfilerApi::BeginSample>("BeginSample");
    Method<&UISystemProfilerApi::EndSample>("EndSample");
    Method<&UISystemProfilerApi::AddMarker>("AddMarker");
}

TORVIC_CLASS(kUIModuleAssembly, UISystemProfilerApiSampleType, System::Enum, "", "SampleType",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    // Gives SampleType its place inside the profiler class, matching the nested name used in the
    // signatures above.
    NestedIn<UISystemProfilerApi>();
    Value("Layout", UISystemProfilerApiSampleType::Layout);
    Value("Render", UISystemProfilerApiSampleType::Render);
}
} // namespace Managed::VorunEngine
