#pragma once
// Demo.ScanGuidePanel guides the scan before the model is placed: a scan hint while no plane is
// known, a place hint and the place button once planes exist (arming the surface placer), and on
// the button the model placed at the screen centre and the panel faded out. It listens to the
// plane watcher from Begin until it is disabled. A scene singleton. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::Demo
{
struct PlaneDetectionWatcher;
struct SurfacePlacer;
struct UiPresetAnimator;

struct ScanGuidePanel : VorunEngine::MonoBehaviour
{
    static inline ScanGuidePanel* instance = nullptr;
    static inline System::Action* s_Nothing = nullptr;
    UiPresetAnimator* scanHint;
    UiPresetAnimator* placeHint;
    VorunEngine::GameObject* placeButton;
    float fadeTime;
    bool placed;
    PlaneDetectionWatcher* watcher;
    SurfacePlacer* placer;

    void Construct();
    static ScanGuidePanel* get_Instance() { return instance; }
    // Starts hidden.
    void Awake();
    void Begin();
    // The panel's disable: it stops listening to the watcher.
    void OnDisable() { StopListening(); }
    void StopListening();
    void OnPlanesFound();
    void OnPlanesLost();
    void OnPlaceButton();
    void Conclude();
    void Finish();
    void HidePanel();
    static void AdvanceFlow();

    // The cached callback's body.
    static void Nothing() {}

  private:
    void Play(UiPresetAnimator* hint, const char* preset, float delay);
};
} // namespace Managed::Demo
