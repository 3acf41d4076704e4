/*
 * Keeps one pageIndex for two strips: the arrow buttons tween buttonContent in steps of pageWidth,
 * while a pointer swipe drags swipeContent and snaps it in steps of swipePageWidth. The tweens
 * hand their values to the Apply methods, which are passed by name. Start has to measure a page
 * before the buttons can compute an offset. Both the pager and UiEventHub get their event
 * accessors from one macro and play a staggered intro a second after Start.
 */
#include "Samples/Demo/Scripts/SwipePager.h"

#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/UI/UIGraphic.h"
#include "Managed/UI/UISelectable.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/AppNames.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TimerService.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"

#include <algorithm>
#include <cmath>

namespace Managed::Demo
{
using VorunEngine::Vector2;
using VorunEngine::AR::HandlerOn;
using VorunEngine::AR::NotNull;

namespace
{
// The swipe paging's last page and the last page a left swipe leaves.
constexpr int32_t kLastSwipePage = 3;
// A left swipe from page 2 reaches page 3 and one from page 3 stays there. These limits are
// constants, whereas the arrow buttons go by pageCount; the two agree at its default of 4.
constexpr int32_t kLastPageMovingOn = 2;

// A signal without subscribers is a null field, and raising it does nothing.
template <class Handler> void Raise(Handler* handlers)
{
    if (handlers != nullptr)
        System::TorvicInvokeDelegate(handlers);
}

void ShowOn(VorunEngine::GameObject* target, float duration, float delay)
{
    PlayPresetOn(NotNull(target)->GetComponent<UiPresetAnimator>(), kShowPreset, duration, delay);
}
} // namespace

void FirstSignalHandler::Invoke() { System::TorvicInvokeDelegate(this); }
void SecondSignalHandler::Invoke() { System::TorvicInvokeDelegate(this); }

// Defaults for a new instance. pageCount, buttonTweenTime and swipeFraction are serialized, so a
// scene can replace them; dragThreshold and swipePageWidth are assigned again in Awake.
void SwipePager::Construct()
{
    pageCount = 4;
    buttonTweenTime = 0.7f;
    dragThreshold = 10.0f;
    swipeFraction = 0.3f;
    swipePageWidth = 1024.0f;
}

// An event's subscription accessors and its raise.
#define VORUN_SIGNAL_EVENT(Owner, Name, Handler, RaiseName)                                                            \
    void Owner::add_##Name(Handler* value) { VorunEngine::CombineIntoDelegateField(Name, value); }                     \
    void Owner::remove_##Name(Handler* value) { VorunEngine::RemoveFromDelegateField(Name, value); }                   \
    void Owner::RaiseName() { Raise(Name); }
// Name serves as the field and as the accessor suffix: firstAction yields add_firstAction and
// remove_firstAction, which are registered under the same names below.
VORUN_SIGNAL_EVENT(SwipePager, firstAction, FirstSignalHandler, RaiseFirstAction)
VORUN_SIGNAL_EVENT(SwipePager, secondAction, SecondSignalHandler, RaiseSecondAction)
VORUN_SIGNAL_EVENT(UiEventHub, firstSignal, FirstSignalHandler, RaiseFirstSignal)
VORUN_SIGNAL_EVENT(UiEventHub, secondSignal, SecondSignalHandler, RaiseSecondSignal)
#undef VORUN_SIGNAL_EVENT

void SwipePager::Awake()
{
    // With several pagers, the last one to wake is the instance.
    s_Instance = this;
    // One hundredth of the screen width in whole pixels, since the division is done on integers:
    // 1125 gives 11.
    dragThreshold = static_cast<float>(VorunEngine::Screen::get_width() / 100);
    swipePageWidth = 1024.0f;
}

void SwipePager::Start()
{
    pageIndex = 0;
    // The first PlaceholderBehaviour among the children stands for every page, so the pages need
    // to share its width and at least one must exist.
    auto* page = NotNull(GetComponentInChildren<PlaceholderBehaviour>());
    pageWidth = NotNull(page->GetComponent<VorunEngine::RectTransform>())->get_sizeDelta().x;
    // On page 0 the previous arrow is hidden, and the next arrow shows if there is more than one
    // page.
    NotNull(previousArrow)->SetActive(pageIndex > 0);
    NotNull(nextArrow)->SetActive(pageIndex < pageCount - 1);
    After(1.0f, HandlerOn<System::Action, &SwipePager::PlayIntro>(this));
}

void SwipePager::PreviousPage()
{
    // At page 0 the index stays put, yet the turn still runs and tweens towards the same offset.
    pageIndex = std::max(pageIndex - 1, 0);
    TurnButtonPage();
}

void SwipePager::NextPage()
{
    // Steps first and clamps afterwards: with four pages, 3 becomes 4 and is put back to 3.
    if (++pageIndex >= pageCount)
        pageIndex = pageCount - 1;
    TurnButtonPage();
}

// Applies pageIndex to the button strip and the arrows. The index must already be clamped, because
// the offset is computed from it directly: page 2 with a pageWidth of 800 gives -1600.
void SwipePager::TurnButtonPage()
{
    NotNull(previousArrow)->SetActive(pageIndex > 0);
    NotNull(nextArrow)->SetActive(pageIndex < pageCount - 1);
    // Starting from the current position lets a second press during a tween carry on from where
    // the strip is. The callback is given as a string and has to match the name registered for
    // ApplyContentOffset.
    AnimateFloatEased(get_gameObject(), NotNull(buttonContent)->get_anchoredPosition().x,
                      -static_cast<float>(pageIndex) * pageWidth, buttonTweenTime, "ApplyContentOffset");
    // introTarget4 is shown on every page but the last, where it is hidden.
    PlayPresetOn(NotNull(introTarget4)->GetComponent<UiPresetAnimator>(),
                 pageIndex < pageCount - 1 ? kShowPreset : kHidePreset, 0.5f, 0.0f);
    // Update measures a drag from swipeTargetX, so the value has to follow a page change made by
    // the buttons as well. swipeContent itself is not tweened here.
    swipeTargetX = -static_cast<float>(pageIndex) * swipePageWidth;
}

// swipeTargetX is both the end of this tween and the base of the next drag. For page 2 it is -2 *
// 1024 = -2048.
void SwipePager::AnimateToPage(float duration)
{
    swipeTargetX = -static_cast<float>(pageIndex) * swipePageWidth;
    AnimateFloatEased(get_gameObject(), NotNull(swipeContent)->get_anchoredPosition().x, swipeTargetX, duration,
                      "ApplySwipeOffset");
}

// The delays all count from this call. The first target is still animating when the last three
// start together at 1.2 seconds, and these end at 1.7.
void SwipePager::PlayIntro()
{
    ShowOn(introTarget1, 1.5f, 0.0f);
    ShowOn(introTarget2, 0.5f, 0.3f);
    ShowOn(introTarget3, 0.5f, 0.6f);
    ShowOn(introTarget4, 0.5f, 1.2f);
    ShowOn(introTarget5, 0.5f, 1.2f);
    ShowOn(introTarget6, 0.5f, 1.2f);
}

void SwipePager::ApplyContentOffset(float x) { NotNull(buttonContent)->set_anchoredPosition(Vector2{x, 0.0f}); }

// Keeps the strip's own y, whereas ApplyContentOffset puts y at 0.
void SwipePager::ApplySwipeOffset(float x)
{
    const Vector2 at = NotNull(swipeContent)->get_anchoredPosition();
    swipeContent->set_anchoredPosition(Vector2{x, at.y});
}

// The control accepts input at full alpha and is disabled at any other value. The comparison is
// exact, so a fade in has to deliver 1.0 itself as its last value. Red, green and blue are kept.
void SwipePager::ApplyFadeAlpha(float a)
{
    NotNull(NotNull(fadeTarget)->GetComponent<VorunEngine::UI::Selectable>())->set_interactable(a == 1.0f);
    auto* graphic = NotNull(fadeTarget->GetComponent<VorunEngine::UI::Graphic>());
    VorunEngine::Color color = graphic->get_color();
    color.a = a;
    graphic->set_color(color);
}

// Runs as a small state machine: idle until a press is accepted, pressed until the pointer has
// moved past dragThreshold, then dragging until the release. The press and release frames return
// early, so neither also moves the strip as a drag.
void SwipePager::Update()
{
    const VorunEngine::Vector3 pointer = VorunEngine::Input::get_mousePosition();
    const float width = static_cast<float>(VorunEngine::Screen::get_width());
    if (!isPressed)
    {
        if (!VorunEngine::Input::GetMouseButtonDown(0))
            return;
        // On a screen 1000 pixels wide, presses with x below 100 or above 900 are ignored and
        // leave the state idle.
        const float edge = 0.1f * width;
        if (pointer.x < edge || pointer.x > width - edge)
            return;
        isDragging = false;
        isPressed = true;
        pressStart = pointer;
        return;
    }
    if (VorunEngine::Input::GetMouseButtonUp(0))
    {
        isPressed = false;
        isDragging = false;
        // A signed share of the screen width, negative for a move to the left. With a width of
        // 1000, a press at 700 released at 350 gives -0.35, which passes a swipeFraction of 0.3
        // and goes to the next page. isDragging plays no part, so a quick flick counts too.
        const float moved = (pointer.x - pressStart.x) / width;
        if (std::fabs(moved) > swipeFraction)
        {
            if (moved < 0 && pageIndex <= kLastPageMovingOn)
                ++pageIndex;
            else if (moved >= 0 && pageIndex > 0)
                --pageIndex;
        }
        // Runs for every release, so a short swipe, or one beyond the first or last page, brings
        // the strip back to its page.
        AnimateToPage(0.5f);
        NotNull(previousArrow)->SetActive(pageIndex > 0);
        NotNull(nextArrow)->SetActive(pageIndex < kLastSwipePage);
        return;
    }
    // The frame that passes the threshold just sets isDragging; the strip starts to follow on the
    // next one.
    if (isDragging)
    {
        // 0.0009765625 is 1/1024, so the travel is scaled by the width relative to 1024 and then
        // cut to a twentieth. On a 2048 pixel screen, 100 pixels of travel shift the target by 100
        // * 2 * 0.05 = 10.
        const float target = swipeTargetX + (pointer.x - pressStart.x) * width * 0.0009765625f * 0.05f;
        const Vector2 at = NotNull(swipeContent)->get_anchoredPosition();
        // Covers 0.4 of the remaining distance each frame: from 0 towards 10 it goes to 4, then
        // 6.4.
        swipeContent->set_anchoredPosition(Vector2{VorunEngine::Mathf::Lerp(at.x, target, 0.4f), at.y});
    }
    else if (std::fabs(pointer.x - pressStart.x) > dragThreshold)
        isDragging = true;
}

void UiEventHub::Start() { After(1.0f, HandlerOn<System::Action, &UiEventHub::PlayIntro>(this)); }

// The later two start while the first is still animating, and all three are over 1.5 seconds after
// this call.
void UiEventHub::PlayIntro()
{
    ShowOn(introTarget1, 1.5f, 0.0f);
    ShowOn(introTarget2, 0.5f, 0.8f);
    ShowOn(introTarget3, 0.5f, 1.0f);
}

// The managed shape of a delegate: a sealed class with a virtual Invoke. The special-name flag
// marks property and event accessors.
constexpr uint32_t kHandlerType = kTorvicTypePublic | kTorvicTypeSealed;
constexpr uint16_t kHandlerInvoke = kTorvicMethodPublic | kTorvicMethodVirtual;
constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;

TORVIC_CLASS(kDemoScriptAssembly, FirstSignalHandler, System::MulticastDelegate, "Demo", "FirstSignalHandler",
             kHandlerType)
{
    Method<&FirstSignalHandler::Invoke>("Invoke", kHandlerInvoke);
}

TORVIC_CLASS(kDemoScriptAssembly, SecondSignalHandler, System::MulticastDelegate, "Demo", "SecondSignalHandler",
             kHandlerType)
{
    Method<&SecondSignalHandler::Invoke>("Invoke", kHandlerInvoke);
}

TORVIC_CLASS(kDemoScriptAssembly, SwipePager, VorunEngine::MonoBehaviour, "Demo", "SwipePager", kTorvicTypePublic)
{
    using T = SwipePager;
    // Run-time state, kept private and out of the serialized scene data. Fields registered without
    // these flags are the ones a scene can set.
    constexpr uint16_t kState = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    StaticField("s_Instance", &T::s_Instance, kTorvicFieldPrivate);
    Field("isDragging", &T::isDragging, kState);
    Field("firstAction", &T::firstAction, kState);
    Field("secondAction", &T::secondAction, kState);
    Field("previousArrow", &T::previousArrow);
    Field("nextArrow", &T::nextArrow);
    Field("buttonContent", &T::buttonContent);
    Field("fadeTarget", &T::fadeTarget);
    Field("pageIndex", &T::pageIndex, kState);
    Field("pageCount", &T::pageCount);
    Field("buttonTweenTime", &T::buttonTweenTime);
    Field("pageWidth", &T::pageWidth, kState);
    Field("swipeTargetX", &T::swipeTargetX, kState);
    Field("pressStart", &T::pressStart, kState);
    Field("dragThreshold", &T::dragThreshold, kState);
    Field("swipeFraction", &T::swipeFraction);
    Field("swipePageWidth", &T::swipePageWidth, kState);
    Field("swipeContent", &T::swipeContent);
    Field("isPressed", &T::isPressed, kState);
    Field("introTarget1", &T::introTarget1);
    Field("introTarget2", &T::introTarget2);
    Field("introTarget3", &T::introTarget3);
    Field("introTarget4", &T::introTarget4);
    Field("introTarget5", &T::introTarget5);
    Field("introTarget6", &T::introTarget6);
    Constructor<&T::Construct>();
    Method<&T::get_Instance>("get_Instance", kAccessor);
    Method<&T::get_isDragging>("get_isDragging", kAccessor);
    Method<&T::set_isDragging>("set_isDragging", kAccessor);
    Method<&T::add_firstAction>("add_firstAction", kAccessor);
    Method<&T::remove_firstAction>("remove_firstAction", kAccessor);
    Method<&T::add_secondAction>("add_secondAction", kAccessor);
    Method<&T::remove_secondAction>("remove_secondAction", kAccessor);
    Method<&T::RaiseFirstAction>("RaiseFirstAction");
    Method<&T::RaiseSecondAction>("RaiseSecondAction");
    Method<&T::NotifyFirstAction>("NotifyFirstAction");
    Method<&T::NotifySecondAction>("NotifySecondAction");
    Method<&T::PreviousPage>("PreviousPage");
    Method<&T::NextPage>("NextPage");
    Method<&T::PlayIntro>("PlayIntro");
    // This name and the next are also the strings given to AnimateFloatEased, so a rename has to
    // change both places.
    Method<&T::ApplyContentOffset>("ApplyContentOffset");
    Method<&T::ApplySwipeOffset>("ApplySwipeOffset");
    Method<&T::ApplyFadeAlpha>("ApplyFadeAlpha");
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, UiEventHub, VorunEngine::MonoBehaviour, "Demo", "UiEventHub", kTorvicTypePublic)
{
    using T = UiEventHub;
    StaticField("s_Instance", &T::s_Instance, kTorvicFieldPrivate);
    Field("firstSignal", &T::firstSignal, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("secondSignal", &T::secondSignal, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("introTarget1", &T::introTarget1);
    Field("introTarget2", &T::introTarget2);
    Field("introTarget3", &T::introTarget3);
    Method<&T::get_Instance>("get_Instance", kAccessor);
    Method<&T::add_firstSignal>("add_firstSignal", kAccessor);
    Method<&T::remove_firstSignal>("remove_firstSignal", kAccessor);
    Method<&T::add_secondSignal>("add_secondSignal", kAccessor);
    Method<&T::remove_secondSignal>("remove_secondSignal", kAccessor);
    Method<&T::RaiseFirstSignal>("RaiseFirstSignal");
    Method<&T::RaiseSecondSignal>("RaiseSecondSignal");
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::PlayIntro>("PlayIntro");
}

// Its methods are empty, but the type has to exist at run time because SwipePager::Start looks for
// it to measure a page.
TORVIC_CLASS(kDemoScriptAssembly, PlaceholderBehaviour, VorunEngine::MonoBehaviour, "Demo", "PlaceholderBehaviour",
             kTorvicTypePublic)
{
    Method<&PlaceholderBehaviour::Start>("Start", kTorvicMethodPrivate);
    Method<&PlaceholderBehaviour::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
