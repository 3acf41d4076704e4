#pragma once
// Demo.SwipePager moves a strip of pages inside a canvas by its arrow buttons or by a horizontal
// swipe of the pointer: a release that moved more than swipeFraction of the screen width changes
// the page, a press in the outer tenth of the screen on either side is ignored, and the content
// always snaps to the page by a tween. Demo.UiEventHub relays two parameterless signals and plays
// an intro; Demo.PlaceholderBehaviour marks objects (the pager's pages) and does nothing.
// Process-wide instances; main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"

namespace Managed::Demo
{
// The handler types of the pager's and the hub's signals.
struct FirstSignalHandler : System::MulticastDelegate
{
    void Invoke();
};
struct SecondSignalHandler : System::MulticastDelegate
{
    void Invoke();
};

struct SwipePager : VorunEngine::MonoBehaviour
{
    static inline SwipePager* s_Instance = nullptr;
    bool isDragging;
    FirstSignalHandler* firstAction;
    SecondSignalHandler* secondAction;
    VorunEngine::GameObject* previousArrow;
    VorunEngine::GameObject* nextArrow;
    VorunEngine::RectTransform* buttonContent;
    VorunEngine::GameObject* fadeTarget;
    int32_t pageIndex;
    int32_t pageCount;
    float buttonTweenTime;
    float pageWidth;
    float swipeTargetX;
    VorunEngine::Vector3 pressStart;
    float dragThreshold;
    float swipeFraction;
    float swipePageWidth;
    VorunEngine::RectTransform* swipeContent;
    bool isPressed;
    VorunEngine::GameObject* introTarget1;
    VorunEngine::GameObject* introTarget2;
    VorunEngine::GameObject* introTarget3;
    VorunEngine::GameObject* introTarget4;
    VorunEngine::GameObject* introTarget5;
    VorunEngine::GameObject* introTarget6;

    void Construct();
    static SwipePager* get_Instance() { return s_Instance; }
    bool get_isDragging() { return isDragging; }
    void set_isDragging(bool value) { isDragging = value; }
    void add_firstAction(FirstSignalHandler* value);
    void remove_firstAction(FirstSignalHandler* value);
    void add_secondAction(SecondSignalHandler* value);
    void remove_secondAction(SecondSignalHandler* value);
    void RaiseFirstAction();
    void RaiseSecondAction();
    // The same raises under the names scene UI events call.
    void NotifyFirstAction() { RaiseFirstAction(); }
    void NotifySecondAction() { RaiseSecondAction(); }
    void PreviousPage();
    void NextPage();
    void PlayIntro();
    void ApplyContentOffset(float x);
    void ApplySwipeOffset(float x);
    void ApplyFadeAlpha(float a);
    void Awake();
    void Start();
    void Update();

  private:
    void TurnButtonPage();
    void AnimateToPage(float duration);
};

struct UiEventHub : VorunEngine::MonoBehaviour
{
    static inline UiEventHub* s_Instance = nullptr;
    FirstSignalHandler* firstSignal;
    SecondSignalHandler* secondSignal;
    VorunEngine::GameObject* introTarget1;
    VorunEngine::GameObject* introTarget2;
    VorunEngine::GameObject* introTarget3;

    static UiEventHub* get_Instance() { return s_Instance; }
    void add_firstSignal(FirstSignalHandler* value);
    void remove_firstSignal(FirstSignalHandler* value);
    void add_secondSignal(SecondSignalHandler* value);
    void remove_secondSignal(SecondSignalHandler* value);
    void RaiseFirstSignal();
    void RaiseSecondSignal();
    void Awake() { s_Instance = this; }
    void Start();
    void PlayIntro();
};

struct PlaceholderBehaviour : VorunEngine::MonoBehaviour
{
    void Start() {}
    void Update() {}
};
} // namespace Managed::Demo
