/*
 * Runs two kinds of guided item, one driven by a clock and one by taps. The timed item waits in
 * Update for a swipe, starts the animator and its clock together, then walks two lists of captions
 * and clips by index until the state has played once. The tap item advances on its continue
 * button: a press starts or resumes the animator, the relay pauses it at the step's end and calls
 * back, and the next caption and the button appear. Both items tell StaggeredOptionGroup when they
 * are done.
 */
#include "Samples/Demo/Scripts/GuidedStepItems.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/AppNames.h"
#include "Samples/Demo/Scripts/AudioClipLibrary.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/ImageSequencePlayer.h"
#include "Samples/Demo/Scripts/StaggeredOptionGroup.h"
#include "Samples/Demo/Scripts/TimerService.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"

#include <cmath>
#include <string>

namespace Managed::Demo
{
using VorunEngine::Vector2;
using VorunEngine::AR::HandlerOn;
using VorunEngine::AR::NewObject;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

namespace
{
// A swipe moves farther than this many pixels, faster than this many pixels a second.
constexpr float kSwipeDistance = 150.0f;
constexpr float kSwipeSpeed = 200.0f;

void LogStep(const std::string& text)
{
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(ScriptText(text.c_str())));
}

void PlayClip(const char* name) { NotNull(AudioClipLibrary::Instance)->PlayClip(ScriptText(name)); }

Vector2 Pointer()
{
    const VorunEngine::Vector3 at = VorunEngine::Input::get_mousePosition();
    return Vector2{at.x, at.y};
}

// The target is a plain Component, so the caption is looked up on each call. The step, its target
// and the caption found all go through NotNull, so a caller with an optional target tests it
// first.
StepCaption* CaptionOf(TimedStep* step) { return NotNull(NotNull(NotNull(step)->target)->GetComponent<StepCaption>()); }

void HideAll(TorvicArrayOf<UiPresetAnimator*>* animators)
{
    for (int32_t i = 0; i < TorvicArrayLength(NotNull(animators)); ++i)
        PlayPresetOn(TorvicArrayAt(animators, i), kHidePreset, 0.0f, 0.0f);
}
} // namespace

void StepCaption::Awake()
{
    canvasGroup = GetComponent<VorunEngine::CanvasGroup>();
    NotNull(canvasGroup)->set_alpha(0.0f);
    visible = false;
}

// The fade-out is scheduled as the fade-in begins, so duration includes the fade-in: with the
// TimedStep default of 2, the fade-out starts 2 seconds after this call.
void StepCaption::Show(float duration)
{
    AnimateFloat(get_gameObject(), 0.0f, 1.0f, 0.5f, kAlphaStep);
    visible = true;
    After(duration, HandlerOn<System::Action, &StepCaption::FadeOut>(this));
}

// Acts only while visible is still set. A Reset between Show and this delayed call has already
// made the caption transparent, and a fade starting from 1 would flash it up again.
void StepCaption::FadeOut()
{
    if (visible)
        AnimateFloat(get_gameObject(), 1.0f, 0.0f, 0.5f, kAlphaStep);
}

void StepCaption::Reset()
{
    visible = false;
    NotNull(canvasGroup)->set_alpha(0.0f);
}

void StepCaption::SetAlpha(float a) { NotNull(canvasGroup)->set_alpha(a); }

void TimedSequenceItem::Awake()
{
    Instance = this;
    animator = GetComponentInChildren<VorunEngine::Animator>();
    playing = false;
    swipeEnabled = false;
    get_gameObject()->SetActive(false);
}

void TimedSequenceItem::Open()
{
    get_gameObject()->SetActive(true);
    After(0.5f, HandlerOn<System::Action, &TimedSequenceItem::ShowSwipeHint>(this));
    swipeEnabled = true;
}

void TimedSequenceItem::ShowSwipeHint()
{
    PlayPresetOn(swipeHint, kShowPreset, 0.5f, 0.0f);
    PlayClip(kHintClip);
}

// Update clears swipeEnabled before calling this. Until the delayed StartSequence sets playing,
// Update has nothing to do.
void TimedSequenceItem::OnSwipe()
{
    PlayPresetOn(swipeHint, kHidePreset, 0.5f, 0.0f);
    After(0.1f, HandlerOn<System::Action, &TimedSequenceItem::StartSequence>(this));
}

void TimedSequenceItem::StartSequence()
{
    // Both clocks' indices start over, so a sequence played again plays its cues again.
    stepIndex = 0;
    cueIndex = 0;
    // The clock and the animator state start in the same call, so step and cue times, measured
    // from here, line up with the animation. The 0.0f makes the state start from its beginning.
    startTime = VorunEngine::Time::get_time();
    NotNull(animator)->PlayByName(ScriptText(kSequenceState), -1, 0.0f);
    playing = true;
}

void TimedSequenceItem::Close()
{
    playing = false;
    NotNull(animator)->PlayByName(ScriptText(kHidePreset));
    PlayPresetOn(swipeHint, kHidePreset, 0.0f, 0.0f);
    // CaptionOf puts the target through NotNull, so steps without one are passed over here. Reset
    // also disarms a fade-out still pending from Show.
    for (int32_t i = 0; i < TorvicArrayLength(NotNull(steps)); ++i)
        if (TimedStep* step = NotNull(TorvicArrayAt(steps, i)); step->target != nullptr)
            CaptionOf(step)->Reset();
    // The object is switched off only after a delay, since the hide state played above needs
    // frames on an active object to take effect.
    After(0.2f, HandlerOn<System::Action, &TimedSequenceItem::Deactivate>(this));
    NotNull(AudioClipLibrary::Instance)->Stop();
}

void TimedSequenceItem::Deactivate() { get_gameObject()->SetActive(false); }

void TimedSequenceItem::PlayImageSequence() { NotNull(GetComponent<ImageSequencePlayer>())->Play(); }

void TimedSequenceItem::Update()
{
    const float now = VorunEngine::Time::get_time();
    if (swipeEnabled)
    {
        // The release is tested before the press, so in a frame that has both, the release is
        // measured against the earlier press and not the new one.
        if (VorunEngine::Input::GetMouseButtonUp(0))
        {
            const Vector2 at = Pointer();
            const float distance = std::sqrt((at.x - pressPosition.x) * (at.x - pressPosition.x) +
                                             (at.y - pressPosition.y) * (at.y - pressPosition.y));
            const float speed = distance / (now - pressTime);
            // Both limits must be passed: 300 pixels in 0.5 seconds is 600 a second and counts,
            // while 300 pixels in 2 seconds is 150 a second and does not. Direction plays no part.
            if (distance > kSwipeDistance && speed > kSwipeSpeed)
            {
                swipeEnabled = false;
                OnSwipe();
            }
        }
        if (VorunEngine::Input::GetMouseButtonDown(0))
        {
            pressPosition = Pointer();
            pressTime = now;
        }
        return;
    }
    if (!playing)
        return;
    const float elapsed = now - startTime;
    // Only the step at stepIndex is tested, and at most one is shown per frame, so steps have to
    // be in ascending order of time: with times 5 and 1, the second would wait until after 5. The
    // cues below follow the same rule with their own index.
    if (stepIndex < TorvicArrayLength(NotNull(steps)) && NotNull(TorvicArrayAt(steps, stepIndex))->time < elapsed)
    {
        TimedStep* step = TorvicArrayAt(steps, stepIndex);
        CaptionOf(step)->Show(step->duration);
        ++stepIndex;
    }
    if (cueIndex < TorvicArrayLength(NotNull(cues)) && NotNull(TorvicArrayAt(cues, cueIndex))->time < elapsed)
    {
        AudioCue* cue = TorvicArrayAt(cues, cueIndex);
        LogStep(std::string("TimedSequenceItem: cue ") + TorvicStringToUtf8(cue->clipName));
        NotNull(AudioClipLibrary::Instance)->PlayClip(cue->clipName);
        ++cueIndex;
    }
    // normalizedTime counts plays of the state, so 1 means one full pass. Steps and cues not yet
    // due by then are not played.
    if (NotNull(animator)->GetCurrentStateInfo(0).get_normalizedTime() >= 1.0f)
    {
        playing = false;
        // The call goes through ItemController's virtual slot, so a derived class would have its
        // own Close run. The item is closed before the option group is told.
        TorvicCallVirtual<&ItemController::Close>(static_cast<ItemController*>(this));
        NotNull(StaggeredOptionGroup::Instance)->Finish();
    }
}

void TapStepItem::Awake()
{
    Instance = this;
    animator = GetComponentInChildren<VorunEngine::Animator>();
    stepIndex = 0;
    NotNull(continueButton)->SetActive(false);
    get_gameObject()->SetActive(false);
}

void TapStepItem::Open()
{
    LogStep("TapStepItem: opened");
    active = true;
    get_gameObject()->SetActive(true);
    stepIndex = 0;
    After(0.5f, HandlerOn<System::Action, &TapStepItem::ShowTapHint>(this));
    waitingForTap = true;
}

void TapStepItem::ShowTapHint()
{
    PlayPresetOn(tapHint, kShowPreset, 0.5f, 0.0f);
    PlayClip(kHintClip);
}

void TapStepItem::Update()
{
    // The test of active matters because Close leaves waitingForTap set, and Update can still run
    // in the delay before Deactivate.
    if (waitingForTap && VorunEngine::Input::GetMouseButtonUp(0) && active)
    {
        // Cleared before the handler runs, so only the first release after Open counts.
        waitingForTap = false;
        OnFirstTap();
    }
}

void TapStepItem::OnFirstTap()
{
    LogStep("TapStepItem: first tap");
    NotNull(continueButton)->SetActive(true);
    PlayPresetOn(TorvicArrayAt(NotNull(captions), 0), kShowPreset, 0.5f, 0.2f);
    PlayPresetOn(tapHint, kHidePreset, 0.5f, 0.0f);
}

// The button stays hidden until ShowCaption brings it back, so a second press cannot start a step
// while the animation is running. With 4 texts, the presses at stepIndex 0 to 3 play steps and the
// press at 4 finishes.
void TapStepItem::Continue()
{
    LogStep("TapStepItem: continue");
    NotNull(continueButton)->SetActive(false);
    if (stepIndex < TorvicArrayLength(NotNull(texts)))
        NextStep();
    else
        NotNull(StaggeredOptionGroup::Instance)->Finish();
}

void TapStepItem::PlayFirstStepClip() { PlayClip(kFirstStepClip); }

void TapStepItem::NextStep()
{
    LogStep("TapStepItem: step " + std::to_string(stepIndex));
    const int32_t i = stepIndex;
    if (i > 0)
        PlayPresetOn(TorvicArrayAt(NotNull(texts), i - 1), kHidePreset, 0.5f, 0.0f);
    PlayPresetOn(TorvicArrayAt(NotNull(captions), i), kHidePreset, 0.5f, 0.0f);
    if (i == 0)
    {
        NotNull(animator)->PlayByName(ScriptText(kSequenceState));
        // The relay may have left the speed at 0 in an earlier run, so starting the state is not
        // enough.
        animator->set_speed(1.0f);
        // The handler is static and needs no target, so one delegate is made on first use and
        // shared by later runs.
        if (s_FirstStepClip == nullptr)
        {
            s_FirstStepClip = NewObject<System::Action>();
            s_FirstStepClip->method = TorvicMethodOf<&TapStepItem::PlayFirstStepClip>();
        }
        After(0.8f, s_FirstStepClip);
    }
    else if (i <= 3)
    {
        // Steps 1 to 3 go on from the pose where the relay paused: 1 and 2 play the middle clip, 3
        // the last. A step from 4 on would only swap the texts.
        NotNull(animator)->set_speed(1.0f);
        PlayClip(i == 3 ? kLastStepClip : kMiddleStepClip);
    }
    PlayPresetOn(TorvicArrayAt(NotNull(texts), i), kShowPreset, 0.5f, 0.6f);
    ++stepIndex;
}

void TapStepItem::ShowCaption1()
{
    LogStep("TapStepItem: first step ended");
    ShowCaption();
}

// The step's end: the next caption, and the continue button back for the next step.
void TapStepItem::ShowCaption()
{
    NotNull(continueButton)->SetActive(true);
    // NextStep has already moved stepIndex on, so the end of step 0 shows captions[1]. After the
    // last text stepIndex equals the length of texts, so a step end there needs captions to have
    // one entry more: 5 for 4 texts.
    PlayPresetOn(TorvicArrayAt(NotNull(captions), stepIndex), kShowPreset, 0.5f, 0.2f);
}

void TapStepItem::Close()
{
    LogStep("TapStepItem: closed");
    active = false;
    NotNull(continueButton)->SetActive(false);
    PlayPresetOn(tapHint, kHidePreset, 0.0f, 0.0f);
    HideAll(captions);
    HideAll(texts);
    After(0.2f, HandlerOn<System::Action, &TapStepItem::Deactivate>(this));
    NotNull(AudioClipLibrary::Instance)->Stop();
    NotNull(animator)->PlayByName(ScriptText(kHidePreset));
}

void TapStepItem::Deactivate() { get_gameObject()->SetActive(false); }

// Looks for the animator on the relay's own object, so the relay has to sit beside the Animator
// that it pauses.
void AnimationEventRelay::Pause() { NotNull(GetComponent<VorunEngine::Animator>())->set_speed(0.0f); }

// The animation is halted before the continue button appears, so a press that resumes it cannot be
// undone by this pause. The other three handlers keep the same order.
void AnimationEventRelay::OnStepEnd1()
{
    Pause();
    NotNull(target)->ShowCaption1();
}
void AnimationEventRelay::OnStepEnd2()
{
    Pause();
    NotNull(target)->ShowCaption2();
}
void AnimationEventRelay::OnStepEnd3()
{
    Pause();
    NotNull(target)->ShowCaption3();
}
void AnimationEventRelay::OnStepEnd4()
{
    Pause();
    NotNull(target)->ShowCaption4();
}

TORVIC_CLASS(kDemoScriptAssembly, TimedStep, System::Object, "Demo", "TimedStep", kTorvicSerializableClass)
{
    Field("time", &TimedStep::time);
    Field("duration", &TimedStep::duration);
    Field("target", &TimedStep::target);
    Constructor<&TimedStep::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, AudioCue, System::Object, "Demo", "AudioCue", kTorvicSerializableClass)
{
    Field("time", &AudioCue::time);
    Field("clipName", &AudioCue::clipName);
}

TORVIC_CLASS(kDemoScriptAssembly, StepCaption, VorunEngine::MonoBehaviour, "Demo", "StepCaption", kTorvicTypePublic)
{
    using T = StepCaption;
    Field("canvasGroup", &T::canvasGroup, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("visible", &T::visible, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Show>("Show");
    Method<&T::FadeOut>("FadeOut");
    Method<&T::Reset>("Reset");
    Method<&T::SetAlpha>("SetAlpha");
}

TORVIC_CLASS(kDemoScriptAssembly, TimedSequenceItem, ItemController, "Demo", "TimedSequenceItem", kTorvicTypePublic)
{
    using T = TimedSequenceItem;
    constexpr uint16_t kState = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    StaticField("Instance", &T::Instance);
    Field("steps", &T::steps);
    Field("cues", &T::cues);
    Field("swipeHint", &T::swipeHint);
    Field("animator", &T::animator, kState);
    Field("playing", &T::playing, kState);
    Field("startTime", &T::startTime, kState);
    Field("stepIndex", &T::stepIndex, kState);
    Field("cueIndex", &T::cueIndex, kState);
    Field("swipeEnabled", &T::swipeEnabled, kState);
    Field("pressPosition", &T::pressPosition, kState);
    Field("pressTime", &T::pressTime, kState);
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    // Open and Close are registered as virtual so that a call through ItemController reaches this
    // class's versions, as Update needs for Close.
    Virtual<&T::Open>("Open");
    Method<&T::ShowSwipeHint>("ShowSwipeHint");
    Method<&T::OnSwipe>("OnSwipe");
    Method<&T::StartSequence>("StartSequence");
    Virtual<&T::Close>("Close");
    Method<&T::PlayImageSequence>("PlayImageSequence");
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::Deactivate>("Deactivate", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, TapStepItem, ItemController, "Demo", "TapStepItem", kTorvicTypePublic)
{
    using T = TapStepItem;
    constexpr uint16_t kState = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    StaticField("Instance", &T::Instance);
    StaticField("s_FirstStepClip", &T::s_FirstStepClip, kTorvicFieldPrivate);
    Field("captions", &T::captions);
    Field("texts", &T::texts);
    Field("continueButton", &T::continueButton);
    Field("tapHint", &T::tapHint);
    Field("animator", &T::animator, kState);
    Field("waitingForTap", &T::waitingForTap, kState);
    Field("stepIndex", &T::stepIndex, kState);
    Field("active", &T::active, kState);
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Virtual<&T::Open>("Open");
    Method<&T::ShowTapHint>("ShowTapHint");
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::OnFirstTap>("OnFirstTap");
    Method<&T::Continue>("Continue");
    Method<&T::NextStep>("NextStep");
    Method<&T::ShowCaption1>("ShowCaption1");
    Method<&T::ShowCaption2>("ShowCaption2");
    Method<&T::ShowCaption3>("ShowCaption3");
    Method<&T::ShowCaption4>("ShowCaption4");
    Virtual<&T::Close>("Close");
    Method<&T::Deactivate>("Deactivate", kTorvicMethodPrivate);
    Method<&T::PlayFirstStepClip>("PlayFirstStepClip", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, AnimationEventRelay, VorunEngine::MonoBehaviour, "Demo", "AnimationEventRelay",
             kTorvicTypePublic)
{
    using T = AnimationEventRelay;
    Field("target", &T::target);
    Method<&T::OnStepEnd1>("OnStepEnd1");
    Method<&T::OnStepEnd2>("OnStepEnd2");
    Method<&T::OnStepEnd3>("OnStepEnd3");
    Method<&T::OnStepEnd4>("OnStepEnd4");
}
} // namespace Managed::Demo
