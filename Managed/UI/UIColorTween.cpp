#include "Managed/UI/UIColorTween.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UICoroutineTweenDriver.h"

namespace Managed::VorunEngine::UI
{
void ColorTween::AddListener(Events::ListenerDelegateOf<Color>* callback)
{
    if (m_Target == nullptr)
    {
        auto* event = reinterpret_cast<ColorTweenEvent*>(torvic_object_new(TorvicClassOf<ColorTweenEvent>()));
        if (event == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        event->Construct();
        m_Target = event;
    }
    m_Target->AddListener(callback);
}

void ColorTween::ApplyAtProgress(float t)
{
    if (m_Target == nullptr)
        return;
    Color x = Color::Lerp(m_From, m_To, t);
    if (m_Channels == ColorTweenChannels::RGB)
        x.a = m_From.a;
    else if (m_Channels == ColorTweenChannels::Alpha)
        x = {m_From.r, m_From.g, m_From.b, x.a};
    m_Target->Invoke(x);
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
