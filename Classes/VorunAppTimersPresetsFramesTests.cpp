// The app's timer service and UI preset animator over the real loop: a written UI scene with the
// app's Demo.TimerService and three elements carrying Demo.UiPresetAnimator, booted on the OpenGL
// ES device and the scripted clock in a child process (a death test). A test director arms timers
// (two alike, a cancelled one, one of no duration, one whose callback throws twice) and plays
// presets through the tween engine; every frame it keeps the game time and the elements' values,
// which are checked against the timers' and presets' rules.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/PluginScripts/TweenEngine.h"
#include "Managed/UI/UIImage.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Samples/Demo/Scripts/TimerService.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace VorunAppTimersPresetsFramesTests
{
// The scene's own behaviour gathers data into globals while the loop runs, and the checks read
// them afterwards in the same process. Project writes the scene, RunBundleWithEvents plays it for
// a fixed number of frames, then CheckTimers and CheckPresets turn mismatches into a list of
// problems. In the scene, Awake prepares the state, Start arms the timers and plays the presets,
// and Update appends one record per frame. Callbacks and frames are stamped from the same game
// clock, so a call can be matched to its frame by time. Due times count from the moment Start
// stored.
constexpr char kScriptAssembly[] = "AppTimersPresetsFramesTests.dll";
// The run must last past the end of "show", which begins just after 0.6 s and takes 0.2 s.
// CheckPresets refuses to judge fewer than 40 frames.
constexpr int kFrames = 45;

// One frame as the director saw it.
struct Seen
{
    float time;
    // The opacity of the Image's colour and that of the CanvasGroup on the same object, kept apart
    // to show which of the two a preset changes.
    float imageAlpha, groupAlpha;
    float fadedX, fadedY;
    // The opacity as the animator itself reports it, since "Bare" has no graphic to read it from.
    float bareAlpha, bareZ, bareScaleX;
    // Whether an object named "Timer 2" was found, the name the third created timer gets.
    bool cancelledObjectExists;
};
std::vector<Seen> g_Frames;
// Each callback's name and the game time it ran at, in order.
std::vector<std::pair<std::string, float>> g_Calls;
// Single results taken in Start, kept as text. A fact that was never stored reads as an empty
// string and so shows up as a mismatch.
std::map<std::string, std::string> g_Facts;
// Game time in the director's Start, the zero point for the timers' durations and for the delay of
// "hide".
float g_ArmedAt = 0;
} // namespace VorunAppTimersPresetsFramesTests

namespace Managed::AppTimersPresetsFrames
{
using namespace Managed::VorunEngine;
using Demo::TimerService;
using Demo::UiPresetAnimator;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
GameObject* Named(const char* name) { return GameObject::Find(Text(name)); }
// The name must belong to an object in the scene, because the result of the lookup is used without
// a null test.
UiPresetAnimator* Presets(const char* name) { return Named(name)->GetComponent<UiPresetAnimator>(); }

struct FlowDirector : MonoBehaviour
{
    // How many more calls of Throwing will throw. It is not serialized, so Awake gives it its
    // value.
    int32_t throwsLeft;

    // Builds a managed delegate by hand: a new Action object whose target is this director and
    // whose method is the registered entry for the template argument. A callback used here
    // therefore also needs its line in the class table below.
    template <auto Method> System::Action* Call()
    {
        auto* call = reinterpret_cast<System::Action*>(torvic_object_new(TorvicClassOf<System::Action>()));
        call->m_target = this;
        call->method = TorvicMethodOf<Method>();
        return call;
    }
    void Record(const char* what) { VorunAppTimersPresetsFramesTests::g_Calls.emplace_back(what, Time::get_time()); }
    void First() { Record("first"); }
    void Second() { Record("second"); }
    void Cancelled() { Record("cancelled"); }
    void Immediate() { Record("immediate"); }
    void Throwing()
    {
        // Recorded before the throw, so that the failed calls are counted too.
        Record("throwing");
        // Starting from 2, the calls see 2 and 1 and throw, and the third sees 0 and returns. That
        // makes the three calls CheckTimers expects.
        if (throwsLeft-- > 0)
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "FlowDirector: thrown on purpose");
    }
    void ShowFaded()
    {
        Record("show");
        Presets("Faded")->PlayPreset(Text("show"), 0.2f, 0.0f);
    }

    void Awake()
    {
        throwsLeft = 2;
        // The canvas group must be there before the first Update, which reads its alpha. It sits
        // beside the Image so that a fade applied to the wrong one would be seen.
        Named("Faded")->AddComponent<CanvasGroup>();
    }

    void Start()
    {
        // Taken in the same frame as the timers below are created, so that one start time serves
        // them all.
        VorunAppTimersPresetsFramesTests::g_ArmedAt = Time::get_time();
        TimerService* service = TimerService::get_Instance();
        VorunAppTimersPresetsFramesTests::g_Facts["first name"] =
            TorvicStringToUtf8(service->CreateTimer(Call<&FlowDirector::First>(), 0.2f)->get_name());
        VorunAppTimersPresetsFramesTests::g_Facts["second name"] =
            TorvicStringToUtf8(service->CreateTimer(Call<&FlowDirector::Second>(), 0.2f)->get_name());
        // Third in order of creation, so its object is "Timer 2", which Update looks for.
        // Cancelled before it can fire, it must leave no call behind.
        service->CreateTimer(Call<&FlowDirector::Cancelled>(), 0.1f)->Cancel();
        // Created after "first" and "second" but due before them, which lets CheckTimers see that
        // due time decides the order of calls, not creation.
        service->CreateTimer(Call<&FlowDirector::Immediate>(), 0.0f);
        service->CreateTimer(Call<&FlowDirector::Throwing>(), 0.3f);
        service->CreateTimer(Call<&FlowDirector::ShowFaded>(), 0.6f);
        // A service is already in the scene, so this second request must only log the message that
        // CheckTimers looks for.
        TimerService::CreateService();

        Presets("Faded")->PlayPreset(Text("hide"), 0.3f, 0.1f);
        UiPresetAnimator* bare = Presets("Bare");
        VorunAppTimersPresetsFramesTests::g_Facts["bare alpha"] = std::to_string(bare->GetAlpha());
        bare->PlayPreset(Text("hide"), 0.2f, 0.0f);
        bare->PlayPreset(Text("turn"), 0.2f, 0.0f);
        // Counted after "hide" and "turn" were played, so the difference below holds only what
        // "none" adds.
        const int32_t before = TweenEngine::CountTweens(Named("Bare"));
        bare->PlayPreset(Text("none"), 0.2f, 0.0f);
        VorunAppTimersPresetsFramesTests::g_Facts["tweens added by a preset without flags"] =
            std::to_string(TweenEngine::CountTweens(Named("Bare")) - before);
        try
        {
            // No preset has this name. The call is expected to throw a null reference exception;
            // if it returns, "played" is stored and the check fails.
            bare->PlayPreset(Text("missing"), 0.2f, 0.0f);
            VorunAppTimersPresetsFramesTests::g_Facts["unknown preset"] = "played";
        }
        catch (const TorvicManagedException& e)
        {
            VorunAppTimersPresetsFramesTests::g_Facts["unknown preset"] =
                e.IsInstanceOf(TorvicClassOf<System::NullReferenceException>()) ? "null reference" : "other";
        }
        auto* started = Named("Started")->get_transform();
        // Read before ApplyPreset moves the element. It must already show the initial preset (5,
        // 6, 7), so the animator has to have applied it before this Start runs.
        const Vector3 local = started->get_localPosition();
        VorunAppTimersPresetsFramesTests::g_Facts["started local"] =
            std::to_string(local.x) + " " + std::to_string(local.y) + " " + std::to_string(local.z);
        // Index 0 is "placed" with z 3, not the initial preset "start". The z read afterwards must
        // still be 7.
        Presets("Started")->ApplyPreset(0);
        const Vector2 anchored = Named("Started")->GetComponent<RectTransform>()->get_anchoredPosition();
        VorunAppTimersPresetsFramesTests::g_Facts["started applied"] = std::to_string(anchored.x) + " " +
                                                                       std::to_string(anchored.y) + " " +
                                                                       std::to_string(started->get_localPosition().z);
        const Vector2 laidOut = Named("Laid out")->GetComponent<RectTransform>()->get_anchoredPosition();
        VorunAppTimersPresetsFramesTests::g_Facts["laid out"] =
            std::to_string(laidOut.x) + " " + std::to_string(laidOut.y);
    }

    void Update()
    {
        GameObject* faded = Named("Faded");
        const Vector2 position = faded->GetComponent<RectTransform>()->get_anchoredPosition();
        Transform* bare = Named("Bare")->get_transform();
        // The values are listed in the order of Seen's fields, so a change to that struct has to
        // be made here as well.
        VorunAppTimersPresetsFramesTests::g_Frames.push_back(
            {Time::get_time(), faded->GetComponent<UI::Image>()->get_color().a,
             faded->GetComponent<CanvasGroup>()->get_alpha(), position.x, position.y, Presets("Bare")->GetAlpha(),
             bare->get_localEulerAngles().z, bare->get_localScale().x, Named("Timer 2") != nullptr});
    }
};

// Awake, Start and Update are listed as the messages the engine calls, and the other methods so
// that Call can find them through TorvicMethodOf.
TORVIC_CLASS(VorunAppTimersPresetsFramesTests::kScriptAssembly, FlowDirector, MonoBehaviour, "Game", "FlowDirector",
             kTorvicTypePublic)
{
    Field("throwsLeft", &FlowDirector::throwsLeft, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&FlowDirector::Awake>("Awake", kTorvicMethodPrivate);
    Method<&FlowDirector::Start>("Start", kTorvicMethodPrivate);
    Method<&FlowDirector::Update>("Update", kTorvicMethodPrivate);
    Method<&FlowDirector::First>("First", kTorvicMethodPrivate);
    Method<&FlowDirector::Second>("Second", kTorvicMethodPrivate);
    Method<&FlowDirector::Cancelled>("Cancelled", kTorvicMethodPrivate);
    Method<&FlowDirector::Immediate>("Immediate", kTorvicMethodPrivate);
    Method<&FlowDirector::Throwing>("Throwing", kTorvicMethodPrivate);
    Method<&FlowDirector::ShowFaded>("ShowFaded", kTorvicMethodPrivate);
}
} // namespace Managed::AppTimersPresetsFrames

namespace VorunAppTimersPresetsFramesTests
{
// No script with this id is added to the assets below, so it has to match the Image script that
// UIProject's scene already holds.
constexpr int kImageScript = 3;
constexpr int kPresetScript = 20;
constexpr int kTimerScript = 21;
constexpr int kDirectorScript = 22;

// Writes one preset as a JSON object. With empty members the comma is left out too: "none" becomes
// {"name": "none"}, a preset with no flag set.
std::string Preset(const char* name, const std::string& members)
{
    return std::string("{\"name\": \"") + name + "\"" + (members.empty() ? "" : ", " + members) + "}";
}

std::string Project()
{
    const std::string fadedPresets =
        "\"presets\": [" + Preset("hide", R"("useAlpha": 1, "alpha": 0)") + ", " +
        Preset("show", R"("usePosition": 1, "position": {"x": 30, "y": -40, "z": 0}, "useAlpha": 1, "alpha": 1)") + "]";
    const std::string barePresets =
        "\"presets\": [" + Preset("hide", R"("useAlpha": 1, "alpha": 0)") + ", " +
        Preset("turn", R"("useRotation": 1, "rotation": {"x": 0, "y": 0, "z": 90}, "useScale": 1,
                          "scale": {"x": 2, "y": 2, "z": 1})") +
        ", " + Preset("none", "") + "]";
    // The initial preset stands second in the list, so choosing it by name and applying index 0
    // give different positions.
    const std::string startedPresets =
        R"("initialPreset": "start", "presets": [)" +
        Preset("placed", R"("usePosition": 1, "position": {"x": -20, "y": 15, "z": 3})") + ", " +
        Preset("start", R"("usePosition": 1, "position": {"x": 5, "y": 6, "z": 7})") + "]";
    const std::vector<UIElement> elements = {
        {10, "Faded", 2, {}, 0, 0, 40, 40, {{kImageScript, ColorField(1, 0.5f, 0)}, {kPresetScript, fadedPresets}}},
        {20, "Bare", 2, {}, 0, 50, 40, 40, {{kPresetScript, barePresets}}},
        {30, "Started", 2, {}, 0, -50, 40, 40, {{kPresetScript, startedPresets}}},
        {40,
         "Laid out",
         2,
         {},
         12,
         -34,
         40,
         40,
         {{kPresetScript, R"("presets": [)" + Preset("start", R"("usePosition": 1)") + "]"}}},
    };
    UIProjectExtras extras;
    extras.assemblies = {"PluginScripts.dll", "Assembly-CSharp.dll", kScriptAssembly};
    // The text begins with a comma because it continues a list of objects. The script references
    // 21 and 22 are written out as digits and must follow kTimerScript and kDirectorScript when
    // those change.
    extras.objects = R"json(,
      {"class": "GameObject", "id": 50, "fields": {"m_Name": "Timers", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 51}}, {"component": {"ref": 52}}]}},
      {"class": "Transform", "id": 51, "fields": {"m_GameObject": {"ref": 50}}},
      {"class": "MonoBehaviour", "id": 52, "fields": {"m_GameObject": {"ref": 50}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 21}}},
      {"class": "GameObject", "id": 60, "fields": {"m_Name": "Director", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 61}}, {"component": {"ref": 62}}]}},
      {"class": "Transform", "id": 61, "fields": {"m_GameObject": {"ref": 60}}},
      {"class": "MonoBehaviour", "id": 62, "fields": {"m_GameObject": {"ref": 60}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 22}}})json";
    const std::string assets = MonoScriptJson(kPresetScript, "UiPresetAnimator", "Demo", "Assembly-CSharp.dll") +
                               MonoScriptJson(kTimerScript, "TimerService", "Demo", "Assembly-CSharp.dll") +
                               MonoScriptJson(kDirectorScript, "FlowDirector", "Game", kScriptAssembly);
    return UIProject({11, 21, 31, 41}, elements, assets, extras);
}

// The first frame whose time is past `at`; -1 when none.
int FirstFrameAfter(float at)
{
    // The comparison is strict: a frame exactly at the given time does not count. Even a timer of
    // no duration is thus due only in a frame later than the one that armed it.
    for (size_t k = 0; k < g_Frames.size(); ++k)
        if (g_Frames[k].time > at)
            return static_cast<int>(k);
    return -1;
}

std::vector<float> CallTimes(const std::string& name)
{
    std::vector<float> times;
    for (const auto& [what, time] : g_Calls)
        if (what == name)
            times.push_back(time);
    return times;
}

void CheckTimers(const std::string& log, std::vector<std::string>& problems)
{
    if (g_Facts["first name"] != "Timer 0" || g_Facts["second name"] != "Timer 1")
        problems.push_back("the timers are named " + g_Facts["first name"] + " and " + g_Facts["second name"]);
    // A timer fires in the first frame whose game time is past its start plus its duration.
    const struct
    {
        const char* name;
        float duration;
        size_t calls;
    } timers[] = {{"first", 0.2f, 1},     {"second", 0.2f, 1},   {"immediate", 0.0f, 1},
                  {"cancelled", 0.1f, 0}, {"throwing", 0.3f, 3}, {"show", 0.6f, 1}};
    for (const auto& timer : timers)
    {
        const std::vector<float> times = CallTimes(timer.name);
        // A wrong count is reported once and the timer skipped, so the time checks below run only
        // on the expected number of calls.
        if (times.size() != timer.calls)
        {
            problems.push_back(std::string(timer.name) + " called " + std::to_string(times.size()) + " times");
            continue;
        }
        const int due = FirstFrameAfter(g_ArmedAt + timer.duration);
        // The floats can be compared exactly, as a call and its frame read the same clock value.
        // For "first" this is the first frame past the start plus 0.2 s.
        if (!times.empty() && (due < 0 || times[0] != g_Frames[static_cast<size_t>(due)].time))
            problems.push_back(std::string(timer.name) + " fired at " + std::to_string(times[0]));
        // A throwing callback stays armed: called again on each next frame until it returns.
        for (size_t k = 1; k < times.size(); ++k)
            if (due < 0 || times[k] != g_Frames[static_cast<size_t>(due) + k].time)
                problems.push_back(std::string(timer.name) + " called again at " + std::to_string(times[k]));
    }
    // With fewer than two calls there is nothing to compare here, and the counts above have
    // already reported the missing ones.
    if (g_Calls.size() >= 2 && !(g_Calls[0].first == "immediate" && g_Calls[1].first == "first"))
        problems.push_back("the calls began with " + g_Calls[0].first + ", " + g_Calls[1].first);
    // Frame 0 is the one that armed and cancelled the timer, so the object need only be gone by
    // frame 1.
    if (g_Frames.size() < 2 || g_Frames[1].cancelledObjectExists)
        problems.push_back("the cancelled timer's game object is there in the next frame");
    for (const char* line : {"TimerService: a timer service is already running", "FlowDirector: thrown on purpose"})
        if (log.find(line) == std::string::npos)
            problems.push_back(std::string("not logged: ") + line);
}

void CheckPresets(std::vector<std::string>& problems)
{
    const std::map<std::string, std::string> facts = {
        {"bare alpha", "1.000000"},
        {"tweens added by a preset without flags", "0"},
        {"unknown preset", "null reference"},
        // The start sets the local position with its z; applying a preset, the anchored one only.
        {"started local", "5.000000 6.000000 7.000000"},
        {"started applied", "-20.000000 15.000000 7.000000"},
        {"laid out", "12.000000 -34.000000"},
    };
    // The numbers are compared as std::to_string prints them, with six decimals, so a difference
    // in those digits is a mismatch.
    for (const auto& [what, expected] : facts)
        if (g_Facts[what] != expected)
            problems.push_back(what + ": " + g_Facts[what] + ", not " + expected);

    // "hide" over 0.3 s after 0.1 s fades the image, not the canvas group; "show" (at 0.6 s, over
    // 0.2 s) brings it back to 1 (the tween runs in percent) and moves it to (30, -40).
    const int fadeBegins = FirstFrameAfter(g_ArmedAt + 0.1f);
    // The frame before the one whose timer plays "show".
    const std::vector<float> shown = CallTimes("show");
    // Taking 1e-4 off makes the strict search return the frame of the call itself, not the one
    // after it. If "show" ran in frame k, hidden is k - 1, the last frame that "show" cannot have
    // touched.
    const int hidden = shown.empty() ? -1 : FirstFrameAfter(shown[0] - 1e-4f) - 1;
    // Stops before the loop when an index is missing: hidden is negative when "show" never ran or
    // no earlier frame exists, and fadeBegins must leave at least one frame to test before the
    // fade.
    if (fadeBegins < 1 || hidden < 0 || g_Frames.size() < 40)
    {
        problems.push_back("too few frames");
        return;
    }
    for (int k = 0; k < static_cast<int>(g_Frames.size()); ++k)
    {
        const Seen& frame = g_Frames[static_cast<size_t>(k)];
        if (frame.groupAlpha != 1.0f)
            problems.push_back("the canvas group's alpha is " + std::to_string(frame.groupAlpha));
        if (k < fadeBegins && frame.imageAlpha != 1.0f)
            problems.push_back("the image faded before its delay: " + std::to_string(frame.imageAlpha));
        // Equal neighbours are allowed, since the opacity rests at 1 during the delay and at 0
        // once "hide" is over.
        if (k > 0 && k <= hidden && frame.imageAlpha > g_Frames[static_cast<size_t>(k) - 1].imageAlpha)
            problems.push_back("the image's fade went back up at " + std::to_string(frame.time));
        // "hide" was played on this element too, but without a graphic there is nothing to fade,
        // and the reported opacity must stay 1.
        if (frame.bareAlpha != 1.0f)
            problems.push_back("the element without a graphic reports opacity " + std::to_string(frame.bareAlpha));
    }
    if (std::fabs(g_Frames[static_cast<size_t>(hidden)].imageAlpha) > 1e-5f)
        problems.push_back("the hidden image's alpha is " +
                           std::to_string(g_Frames[static_cast<size_t>(hidden)].imageAlpha));
    const Seen& last = g_Frames.back();
    if (std::fabs(last.imageAlpha - 1.0f) > 1e-5f || std::fabs(last.fadedX - 30) > 1e-4f ||
        std::fabs(last.fadedY + 40) > 1e-4f)
        problems.push_back("the shown image ends at alpha " + std::to_string(last.imageAlpha) + ", (" +
                           std::to_string(last.fadedX) + ", " + std::to_string(last.fadedY) + ")");
    // "turn" carries both a rotation and a scale, so the two must arrive together: 90 degrees
    // about z and twice the size.
    if (std::fabs(last.bareZ - 90) > 1e-3f || std::fabs(last.bareScaleX - 2) > 1e-5f)
        problems.push_back("the turned element ends at " + std::to_string(last.bareZ) + " degrees, scale " +
                           std::to_string(last.bareScaleX));
}

void RunTimersPresetsFrames()
{
    // Declared first so that the folder with the bundle lasts through the run.
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    std::vector<std::string> problems;
    const std::string log = RunBundleWithEvents(folder, bundle, "", kFrames, problems);
    CheckTimers(log, problems);
    CheckPresets(problems);
    // The log is added only when something else went wrong, because an entry in the list stands
    // for a failure.
    if (!problems.empty())
        problems.push_back("log:\n" + log);
    ReportProblemsAndExit(problems, "timers and presets checked");
}

TEST(VorunAppTimersPresetsFrames, TimersFireOnceWhenDueAndPresetsTweenTheElements)
{
    // In this style the child process starts the test binary afresh, so the globals are empty when
    // the scene begins.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunTimersPresetsFrames(), testing::ExitedWithCode(0), "timers and presets checked\n$");
}
} // namespace VorunAppTimersPresetsFramesTests
