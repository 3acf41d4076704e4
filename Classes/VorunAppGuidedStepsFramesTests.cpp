// The app's guided step items over the real loop: a written UI scene with Demo.TapStepItem and
// Demo.TimedSequenceItem, each over a model whose Animator plays a "Sequence" state of 2.5 s
// whose clip calls OnStepEnd1 ... OnStepEnd4 at 0.5, 1, 1.5 and 2 s through
// Demo.AnimationEventRelay, behind the option group and the focus controller, booted on the
// OpenGL ES device and the scripted clock in a child process (a death test). The event file taps
// once and drags four times; a test director opens the items (the timed one twice) and presses
// continue. Every frame's animation time, captions and item state are checked.
#include "Classes/AppFlowTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Samples/Demo/Scripts/GuidedStepItems.h"
#include "Samples/Demo/Scripts/StaggeredOptionGroup.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace VorunAppGuidedStepsFramesTests
{
constexpr char kScriptAssembly[] = "AppGuidedStepsFramesTests.dll";
// The run has to reach about 15.5 s of scene time, the latest moment a check reads: the second
// play may start as late as 15.2 s and its caption is read 0.3 s after that.
constexpr int kFrames = 540;

// One frame's snapshot. StepsDirector fills it by position in a braced list, so a field added or
// moved here has to move in that list as well.
struct Seen
{
    float time;
    // Normalised times of the "Sequence" state, not seconds: 0.2 stands for 0.5 s of its 2.5 s.
    float tapTime, timedTime;
    // The native Animator's speed, which the relay sets to 0 at each step's end.
    float tapSpeed;
    std::array<float, 5> caption;
    std::array<float, 2> timedCaption;
    bool continueShown, swipeEnabled, timedPlaying;
    int selected;
};
// StepsDirector::Update appends one entry per call, in time order, and the checks search it
// through At and FirstTime. The scene runs in the death test's child process, so this vector stays
// empty in the parent and the checks have to run in the child too.
std::vector<Seen> g_Frames;
} // namespace VorunAppGuidedStepsFramesTests

namespace Managed::AppGuidedStepsFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;

// Both drives the scene and records it: each Update performs at most one scripted action, then
// takes the snapshot, so a frame already holds whatever the action changed directly.
struct StepsDirector : MonoBehaviour
{
    // Index of the next entry in times. It reaches 8 once all actions are done, and the bound is
    // tested before times is indexed.
    int32_t step;

    void Update()
    {
        const float now = Time::get_time();
        // Both items are dereferenced from the first Update on, long before the first one opens at
        // 0.5 s, so both instances have to exist while their items are still closed.
        StaggeredOptionGroup* group = StaggeredOptionGroup::Instance;
        TapStepItem* tap = TapStepItem::Instance;
        TimedSequenceItem* timed = TimedSequenceItem::Instance;
        const float times[] = {0.5f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 6.5f, 13.5f};
        if (step < 8 && now >= times[step])
        {
            // Entry 0 (0.5 s) opens the tap item, entries 1 to 5 (2 to 6 s) press continue, and
            // entries 6 and 7 (6.5 and 13.5 s) open the timed item. An entry fires on the first
            // frame at or after its time, so at 3.0 s step is 2 and the second continue is
            // pressed.
            const int32_t at = step++;
            if (at == 0)
                group->SelectOption0();
            else if (at >= 6)
                group->SelectOption1();
            else
                tap->Continue();
        }
        // The speed is read from the native Animator behind the managed reference, so the check
        // sees the value playback uses.
        const float speed =
            GetNativeObjectOrRaise<::Animator>(reinterpret_cast<ScriptingObjectPtr>(tap->animator))->GetSpeed();
        VorunAppGuidedStepsFramesTests::Seen seen{now,
                                                  tap->animator->GetCurrentStateInfo(0).get_normalizedTime(),
                                                  timed->animator->GetCurrentStateInfo(0).get_normalizedTime(),
                                                  speed,
                                                  {},
                                                  {},
                                                  tap->continueButton->get_activeSelf(),
                                                  timed->swipeEnabled,
                                                  timed->playing,
                                                  group->selected};
        // Five matches both the size of Seen::caption and the five caption references that Project
        // gives the tap item.
        for (int32_t i = 0; i < 5; ++i)
            seen.caption[i] = TorvicArrayAt(tap->captions, i)->GetAlpha();
        // The timed item's captions fade through the CanvasGroup beside each step's target, unlike
        // the tap item's, which are read from their own alpha.
        for (int32_t i = 0; i < 2; ++i)
            seen.timedCaption[i] =
                TorvicArrayAt(timed->steps, i)->target->GetComponent<StepCaption>()->canvasGroup->get_alpha();
        VorunAppGuidedStepsFramesTests::g_Frames.push_back(seen);
    }
};

// Assembly, namespace and class name have to equal those in the MonoScriptJson entry for
// kDirectorScript, since the scene's Director object finds this class through that entry.
TORVIC_CLASS(VorunAppGuidedStepsFramesTests::kScriptAssembly, StepsDirector, MonoBehaviour, "Game", "StepsDirector",
             kTorvicTypePublic)
{
    Field("step", &StepsDirector::step, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&StepsDirector::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::AppGuidedStepsFrames

namespace VorunAppGuidedStepsFramesTests
{
constexpr int kImageScript = 3;
// The app scripts take consecutive ids from here, so adding or moving a name in the AppScripts
// call shifts the constants below. Ids 20 to 34 are free for them; a sixteenth name would collide
// with kDirectorScript.
constexpr int kFirstAppScript = 20;
// In the order AppScripts writes them.
constexpr int kPresetScript = 20, kGroupScript = 21, kFocusScript = 22, kTimerScript = 23, kLibraryScript = 24,
              kTapScript = 25, kTimedScript = 26, kRelayScript = 27, kCaptionScript = 28, kStagedScript = 29,
              kWatcherScript = 30, kPlacerScript = 31;
constexpr int kDirectorScript = 35;
constexpr int kButtonScript = 36;
constexpr int kItemController = 41;

const char kPresets[] = R"("presets": [{"name": "show", "useAlpha": 1, "alpha": 1},
    {"name": "hide", "useAlpha": 1, "alpha": 0}, {"name": "selected", "useAlpha": 1, "alpha": 0.5}])";

// Every element starts with image alpha 0, so an alpha above 0 later shows that a preset was
// played on it. The order of the behaviours fixes their ids: the image is id + 3 and the preset
// animator id + 4, which is why caption 10 is referenced as 14.
UIElement Faded(int id, const char* name, float x, float y)
{
    return {id, name, 2,
            {}, x,    y,
            20, 10,   {{kImageScript, R"("m_Color": {"r": 1, "g": 1, "b": 1, "a": 0})"}, {kPresetScript, kPresets}}};
}

std::string Project()
{
    // Ids go up in tens to leave room for each object's components: captions 10 to 50, texts 60 to
    // 90, the continue button 110, hints 120 and 130, options 160 to 190.
    std::vector<UIElement> elements;
    for (int k = 0; k < 5; ++k)
        elements.push_back(Faded(10 + 10 * k, "Caption", -60 + 30.0f * static_cast<float>(k), 80));
    for (int k = 0; k < 4; ++k)
        elements.push_back(Faded(60 + 10 * k, "Text", -60 + 30.0f * static_cast<float>(k), 40));
    elements.push_back(Faded(110, "Continue", 0, -80));
    elements.push_back(Faded(120, "Tap hint", -40, -40));
    elements.push_back(Faded(130, "Swipe hint", 40, -40));
    for (int k = 0; k < 4; ++k)
    {
        elements.push_back(Faded(160 + 10 * k, "Option", -60 + 30.0f * static_cast<float>(k), -100));
        // The button is appended last so that the image and preset ids stay put. Its graphic is
        // the option's own image: for k = 1 the option is 170 and the image 173. The fourth
        // option, 190, serves as the back button, referenced as 194.
        elements.back().behaviours.push_back({kButtonScript, "\"m_StateGraphic\": " + Ref(163 + 10 * k)});
    }
    // The parent lists its children by transform, which is the object's id plus one: caption 10 is
    // listed as 11.
    std::vector<int> children;
    for (const UIElement& element : elements)
        children.push_back(element.id + 1);
    UIProjectExtras extras;
    // The test's own assembly is listed beside the app's so that the director script can be
    // resolved.
    extras.assemblies = {"PluginScripts.dll", "VorunEngine.AudioModule.dll", "VorunEngine.AnimationModule.dll",
                         "Assembly-CSharp.dll", kScriptAssembly};
    const std::string clips =
        R"("clips": [{"file": "sharedassets0.assets", "ref": 42}, {"file": "sharedassets0.assets", "ref": 43},
                                          {"file": "sharedassets0.assets", "ref": 44}, {"file": "sharedassets0.assets", "ref": 45}])";
    // Components of a SceneObject count from id + 2: the group script of 230 is 232, while Caption
    // A has a CanvasGroup at 342 and so its script at 343. Both items share one controller, but
    // only the tap item is given the relay script; the timed item gets 0, and its check expects
    // the state to run through without pauses.
    extras.objects =
        SceneObject(200, "Timers", {}, {{kTimerScript, ""}}) +
        SceneObject(210, "Voice", {R"("class": "AudioSource")"}, {{kLibraryScript, clips}}) +
        SceneObject(230, "Group", {}, {{kGroupScript, R"("focusController": {"ref": 242}, "backButton": {"ref": 194},
                                       "options": [{"ref": 164}, {"ref": 174}, {"ref": 184}])"}}) +
        SceneObject(240, "Focus", {}, {{kFocusScript, R"("stagedPanel": {"ref": 262}, "staggeredGroup": {"ref": 232},
                                       "items": [{"ref": 302}, {"ref": 322}], "modelViewUi": {"ref": 110},
                                       "planeWatcher": {"ref": 272})"}}) +
        SceneObject(
            260, "Staged panel", {},
            {{kStagedScript, R"("panel": {"ref": 194}, "confirmButton": {"ref": 110}, "secondaryTarget": {"ref": 194},
                                        "optionButtons": [], "detailPanels": [], "tintedMaterials": [], "texturedMaterials": [])"}}) +
        SceneObject(270, "Watcher", {}, {{kWatcherScript, R"("placer": {"ref": 282})"}}) +
        SceneObject(280, "Placer", {}, {{kPlacerScript, ""}}) +
        SceneObject(340, "Caption A", {R"("class": "CanvasGroup")"}, {{kCaptionScript, ""}}) +
        SceneObject(350, "Caption B", {R"("class": "CanvasGroup")"}, {{kCaptionScript, ""}}) +
        ItemWithModel(300, "Tap item", kTapScript,
                      "\"captions\": " + Refs({14, 24, 34, 44, 54}) + ", \"texts\": " + Refs({64, 74, 84, 94}) +
                          R"(, "continueButton": {"ref": 110}, "tapHint": {"ref": 124})",
                      kItemController, kRelayScript) +
        ItemWithModel(
            320, "Timed item", kTimedScript,
            R"("steps": [{"time": 0, "duration": 0.5, "target": {"ref": 343}}, {"time": 0, "duration": 0.5, "target": {"ref": 353}}],
                         "cues": [{"time": 0.1, "clipName": "step-first"}, {"time": 0.2, "clipName": "step-middle"}],
                         "swipeHint": {"ref": 134})",
            kItemController, 0) +
        SceneObject(360, "Director", {}, {{kDirectorScript, ""}});
    // Clip ids 42 to 45 follow the order of names and are the ones the library's clips list refers
    // to. The cues look clips up by name, so the names have to match too; all four share one sound
    // file.
    std::string audio;
    const char* names[] = {"hint", "step-first", "step-middle", "step-last"};
    for (int k = 0; k < 4; ++k)
        audio += ",\n{\"class\": \"AudioClip\", \"id\": " + std::to_string(42 + k) + ", \"fields\": {\"m_Name\": \"" +
                 names[k] + "\"}, \"audio\": {\"file\": \"tone.wav\"}}";
    const std::string assets =
        AppScripts(kFirstAppScript, {"UiPresetAnimator", "StaggeredOptionGroup", "PanelFocusController", "TimerService",
                                     "AudioClipLibrary", "TapStepItem", "TimedSequenceItem", "AnimationEventRelay",
                                     "StepCaption", "StagedVariantPanel", "PlaneDetectionWatcher", "SurfacePlacer"}) +
        MonoScriptJson(kDirectorScript, "StepsDirector", "Game", kScriptAssembly) +
        MonoScriptJson(kButtonScript, "Button", "VorunEngine.UI", "VorunEngine.UI.dll") +
        StepSequenceAssets(40, kItemController) + audio;
    return UIProject(children, elements, assets, extras);
}

const Seen& At(float time) { return FrameAt(g_Frames, time); }

float FirstTime(float after, const std::function<bool(const Seen&)>& holds)
{
    return FirstFrameTime(g_Frames, after, holds);
}

// The sample times sit between the director's actions: the item's closing is read at 6.3 s, after
// the last continue at 6 s and before the timed item opens at 6.5 s and changes the selection.
void CheckTapSteps(const std::string& log, std::vector<std::string>& problems)
{
    if (!At(1.7f).continueShown || !(At(1.9f).caption[0] > 0))
        problems.push_back("the first tap did not show the continue button and caption 0");
    // Continue at 2, 3, 4 and 5 s runs the animation at speed 1 to the step's end, 0.5 s further
    // into the state, where the relay sets the speed to 0 and the next caption shows; the state
    // holds there until the next continue.
    for (int i = 0; i < 4; ++i)
    {
        const float pressed = 2.0f + static_cast<float>(i);
        const std::string step = "step " + std::to_string(i);
        // The speed is still 0 from the previous pause until continue is pressed. The lower bound
        // of 0.4 s below rejects such a leftover zero, as it would give a pause right at the
        // press.
        const float paused = FirstTime(pressed, [](const Seen& s) { return s.tapSpeed == 0.0f; });
        if (At(pressed + 0.1f).tapSpeed != 1.0f || !(paused - pressed > 0.4f && paused - pressed < 0.65f))
            problems.push_back(step + ": speed " + std::to_string(At(pressed + 0.1f).tapSpeed) + ", paused " +
                               std::to_string(paused - pressed) + " s after the press");
        // Step ends are 0.5 s apart in a 2.5 s state, so each adds 0.2: the third step (i = 2)
        // ends at 1.5 s, or 0.6. The tolerance of 0.03 is 0.075 s, room for the frame in which the
        // event fires.
        const float end = 0.2f * static_cast<float>(i + 1);
        const float state = At(paused).tapTime;
        // Read 0.05 s before the next press. The much tighter tolerance on this value proves that
        // the state stands still rather than creeping on.
        const float held = At(pressed + 0.95f).tapTime;
        if (std::fabs(state - end) > 0.03f || std::fabs(held - state) > 1e-5f)
            problems.push_back(step + ": paused at " + std::to_string(state) + " of the state, then at " +
                               std::to_string(held));
        // Caption 0 belongs to the first tap, so step i shows caption i + 1, up to index 4 for the
        // last step.
        if (!(At(pressed + 0.98f).caption[i + 1] > 0.0f))
            problems.push_back(step + ": caption " + std::to_string(i + 1) + " not shown");
    }
    // The fifth continue finishes through the group: the menu returns and the item closes.
    if (At(6.3f).selected != -1 || LogLines(log, "TapStepItem: closed").size() != 1)
        problems.push_back("the last continue did not finish the item");
    // Comparing whole lists catches a skipped, repeated or reordered step, not just a missing one.
    if (LogLines(log, "TapStepItem: step ") != std::vector<std::string>{"0", "1", "2", "3"})
        problems.push_back("the continues did not start steps 0 to 3 in order");
    if (LogLines(log, "TapStepItem: first step ended").size() != 1)
        problems.push_back("the first step's end was not logged once");
}

void CheckTimedSequence(const std::string& log, std::vector<std::string>& problems)
{
    // The slow drag (100 px/s) and the press released in its own frame are no swipe; the fast
    // one (160 px in 0.5 s) is.
    const float swiped = FirstTime(6.6f, [](const Seen& s) { return !s.swipeEnabled; });
    if (!(swiped > 10.45f && swiped < 10.6f))
        problems.push_back("the swipe was taken at " + std::to_string(swiped));
    // The sequence has to follow the swipe by a short delay, so a start in the same frame as the
    // swipe fails as well.
    const float started = FirstTime(6.6f, [](const Seen& s) { return s.timedPlaying; });
    if (!(started - swiped >= 0.1f && started - swiped < 0.2f))
        problems.push_back("the sequence started at " + std::to_string(started));
    // Two steps due at once: the second caption starts a frame after the first.
    const float first = FirstTime(started, [](const Seen& s) { return s.timedCaption[0] > 0; });
    const float second = FirstTime(started, [](const Seen& s) { return s.timedCaption[1] > 0; });
    if (!(first > 0 && second > first && second - first < 0.05f))
        problems.push_back("the captions started at " + std::to_string(first) + " and " + std::to_string(second));
    // Opened again at 13.5 s and swiped at 15 s, the sequence plays its cues once more.
    if (LogLines(log, "TimedSequenceItem: cue ") !=
        std::vector<std::string>{"step-first", "step-middle", "step-first", "step-middle"})
        problems.push_back("the cues were not played in order, on both plays");
    // Searching from 14 s skips the first play, which ends a little after 13 s, and the reopening
    // at 13.5 s.
    const float replayed = FirstTime(14.0f, [](const Seen& s) { return s.timedPlaying; });
    if (!(replayed > 15.0f && replayed < 15.2f) || !(At(replayed + 0.3f).timedCaption[1] > 0.0f))
        problems.push_back("the second play started at " + std::to_string(replayed));
    // The item ends when the state's normalised time reaches 1 and the menu returns.
    const float ended = FirstTime(started, [](const Seen& s) { return !s.timedPlaying; });
    if (!(ended - started > 2.4f && ended - started < 2.7f) || At(ended + 0.1f).selected != -1)
        problems.push_back("the sequence ended " + std::to_string(ended - started) + " s after its start");
}

// Touch lines move along the second coordinate. The first drag covers 0.8333 of it in 2 s and the
// third 0.6667 in 0.5 s; on a 240 px axis that is 200 px at 100 px/s against 160 px at 320 px/s.
// The second goes down and up at the same time stamp. The fourth repeats the third for the
// reopened item, so the director's 13.5 s has to stay ahead of it.
constexpr char kEvents[] = R"(1.5 tap 0.5 0.5
7.0 touch-down 1 0.5 0.0833333
8.0 touch-move 1 0.5 0.5
9.0 touch-up 1 0.5 0.9166667
9.5 touch-down 1 0.5 0.1
9.5 touch-up 1 0.5 0.9
10.0 touch-down 1 0.5 0.1666667
10.25 touch-move 1 0.5 0.5
10.5 touch-up 1 0.5 0.8333333
14.5 touch-down 1 0.5 0.1666667
14.75 touch-move 1 0.5 0.5
15.0 touch-up 1 0.5 0.8333333
)";

// Runs as the death test's statement, so it has to end the process itself. The sound file is
// written into the run's folder because the clips in Project name it.
void RunGuidedStepsFrames()
{
    RunFlowScene(
        Project(), kEvents, kFrames, "guided steps checked",
        [](const std::string& log, std::vector<std::string>& problems)
        {
            CheckTapSteps(log, problems);
            CheckTimedSequence(log, problems);
        },
        [](const ScopedTemporaryDirectory& folder) { WriteToneWav(folder / "tone.wav"); });
}

TEST(VorunAppGuidedStepsFrames, TapStepsPauseAtEachStepEndAndTheTimedSequencePlaysAfterASwipe)
{
    // The threadsafe style starts the test binary afresh for the child instead of only forking, so
    // the child does not inherit a half-copied set of threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern ends in $, so the success message has to be the last thing on the child's error
    // output. Its text has to match the one passed to RunFlowScene.
    EXPECT_EXIT(RunGuidedStepsFrames(), testing::ExitedWithCode(0), "guided steps checked\n$");
}
} // namespace VorunAppGuidedStepsFramesTests
