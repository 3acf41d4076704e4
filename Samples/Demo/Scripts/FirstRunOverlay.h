#pragma once
// `FirstRunOverlay`: the help overlay of the app's first run. It fades in at Start unless the
// preference "FirstRunOverlay.Dismissed" exists; Dismiss writes that key and fades it out for good
// (the fades are value tweens of the app's tween engine calling SetAlpha, then Deactivate). Main
// thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/UI/UIScrollbar.h"

namespace Managed::Demo
{
struct FirstRunOverlay : VorunEngine::MonoBehaviour
{
    static constexpr char kDismissedKey[] = "FirstRunOverlay.Dismissed";

    float fadeTime;
    VorunEngine::CanvasGroup* canvasGroup;
    VorunEngine::UI::Scrollbar* scrollbar;

    void Construct();
    void Awake();
    void Start();
    void Show();
    void Hide();
    void Dismiss();
    void SetAlpha(float value);
    void Deactivate();

  private:
    void Fade(float from, float to, bool deactivateAtEnd);
};
} // namespace Managed::Demo
