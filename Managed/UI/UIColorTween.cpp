/*
 * Computes the colours of a fade and hands them to its listeners. The tween driver calls
 * ApplyAtProgress, which mixes m_From and m_To through LerpTweenChannels and invokes m_Target; a
 * listener has to be added first, since that is what creates the event. The blocks at the end
 * describe the types to the runtime, with a driver class for this record.
 */
#include "Managed/UI/UIColorTween.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UICoroutineTweenDriver.h"
#include "Managed/UI/UITweenTarget.h"

namespace Managed::VorunEngine::UI
{
void ColorTween::AddListener(Events::ListenerDelegateOf<Color>* callback) { AddTweenListener(m_Target, callback); }

void ColorTween::ApplyAtProgress(float t)
{
    // The driver asks IsTargetAlive only when its routine starts, and on an inactive host it
    // applies 1.0 without asking, so a missing event has to be handled here too.
    if (m_Target == nullptr)
        return;
    m_Target->Invoke(LerpTweenChannels(m_From, m_To, t, m_Channels));
}

Color LerpTweenChannels(Color from, Color to, float t, ColorTweenChannels channels)
{
    // With alpha 0.2 in from, 1.0 in to and t at 0.5, the mixed alpha is 0.6. RGB puts 0.2 back,
    // Alpha keeps 0.6 but takes red, green and blue from from, and All leaves the mix as it is.
    Color x = Color::Lerp(from, to, t);
    if (channels == ColorTweenChannels::RGB)
        x.a = from.a;
    else if (channels == ColorTweenChannels::Alpha)
        x = {from.r, from.g, from.b, x.a};
    return x;
}

TORVIC_CLASS(kUIAssembly, ColorTweenChannels, System::Enum, "VorunEngine.UI", "ColorTweenChannels",
             kUIClass | kTorvicTypeSealed)
{
    Value("All", ColorTweenChannels::All);
    Value("RGB", ColorTweenChannels::RGB);
    Value("Alpha", ColorTweenChannels::Alpha);
}

TORVIC_CLASS(kUIAssembly, ColorTweenEvent, Events::VorunEventOf<Color>, "VorunEngine.UI", "ColorTweenEvent", kUIClass)
{
    Constructor<&ColorTweenEvent::Construct>();
}

// A routine runs on its own copy of the record, so a setter called after the tween began does not
// reach it, while the event behind m_Target is shared by both copies.
TORVIC_CLASS(kUIAssembly, ColorTween, System::ValueType, "VorunEngine.UI", "ColorTween",
             kUIClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    Field("m_Target", &ColorTween::m_Target, kTorvicFieldPrivate);
    Field("m_From", &ColorTween::m_From, kTorvicFieldPrivate);
    Field("m_To", &ColorTween::m_To, kTorvicFieldPrivate);
    Field("m_Channels", &ColorTween::m_Channels, kTorvicFieldPrivate);
    Field("m_Duration", &ColorTween::m_Duration, kTorvicFieldPrivate);
    Field("m_UsesUnscaledTime", &ColorTween::m_UsesUnscaledTime, kTorvicFieldPrivate);
    Method<&ColorTween::get_from>("get_from");
    Method<&ColorTween::set_from>("set_from");
    Method<&ColorTween::get_to>("get_to");
    Method<&ColorTween::set_to>("set_to");
    Method<&ColorTween::get_channels>("get_channels");
    Method<&ColorTween::set_channels>("set_channels");
    Method<&ColorTween::get_length>("get_length");
    Method<&ColorTween::set_length>("set_length");
    Method<&ColorTween::get_useRealTime>("get_useRealTime");
    Method<&ColorTween::set_useRealTime>("set_useRealTime");
    Method<&ColorTween::AddListener>("AddListener");
    Method<&ColorTween::IsTargetAlive>("IsTargetAlive");
    Method<&ColorTween::ApplyAtProgress>("ApplyAtProgress");
}

TORVIC_CLASS(kUIAssembly, CoroutineTweenDriver<ColorTween>, System::Object, "VorunEngine.UI", "CoroutineTweenDriver`1",
             kUIClass)
{
    DescribeCoroutineTweenDriver(*this);
}
} // namespace Managed::VorunEngine::UI
