// The engine side of VorunEngine.AnimationCurve: the record its constructors create and its
// finaliser frees, its keys, evaluation and wrap settings. Main thread, except Cleanup (the
// runtime's finaliser thread). Calls on a wrapper without its record raise
// System.NullReferenceException "GetRef".
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/InternalCallConventions.h"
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
// Only the sizes are compared here, so the order and types of the fields must be kept equal by
// hand.
static_assert(sizeof(ManagedKeyframe) == sizeof(Keyframe), "script keys are copied byte for byte");

// Keys from a script come in any order and may hold infinite or NaN times and values: those are
// dropped and the rest sorted by time, as the curve requires. A null array gives no keys.
void AssignScriptKeys(AnimationCurve& curve, TorvicArrayOf<ManagedKeyframe>* keys)
{
    ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(keys);
    std::vector<Keyframe> sorted;
    sorted.reserve(ScriptingArrayLength(array));
    for (uint32_t index = 0; index < ScriptingArrayLength(array); ++index)
    {
        Keyframe key;
        std::memcpy(&key, ScriptingArrayElementPtr(array, index, sizeof(Keyframe)), sizeof(Keyframe));
        // The filter has to run before the sort: a NaN time compares false with everything, which
        // breaks the ordering std::stable_sort needs. Times 2, NaN, 0, 1 leave 2, 0, 1 and end up
        // as 0, 1, 2.
        if (IsFiniteCurveValue(key.time) && IsFiniteCurveValue(key.value))
            sorted.push_back(key);
    }
    // Stable, so keys that share a time keep the order the script gave them.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curve.Assign(sorted.data(), sorted.data() + sorted.size());
}

// Finds the record behind a wrapper or raises. Init and Cleanup use the field directly, because
// one runs before the record exists and the other ends its life.
AnimationCurve& CurveOf(ManagedCurve* self)
{
    return *GetNativeHandleOrRaise<AnimationCurve>(reinterpret_cast<ScriptingObjectPtr>(self));
}

void AnimationCurveInit(ManagedCurve* self, TorvicArrayOf<ManagedKeyframe>* keys)
{
    // Allocated under the same memory label that Cleanup frees with; the two must stay equal.
    AnimationCurve* curve = VORUN_NEW(AnimationCurve, kMemScriptingNativeRuntime)();
    AssignScriptKeys(*curve, keys);
    // Stored last, so the wrapper gets its record only once the keys are in place.
    self->nativeCurve = curve;
}

void AnimationCurveSetKeys(ManagedCurve* self, TorvicArrayOf<ManagedKeyframe>* keys)
{
    // The curve is looked up before the keys are read, so a wrapper without its record raises with
    // nothing changed.
    AssignScriptKeys(CurveOf(self), keys);
}

float AnimationCurveEvaluate(ManagedCurve* self, float time) { return CurveOf(self).Evaluate(time); }

ScriptingArrayPtr AnimationCurveGetKeys(ManagedCurve* self)
{
    const AnimationCurve& curve = CurveOf(self);
    const uint32_t count = static_cast<uint32_t>(curve.GetKeyCount());
    ScriptingArrayPtr keys = ScriptingArrayNew(TorvicClassOf<ManagedKeyframe>(), sizeof(Keyframe), count);
    // An empty curve has no first element to address, so the copy is skipped and an array of
    // length 0 is returned.
    if (count != 0)
        std::memcpy(ScriptingArrayElementPtr(keys, 0, sizeof(Keyframe)), curve.GetKeys().data(),
                    count * sizeof(Keyframe));
    return keys;
}

void AnimationCurveSetPreWrapMode(ManagedCurve* self, int32_t mode) { CurveOf(self).SetPreInfinity(mode); }

void AnimationCurveSetPostWrapMode(ManagedCurve* self, int32_t mode) { CurveOf(self).SetPostInfinity(mode); }

// Reads the field without CurveOf, so a missing record does not raise on the finaliser thread.
void AnimationCurveCleanup(ManagedCurve* self)
{
    DeleteWithLabel(static_cast<AnimationCurve*>(self->nativeCurve), kMemScriptingNativeRuntime);
    // Later calls on this wrapper then raise instead of reaching the freed record.
    self->nativeCurve = nullptr;
}

const InternalCallDefinition kAnimationCurveCalls[] = {
    {"VorunEngine.AnimationCurve::Init", reinterpret_cast<const void*>(&AnimationCurveInit)},
    {"VorunEngine.AnimationCurve::Cleanup", reinterpret_cast<const void*>(&AnimationCurveCleanup)},
    {"VorunEngine.AnimationCurve::SetKeys", reinterpret_cast<const void*>(&AnimationCurveSetKeys)},
    {"VorunEngine.AnimationCurve::Evaluate", reinterpret_cast<const void*>(&AnimationCurveEvaluate)},
    {"VorunEngine.AnimationCurve::GetKeys", reinterpret_cast<const void*>(&AnimationCurveGetKeys)},
    {"VorunEngine.AnimationCurve::set_preWrapMode", reinterpret_cast<const void*>(&AnimationCurveSetPreWrapMode)},
    {"VorunEngine.AnimationCurve::set_postWrapMode", reinterpret_cast<const void*>(&AnimationCurveSetPostWrapMode)},
};
const InternalCallTable g_AnimationCurveCalls(0, kAnimationCurveCalls, std::size(kAnimationCurveCalls));
} // namespace
