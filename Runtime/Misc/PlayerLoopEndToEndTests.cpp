// The player loop over a data folder written to disk: the first scene loads asynchronously through
// the loop's preloading step, then the real loop runs frames on a scripted clock with the world
// playing, and the scene's script logs its calls.
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerLoopSystems.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/PreloadManagerOperation.h"
#include "Runtime/Mono/CoroutineTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Serialize/PersistentGameManagerFiles.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/TimeSinceStartup.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SerializedFileTestWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kManagersFile = "globalgamemanagers";
constexpr const char kScriptAssembly[] = "PlayerLoopTests.dll";

// What the scene's script did, one list per frame.
std::vector<std::vector<std::string>> g_Frames;
void Record(std::string call)
{
    if (!g_Frames.empty())
        g_Frames.back().push_back(std::move(call));
}

int64_t g_WallMicroseconds = 0;
timeval ScriptedWallClock() { return {g_WallMicroseconds / 1000000, g_WallMicroseconds % 1000000}; }
timeval FixedBootTime() { return {100, 0}; }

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

class PlayerLoopObjectModel : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterMonoScriptClass(registry);
                RegisterMonoBehaviourClass(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new PlayerLoopObjectModel);

class PlayerLoopEndToEndTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        g_Frames.clear();
        g_WallMicroseconds = int64_t{5000} * 1000000;
        SetTimeSinceStartupSources({&ScriptedWallClock, &FixedBootTime});
        EnsureTestScriptingRuntime();
        StartBatchDelete();
        CreateAsyncReadManager();
        CreatePersistentManager();
        CreateRuntimeSceneManager();
        m_PreviousDirectory = FileSystem::SetCurrentDirectory(m_Folder.Path().c_str());
        // Before the script manager starts: the writer makes and destroys a default one of its own.
        WriteDataFolder();
        // The script's assembly exists before the script manager looks for it.
        DefineFrameScriptClass();
        m_Coroutines = std::make_unique<CoroutineTestScope>(kScriptAssembly);
        if (GetBehaviourManagerPtr() == nullptr)
        {
            CreateBehaviourManagers();
            m_OwnsBehaviourManagers = true;
        }
        m_ManagerFiles = std::make_unique<PersistentGameManagerFiles>(*GetPersistentManager());
        for (ManagerContextSlot slot : {kBuildSettings, kTimeManager, kDelayedCallManager})
        {
            auto* manager = dynamic_cast<GameManager*>(m_ManagerFiles->LoadObject(kManagersFile, slot + 1));
            ASSERT_NE(manager, nullptr) << slot;
            SetManagerPtrInContext(slot, manager);
        }
        m_SavedCallbacks = GetPlayerLoopCallbacks();
        GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
        RegisterCorePlayerLoopCallbacks();
        // No graphics device here.
        SetRenderingEnabledThisFrame(false);
    }
    void TearDown() override
    {
        GetPreloadManager().CompleteAllOperations();
        RuntimeSceneManager& scenes = GetRuntimeSceneManager();
        for (size_t i = 0; i < scenes.GetSceneCount(); ++i)
            while (GameObject* root = RootGameObject(*scenes.GetSceneAt(i)))
                DestroyObjectHighLevel(root);
        StopBatchDelete();
        StartBatchDelete();
        CleanupPlayerLoop();
        GetPlayerLoopCallbacks() = m_SavedCallbacks;
        SetRenderingEnabledThisFrame(true);
        SetWorldPlayingThisFrame(false);
        DestroyRuntimeSceneManager();
        for (ManagerContextSlot slot : {kBuildSettings, kTimeManager, kDelayedCallManager})
            SetManagerPtrInContext(slot, nullptr);
        DestroyPreloadManager();
        // The assets and managers loaded from the files are the test's to free.
        for (const auto& [path, localID] : m_Written)
        {
            if (Object* object =
                    LookUpRegistered(GetPersistentManager()->InstanceIDForPathAndLocalID(path.c_str(), localID));
                object != nullptr && object->IsPersistent())
            {
                Object::SetIsPersistent(object, false);
                DestroySingleObject(object);
            }
        }
        m_ManagerFiles.reset();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        StopBatchDelete();
        if (m_OwnsBehaviourManagers)
            DestroyBehaviourManagers();
        m_Coroutines.reset();
        SetTimeSinceStartupSources({});
        FileSystem::SetCurrentDirectory(m_PreviousDirectory.c_str());
    }

    // One scene: a game object with its transform and the script, whose script asset lies in the
    // scene's shared assets.
    void WriteDataFolder()
    {
        const char* description = R"({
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
        DescriptionDocument document;
        std::string error;
        ASSERT_TRUE(document.Parse(description, "loop.json", error)) << error;
        std::vector<DataFolderFile> files;
        ASSERT_TRUE(BuildDataFolder(document.Root(), DataFolderOptions(), files, error)) << error;
        for (const DataFolderFile& file : files)
        {
            ASSERT_TRUE(SerializedFileTestWriter::WriteFile(m_Folder / file.name, file.bytes)) << file.name;
            if (file.objectCount < 0)
                continue;
            for (int64_t localID = 1; localID <= kGlobalManagerCount; ++localID)
                m_Written.emplace_back(file.name, localID);
        }
    }

    static GameObject* RootGameObject(const SceneRecord& scene)
    {
        const Transform* root = scene.GetFirstRoot();
        return root != nullptr ? root->GetGameObjectPtr() : nullptr;
    }

    // One frame of the real loop after the real clock advanced.
    static void RunFrame(double seconds)
    {
        g_WallMicroseconds += std::llround(seconds * 1e6);
        g_Frames.emplace_back();
        PlayerLoop();
    }

    ScopedTemporaryDirectory m_Folder;
    EngineString m_PreviousDirectory;
    std::unique_ptr<CoroutineTestScope> m_Coroutines;
    std::unique_ptr<PersistentGameManagerFiles> m_ManagerFiles;
    std::vector<std::pair<std::string, int64_t>> m_Written;
    PlayerLoopCallbacks m_SavedCallbacks{};
    bool m_OwnsBehaviourManagers = false;
};

TEST_F(PlayerLoopEndToEndTest, AnAsyncLoadedScenesScriptRunsThroughTheRealLoopInFrameOrder)
{
    GetTimeManager().ResetTime(true);
    LoadSceneOperation* load = GetRuntimeSceneManager().LoadSceneAsyncByNameOrIndex(nullptr, 0, false, false);
    ASSERT_NE(load, nullptr);
    // Read on this thread, unless the loading thread took the operation first; the frames then
    // integrate it.
    GetPreloadManager().PerformNext();
    while (load->GetState() != PreloadManagerOperation::kPerformed)
        std::this_thread::yield();

    constexpr double kFrameSeconds = 0.02;
    constexpr size_t kFrames = 10;
    size_t activated = kFrames;
    for (size_t frame = 0; frame < kFrames; ++frame)
    {
        RunFrame(kFrameSeconds);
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
    RunFrame(0.0);
    RunFrame(kFrameSeconds);
    RunFrame(2.0);
    EXPECT_EQ(std::count(g_Frames[2].begin(), g_Frames[2].end(), "FixedUpdate"), 16);
    EXPECT_EQ(std::count(g_Frames[2].begin(), g_Frames[2].end(), "Update"), 1);
    EXPECT_FLOAT_EQ(GetTimeManager().GetDeltaTime(), 0.33333334f);
}
} // namespace
