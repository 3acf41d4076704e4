// The engine side of VorunEngine.AnimationCurve: the record its constructors create and its
// finaliser frees. Main thread (constructors) and the runtime's finaliser thread (Cleanup).
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
using ManagedCurve = Managed::VorunEngine::AnimationCurve;
using ManagedKeyframe = Managed::VorunEngine::Keyframe;
static_assert(sizeof(ManagedKeyframe) == sizeof(Keyframe), "script keys are copied byte for byte");

// Keys from a script come in any order and may hold infinite or NaN times and values: those are
// dropped and the rest sorted by time, as the curve requires. A null array gives no keys.
void AnimationCurveInit(ManagedCurve* self, TorvicArrayOf<ManagedKeyframe>* keys)
{
    AnimationCurve* curve = VORUN_NEW(AnimationCurve, kMemScriptingNativeRuntime)();
    ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(keys);
    std::vector<Keyframe> sorted;
    sorted.reserve(ScriptingArrayLength(array));
    for (uint32_t index = 0; index < ScriptingArrayLength(array); ++index)
    {
        Keyframe key;
        std::memcpy(&key, ScriptingArrayElementPtr(array, index, sizeof(Keyframe)), sizeof(Keyframe));
        if (IsFiniteCurveValue(key.time) && IsFiniteCurveValue(key.value))
            sorted.push_back(key);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curve->Assign(sorted.data(), sorted.data() + sorted.size());
    self->nativeCurve = curve;
}

void AnimationCurveCleanup(ManagedCurve* self)
{
    DeleteWithLabel(static_cast<AnimationCurve*>(self->nativeCurve), kMemScriptingNativeRuntime);
    self->nativeCurve = nullptr;
}

const InternalCallDefinition kAnimationCurveCalls[] = {
    {"VorunEngine.AnimationCurve::Init", reinterpret_cast<const void*>(&AnimationCurveInit)},
    {"VorunEngine.AnimationCurve::Cleanup", reinterpret_cast<const void*>(&AnimationCurveCleanup)},
};
const InternalCallTable g_AnimationCurveCalls(0, kAnimationCurveCalls, std::size(kAnimationCurveCalls));
} // namespace
