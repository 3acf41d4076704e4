// The app's model-view menu over the real loop: a written UI scene with the app's staggered
// option group (three option buttons, a back control), the staged variant panel (three option
// buttons, three detail panels, a tinted material), the pinch item and two plain items behind the
// focus controller, booted on the OpenGL ES device and the scripted clock in a child process (a
// death test). The event file taps option 1 and spreads and pinches two fingers; a test director
// calls the rest at set times and keeps every frame's opacities, flags and colours, which are
// checked against the staggered delays, the interactable flags and the gesture ratios.
#include "Classes/AppFlowTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/StagedVariantPanel.h"
#include "Samples/Demo/Scripts/StaggeredOptionGroup.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace VorunAppMenuFramesTests
{
// Drives a menu scene from two sides, scripted calls by game time and an event file of touches,
// then looks for the moments at which recorded values change. MenuDirector makes the calls and
// samples the scene in its Update, filling g_Calls and g_Frames. RunFlowScene gets the scene text
// and hands the log to CheckDelays and CheckFlags, which read those globals. The times in the
// director's script, in kEvents and in the checks depend on each other, so moving one means moving
// the others. Object ids follow a fixed layout that the references in Project repeat as plain
// numbers.
constexpr char kScriptAssembly[] = "AppMenuFramesTests.dll";
// Has to reach past 18.2 s of game time: the pinch may be taken as late as 14.05 s, and the item
// may finish the group up to 4.15 s after it.
constexpr int kFrames = 560;

// The state at the end of one director Update, after a call scripted for that frame; what such a
// call changes at once is therefore already in the entry with the call's own time. The director
// fills it by position, so the order of the fields matters.
struct Seen
{
    float time;
    std::array<float, 3> option, detail;
    float back;
    std::array<bool, 3> optionInteractable, stagedInteractable;
    // Index of the chosen option, -1 when none is.
    int selected;
    // Red alone tells the variants apart, as their colours have 1, 0.25 and 0.75 there.
    float red;
    bool spreadEnabled, pinchEnabled, locked;
};
// In order of time, which FirstChange and FirstTime need to find the earliest match.
std::vector<Seen> g_Frames;
// The game time of each scripted call, by name.
std::vector<std::pair<std::string, float>> g_Calls;
} // namespace VorunAppMenuFramesTests

namespace Managed::AppMenuFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;

GameObject* Named(const char* name) { return GameObject::Find(torvic_string_new_utf8(name, std::strlen(name))); }

// Plays a timed script against the menu and records the menu's state in each frame, whether or not
// a call was due.
struct MenuDirector : MonoBehaviour
{
    // Index of the next script entry, so entries run once each and in order.
    int32_t step;

    void Update()
    {
        const float now = Time::get_time();
        StaggeredOptionGroup* group = StaggeredOptionGroup::Instance;
        StagedVariantPanel* staged = PanelFocusController::get_Instance()->stagedPanel;
        // The table is built anew in each Update, and its functions hold references to this call's
        // locals, so they must not be kept beyond it. Entries have to stand in rising order of
        // time, because only the one at step is looked at. Their positions are the numbers that
        // CallTime takes.
        const std::pair<float, std::function<void()>> script[] = {
            {0.2f,
             [&]
             {
                 group->Reveal();
                 // The staged panel is not shown yet, so this choice must have no effect; the
                 // flags at 3.5 s and the red at 8.9 s would show it.
                 staged->Choose(1);
             }},
            {4.5f, [&] { group->Finish(); }},
            {6.0f, [&] { group->HideAll(); }},
            {7.8f, [&] { group->Finish(); }},
            {9.0f,
             [&]
             {
                 // Shown first, the panel now accepts a choice. No other detail is open, so detail
                 // 1 starts to appear at once, while the later Choose(2) first has to wait for
                 // detail 1 to go.
                 staged->Show();
                 staged->Choose(1);
             }},
            {10.0f, [&] { staged->Choose(2); }},
            {11.0f, [&] { staged->Unfocus(); }},
            {11.5f, [&] { group->SelectOption0(); }},
            {13.2f, [&] { PinchRevealItem::Instance->ShowLabels(); }},
            {14.5f, [&] { group->Finish(); }},
        };
        // Runs at most one entry in a frame. The size is tested first so that the table is not
        // read past its end once the script is done.
        if (step < static_cast<int32_t>(std::size(script)) && now >= script[step].first)
        {
            // Keeps the time of the frame and not the planned one: a call due at 4.5 s runs in the
            // first frame at or after that, and the delays are measured from there.
            VorunAppMenuFramesTests::g_Calls.emplace_back(std::to_string(step), now);
            // The index moves on before the call runs.
            script[step++].second();
        }
        VorunAppMenuFramesTests::Seen seen{now, {}, {}, 0, {}, {}, group->selected, 0, false, false, group->locked};
        for (int32_t i = 0; i < 3; ++i)
        {
            UiPresetAnimator* option = TorvicArrayAt(group->options, i);
            seen.option[i] = option->GetAlpha();
            // Asks for the base type Selectable, by which the option's button is found.
            seen.optionInteractable[i] = option->GetComponent<UI::Selectable>()->get_interactable();
            seen.detail[i] = TorvicArrayAt(staged->detailPanels, i)->GetAlpha();
            seen.stagedInteractable[i] = TorvicArrayAt(staged->optionButtons, i)->get_interactable();
        }
        seen.back = group->backButton->GetAlpha();
        seen.red = TorvicArrayAt(staged->tintedMaterials, 0)->get_color().r;
        seen.spreadEnabled = PinchRevealItem::Instance->spreadEnabled;
        seen.pinchEnabled = PinchRevealItem::Instance->pinchEnabled;
        VorunAppMenuFramesTests::g_Frames.push_back(seen);
    }
};

// Namespace, class and assembly must equal the MonoScript entry that Project writes for
// kDirectorScript.
TORVIC_CLASS(VorunAppMenuFramesTests::kScriptAssembly, MenuDirector, MonoBehaviour, "Game", "MenuDirector",
             kTorvicTypePublic)
{
    // Marked as not serialized, since the position in the script belongs to the run and not to the
    // scene data.
    Field("step", &MenuDirector::step, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&MenuDirector::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::AppMenuFrames

namespace VorunAppMenuFramesTests
{
constexpr int kImageScript = 3;
// From here on the ids are those of the MonoScript entries in Project. Assets 40 and 41, the
// material and the clip, share the same numbering, so new scripts must keep clear of them.
constexpr int kPresetScript = 20;
constexpr int kButtonScript = 21;
constexpr int kGroupScript = 22;
constexpr int kStagedScript = 23;
constexpr int kFocusScript = 24;
constexpr int kTimerScript = 25;
constexpr int kLibraryScript = 26;
constexpr int kPinchScript = 27;
// Project also uses this id plus 100 and plus 101, for the plane watcher and the surface placer.
constexpr int kItemScript = 28;
constexpr int kDirectorScript = 29;
constexpr int kEventSystemScript = 30;
constexpr int kInputModuleScript = 31;
constexpr int kRaycasterScript = 32;

// The three opacities 1, 0 and 0.5 all differ, so a move from one preset to another always changes
// the value that FirstChange watches.
const char kPresets[] = R"("presets": [{"name": "show", "useAlpha": 1, "alpha": 1},
    {"name": "hide", "useAlpha": 1, "alpha": 0}, {"name": "selected", "useAlpha": 1, "alpha": 0.5}])";

// An element with an image of no opacity and the presets; a button calling the method of the
// behaviour `target` when `method` is given.
UIElement Faded(int id, const char* name, float x, float y, int target = 0, const char* method = nullptr)
{
    // The references in Project rest on this layout: id is the object, id + 1 its transform, id +
    // 3 the image, id + 4 the preset animator and id + 5 the button where there is one. Reordering
    // the behaviours would shift them. The image starts with no opacity.
    UIElement element{
        id, name, 2,
        {}, x,    y,
        30, 20,   {{kImageScript, R"("m_Color": {"r": 1, "g": 1, "b": 1, "a": 0})"}, {kPresetScript, kPresets}}};
    // The button's graphic is the element's own image, and its click calls the named method on the
    // target. For the options that is object 232, the staggered group.
    if (method != nullptr)
        element.behaviours.push_back(
            {kButtonScript, "\"m_StateGraphic\": " + Ref(id + 3) +
                                R"(, "m_OnClick": {"m_StoredCallGroup": {"m_StoredCalls": [{"m_TargetObject": )" +
                                Ref(target) + R"(, "m_FunctionName": ")" + method +
                                R"(", "m_CallMode": 1, "m_RunState": 2}]}})"});
    return element;
}

std::string Project()
{
    // Ids go up by at least ten, which leaves room for each element's components. The variants
    // have no click method, since the director calls Choose itself.
    const std::vector<UIElement> elements = {
        Faded(10, "Option 0", -50, -60, 232, "SelectOption0"),
        Faded(20, "Option 1", 0, -60, 232, "SelectOption1"),
        Faded(30, "Option 2", 50, -60, 232, "SelectOption2"),
        Faded(40, "Back", 0, -90),
        Faded(50, "Staged", 0, 60),
        Faded(70, "Detail 0", -50, 20),
        Faded(80, "Detail 1", 0, 20),
        Faded(90, "Detail 2", 50, 20),
        Faded(110, "Secondary", 0, 90),
        Faded(120, "Confirm", 60, 90),
        Faded(130, "Model view UI", -60, 90),
        Faded(140, "Spread hint", -60, -20),
        Faded(150, "Pinch hint", 60, -20),
        Faded(160, "Variant 0", -50, 0, 0, nullptr),
        Faded(170, "Variant 1", 0, 0, 0, nullptr),
        Faded(180, "Variant 2", 50, 0, 0, nullptr),
    };
    std::vector<UIElement> withButtons = elements;
    // The variants get a button without a call, only so that the staged panel has something whose
    // interactable flag it can switch. It comes third in the list and thus has id + 5, as in 165,
    // 175 and 185.
    for (UIElement& element : withButtons)
        if (element.id >= 160)
            element.behaviours.push_back({kButtonScript, "\"m_StateGraphic\": " + Ref(element.id + 3)});
    std::vector<int> children;
    for (const UIElement& element : withButtons)
        children.push_back(element.id + 1);
    UIProjectExtras extras;
    extras.assemblies = {"PluginScripts.dll", "VorunEngine.AudioModule.dll", "VorunEngine.AnimationModule.dll",
                         "Assembly-CSharp.dll", kScriptAssembly};
    // Without a raycaster on the canvas the tap would find no button.
    extras.canvasBehaviours = {{kRaycasterScript, ""}};
    // The duration of 0.5 is the delay that CheckDelays expects before detail 2 appears. The reds
    // 1, 0.25 and 0.75 have exact binary values, so CheckFlags can compare them without a
    // tolerance.
    const std::string staged =
        R"("optionButtons": [{"ref": 165}, {"ref": 175}, {"ref": 185}], "detailPanels": [{"ref": 74}, {"ref": 84}, {"ref": 94}],
           "panel": {"ref": 54}, "confirmButton": {"ref": 120}, "duration": 0.5,
           "optionColours": [{"r": 1, "g": 0, "b": 0, "a": 1}, {"r": 0.25, "g": 1, "b": 0, "a": 1}, {"r": 0.75, "g": 0, "b": 1, "a": 1}],
           "tintedMaterials": [{"file": "sharedassets0.assets", "ref": 40}], "optionTextures": [null, null, null],
           "texturedMaterials": [], "secondaryTarget": {"ref": 114})";
    // An object's script has id + 2 here, or id + 3 when an extra component such as the Animator
    // comes before it. That is why the pinch item is referred to as 253 but the plain items as 262
    // and 272. The pinch item stands first in the list, the place that belongs to option 0.
    extras.objects =
        SceneObject(200, "Timers", {}, {{kTimerScript, ""}}) +
        SceneObject(210, "Voice", {R"("class": "AudioSource")"},
                    {{kLibraryScript, R"("clips": [{"file": "sharedassets0.assets", "ref": 41}])"}}) +
        SceneObject(220, "Staged panel", {}, {{kStagedScript, staged}}) +
        SceneObject(230, "Group", {}, {{kGroupScript, R"("focusController": {"ref": 242}, "backButton": {"ref": 44},
                                       "options": [{"ref": 14}, {"ref": 24}, {"ref": 34}])"}}) +
        SceneObject(240, "Focus", {}, {{kFocusScript, R"("stagedPanel": {"ref": 222}, "staggeredGroup": {"ref": 232},
                                       "items": [{"ref": 253}, {"ref": 262}, {"ref": 272}], "modelViewUi": {"ref": 130},
                                       "planeWatcher": {"ref": 282})"}}) +
        SceneObject(250, "Pinch item", {R"("class": "Animator")"},
                    {{kPinchScript, R"("anchors": [], "labels": [], "detailTitles": [], "detailBodies": [],
                                       "detailCloseButton": {"ref": 124}, "pinchHint": {"ref": 154},
                                       "spreadHint": {"ref": 144})"}}) +
        SceneObject(260, "Plain item 1", {}, {{kItemScript, ""}}) +
        SceneObject(270, "Plain item 2", {}, {{kItemScript, ""}}) +
        SceneObject(280, "Watcher", {}, {{kItemScript + 100, R"("placer": {"ref": 292})"}}) +
        SceneObject(290, "Model", {}, {{kItemScript + 101, ""}}) +
        SceneObject(300, "Director", {}, {{kDirectorScript, ""}}) +
        SceneObject(310, "EventSystem", {}, {{kEventSystemScript, ""}, {kInputModuleScript, ""}});
    // Each entry ties a script id used above to a class by name, namespace and assembly. The
    // material and clip at the end are the assets 40 and 41 that the staged panel and the library
    // refer to.
    const std::string assets =
        MonoScriptJson(kPresetScript, "UiPresetAnimator", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kButtonScript, "Button", "VorunEngine.UI", "VorunEngine.UI.dll") +
        MonoScriptJson(kGroupScript, "StaggeredOptionGroup", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kStagedScript, "StagedVariantPanel", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kFocusScript, "PanelFocusController", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kTimerScript, "TimerService", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kLibraryScript, "AudioClipLibrary", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kPinchScript, "PinchRevealItem", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kItemScript, "ItemController", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kItemScript + 100, "PlaneDetectionWatcher", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kItemScript + 101, "SurfacePlacer", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kDirectorScript, "MenuDirector", "Game", kScriptAssembly) +
        MonoScriptJson(kEventSystemScript, "EventSystem", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
        MonoScriptJson(kInputModuleScript, "StandaloneInputModule", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
        MonoScriptJson(kRaycasterScript, "GraphicRaycaster", "VorunEngine.UI", "VorunEngine.UI.dll") +
        R"(,
      {"class": "Material", "id": 40, "fields": {"m_Name": "Tinted", "m_Shader": {"file": "vorun default resources", "ref": 10770}}},
      {"class": "AudioClip", "id": 41, "fields": {"m_Name": "click"}, "audio": {"file": "click.wav"}})";
    return UIProject(children, withButtons, assets, extras);
}

// The first frame after `from` whose value differs from the one of the last frame before it.
float FirstChange(float from, const std::function<float(const Seen&)>& value)
{
    // Not a number equals nothing, so if no frame lies before the given time, the first frame
    // already counts as a change.
    float before = NAN;
    for (const Seen& seen : g_Frames)
    {
        // Frames before the given time only move the starting value along. The frame at that very
        // time is compared, so a change made in the same frame as the call gives 0.
        if (seen.time < from)
            before = value(seen);
        else if (!(value(seen) == before))
            return seen.time - from;
    }
    // No change at all; being below 0, it fails the lower bound of each case in CheckDelays.
    return -1;
}

float CallTime(int step)
{
    // The director stores a call under its index written as text.
    const std::string name = std::to_string(step);
    for (const auto& [what, time] : g_Calls)
        if (what == name)
            return time;
    // A time far before the run makes FirstChange return about 1000 s for a call that was never
    // made, which no case accepts.
    return -1000;
}

// The time of the first frame at which the predicate holds; -1 when none.
float FirstTime(const std::function<bool(const Seen&)>& holds)
{
    for (const Seen& seen : g_Frames)
        if (holds(seen))
            return seen.time;
    return -1;
}

void CheckDelays(std::vector<std::string>& problems)
{
    // The selection shows that the tap reached the button and through it the group. A tap that
    // never landed gives -1, which lies below the window as well.
    const float tapped = FirstTime([](const Seen& seen) { return seen.selected == 1; });
    if (tapped < 1.9f || tapped > 2.2f)
    {
        problems.push_back("the tap on option 1 selected it at " + std::to_string(tapped));
        // Four of the cases are measured from the tap and would only repeat this failure.
        return;
    }
    // Each: what, when, which value, the delay its change starts after.
    const struct
    {
        const char* what;
        // The argument of CallTime is the position in the director's script, so an entry put in
        // between shifts the numbers used here.
        float at;
        std::function<float(const Seen&)> value;
        float delay;
    } cases[] = {
        {"reveal: option 0", CallTime(0), [](const Seen& s) { return s.option[0]; }, 0.0f},
        {"reveal: option 1", CallTime(0), [](const Seen& s) { return s.option[1]; }, 0.2f},
        {"reveal: option 2", CallTime(0), [](const Seen& s) { return s.option[2]; }, 0.4f},
        {"select 1: option 0 hidden", tapped, [](const Seen& s) { return s.option[0]; }, 0.0f},
        {"select 1: option 1 selected", tapped, [](const Seen& s) { return s.option[1]; }, 1.0f},
        {"select 1: option 2 hidden", tapped, [](const Seen& s) { return s.option[2]; }, 0.3f},
        {"select 1: back shown", tapped, [](const Seen& s) { return s.back; }, 1.2f},
        {"return from 1: option 1", CallTime(1), [](const Seen& s) { return s.option[1]; }, 0.0f},
        {"return from 1: option 0", CallTime(1), [](const Seen& s) { return s.option[0]; }, 0.0f},
        {"return from 1: option 2", CallTime(1), [](const Seen& s) { return s.option[2]; }, 0.3f},
        {"return from 1: back hidden", CallTime(1), [](const Seen& s) { return s.back; }, 0.0f},
        {"hide all: option 0", CallTime(2), [](const Seen& s) { return s.option[0]; }, 0.2f},
        {"hide all: option 1", CallTime(2), [](const Seen& s) { return s.option[1]; }, 0.4f},
        {"hide all: option 2", CallTime(2), [](const Seen& s) { return s.option[2]; }, 0.8f},
        {"finish with none selected: option 0", CallTime(3), [](const Seen& s) { return s.option[0]; }, 0.0f},
        {"finish with none selected: option 1", CallTime(3), [](const Seen& s) { return s.option[1]; }, 0.15f},
        {"finish with none selected: option 2", CallTime(3), [](const Seen& s) { return s.option[2]; }, 0.3f},
        {"choose 1: detail 1 shown", CallTime(4), [](const Seen& s) { return s.detail[1]; }, 0.0f},
        {"choose 2: detail 1 hidden", CallTime(5), [](const Seen& s) { return s.detail[1]; }, 0.0f},
        {"choose 2: detail 2 shown after the panel's duration", CallTime(5), [](const Seen& s) { return s.detail[2]; },
         0.5f},
    };
    // A tween changes the value from the frame after its delay is over; a delayed one waits out
    // its delay in a routine that resumes up to four frames later. The cases' delays lie 0.15 s
    // apart.
    for (const auto& entry : cases)
    {
        const float change = FirstChange(entry.at, entry.value);
        // The window is a little narrower than the smallest gap between staggered delays, so a
        // case cannot pass with its neighbour's delay. For 0.15 it runs from 0.15 to below 0.29,
        // which leaves out both 0 and 0.3.
        if (!(change >= entry.delay && change < entry.delay + 0.14f))
            problems.push_back(std::string(entry.what) + ": changed after " + std::to_string(change) + " s, not " +
                               std::to_string(entry.delay));
    }
}

void CheckFlags(const std::string& log, std::vector<std::string>& problems)
{
    // Gives the state in the first frame at or after a time, or the last frame when the run ended
    // before it.
    const auto at = [](float time) -> const Seen&
    {
        for (const Seen& seen : g_Frames)
            if (seen.time >= time)
                return seen;
        return g_Frames.back();
    };
    const struct
    {
        const char* what;
        float time;
        // An open option cannot be clicked again until the menu returns, while the hidden ones
        // keep their flag. The staged buttons are all free at 3.5 s because the early choice was
        // ignored; at 11.3 s button 2 is still off although Unfocus has closed its detail.
        std::array<bool, 3> options, staged;
    } flags[] = {{"option 1 open", 3.5f, {true, false, true}, {true, true, true}},
                 {"back on the menu", 5.0f, {true, true, true}, {true, true, true}},
                 {"variant 2 chosen, its detail closed", 11.3f, {true, true, true}, {true, true, false}}};
    for (const auto& flag : flags)
        if (at(flag.time).optionInteractable != flag.options || at(flag.time).stagedInteractable != flag.staged)
            problems.push_back(std::string("interactable flags wrong: ") + flag.what);
    // Choosing while the panel is hidden does nothing; shown, the material takes the variant.
    if (at(8.9f).red != 0.5f || at(9.5f).red != 0.25f || at(10.5f).red != 0.75f)
        problems.push_back("the tinted material's red: " + std::to_string(at(8.9f).red) + ", " +
                           std::to_string(at(9.5f).red) + ", " + std::to_string(at(10.5f).red));
    // The count is exact, so one click too many fails just like a missing one.
    if (LogLines(log, "AudioClipLibrary: play click").size() != 2)
        problems.push_back("the click played " + std::to_string(LogLines(log, "AudioClipLibrary: play click").size()) +
                           " times");
    // The spread to exactly 1.5 times the distance does not count, 1.503 times does; the pinch to
    // exactly half does not, to 0.375 does.
    const float spread = FirstTime([](const Seen& s) { return s.time > 11.6f && !s.spreadEnabled; });
    // Here too the search begins after the call before it, ShowLabels at 13.2 s. The window
    // belongs to the move at 13.9 s and shuts out the one at 13.7 s.
    const float pinch = FirstTime([](const Seen& s) { return s.time > 13.3f && !s.pinchEnabled; });
    if (!(spread > 12.75f && spread < 12.95f))
        problems.push_back("the spread was taken at " + std::to_string(spread));
    if (!(pinch > 13.85f && pinch < 14.05f))
        problems.push_back("the pinch was taken at " + std::to_string(pinch));
    // The pinch locks the group, a Finish meanwhile is lost, and 4 s later the item unlocks and
    // finishes it.
    if (!at(14.7f).locked || at(14.7f).selected != 0)
        problems.push_back("a finish while locked went through");
    // The director's Finish at 14.5 s would clear the selection then if the lock did not hold.
    const float finished = FirstTime([](const Seen& s) { return s.time > 14.0f && s.selected == -1; });
    // With the pinch taken at 13.9 s, the selection must clear between 17.9 and 18.05 s, and the
    // lock must be off in that same frame.
    if (!(finished >= pinch + 4.0f && finished <= pinch + 4.15f) || at(finished).locked)
        problems.push_back("the pinch item finished the group at " + std::to_string(finished));
}

// Each line has a time, an action, for touches the finger's number, and a position as fractions of
// the screen. The fingers start 0.5 apart: 0.125 to 0.875 is 0.75 or exactly 1.5 times, 0.375 to
// 0.625 is exactly half, and 0.40625 to 0.59375 is 0.1875 or 0.375 times. These fractions are
// exact in binary, so the limits are really met. In the second spread only the small vertical
// offset takes the distance over 1.5. Lifting the fingers in between makes each gesture start from
// a new distance.
constexpr char kEvents[] = R"(2.0 tap 0.5 0.75
12 touch-down 1 0.25 0.5
12 touch-down 2 0.75 0.5
12.2 touch-move 1 0.125 0.5
12.2 touch-move 2 0.875 0.5
12.4 touch-up 1 0.125 0.5
12.4 touch-up 2 0.875 0.5
12.6 touch-down 1 0.25 0.5
12.6 touch-down 2 0.75 0.5
12.8 touch-move 1 0.125 0.5
12.8 touch-move 2 0.875 0.53125
13 touch-up 1 0.125 0.5
13 touch-up 2 0.875 0.53125
13.5 touch-down 1 0.25 0.5
13.5 touch-down 2 0.75 0.5
13.7 touch-move 1 0.375 0.5
13.7 touch-move 2 0.625 0.5
13.9 touch-move 1 0.40625 0.5
13.9 touch-move 2 0.59375 0.5
14.1 touch-up 1 0.40625 0.5
14.1 touch-up 2 0.59375 0.5
)";

void RunMenuFrames()
{
    // The first function checks the finished run. The second puts the sound into the project's
    // folder under the name that clip 41 gives.
    RunFlowScene(
        Project(), kEvents, kFrames, "menu checked",
        [](const std::string& log, std::vector<std::string>& problems)
        {
            CheckDelays(problems);
            CheckFlags(log, problems);
        },
        [](const ScopedTemporaryDirectory& folder) { WriteToneWav(folder / "click.wav"); });
}

TEST(VorunAppMenuFrames, OptionsStaggerTheirPresetsVariantsRecolourAndGesturesTakeTheirRatios)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must end with code 0 and with this message last in its error output; the dollar
    // sign ties the match to the end.
    EXPECT_EXIT(RunMenuFrames(), testing::ExitedWithCode(0), "menu checked\n$");
}
} // namespace VorunAppMenuFramesTests
