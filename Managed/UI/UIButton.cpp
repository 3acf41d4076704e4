/*
 * Turns a left click or a submit into the click event. Both go through Press, which checks that
 * the button is usable before it raises the event. A submit then shows the pressed look and starts
 * a coroutine, SubmitFadeRoutine, which waits out the fade duration and restores the look of the
 * state stored in the button at that time.
 */
#include "Managed/UI/UIButton.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/ui/UIModuleProfilerApi.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIFormerName.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
constexpr char kMarkerName[] = "Button.onClick";

bool Usable(Button* button)
{
    return TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(button) &&
           TorvicCallVirtual<&Selectable::AcceptsInteraction>(button);
}
} // namespace

SubmitFadeRoutine* SubmitFadeRoutine::New(Button* owner)
{
    auto* routine = reinterpret_cast<SubmitFadeRoutine*>(torvic_object_new(TorvicClassOf<SubmitFadeRoutine>()));
    if (routine == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // The state is not set here: MoveNext starts only from 0, so this relies on a new object's
    // fields being zero.
    routine->button = owner;
    return routine;
}

bool SubmitFadeRoutine::MoveNext()
{
    const int32_t s = state;
    // Marked finished first, so that every way out except the yield below, an exception included,
    // leaves later calls returning false.
    state = -1;
    if (s == 0)
    {
        // Read on the first step and kept, so a duration changed during the fade does not affect
        // it.
        fadeTime = button->m_Colors.m_FadeDuration;
        elapsed = 0.0f;
    }
    else if (s != 1)
        return false;
    // The time is added before each yield. With a fade of 0.1 and frames of 0.04, elapsed goes
    // 0.04, 0.08, 0.12 over three yields, and the fourth call restores the look. A fade of 0 never
    // yields.
    if (elapsed < fadeTime)
    {
        elapsed += Time::get_unscaledDeltaTime();
        state = 1;
        return true;
    }
    TorvicCallVirtual<&Selectable::ApplyStateTransition>(button, button->currentState, false);
    return false;
}

void SubmitFadeRoutine::Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }

void Button::Construct()
{
    auto* onClick = reinterpret_cast<ClickEvent*>(torvic_object_new(TorvicClassOf<ClickEvent>()));
    if (onClick == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    onClick->Construct();
    m_OnClick = onClick;
    Selectable::Construct();
}

void Button::Press()
{
    if (!Usable(this))
        return;
    // The marker is added before the listeners run; the length leaves out the terminating zero.
    UISystemProfilerApi::AddMarker(torvic_string_new_utf8(kMarkerName, sizeof(kMarkerName) - 1), this);
    // An event a script set to null raises, as in managed code.
    if (m_OnClick == nullptr)
        TorvicRaiseNullReference();
    m_OnClick->Invoke();
}

void Button::HandlePointerClick(UIEvents::PointerEventInfo* info)
{
    if (info->button != UIEvents::PointerButton::Left)
        return;
    Press();
}

void Button::HandleSubmit(UIEvents::EventInfoBase* info)
{
    Press();
    // Checked again because a listener run by Press may have disabled the button or made it not
    // interactable; the pressed look would then cover the disabled one.
    if (!Usable(this))
        return;
    TorvicCallVirtual<&Selectable::ApplyStateTransition>(this, VisualState::Pressed, false);
    // The pressed look must be applied before this, since with a fade of 0 the first step already
    // restores the current state.
    StartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(SubmitFadeRoutine::New(this)));
}

TORVIC_CLASS(kUIAssembly, ClickEvent, Events::VorunEvent, "VorunEngine.UI", "ClickEvent",
             kUIClass | kTorvicTypeSerializable)
{
    NestedIn<Button>();
    Constructor<&ClickEvent::Construct>();
}

TORVIC_CLASS(kUIAssembly, SubmitFadeRoutine, System::Object, "", "SubmitFadeRoutine",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<Button>();
    // The cast to IEnumerator in HandleSubmit depends on these interfaces being registered.
    Implements<System::Collections::Generic::IEnumerator_1>();
    Implements<System::Collections::IEnumerator>();
    Implements<System::IDisposable>();
    Field("fadeTime", &SubmitFadeRoutine::fadeTime, kTorvicFieldPrivate);
    Field("elapsed", &SubmitFadeRoutine::elapsed, kTorvicFieldPrivate);
    Field("button", &SubmitFadeRoutine::button, kTorvicFieldPrivate);
    Field("state", &SubmitFadeRoutine::state, kTorvicFieldPrivate);
    Virtual<&SubmitFadeRoutine::MoveNext>("MoveNext");
    Virtual<&SubmitFadeRoutine::get_Current>("get_Current");
    Virtual<&SubmitFadeRoutine::Dispose>("Dispose");
    Virtual<&SubmitFadeRoutine::Reset>("Reset");
}

TORVIC_CLASS(kUIAssembly, Button, Selectable, "VorunEngine.UI", "Button", kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Button", 9), 30); });
    Implements<UIEvents::IPointerClickReceiver>();
    Implements<UIEvents::ISubmitReceiver>();
    FormerName(Field("m_OnClick", &Button::m_OnClick, kTorvicFieldPrivate).Attribute<SerializeField>(), "onClick");
    Constructor<&Button::Construct>();
    Method<&Button::get_onClick>("get_onClick");
    Method<&Button::set_onClick>("set_onClick");
    Method<&Button::Press>("Press", kTorvicMethodPrivate);
    Virtual<&Button::HandlePointerClick>("HandlePointerClick");
    Virtual<&Button::HandleSubmit>("HandleSubmit");
}
} // namespace Managed::VorunEngine::UI
