/*
 * Resets animation events and declares them, together with the legacy animation state, to the
 * scripting runtime.
 */
#include "Managed/EngineApi/animation/AnimationModuleEvent.h"

#include "Managed/EngineApi/animation/AnimationModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
// Does not write the two animator records at the end of the event; they keep the contents the
// object was allocated with.
void AnimationEvent::Construct()
{
    m_Time = 0.0f;
    // Both texts start as the empty string and not as null, so code that reads a new event need
    // not check them.
    m_FunctionName = torvic_string_empty();
    m_Data = torvic_string_empty();
    m_ObjectReferenceParameter = nullptr;
    m_FloatParameter = 0.0f;
    m_IntParameter = 0;
    m_MessageOptions = 0;
    m_Source = 0;
    m_StateSender = nullptr;
}

TORVIC_CLASS(kAnimationModuleAssembly, AnimationState, TrackedReference, "VorunEngine", "AnimationState",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

// Sequential layout keeps the fields in the order declared here, which has to stay the order of
// the engine's block. Moving a field shifts those behind it.
TORVIC_CLASS(kAnimationModuleAssembly, AnimationEvent, System::Object, "VorunEngine", "AnimationEvent",
             kCoreModuleClass | kTorvicTypeSequentialLayout)
{
    Field("m_Time", &AnimationEvent::m_Time, kTorvicFieldPrivate);
    Field("m_FunctionName", &AnimationEvent::m_FunctionName, kTorvicFieldPrivate);
    Field("m_Data", &AnimationEvent::m_Data, kTorvicFieldPrivate);
    Field("m_ObjectReferenceParameter", &AnimationEvent::m_ObjectReferenceParameter, kTorvicFieldPrivate);
    Field("m_FloatParameter", &AnimationEvent::m_FloatParameter, kTorvicFieldPrivate);
    Field("m_IntParameter", &AnimationEvent::m_IntParameter, kTorvicFieldPrivate);
    Field("m_MessageOptions", &AnimationEvent::m_MessageOptions, kTorvicFieldPrivate);
    Field("m_Source", &AnimationEvent::m_Source, kTorvicFieldPrivate);
    Field("m_StateSender", &AnimationEvent::m_StateSender, kTorvicFieldPrivate);
    // Both records are stored inline, not as references.
    Field("m_AnimatorStateInfo", &AnimationEvent::m_AnimatorStateInfo, kTorvicFieldPrivate);
    Field("m_AnimatorClipInfo", &AnimationEvent::m_AnimatorClipInfo, kTorvicFieldPrivate);
    Constructor<&AnimationEvent::Construct>();
}
} // namespace Managed::VorunEngine
