// The app's scan guide, plane watcher, surface placer and the focus controller's model view over
// the real loop: a written UI scene with the app's scripts and a played AR session (camera 1.5 m
// above the floor looking straight down; planes added at 1.0 and 1.2 s, removed at 1.6 and 2.0 s,
// one more added at 2.4 s, removed at 4.6 s and another added at 4.8 s), booted on the OpenGL ES
// device and the scripted clock in a child process (a death test). A test director resets the
// flow to its start, presses the place button at 3.0 s and advances to the model view at 3.5 s.
#include "Classes/ARSessionTestSupport.h"
#include "Classes/AppFlowTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/UI/UIImage.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/ScanGuidePanel.h"
#include "Samples/Demo/Scripts/SurfacePlacer.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"
#include "Tools/DataWriter/PaintedImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace VorunAppScanPlaceFramesTests
{
// The name has to be the same in three places: the class registration, the director's script entry
// and the project's assembly list. All three take it from here.
constexpr char kScriptAssembly[] = "AppScanPlaceFramesTests.dll";
// At 30 frames a second this reaches 5.5 s, just past the 5.3 s at which the last checked span
// ends. Fewer frames would leave that span partly or wholly unchecked without any failure.
constexpr int kFrames = 165;

// One sample per frame, taken at the end of the director's Update, so a frame in which the
// director acts already shows the result of that action.
struct Seen
{
    float time;
    bool buttonActive, placementEnabled, panelActive;
    float scanAlpha;
};
// Filled by ScanDirector and read by CheckFlow. Both run in the child process, so the parent test
// process never sees these values.
std::vector<Seen> g_Frames;
Managed::VorunEngine::Vector3 g_Placed{}, g_Up{}, g_Forward{};
// The starting values are the opposite of what CheckFlow expects, as are the zero vectors above in
// z of the position, y of the up axis and x of the forward axis. A run in which the director never
// reaches its last step therefore fails.
bool g_StartUiActive = true, g_ModelViewUiActive = false;
} // namespace VorunAppScanPlaceFramesTests

namespace Managed::AppScanPlaceFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;

GameObject* Named(const char* name) { return GameObject::Find(torvic_string_new_utf8(name, std::strlen(name))); }

// Drives the flow as a small state machine: 0 resets, 1 waits to place, 2 waits to enter the model
// view, 3 only records. Each action raises the step first, so it runs once however many frames
// follow.
struct ScanDirector : MonoBehaviour
{
    int32_t step;

    // The check of the model's turn depends on this position: seen from the model at (0, 0, 1),
    // the camera at (2, 3, 1) lies exactly along +x once the height is left out.
    void Start() { NotNull(Camera::get_main())->get_transform()->set_position(Vector3{2, 3, 1}); }

    void Update()
    {
        const float now = Time::get_time();
        // Fetched through the instance rather than by name because sampling goes on after the
        // panel has hidden itself.
        ScanGuidePanel* panel = ScanGuidePanel::get_Instance();
        // After every Start: the panels the reset hides have set themselves up.
        if (step == 0)
        {
            step = 1;
            PanelFocusController::get_Instance()->ResetToStart();
        }
        // The scripted clock need not land exactly on 3.0, so the first frame at or after it acts.
        // The else below keeps placing and advancing in separate frames.
        if (step == 1 && now >= 3.0f)
        {
            step = 2;
            panel->OnPlaceButton();
            // Read in the same call as the button press, so the placer has to move the model
            // before OnPlaceButton returns. A placement put off to a later frame would fail the
            // position check.
            VorunAppScanPlaceFramesTests::g_Placed = Named("Model")->get_transform()->get_position();
        }
        else if (step == 2 && now >= 3.5f)
        {
            // Half a second after the placing the panel is still showing, as it hides only after a
            // full second. The flow is thus advanced while the guide is open.
            step = 3;
            ScanGuidePanel::AdvanceFlow();
            Transform* model = Named("Model")->get_transform();
            // Turning the world's up by the model's rotation gives the model's own up axis. It
            // stays (0, 1, 0) only if the model is turned about y alone, which is what CheckFlow
            // tests.
            VorunAppScanPlaceFramesTests::g_Up = Quaternion::op_Multiply(model->get_rotation(), Vector3::get_up());
            VorunAppScanPlaceFramesTests::g_Forward = model->get_forward();
            VorunAppScanPlaceFramesTests::g_StartUiActive =
                PanelFocusController::get_Instance()->startUi->get_activeSelf();
            // Both flags are read straight after AdvanceFlow, so the switch of screens has to
            // happen within that call.
            VorunAppScanPlaceFramesTests::g_ModelViewUiActive =
                PanelFocusController::get_Instance()->modelViewUi->get_activeSelf();
        }
        // The button's own active flag is recorded, not whether it is visible: it is a child of
        // the panel, and the two are checked separately.
        VorunAppScanPlaceFramesTests::g_Frames.push_back(
            {now, panel->placeButton->get_activeSelf(), panel->placer->placementEnabled,
             panel->get_gameObject()->get_activeSelf(), panel->scanHint->GetAlpha()});
    }

    // Turns a null into the managed null reference error instead of letting native code go on with
    // the pointer.
    template <class T> static T* NotNull(T* value)
    {
        if (value == nullptr)
            TorvicRaiseNullReference();
        return value;
    }
};

// The namespace, class name and assembly must match the kDirectorScript entry in Project, which is
// how the scene's Director object refers to this class.
TORVIC_CLASS(VorunAppScanPlaceFramesTests::kScriptAssembly, ScanDirector, MonoBehaviour, "Game", "ScanDirector",
             kTorvicTypePublic)
{
    // Not serialized, so the scene supplies no value and the director begins at step 0.
    Field("step", &ScanDirector::step, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&ScanDirector::Start>("Start", kTorvicMethodPrivate);
    Method<&ScanDirector::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::AppScanPlaceFrames

namespace VorunAppScanPlaceFramesTests
{
// Ids of script assets, which are numbered apart from the scene's objects: script 20 and the UI
// element 20 do not clash. Project writes entries for 20 to 29 but none for the image script,
// whose id has to agree with UIProject.
constexpr int kImageScript = 3;
constexpr int kPresetScript = 20;
constexpr int kPanelScript = 21;
constexpr int kTimerScript = 22;
constexpr int kWatcherScript = 23;
constexpr int kPlacerScript = 24;
constexpr int kFocusScript = 25;
constexpr int kDirectorScript = 26;
constexpr int kEventSystemScript = 27;
constexpr int kStagedScript = 28;
constexpr int kGroupScript = 29;

// Frames every 0.1 s to 6 s from (0, 1.5, -1) looking down -y.
std::string SessionJson()
{
    std::ostringstream json;
    // The matrix is written column by column: the third column, the camera's z axis, is (0, 1, 0),
    // and as the camera looks along its -z, it looks straight down. The last column is the
    // position.
    json << "{" << SessionFramesJson(60, 0.1, "1,0,0,0, 0,0,-1,0, 0,1,0,0, 0,1.5,-1,1");
    // Every plane has the same pose, centred on (0, 0, -1) right below the camera. Whichever plane
    // is present at the time of placing, the screen centre hits the same point.
    const auto plane = [](double time, const char* name)
    {
        return std::string(R"({"time": )") + std::to_string(time) +
               R"(, "change": "added", "kind": "plane", "name": ")" + name +
               R"(", "transform": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,-1,1], "center": [0, 0, 0], )" +
               R"("extent": [2, 0, 2]})";
    };
    // A removal carries no pose and is tied to its plane by the name alone, so the name must equal
    // the one used when adding.
    const auto removed = [](double time, const char* name)
    {
        return std::string(R"({"time": )") + std::to_string(time) +
               R"(, "change": "removed", "kind": "plane", "name": ")" + name + R"("})";
    };
    // The number of planes goes 1, 2, 1, 0, 1, 0, 1. Removing "b" while "a" remains must not count
    // as a loss, which the span up to 1.95 s in CheckFlow covers.
    json << R"(, "anchors": [)" << plane(1.0, "a") << ", " << plane(1.2, "b") << ", " << removed(1.6, "b") << ", "
         << removed(2.0, "a") << ", " << plane(2.4, "c") << ", " << removed(4.6, "c") << ", " << plane(4.8, "d")
         << "]}";
    return json.str();
}

std::string Project()
{
    const std::string hintPresets = R"("presets": [{"name": "show", "useAlpha": 1, "alpha": 1},
                                                   {"name": "hide", "useAlpha": 1, "alpha": 0}])";
    // An element's transform has the element's id plus one: the hints and the button hang under
    // 11, the guide panel, and the elements directly under 2 appear as 11, 51 and 61 in the
    // UIProject call below.
    const std::vector<UIElement> elements = {
        ScanGuideElement(kPanelScript, 212, 222),
        {20, "Scan hint", 11, {}, 0, 20, 40, 20, {{kImageScript, ColorField(1, 1, 1)}, {kPresetScript, hintPresets}}},
        {30, "Place hint", 11, {}, 0, -20, 40, 20, {{kImageScript, ColorField(1, 1, 0)}, {kPresetScript, hintPresets}}},
        {40, "Place button", 11, {}, 0, -40, 40, 20, {{kImageScript, ColorField(0, 1, 0)}}},
        {50, "Staged", 2, {}, 0, 60, 40, 20, {{kImageScript, ColorField(0, 0, 1)}, {kPresetScript, hintPresets}}},
        {60, "Options", 2, {}, 0, -80, 40, 20, {{kImageScript, ColorField(0, 0, 1)}, {kPresetScript, hintPresets}}},
    };
    UIProjectExtras extras;
    extras.managers = R"(,
    {"class": "TagManager", "fields": {"tags": ["HideInModelView"]}})";
    extras.assemblies = {"VorunEngine.PhysicsModule.dll", "PluginScripts.dll", "Assembly-CSharp.dll", kScriptAssembly};
    // References are plain ids, so renumbering an object means changing every use: the watcher's
    // 212 and the placer's 222 are also passed to ScanGuideElement above. The staged panel and the
    // group fill the focus controller's references; their options share one target because no
    // check looks at them.
    extras.objects =
        SceneObject(200, "Timers", {}, {{kTimerScript, ""}}) +
        SceneObject(210, "Watcher", {}, {{kWatcherScript, R"("placer": {"ref": 222})"}}) +
        SceneObject(220, "Model", {}, {{kPlacerScript, R"("target": {"ref": 221})"}}) +
        SceneObject(
            230, "Focus", {},
            {{kFocusScript, R"("startPanel": {"ref": 13}, "modelViewUi": {"ref": 240}, "modelRoot": {"ref": 221},
                        "planeWatcher": {"ref": 212}, "startUi": {"ref": 250}, "stagedPanel": {"ref": 292},
                        "staggeredGroup": {"ref": 302})"}}) +
        SceneObject(
            290, "Staged panel", {},
            {{kStagedScript, R"("panel": {"ref": 54}, "confirmButton": {"ref": 60}, "secondaryTarget": {"ref": 64},
                        "optionButtons": [], "detailPanels": [], "tintedMaterials": [], "texturedMaterials": [])"}}) +
        SceneObject(
            300, "Group", {},
            {{kGroupScript, R"("backButton": {"ref": 64}, "options": [{"ref": 64}, {"ref": 64}, {"ref": 64}])"}}) +
        SceneObject(260, "Director", {}, {{kDirectorScript, ""}}) +
        SceneObject(270, "EventSystem", {}, {{kEventSystemScript, ""}}) + R"json(,
      {"class": "GameObject", "id": 240, "fields": {"m_Name": "Model view UI", "m_IsActive": false,
        "m_Component": [{"component": {"ref": 241}}]}},
      {"class": "Transform", "id": 241, "fields": {"m_GameObject": {"ref": 240}}},
      {"class": "GameObject", "id": 250, "fields": {"m_Name": "Start UI", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 251}}]}},
      {"class": "Transform", "id": 251, "fields": {"m_GameObject": {"ref": 250}}},
      {"class": "GameObject", "id": 280, "fields": {"m_Name": "Decor", "m_IsActive": true, "m_Tag": 20000,
        "m_Component": [{"component": {"ref": 281}}, {"component": {"ref": 282}}]}},
      {"class": "Transform", "id": 281, "fields": {"m_GameObject": {"ref": 280}}},
      {"class": "MeshRenderer", "id": 282, "fields": {"m_GameObject": {"ref": 280}, "m_Enabled": true}})json";
    const std::string scripts =
        MonoScriptJson(kPresetScript, "UiPresetAnimator", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kPanelScript, "ScanGuidePanel", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kTimerScript, "TimerService", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kWatcherScript, "PlaneDetectionWatcher", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kPlacerScript, "SurfacePlacer", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kFocusScript, "PanelFocusController", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kDirectorScript, "ScanDirector", "Game", kScriptAssembly) +
        MonoScriptJson(kEventSystemScript, "EventSystem", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
        MonoScriptJson(kStagedScript, "StagedVariantPanel", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kGroupScript, "StaggeredOptionGroup", "Demo", "Assembly-CSharp.dll");
    std::string project = UIProject({11, 51, 61}, elements, scripts, extras);
    // The tag is spliced in right behind the camera's name so that ScanDirector::Start can get the
    // camera from Camera::get_main. The searched text must match what UIProject writes down to the
    // comma and space, since the insert position is computed from the match.
    const std::string camera = R"("m_Name": "Main Camera", )";
    return project.insert(project.find(camera) + camera.size(), R"("m_Tag": 5, )");
}

size_t Count(const std::string& log, const std::string& line) { return LogLines(log, line).size(); }

// Adds each failure to the list and carries on, so that one run reports everything that went
// wrong.
void CheckFlow(const std::string& log, std::vector<std::string>& problems)
{
    // Two planes, then one, then none: found once and lost once; found again at 2.4 s. The panel
    // stops listening when it hides itself a second after the placing, so the later loss and
    // find at 4.6 and 4.8 s do not reach it.
    if (Count(log, "ScanGuidePanel: planes found") != 2 || Count(log, "ScanGuidePanel: planes lost") != 1)
        problems.push_back("found " + std::to_string(Count(log, "ScanGuidePanel: planes found")) + " times, lost " +
                           std::to_string(Count(log, "ScanGuidePanel: planes lost")) + " times");
    // The spans keep clear of the events, leaving the scripts a few frames to react: the plane
    // lost at 2.0 s is checked from 2.2 s, and the check stops at 2.35 s, before the find at 2.4
    // s. The last span runs across 4.6 and 4.8 s to show that neither event changes anything any
    // more.
    const struct
    {
        float from, to;
        bool button, enabled, panel;
    } spans[] = {{0.3f, 0.95f, false, false, true}, {1.3f, 1.95f, true, true, true},
                 {2.2f, 2.35f, false, false, true}, {2.6f, 2.95f, true, true, true},
                 {3.05f, 3.95f, false, true, true}, {4.2f, 5.3f, false, true, false}};
    for (const auto& span : spans)
        for (const Seen& seen : g_Frames)
            if (seen.time >= span.from && seen.time <= span.to &&
                (seen.buttonActive != span.button || seen.placementEnabled != span.enabled ||
                 seen.panelActive != span.panel))
            {
                problems.push_back("at " + std::to_string(seen.time) + ": button " + std::to_string(seen.buttonActive) +
                                   ", placement " + std::to_string(seen.placementEnabled) + ", panel " +
                                   std::to_string(seen.panelActive));
                // Leaves only the loop over the frames: one report per span, then the next span is
                // checked.
                break;
            }
    // Losing the planes at 2.0 s brings the scan hint back after 1 s: hidden until then.
    for (const Seen& seen : g_Frames)
        if (seen.time > 1.5f && seen.time < 2.9f && seen.scanAlpha > 0.01f)
        {
            // The window opens half a second after the first find, giving the hint time to fade,
            // and closes just before 2.0 + 1 = 3.0 s.
            problems.push_back("the scan hint shows at " + std::to_string(seen.time));
            break;
        }
    // The screen centre hits the floor at (0, 0, -1) of the session: (x, y, -z) in the engine.
    CheckNear("the placed x", g_Placed.x, 0.0, problems);
    CheckNear("the placed y", g_Placed.y, 0.0, problems);
    CheckNear("the placed z", g_Placed.z, 1.0, problems);
    // The camera at (2, 3, 1) above the model at (0, 0, 1): turned about y only, its back toward
    // the camera's side (looking at it, then turned half round).
    CheckNear("the model's up x", g_Up.x, 0.0, problems);
    CheckNear("the model's up y", g_Up.y, 1.0, problems);
    // From the model to the camera is (2, 0, 0) without the height, so looking at it gives the
    // forward (1, 0, 0), and the half turn makes that (-1, 0, 0).
    CheckNear("the model's forward x", g_Forward.x, -1.0, problems);
    CheckNear("the model's forward y", g_Forward.y, 0.0, problems);
    if (g_StartUiActive || !g_ModelViewUiActive)
        problems.push_back("the model view did not replace the start screen");
}

void RunScanPlaceFrames()
{
    // The event text is empty because the director calls the button's handler itself and no touch
    // is needed.
    RunFlowScene(Project(), "", kFrames, "scan and place checked", CheckFlow,
                 [](const ScopedTemporaryDirectory& folder) {
                     // The camera picture is one flat colour, as the painter ignores the position
                     // it is given. The planes come from the session's anchors, not from the
                     // picture.
                     InstallARSessionOrExit(folder, PaintPng(1280, 720, [](double, double) { return 0x808080FFu; }),
                                            SessionJson());
                 });
}

TEST(VorunAppScanPlaceFrames, TheGuideFollowsThePlanesPlacesTheModelAtTheCentreAndEntersTheModelView)
{
    // In this style the child starts the test program afresh and runs this test from its
    // beginning, instead of going on from a fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passing takes both exit code 0 and error output that ends in this line, so the text must
    // stay the same as the one given to RunFlowScene.
    EXPECT_EXIT(RunScanPlaceFrames(), testing::ExitedWithCode(0), "scan and place checked\n$");
}
} // namespace VorunAppScanPlaceFramesTests
