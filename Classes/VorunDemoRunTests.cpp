// The demo's one run: the bundle of Samples/Demo/project.json with a watching object added, the
// session the data writer writes for it (the camera sweeping the floor from 1.5 m, the floor plane
// found at 2 s) and the demo's events (a tap on the start button at 0.3 s, on the place button at
// 3.0 s), booted on the OpenGL ES device and the scripted clock in a child process (a death test).
// The watcher records each frame; the run is checked from those records and the log, and its frames
// while scanning and once placed match the committed golden images TestImages/demo-scanning.png and
// TestImages/demo-placed.png (VORUN_REWRITE_GOLDEN=1 accepts new images).
#include "Classes/ARSessionTestSupport.h"
#include "Classes/AppFlowTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/ScanGuidePanel.h"
#include "Tools/DataWriter/DemoSession.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr char kScriptAssembly[] = "DemoRunTests.dll";
// 60 frames a second (the session camera driver's target rate): to 4.3 s.
constexpr int kFrames = 260;
// Presented frames (numbered from 0) at about 2.5 s and 4.2 s.
constexpr int kScanningFrame = 150;
constexpr int kPlacedFrame = 250;

struct Seen
{
    float time;
    bool scanGuideActive, placeButtonActive, startUiActive, modelViewUiActive;
    Managed::VorunEngine::Vector3 model;
};
std::vector<Seen> g_Frames;
std::string g_FramesFolder;
} // namespace

namespace Managed::DemoRun
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;

struct DemoWatcher : MonoBehaviour
{
    void LateUpdate()
    {
        ScanGuidePanel* panel = ScanGuidePanel::get_Instance();
        PanelFocusController* focus = PanelFocusController::get_Instance();
        GameObject* model = GameObject::Find(torvic_string_new_utf8("Model", 5));
        if (panel == nullptr || focus == nullptr || model == nullptr)
            TorvicRaiseNullReference();
        g_Frames.push_back({Time::get_time(), panel->get_gameObject()->get_activeSelf(),
                            panel->placeButton->get_activeInHierarchy(), focus->startUi->get_activeSelf(),
                            focus->modelViewUi->get_activeSelf(), model->get_transform()->get_position()});
    }
};

TORVIC_CLASS(kScriptAssembly, DemoWatcher, MonoBehaviour, "Game", "DemoWatcher", kTorvicTypePublic)
{
    Method<&DemoWatcher::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}
} // namespace Managed::DemoRun

namespace
{
std::string ReadText(const char* path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The demo's description with the watcher's assembly loaded and its object (ids 9000 on) in the
// first scene.
std::string WatchedDemoProject()
{
    rapidjson::Document project;
    project.Parse(ReadText(VORUN_DEMO_SAMPLE).c_str());
    if (project.HasParseError())
        ReportProblemsAndExit({"the demo's description is not JSON"}, "");
    auto& allocator = project.GetAllocator();
    for (rapidjson::Value& manager : project["managers"].GetArray())
        if (std::strcmp(manager["class"].GetString(), "MonoManager") == 0)
        {
            manager["fields"]["m_AssemblyNames"].PushBack(rapidjson::Value(kScriptAssembly, allocator), allocator);
            manager["fields"]["m_AssemblyTypes"].PushBack(0, allocator);
        }
    rapidjson::Value& scene = project["scenes"][0];
    const std::string objects = "[" + SceneObject(9000, "Demo watcher", {}, {{9000, ""}}).substr(1) + "," +
                                MonoScriptJson(9000, "DemoWatcher", "Game", kScriptAssembly).substr(1) + "]";
    rapidjson::Document added(&allocator);
    added.Parse(objects.c_str());
    // The game object, its transform and the behaviour go to the objects, the script to the assets.
    for (rapidjson::SizeType i = 0; i + 1 < added.Size(); ++i)
        scene["objects"].PushBack(rapidjson::Value(added[i], allocator), allocator);
    scene["assets"].PushBack(rapidjson::Value(added[added.Size() - 1], allocator), allocator);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    project.Accept(writer);
    return buffer.GetString();
}

void CheckGolden(int frame, const char* golden, std::vector<std::string>& problems)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%06d.png", frame);
    const ::testing::AssertionResult matched =
        MatchesGoldenImage(g_FramesFolder + name, std::string(VORUN_SHELL_TEST_IMAGES) + "/" + golden);
    if (!matched)
        problems.push_back(std::string(golden) + ": " + matched.message());
}

void CheckRun(const std::string& log, std::vector<std::string>& problems)
{
    for (const char* line :
         {"LifecycleLogger: Start", "ScanGuidePanel: planes found", "ScanGuidePanel: placing the model",
          "PanelFocusController: entering the model view", "LifecycleLogger: OnApplicationQuit"})
        if (LogLines(log, line).size() != 1)
            problems.push_back(std::string("not logged once: ") + line);
    // The floor is found at 2 s: the place button shows from then until its tap at 3 s.
    const Seen* found = nullptr;
    const Seen* placed = nullptr;
    for (const Seen& seen : g_Frames)
    {
        if (found == nullptr && seen.placeButtonActive)
            found = &seen;
        if (placed == nullptr && seen.modelViewUiActive)
            placed = &seen;
    }
    if (found == nullptr || found->time < 2.0f || found->time > 2.1f)
        problems.push_back("the place button did not show at 2 s");
    if (placed == nullptr || placed->time < 3.0f || placed->time > 3.05f)
        problems.push_back("the model view did not open at the place button's tap");
    for (const Seen& seen : g_Frames)
        if (seen.time > 0.35f && seen.time < 3.0f && (!seen.scanGuideActive || !seen.startUiActive))
        {
            problems.push_back("the scan guide is not up at " + std::to_string(seen.time));
            break;
        }
    for (const Seen& seen : g_Frames)
        if (seen.time >= 3.05f && (seen.startUiActive || seen.placeButtonActive))
        {
            problems.push_back("the start screen stays after the placing, at " + std::to_string(seen.time));
            break;
        }
    // The screen centre's ray from the camera at (0.2, 1.5, -1) of the session, looking straight
    // down, meets the floor at (0.2, 0, -1): (0.2, 0, 1) in the engine (z turned).
    if (g_Frames.empty())
        problems.push_back("the watcher saw no frame");
    else
    {
        const auto& model = g_Frames.back().model;
        CheckNear("the placed x", model.x, 0.2, problems);
        CheckNear("the placed y", model.y, 0.0, problems);
        CheckNear("the placed z", model.z, 1.0, problems);
    }
    CheckGolden(kScanningFrame, "demo-scanning.png", problems);
    CheckGolden(kPlacedFrame, "demo-placed.png", problems);
}

void RunDemo()
{
    RunFlowScene(WatchedDemoProject(), ReadText(VORUN_DEMO_EVENTS), kFrames, "the demo's run checked", CheckRun,
                 [](const ScopedTemporaryDirectory& folder)
                 {
                     std::string error;
                     const std::string session = folder / "session";
                     if (!WriteDemoSession(session, error))
                         ReportProblemsAndExit({error}, "");
                     InstallARSessionFileOrExit(session + "/" + kDemoSessionFile);
                     g_FramesFolder = folder / "png";
                 });
}

TEST(VorunDemoRun, ScansPlacesTheModelByTheCentreHitAndEntersTheModelView)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunDemo(), testing::ExitedWithCode(0), "the demo's run checked\n$");
}
} // namespace
