/*
 * Holds the part of the float tween that raises its event, and describes the tween, its event and
 * its driver to Torvic. A driver calls ApplyAtProgress with a progress value; the tween turns it
 * into a float between its two ends and passes that to the listeners.
 */
#include "Managed/UI/UIFloatTween.h"

#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UICoroutineTweenDriver.h"
#include "Managed/UI/UITweenTarget.h"

namespace Managed::VorunEngine::UI
{
// Hands over the field itself, so that the helper can fill it in when the first listener arrives.
void FloatTween::AddListener(Events::ListenerDelegateOf<float>* callback) { AddTweenListener(m_Target, callback); }

void FloatTween::ApplyAtProgress(float t)
{
    if (m_Target == nullptr)
        return;
    // A fade from 1 to 0 gives 0.75 at t = 0.25. At t = 1.2 the clamp makes it exactly 0, so a
    // late last frame does not overshoot.
    m_Target->Invoke(m_From + (m_To - m_From) * Mathf::Clamp01(t));
}

TORVIC_CLASS(kUIAssembly, FloatTweenEvent, Events::VorunEventOf<float>, "VorunEngine.UI", "FloatTweenEvent", kUIClass)
{
    Constructor<&FloatTweenEvent::Construct>();
}

// A value type: assigning it copies the range and timing, but both copies point to the same target
// event.
TORVIC_CLASS(kUIAssembly, FloatTween, System::ValueType, "VorunEngine.UI", "FloatTween",
             kUIClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    Field("m_Target", &FloatTween::m_Target, kTorvicFieldPrivate);
    Field("m_From", &FloatTween::m_From, kTorvicFieldPrivate);
    Field("m_To", &FloatTween::m_To, kTorvicFieldPrivate);
    Field("m_Duration", &FloatTween::m_Duration, kTorvicFieldPrivate);
    Field("m_UsesUnscaledTime", &FloatTween::m_UsesUnscaledTime, kTorvicFieldPrivate);
    Method<&FloatTween::get_from>("get_from");
    Method<&FloatTween::set_from>("set_from");
    Method<&FloatTween::get_to>("get_to");
    Method<&FloatTween::set_to>("set_to");
    Method<&FloatTween::get_length>("get_length");
    Method<&FloatTween::set_length>("set_length");
    Method<&FloatTween::get_useRealTime>("get_useRealTime");
    Method<&FloatTween::set_useRealTime>("set_useRealTime");
    Method<&FloatTween::AddListener>("AddListener");
    Method<&FloatTween::IsTargetAlive>("IsTargetAlive");
    Method<&FloatTween::ApplyAtProgress>("ApplyAtProgress");
}

// Describes the driver for this one tween type; the number in the managed name is the count of its
// type parameters.
TORVIC_CLASS(kUIAssembly, CoroutineTweenDriver<FloatTween>, System::Object, "VorunEngine.UI", "CoroutineTweenDriver`1",
             kUIClass)
{
    DescribeCoroutineTweenDriver(*this);
}
} // namespace Managed::VorunEngine::UI
