/*
 * Turns a progress value into a blended colour for the tween's listeners, and describes the tween,
 * its mode, its event and its runner to the managed runtime. AddOnChangedCallback has to come
 * before playing, because TweenValue sends colours only through the event which that call creates.
 * The start colour, target colour and mode are read afresh on each TweenValue call, so a setter
 * used between two calls affects the next colour.
 */
#include "Managed/Quillo/ColorTween.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/ValueTweenRunner.h"
#include "Managed/UI/UIColorTween.h"
#include "Managed/UI/UITweenTarget.h"

namespace Managed::Quillo
{
// Because m_Target is a plain pointer in a value record, a copy taken before the first listener
// keeps its null target and never sees the event made here. Add listeners first, then copy the
// record.
void ColorTween::AddOnChangedCallback(VorunEngine::Events::ListenerDelegateOf<Color>* callback)
{
    VorunEngine::UI::AddTweenListener(m_Target, callback);
}

// With AlphaOnly, a start alpha of 0, a target alpha of 1 and a progress of 0.25, the listeners
// get the start colour's red, green and blue with alpha 0.25.
void ColorTween::TweenValue(float progress)
{
    if (!ValidTarget())
        return;
    // The modes number the channels as the UI's records do.
    m_Target->Invoke(VorunEngine::UI::LerpTweenChannels(m_StartColor, m_TargetColor, progress,
                                                        static_cast<VorunEngine::UI::ColorTweenChannels>(m_TweenMode)));
}

TORVIC_CLASS(kQuilloAssembly, ColorTweenMode, System::Enum, "", "ColorTweenMode",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<ColorTween>();
    Value("All", ColorTweenMode::All);
    Value("ColorOnly", ColorTweenMode::ColorOnly);
    Value("AlphaOnly", ColorTweenMode::AlphaOnly);
}

TORVIC_CLASS(kQuilloAssembly, ColorTweenEvent, VorunEngine::Events::VorunEventOf<VorunEngine::Color>, "",
             "ColorTweenEvent", kTorvicTypeNestedPublic)
{
    NestedIn<ColorTween>();
    Constructor<&ColorTweenEvent::Construct>();
}

// The fields are listed in the order the struct declares them, matching the sequential layout
// flag; keep both lists in step when a field is added or moved.
TORVIC_CLASS(kQuilloAssembly, ColorTween, System::ValueType, "Quillo", "ColorTween",
             kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    Field("m_Target", &ColorTween::m_Target, kTorvicFieldPrivate);
    Field("m_StartColor", &ColorTween::m_StartColor, kTorvicFieldPrivate);
    Field("m_TargetColor", &ColorTween::m_TargetColor, kTorvicFieldPrivate);
    Field("m_TweenMode", &ColorTween::m_TweenMode, kTorvicFieldPrivate);
    Field("m_Duration", &ColorTween::m_Duration, kTorvicFieldPrivate);
    Field("m_IgnoreTimeScale", &ColorTween::m_IgnoreTimeScale, kTorvicFieldPrivate);
    Method<&ColorTween::get_startColor>("get_startColor");
    Method<&ColorTween::set_startColor>("set_startColor");
    Method<&ColorTween::get_targetColor>("get_targetColor");
    Method<&ColorTween::set_targetColor>("set_targetColor");
    Method<&ColorTween::get_tweenMode>("get_tweenMode");
    Method<&ColorTween::set_tweenMode>("set_tweenMode");
    Method<&ColorTween::get_duration>("get_duration");
    Method<&ColorTween::set_duration>("set_duration");
    Method<&ColorTween::get_ignoreTimeScale>("get_ignoreTimeScale");
    Method<&ColorTween::set_ignoreTimeScale>("set_ignoreTimeScale");
    Method<&ColorTween::GetDuration>("GetDuration");
    Method<&ColorTween::GetIgnoreTimescale>("GetIgnoreTimescale");
    Method<&ColorTween::ValidTarget>("ValidTarget");
    Method<&ColorTween::TweenValue>("TweenValue");
    Method<&ColorTween::AddOnChangedCallback>("AddOnChangedCallback");
}

TORVIC_CLASS(kQuilloAssembly, ValueTweenRunner<ColorTween>, System::Object, "Quillo", "ValueTweenRunner`1",
             kTorvicTypeNotPublic)
{
    DescribeValueTweenRunner(*this);
}
} // namespace Managed::Quillo
