// The player loop over a data folder written to disk: the first scene loads asynchronously through
// the loop's preloading step, then the real loop runs frames on a scripted clock with the world
// playing, and the scene's script logs its calls.
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Mono/CoroutineTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr const char kScriptAssembly[] = "PlayerLoopTests.dll";

// What the scene's script did, one list per frame.
std::vector<std::vector<std::string>> g_Frames;
void Record(std::string call)
{
    if (!g_Frames.empty())
        g_Frames.back().push_back(std::move(call));
}

// A script whose Start is a coroutine that yields null twice.
struct FrameScript : Managed::System::Object
{
    void* m_CachedPtr;

    void Awake() { Record("Awake"); }
    void OnEnable() { Record("OnEnable"); }
    Managed::System::Collections::IEnumerator* Start()
    {
        Record("Start");
        return reinterpret_cast<Managed::System::Collections::IEnumerator*>(NewScriptedRoutine(
            [](Managed::CoroutineTests::ScriptedRoutine& routine)
            {
                Record("Routine " + std::to_string(routine.steps));
                return routine.steps < 2;
            }));
    }
    void FixedUpdate() { Record("FixedUpdate"); }
    void Update() { Record("Update"); }
    void LateUpdate() { Record("LateUpdate"); }
};

// Script classes derive from the engine's MonoBehaviour, itself defined at run time, so this one is
// defined at run time too.
void DefineFrameScriptClass()
{
    ScriptingImagePtr image = torvic_image_create(kScriptAssembly);
    if (ScriptingClassFromName(image, "Game", "FrameScript") != nullptr)
        return;
    ScriptingClassPtr klass =
        torvic_class_define(image, "Game", "FrameScript", GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<FrameScript> builder(klass);
    builder.Method<&FrameScript::Awake>("Awake");
    builder.Method<&FrameScript::OnEnable>("OnEnable");
    builder.Method<&FrameScript::Start>("Start");
    builder.Method<&FrameScript::FixedUpdate>("FixedUpdate");
    builder.Method<&FrameScript::Update>("Update");
    builder.Method<&FrameScript::LateUpdate>("LateUpdate");
    klass->instanceSize = static_cast<int32_t>(sizeof(FrameScript));
}

testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new DataFolderLoopObjectModel);

class PlayerLoopEndToEndTest : public DataFolderLoopTest
{
  protected:
    void SetUp() override
    {
        g_Frames.clear();
        DataFolderLoopTest::SetUp();
    }

    // One scene: a game object with its transform and the script, whose script asset lies in the
    // scene's shared assets.
    const char* Description() const override
    {
        return R"({
            "scenes": [
                {"path": "Assets/Scenes/Loop.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Player", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
                    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "MonoBehaviour", "id": 3,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 2}}}],
                 "assets": [
                    {"class": "MonoScript", "id": 2,
                     "fields": {"m_Name": "FrameScript", "m_ClassName": "FrameScript", "m_Namespace": "Game",
                                "m_AssemblyName": "PlayerLoopTests.dll"}}]}
            ]
        })";
    }
    const char* ScriptAssembly() const override { return kScriptAssembly; }
    void DefineScriptClasses() override { DefineFrameScriptClass(); }

    // One frame of the real loop, recorded apart.
    static void RunRecordedFrame(double seconds)
    {
        g_Frames.emplace_back();
        RunFrame(seconds);
    }
};

TEST_F(PlayerLoopEndToEndTest, AnAsyncLoadedScenesScriptRunsThroughTheRealLoopInFrameOrder)
{
    GetTimeManager().ResetTime(true);
    LoadSceneOperation* load = LoadFirstScene();
    ASSERT_NE(load, nullptr);

    constexpr double kFrameSeconds = 0.02;
    constexpr size_t kFrames = 10;
    size_t activated = kFrames;
    for (size_t frame = 0; frame < kFrames; ++frame)
    {
        RunRecordedFrame(kFrameSeconds);
        EXPECT_TRUE(IsWorldPlayingThisFrame());
        if (load->IsDone() && activated == kFrames)
            activated = frame;
    }
    // The load finishes within the loop's preloading step, a step after its integration at the
    // earliest; nothing of the scene runs before.
    ASSERT_LT(activated, 7u) << "the scene loaded within the first frames";
    EXPECT_GE(activated, 1u);
    for (size_t frame = 0; frame < activated; ++frame)
        EXPECT_TRUE(g_Frames[frame].empty()) << "frame " << frame;
    load->Release();

    // From the frame that activates the scene: the load-time calls in the preloading step, then
    // Start in the start-up delayed calls with the coroutine's first step, before the fixed step.
    // The next frame does not advance (the load restarts the clock), so it takes no fixed step.
    // The coroutine resumes after each Update until it ends.
    const std::vector<std::vector<std::string>> expected = {
        {"Awake", "OnEnable", "Start", "Routine 0", "FixedUpdate", "Update", "LateUpdate"},
        {"Update", "Routine 1", "LateUpdate"},
        {"FixedUpdate", "Update", "Routine 2", "LateUpdate"},
    };
    const std::vector<std::string> steady = {"FixedUpdate", "Update", "LateUpdate"};
    for (size_t frame = activated; frame < kFrames; ++frame)
    {
        const size_t since = frame - activated;
        EXPECT_EQ(g_Frames[frame], since < expected.size() ? expected[since] : steady) << "frame " << frame;
    }

    // After a reset: a frame that does not advance, one of the default step, then a 2 s frame
    // clamped to a third of a second, which catches up in 16 fixed steps.
    GetTimeManager().ResetTime(true);
    g_Frames.clear();
    RunRecordedFrame(0.0);
    RunRecordedFrame(kFrameSeconds);
    RunRecordedFrame(2.0);
    EXPECT_EQ(std::count(g_Frames[2].begin(), g_Frames[2].end(), "FixedUpdate"), 16);
    EXPECT_EQ(std::count(g_Frames[2].begin(), g_Frames[2].end(), "Update"), 1);
    EXPECT_FLOAT_EQ(GetTimeManager().GetDeltaTime(), 0.33333334f);
}
} // namespace
