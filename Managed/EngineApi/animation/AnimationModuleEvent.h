#pragma once
// VorunEngine.AnimationEvent: the record the engine fills and hands to a script's event method.
// The engine copies one 100-byte block over the fields, so their order and widths are fixed; and
// VorunEngine.AnimationState, the legacy state that may send it. Main thread.
#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Managed/EngineApi/core/CoreModuleTrackedReference.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct AnimationState : TrackedReference
{
};

struct AnimationEvent : System::Object
{
    float m_Time;
    TorvicString* m_FunctionName;
    TorvicString* m_Data;
    Object* m_ObjectReferenceParameter;
    float m_FloatParameter;
    int32_t m_IntParameter;
    int32_t m_MessageOptions;
    // 1 from a legacy animation state, 2 from an animator clip, else 0.
    int32_t m_Source;
    AnimationState* m_StateSender;
    AnimatorStateInfo m_AnimatorStateInfo;
    AnimatorClipInfo m_AnimatorClipInfo;

    // Time 0, empty texts, everything else zero or null.
    void Construct();
};
} // namespace Managed::VorunEngine
