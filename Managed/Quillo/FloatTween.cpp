/*
 * Interpolates a float and passes each result to the tween's listeners, then describes the tween,
 * its event and its runner to the managed runtime. A listener has to be added before TweenValue
 * has any effect, since the event is created by AddOnChangedCallback. Duration and time scale are
 * only stored here; TweenValue works from progress alone.
 */
#include "Managed/Quillo/FloatTween.h"

#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/ValueTweenRunner.h"
#include "Managed/UI/UITweenTarget.h"

namespace Managed::Quillo
{
// The new event is stored in this record only, so copies made while m_Target was null stay without
// a target.
void FloatTween::AddOnChangedCallback(VorunEngine::Events::ListenerDelegateOf<float>* callback)
{
    VorunEngine::UI::AddTweenListener(m_Target, callback);
}

void FloatTween::TweenValue(float progress)
{
    if (!ValidTarget())
        return;
    // Start 10, target 20 and progress 0.25 send 12.5; a progress of 1.5 is clamped and sends 20.
    // Equal start and target values still invoke the listeners.
    m_Target->Invoke(VorunEngine::Mathf::Lerp(m_StartValue, m_TargetValue, progress));
}

TORVIC_CLASS(kQuilloAssembly, FloatTweenEvent, VorunEngine::Events::VorunEventOf<float>, "", "FloatTweenEvent",
             kTorvicTypeNestedPublic)
{
    NestedIn<FloatTween>();
    Constructor<&FloatTweenEvent::Construct>();
}

// Field order follows the struct, as the sequential layout flag requires; change both together.
TORVIC_CLASS(kQuilloAssembly, FloatTween, System::ValueType, "Quillo", "FloatTween",
             kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    Field("m_Target", &FloatTween::m_Target, kTorvicFieldPrivate);
    Field("m_StartValue", &FloatTween::m_StartValue, kTorvicFieldPrivate);
    Field("m_TargetValue", &FloatTween::m_TargetValue, kTorvicFieldPrivate);
    Field("m_Duration", &FloatTween::m_Duration, kTorvicFieldPrivate);
    Field("m_IgnoreTimeScale", &FloatTween::m_IgnoreTimeScale, kTorvicFieldPrivate);
    Method<&FloatTween::get_startValue>("get_startValue");
    Method<&FloatTween::set_startValue>("set_startValue");
    Method<&FloatTween::get_targetValue>("get_targetValue");
    Method<&FloatTween::set_targetValue>("set_targetValue");
    Method<&FloatTween::get_duration>("get_duration");
    Method<&FloatTween::set_duration>("set_duration");
    Method<&FloatTween::get_ignoreTimeScale>("get_ignoreTimeScale");
    Method<&FloatTween::set_ignoreTimeScale>("set_ignoreTimeScale");
    Method<&FloatTween::GetDuration>("GetDuration");
    Method<&FloatTween::GetIgnoreTimescale>("GetIgnoreTimescale");
    Method<&FloatTween::ValidTarget>("ValidTarget");
    Method<&FloatTween::TweenValue>("TweenValue");
    Method<&FloatTween::AddOnChangedCallback>("AddOnChangedCallback");
}

// This covers the FloatTween instantiation alone; a further tween type needs its own registration.
TORVIC_CLASS(kQuilloAssembly, ValueTweenRunner<FloatTween>, System::Object, "Quillo", "ValueTweenRunner`1",
             kTorvicTypeNotPublic)
{
    DescribeValueTweenRunner(*this);
}
} // namespace Managed::Quillo
