#pragma once
// Demo.PanelFocusController switches the app between the start screen (the scan guide) and the
// model view, turns the placed model to face the viewer about the vertical axis, and hides or
// shows the renderers of the objects tagged "HideInModelView". Process-wide; main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::Demo
{
struct PlaneDetectionWatcher;
struct ScanGuidePanel;

struct PanelFocusController : VorunEngine::MonoBehaviour
{
    static inline PanelFocusController* Instance = nullptr;
    System::Action* changed;
    ScanGuidePanel* startPanel;
    VorunEngine::GameObject* modelViewUi;
    VorunEngine::Transform* modelRoot;
    PlaneDetectionWatcher* planeWatcher;
    VorunEngine::GameObject* startUi;
    int32_t selectedIndex;

    static PanelFocusController* get_Instance() { return Instance; }
    void add_changed(System::Action* value);
    void remove_changed(System::Action* value);
    void RaiseChanged();
    void ResetToStart();
    // Only while no item is selected, which ResetToStart establishes.
    void EnterModelView();
    void OrientModel();
    // A tagged object without a renderer raises a null reference.
    static void HideTaggedRenderers() { SetTaggedRenderers(false); }
    static void ShowTaggedRenderers() { SetTaggedRenderers(true); }
    void Awake() { Instance = this; }
    void Update() {}

  private:
    static void SetTaggedRenderers(bool enabled);
};
} // namespace Managed::Demo
