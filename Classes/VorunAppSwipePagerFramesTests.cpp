// The app's swipe pager over the real loop: a written UI scene with Demo.SwipePager over four
// pages, its arrows and six intro targets, booted on the OpenGL ES device and the scripted clock
// in a child process (a death test). The event file swipes a finger across the 160-pixel-wide
// screen (touches drive the pointer); a test director pages by the buttons later. Every frame's
// page, content offsets, arrows and hint are checked against the pager's thresholds.
#include "Classes/AppFlowTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/PluginScripts/TweenEngine.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/SwipePager.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace VorunAppSwipePagerFramesTests
{
// The same name is used to register the director's class, to list the assembly in the build and to
// write the director's script asset, so the scene finds the class only while all three share this
// constant.
constexpr char kScriptAssembly[] = "AppSwipePagerFramesTests.dll";
// The run has to last past 11.4 s, the latest time checked; if it ended earlier, At() would return
// the last frame in place of the one asked for.
constexpr int kFrames = 345;

// What the director read in one frame, taken after any button press it made in that frame.
struct Seen
{
    float time;
    int page;
    float swipeX, buttonX;
    bool dragging, previous, next;
    // The alphas of intro targets 4, 1 and 2, in that order; target 4 is the hint.
    float hint, intro1, intro2;
};
// Appended once per director update, so it is in time order, which At() and the searches for a
// first frame depend on.
std::vector<Seen> g_Frames;
// Filled only at the director's last press. A press that never came leaves no entry, operator[]
// then yields 0 and the check for at least one tween fails.
std::map<std::string, int> g_Counts;
// Stays -1 if the director never updates, which fails the threshold check.
float g_DragThreshold = -1;
} // namespace VorunAppSwipePagerFramesTests

namespace Managed::AppSwipePagerFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;

struct PagerDirector : MonoBehaviour
{
    // Index of the next entry in Update's times; 5 once all the presses are made.
    int32_t step;

    // Makes at most one press a frame, then records the frame, so a late frame delays a press but
    // does not skip it.
    void Update()
    {
        SwipePager* pager = SwipePager::get_Instance();
        const float now = Time::get_time();
        // The last swipe is released at 7.3 s and its content has snapped by 7.8 s, so the first
        // press at 8.0 s meets a settled pager. The three presses 0.1 s apart go from page 3 to 0,
        // and the one at 10.5 s finds page 0 already showing.
        const float times[] = {8.0f, 9.0f, 9.1f, 9.2f, 10.5f};
        if (step < 5 && now >= times[step])
        {
            if (step == 0)
                pager->NextPage();
            else
                pager->PreviousPage();
            // Counted in the same frame as the press, before its tweens can finish. The press
            // before it came 1.3 s earlier, and the check at 10.4 s expects its movement to be
            // over.
            if (step == 4)
            {
                VorunAppSwipePagerFramesTests::g_Counts["pager tweens"] =
                    TweenEngine::CountTweens(pager->get_gameObject());
                VorunAppSwipePagerFramesTests::g_Counts["hint tweens"] = TweenEngine::CountTweens(pager->introTarget4);
            }
            // Advanced last because the tests above still need the index of the current press.
            ++step;
        }
        VorunAppSwipePagerFramesTests::g_DragThreshold = pager->dragThreshold;
        VorunAppSwipePagerFramesTests::g_Frames.push_back(
            {now, pager->pageIndex, pager->swipeContent->get_anchoredPosition().x,
             pager->buttonContent->get_anchoredPosition().x, pager->isDragging, pager->previousArrow->get_activeSelf(),
             pager->nextArrow->get_activeSelf(), pager->introTarget4->GetComponent<UiPresetAnimator>()->GetAlpha(),
             pager->introTarget1->GetComponent<UiPresetAnimator>()->GetAlpha(),
             pager->introTarget2->GetComponent<UiPresetAnimator>()->GetAlpha()});
    }
};

// The namespace and class name given here must match those in the director's MonoScriptJson entry
// in Project().
TORVIC_CLASS(VorunAppSwipePagerFramesTests::kScriptAssembly, PagerDirector, MonoBehaviour, "Game", "PagerDirector",
             kTorvicTypePublic)
{
    Field("step", &PagerDirector::step, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&PagerDirector::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::AppSwipePagerFrames

namespace VorunAppSwipePagerFramesTests
{
constexpr int kImageScript = 3;
// Ids within sharedassets0.assets, a separate file from the scene, so script 20 does not clash
// with scene element 20.
constexpr int kPresetScript = 20;
constexpr int kPagerScript = 21;
constexpr int kPageScript = 22;
// This id and the director's are repeated as the literals 23 and 24 in the JSON of Project();
// change them together.
constexpr int kTimerScript = 23;
constexpr int kDirectorScript = 24;

// In the element list an id names the game object and the id plus one its transform: the arrows
// and intro targets are referred to as 80 or 110, while parents, children and the two contents use
// transforms such as 11, 21 or 71.
std::string Project()
{
    // Alpha 0 keeps the intro targets invisible at first, so the first alpha above 0 marks the
    // start of their fade.
    const std::pair<int, std::string> image = {kImageScript, R"("m_Color": {"r": 1, "g": 1, "b": 1, "a": 0})"};
    const std::pair<int, std::string> fades = {kPresetScript,
                                               R"("presets": [{"name": "show", "useAlpha": 1, "alpha": 1},
                                                                 {"name": "hide", "useAlpha": 1, "alpha": 0}])"};
    // The button content is 320 wide, four pages of 80, and holds the pages; the swipe content has
    // no children and only its offset is checked.
    std::vector<UIElement> elements = {
        {10,
         "Pager",
         2,
         {21, 71},
         0,
         0,
         160,
         240,
         {{kPagerScript, R"("previousArrow": {"ref": 80}, "nextArrow": {"ref": 90}, "buttonContent": {"ref": 71},
                            "swipeContent": {"ref": 21}, "introTarget1": {"ref": 110}, "introTarget2": {"ref": 120},
                            "introTarget3": {"ref": 130}, "introTarget4": {"ref": 140}, "introTarget5": {"ref": 150},
                            "introTarget6": {"ref": 160})"}}},
        {20, "Swipe content", 11, {}, 0, 0, 160, 240, {}},
        {70, "Button content", 11, {31, 41, 51, 61}, 0, 0, 320, 240, {}},
        {80, "Previous", 2, {}, -60, 0, 20, 20, {image}},
        {90, "Next", 2, {}, 60, 0, 20, 20, {image}},
    };
    // Gives ids 30, 40, 50 and 60 at x 0, 80, 160 and 240. Their transforms, 31 to 61, must agree
    // with the child list of the button content above.
    for (int k = 0; k < 4; ++k)
        elements.push_back(
            {30 + 10 * k, "Page", 71, {}, 80.0f * static_cast<float>(k), 0, 80, 240, {{kPageScript, ""}}});
    // Gives ids 110 to 160, matching the pager's six introTarget references and, plus one, the
    // canvas children listed at the end.
    for (int k = 0; k < 6; ++k)
        elements.push_back(
            {110 + 10 * k, "Intro", 2, {}, 0, -100 + 20.0f * static_cast<float>(k), 20, 10, {image, fades}});
    UIProjectExtras extras;
    extras.assemblies = {"PluginScripts.dll", "Assembly-CSharp.dll", kScriptAssembly};
    // Starts with a comma because it continues the scene's object list. The timer service and the
    // director share one object.
    extras.objects = R"json(,
      {"class": "GameObject", "id": 300, "fields": {"m_Name": "Timers", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 301}}, {"component": {"ref": 302}}, {"component": {"ref": 303}}]}},
      {"class": "Transform", "id": 301, "fields": {"m_GameObject": {"ref": 300}}},
      {"class": "MonoBehaviour", "id": 302, "fields": {"m_GameObject": {"ref": 300}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 23}}},
      {"class": "MonoBehaviour", "id": 303, "fields": {"m_GameObject": {"ref": 300}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 24}}})json";
    const std::string assets = MonoScriptJson(kPresetScript, "UiPresetAnimator", "Demo", "Assembly-CSharp.dll") +
                               MonoScriptJson(kPagerScript, "SwipePager", "Demo", "Assembly-CSharp.dll") +
                               MonoScriptJson(kPageScript, "PlaceholderBehaviour", "Demo", "Assembly-CSharp.dll") +
                               MonoScriptJson(kTimerScript, "TimerService", "Demo", "Assembly-CSharp.dll") +
                               MonoScriptJson(kDirectorScript, "PagerDirector", "Game", kScriptAssembly);
    // Only direct children of the canvas belong here; transforms 21 and 71 are left out because
    // they hang under the pager.
    return UIProject({11, 81, 91, 111, 121, 131, 141, 151, 161}, elements, assets, extras);
}

// One swipe a second from 1 s on: down, two moves and up 0.1 s apart (x as fractions of the
// width, at mid height).
struct Swipe
{
    float from, to;
    // Counted from 0 and cumulative: each row starts from the page the row before it left, so the
    // order of the rows matters.
    int pageAfter;
    const char* what;
};
// The edge rows travel 0.65 of the width, far beyond the 0.3 that a page turn must exceed, so
// distance cannot be what stops them. The rightward one starts on page 0, which has no page before
// it, so there the check for dragging is the telling one.
constexpr Swipe kSwipes[] = {
    {0.95f, 0.3f, 0, "a press in the right edge zone"},
    {0.05f, 0.7f, 0, "a press in the left edge zone"},
    {0.8f, 0.5f, 0, "exactly 0.3 of the width to the left"},
    {0.8f, 0.45f, 1, "0.35 of the width to the left"},
    {0.8f, 0.45f, 2, "the next left swipe"},
    {0.8f, 0.45f, 3, "a left swipe to the last page"},
    {0.8f, 0.45f, 3, "a left swipe on the last page"},
};

// The third swipe, for example, becomes down at 3.0 s and x 0.8, moves to 0.65 at 3.1 s and 0.5 at
// 3.2 s, and up at 3.3 s and x 0.5.
std::string Events()
{
    std::string events;
    float at = 1.0f;
    const auto line = [&events](float time, const char* kind, float x)
    { events += std::to_string(time) + " " + kind + " 1 " + std::to_string(x) + " 0.5\n"; };
    for (const Swipe& swipe : kSwipes)
    {
        line(at, "touch-down", swipe.from);
        line(at + 0.1f, "touch-move", (swipe.from + swipe.to) / 2);
        line(at + 0.2f, "touch-move", swipe.to);
        // Released where the last move ended, so the release adds no distance of its own.
        line(at + 0.3f, "touch-up", swipe.to);
        // CheckSwipes steps through the same table with the same start and spacing; the two must
        // stay equal.
        at += 1.0f;
    }
    return events;
}

// Returns the first frame at or after the time, since frames need not fall exactly on it.
const Seen& At(float time)
{
    for (const Seen& seen : g_Frames)
        if (seen.time >= time)
            return seen;
    return g_Frames.back();
}

void CheckSwipes(std::vector<std::string>& problems)
{
    // 160 pixels wide: the drag threshold is 160 / 100 = 1.
    if (g_DragThreshold != 1.0f)
        problems.push_back("the drag threshold is " + std::to_string(g_DragThreshold));
    float at = 1.0f;
    for (const Swipe& swipe : kSwipes)
    {
        // Read 0.65 s after the release, late enough for the 0.5 s snap and just before the next
        // press. The swipe content is expected 1024 units further left per page, so page 2 puts it
        // at -2048.
        const Seen& settled = At(at + 0.95f);
        if (settled.page != swipe.pageAfter)
            problems.push_back(std::string(swipe.what) + ": page " + std::to_string(settled.page));
        // The content snaps to the page in 0.5 s after the release.
        if (std::fabs(settled.swipeX + 1024.0f * static_cast<float>(swipe.pageAfter)) > 1e-3f)
            problems.push_back(std::string(swipe.what) + ": the content at " + std::to_string(settled.swipeX));
        // With four pages, the previous arrow is hidden only on page 0 and the next arrow only on
        // page 3.
        if (settled.previous != (swipe.pageAfter > 0) || settled.next != (swipe.pageAfter < 3))
            problems.push_back(std::string(swipe.what) + ": the arrows are wrong");
        // The window runs from the press to 0.05 s after the release, so it cannot pick up the
        // next swipe's drag.
        bool dragged = false;
        for (const Seen& seen : g_Frames)
            dragged = dragged || (seen.time >= at && seen.time < at + 0.35f && seen.dragging);
        const bool edge = swipe.from < 0.1f || swipe.from > 0.9f;
        // Equality is the failure in both directions: an edge press must not drag in any frame,
        // and any other press must drag in at least one.
        if (dragged == edge)
            problems.push_back(std::string(swipe.what) + (edge ? ": dragged" : ": never dragged"));
        at += 1.0f;
    }
}

void CheckButtons(std::vector<std::string>& problems)
{
    // The director pages by the buttons from the swipes' last page: the next page clamps at 3,
    // then 2, 1, 0, and 0 again.
    const struct
    {
        float time;
        int page;
        // The button content moves by the page width of 80, so page 3 gives -240.
        float buttonX;
        bool previous, next;
    } pages[] = {{8.9f, 3, -240, true, false}, {10.4f, 0, 0, false, true}, {11.4f, 0, 0, false, true}};
    // Each time falls just before the next press or well after the last: 8.9 s precedes the one at
    // 9.0 s, and 10.4 s the one at 10.5 s.
    for (const auto& page : pages)
    {
        const Seen& seen = At(page.time);
        if (seen.page != page.page || std::fabs(seen.buttonX - page.buttonX) > 1e-3f ||
            seen.previous != page.previous || seen.next != page.next)
            problems.push_back("at " + std::to_string(page.time) + ": page " + std::to_string(seen.page) +
                               ", button content at " + std::to_string(seen.buttonX));
    }
    // On the last page the hint hides; back on earlier pages it shows again.
    if (!(At(8.9f).hint < 1e-5f) || !(At(10.4f).hint > 1.0f - 1e-5f))
        problems.push_back("the hint's alpha: " + std::to_string(At(8.9f).hint) + ", " +
                           std::to_string(At(10.4f).hint));
    // Previous on page 0 still tweens the content and replays the hint.
    if (g_Counts["pager tweens"] < 1 || g_Counts["hint tweens"] < 1)
        problems.push_back("previous on page 0 started " + std::to_string(g_Counts["pager tweens"]) + " and " +
                           std::to_string(g_Counts["hint tweens"]) + " tweens");
    // The one-second timer plays the intro: target 2 starts 0.3 s after target 1.
    float first = -1, second = -1;
    // Keeps the first frame in which each target is visible. A target that never shows stays at -1
    // and fails the ranges below, whose upper bounds leave room for the frame step.
    for (const Seen& seen : g_Frames)
    {
        if (first < 0 && seen.intro1 > 0)
            first = seen.time;
        if (second < 0 && seen.intro2 > 0)
            second = seen.time;
    }
    if (!(first >= 1.0f && first < 1.2f) || !(second - first >= 0.3f && second - first < 0.45f))
        problems.push_back("the intro started at " + std::to_string(first) + " and " + std::to_string(second));
}

// Both checks read the recorded frames and add to one list, so a single run reports the problems
// of both.
void RunSwipePagerFrames()
{
    RunFlowScene(Project(), Events(), kFrames, "swipe pager checked",
                 [](const std::string&, std::vector<std::string>& problems)
                 {
                     CheckSwipes(problems);
                     CheckButtons(problems);
                 });
}

TEST(VorunAppSwipePagerFrames, SwipesPastTheThresholdTurnPagesWhichClampAndButtonsPageTheContent)
{
    // The threadsafe style runs the test binary anew for the child instead of continuing from a
    // fork, so the app boots in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The recorded frames exist only in the child; the parent judges by exit code and error
    // output, where the message must be the last thing written.
    EXPECT_EXIT(RunSwipePagerFrames(), testing::ExitedWithCode(0), "swipe pager checked\n$");
}
} // namespace VorunAppSwipePagerFramesTests
