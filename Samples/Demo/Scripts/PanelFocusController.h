#pragma once
// Demo.PanelFocusController switches the app between the start screen (the scan guide), the
// model view and the item screens, turns the placed model to face the viewer about the vertical
// axis, and hides or shows the renderers of the objects tagged "HideInModelView". SelectIndex and
// BackToModel hide panels at once and go on a second later (ShowDetails, ShowStagedPanel).
// Process-wide; main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::Demo
{
struct ItemController;
struct PlaneDetectionWatcher;
struct ScanGuidePanel;
struct StagedVariantPanel;
struct StaggeredOptionGroup;
struct WebViewPanel;

struct PanelFocusController : VorunEngine::MonoBehaviour
{
    static inline PanelFocusController* Instance = nullptr;
    System::Action* changed;
    StagedVariantPanel* stagedPanel;
    ScanGuidePanel* startPanel;
    StaggeredOptionGroup* staggeredGroup;
    TorvicArrayOf<ItemController*>* items;
    VorunEngine::GameObject* modelViewUi;
    VorunEngine::Transform* modelRoot;
    PlaneDetectionWatcher* planeWatcher;
    WebViewPanel* webPanel;
    VorunEngine::GameObject* startUi;
    ItemController* currentItem;
    int32_t selectedIndex;

    static PanelFocusController* get_Instance() { return Instance; }
    void add_changed(System::Action* value);
    void remove_changed(System::Action* value);
    void RaiseChanged();
    // The same raise under the name scene UI events call.
    void NotifyChanged() { RaiseChanged(); }
    void ResetToStart();
    // Only while no item is selected, which ResetToStart establishes.
    void EnterModelView();
    void OrientModel();
    void OpenItem(int32_t index);
    void CloseItem();
    void SelectIndex(int32_t index);
    void BackToModel();
    void ShowDetails();
    void ShowStagedPanel();
    void OpenWebPanel();
    // A tagged object without a renderer raises a null reference.
    static void HideTaggedRenderers() { SetTaggedRenderers(false); }
    static void ShowTaggedRenderers() { SetTaggedRenderers(true); }
    void Awake() { Instance = this; }
    void Update() {}

  private:
    static void SetTaggedRenderers(bool enabled);
};
} // namespace Managed::Demo
