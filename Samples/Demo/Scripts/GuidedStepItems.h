#pragma once
// The items that walk the user through the model's animation. Demo.TimedSequenceItem: after a
// swipe (more than 150 pixels, faster than 200 pixels a second) it plays the model's sequence state
// and, on a clock that starts with it, shows timed captions and plays timed clips, closing when the
// state has played through once. Demo.TapStepItem: a tap begins, the continue button advances each
// step; the animation runs between steps and Demo.AnimationEventRelay pauses it at each step's end,
// where the next caption and the continue button show. Demo.StepCaption fades a caption on its
// canvas group. Main thread.
#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Samples/Demo/Scripts/ItemController.h"

namespace Managed::Demo
{
struct UiPresetAnimator;

struct TimedStep : System::Object
{
    float time;
    float duration;
    VorunEngine::Component* target;

    void Construct() { duration = 2.0f; }
};

struct AudioCue : System::Object
{
    float time;
    TorvicString* clipName;
};

struct StepCaption : VorunEngine::MonoBehaviour
{
    VorunEngine::CanvasGroup* canvasGroup;
    bool visible;

    void Awake();
    void Show(float duration);
    void FadeOut();
    void Reset();
    void SetAlpha(float a);
};

struct TimedSequenceItem : ItemController
{
    static inline TimedSequenceItem* Instance = nullptr;
    TorvicArrayOf<TimedStep*>* steps;
    TorvicArrayOf<AudioCue*>* cues;
    UiPresetAnimator* swipeHint;
    VorunEngine::Animator* animator;
    bool playing;
    float startTime;
    int32_t stepIndex;
    int32_t cueIndex;
    bool swipeEnabled;
    VorunEngine::Vector2 pressPosition;
    float pressTime;

    void Awake();
    void Open();
    void ShowSwipeHint();
    void OnSwipe();
    void StartSequence();
    void Close();
    void PlayImageSequence();
    void Update();
    void Deactivate();
};

struct TapStepItem : ItemController
{
    static inline TapStepItem* Instance = nullptr;
    static inline System::Action* s_FirstStepClip = nullptr;
    TorvicArrayOf<UiPresetAnimator*>* captions;
    TorvicArrayOf<UiPresetAnimator*>* texts;
    VorunEngine::GameObject* continueButton;
    UiPresetAnimator* tapHint;
    VorunEngine::Animator* animator;
    bool waitingForTap;
    int32_t stepIndex;
    bool active;

    void Awake();
    void Open();
    void ShowTapHint();
    void Update();
    void OnFirstTap();
    void Continue();
    void NextStep();
    void ShowCaption1();
    void ShowCaption2() { ShowCaption(); }
    void ShowCaption3() { ShowCaption(); }
    void ShowCaption4() { ShowCaption(); }
    void Close();
    void Deactivate();
    // The cached callback of step 0.
    static void PlayFirstStepClip();

  private:
    void ShowCaption();
};

struct AnimationEventRelay : VorunEngine::MonoBehaviour
{
    TapStepItem* target;

    void OnStepEnd1();
    void OnStepEnd2();
    void OnStepEnd3();
    void OnStepEnd4();

  private:
    // Holds the animation on the step's last pose.
    void Pause();
};
} // namespace Managed::Demo
