#pragma once
// Demo.StaggeredOptionGroup is the model view's menu of up to three options, revealed and hidden
// with staggered delays; an option opens its item through the focus controller and every item
// returns here through Finish. Demo.PinchRevealItem is one such item: a spread plays the model's
// exploded view and shows labels on its parts, a pinch plays it back and returns to the menu.
// Main thread.
#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Samples/Demo/Scripts/ItemController.h"

namespace Managed::Demo
{
struct UiPresetAnimator;

struct StaggeredOptionGroup : VorunEngine::MonoBehaviour
{
    static inline StaggeredOptionGroup* Instance = nullptr;
    int32_t selected;
    PanelFocusController* focusController;
    UiPresetAnimator* backButton;
    TorvicArrayOf<UiPresetAnimator*>* options;
    float duration;
    bool locked;

    void Construct();
    void Awake();
    void Reveal();
    void HideAll();
    void SelectOption0() { Select(0); }
    void SelectOption1() { Select(1); }
    void SelectOption2() { Select(2); }
    // Nothing while locked. With no option selected every option is shown by position.
    void Finish();

  private:
    void Select(int32_t index);
    void RefreshOptions(int32_t previous);
    void Play(UiPresetAnimator* target, const char* preset, float delay);
};

struct PinchRevealItem : ItemController
{
    static inline PinchRevealItem* Instance = nullptr;
    static inline System::Action* s_Unlock = nullptr;
    VorunEngine::Animator* animator;
    TorvicArrayOf<VorunEngine::Transform*>* anchors;
    TorvicArrayOf<VorunEngine::Transform*>* labels;
    TorvicArrayOf<UiPresetAnimator*>* detailTitles;
    TorvicArrayOf<UiPresetAnimator*>* detailBodies;
    UiPresetAnimator* detailCloseButton;
    UiPresetAnimator* pinchHint;
    UiPresetAnimator* spreadHint;
    int32_t selectedDetail;
    bool spreadEnabled;
    bool pinchEnabled;
    float startDistance;

    void Awake();
    void Open();
    void ShowSpreadHint();
    void OnSpread();
    void ShowLabels();
    void OnPinch();
    void SelectDetail(int32_t index);
    void CloseDetail();
    void Close();
    // The gestures: the ratio of the fingers' distance to the one of the contact's first frame.
    void Update();
    // The cached callback: unlocks the option group and finishes it.
    static void Unlock();
    void Deactivate();

  private:
    // The ratio of the two touches' distance to the first one's; -1 while there is none.
    float DistanceRatio();
};
} // namespace Managed::Demo
