// The engine's start without graphics creates the texture upload manager and hooks its step into
// the frame and into the preloading steps, and lets loads integrate textures once uploaded;
// shutdown undoes it all. The render manager's walks know the managed render pipeline. Its own
// executable: the start registers every player class, once per
// process.
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/FrameTimingManager.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/RenderPipeline/ScriptableRenderPipeline.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/ComponentAddition/ComponentAddition.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Misc/PlayerStartup/PlayerStartup.h"
#include "Runtime/Misc/PreloadManager/LoadIntegrationQueues.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/PlayerSceneChange.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
// Shared between the test, a background worker and the main thread. The flag the worker sets is
// atomic; the other is set by the main-thread callback and read on that same thread, so a plain
// bool will do. The jobs hold a bare pointer to it, so it must outlive the queue's last work.
struct PostedWork
{
    std::atomic<bool> jobRan{false};
    bool callbackRan = false;
};

void RecordCallback(void* userData) { static_cast<PostedWork*>(userData)->callbackRan = true; }

// Runs on a background worker and posts a second piece of work from inside the first. The queue
// must therefore still exist while its jobs finish, and must take new main-thread work until then.
void PostCallbackJob(void* userData)
{
    PostedWork* work = static_cast<PostedWork*>(userData);
    work->jobRan = true;
    GetBackgroundJobQueue()->ScheduleMainThreadJob(&RecordCallback, work);
}

// What of the unload fixture is alive when each of the unload's lists runs.
struct UnloadProbe
{
    // Ids instead of pointers, since the objects may be deleted between two records and an id can
    // still be looked up. The order matches the braces that fill the probe.
    InstanceID keptRoot, child, keptLooseObject, buildSettings, playerSettings;
    std::vector<std::string> seen;

    // Writes the stage and then the name of each object still registered, in a fixed order. With
    // the root and its child gone, the stage "objects" gives "objects keptLooseObject
    // buildSettings playerSettings".
    void Record(const char* stage)
    {
        std::string line = stage;
        for (const auto& [name, id] : {std::pair{" keptRoot", keptRoot},
                                       {" child", child},
                                       {" keptLooseObject", keptLooseObject},
                                       {" buildSettings", buildSettings},
                                       {" playerSettings", playerSettings}})
            if (LookUpRegistered(id) != nullptr)
                line += name;
        seen.push_back(line);
    }
};
// The callback lists take plain functions without user data, so the lambdas cannot capture the
// probe and reach it through this pointer. It must be set whenever one of them may run.
UnloadProbe* g_UnloadProbe = nullptr;

template <typename T> T& ProduceForUnload()
{
    // The cast holds because the object is produced from T's own type.
    return *static_cast<T*>(Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

TEST(PlayerStartupWiring, UnloadingEveryObjectRunsItsListsAsTheObjectsGoAndKeepsThePlayerSettings)
{
    ASSERT_TRUE(InitializeEngineNoGraphics());
    GameObject& keptRoot = CreateGameObjectWithName("kept root");
    keptRoot.SetHideFlags(kKeptDuringSceneChangeHideFlag);
    GameObject& child = CreateGameObjectWithName("child");
    // The child carries no keep flag of its own. It hangs below the kept root and is expected to
    // go in the same pass as the root.
    child.QueryComponent<Transform>()->SetParent(keptRoot.QueryComponent<Transform>());
    // Kept and no game object: only the deletion of everything left takes it.
    Transform& keptLoose = ProduceForUnload<Transform>();
    keptLoose.SetHideFlags(kKeptDuringSceneChangeHideFlag);
    BuildSettings& buildSettings = ProduceForUnload<BuildSettings>();
    // The context now points at the object as well, so the test can see afterwards which of the
    // two manager slots the unload has emptied.
    SetManagerPtrInContext(kBuildSettings, &buildSettings);
    PlayerSettings& playerSettings = ProduceForUnload<PlayerSettings>();
    SetManagerPtrInContext(kPlayerSettings, &playerSettings);

    // The ids are read before the unload, while the references are still good; all but the player
    // settings are dead afterwards.
    UnloadProbe probe{keptRoot.GetInstanceID(),      child.GetInstanceID(),          keptLoose.GetInstanceID(),
                      buildSettings.GetInstanceID(), playerSettings.GetInstanceID(), {}};
    g_UnloadProbe = &probe;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // One table serves both loops, so each list is given back exactly the function it was handed.
    // A lambda without captures converts to the plain function pointer the lists take.
    const struct
    {
        FixedCallbackList<>& list;
        void (*record)();
    } lists[] = {
        {callbacks.beforeUnloadAllObjects, [] { g_UnloadProbe->Record("before"); }},
        {callbacks.afterObjectsUnloaded, [] { g_UnloadProbe->Record("objects"); }},
        {callbacks.afterAllObjectsDestroyed, [] { g_UnloadProbe->Record("all"); }},
    };
    for (const auto& entry : lists)
        entry.list.Register(entry.record);
    UnloadAllObjects();
    // The functions come off the lists before the probe pointer is cleared. The shutdown below may
    // run these lists again, and a function left there would record through null.
    for (const auto& entry : lists)
        entry.list.Unregister(entry.record);
    g_UnloadProbe = nullptr;

    const std::vector<std::string> expected = {
        "before keptRoot child keptLooseObject buildSettings playerSettings",
        // The kept root went as a root all the same; the kept loose object waits for the last pass.
        "objects keptLooseObject buildSettings playerSettings",
        "all playerSettings",
    };
    // Comparing the whole vector checks three things at once: each list ran once, in this order,
    // and with these objects alive. Build settings are still there at "objects" and gone at "all";
    // the player settings survive both.
    EXPECT_EQ(probe.seen, expected);
    EXPECT_EQ(GetManagerFromContext(kBuildSettings), nullptr);
    EXPECT_EQ(GetManagerFromContext(kPlayerSettings), &playerSettings);
    // The unload left this object to its owner, so the test deletes it, emptying the slot first so
    // that the context never points at a deleted manager.
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    DestroySingleObject(&playerSettings);
    EXPECT_TRUE(PlayerCleanup(true));
}

TEST(PlayerStartupWiring, TheEngineStartsTheUploadManagerAndHooksItsSteps)
{
    ASSERT_TRUE(InitializeEngineNoGraphics());
    EXPECT_NE(GetAsyncUploadManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().updateFunctions[kInitializationAsyncUploadTimeSlicedUpdate],
              &AsyncUploadTimeSlicedUpdate);
    // An ASSERT, so that a missing step ends the test here. The upload manager's step is checked
    // by address in the frame's table above, while this one is only known to be set.
    ASSERT_NE(PreloadManager::GetStepCallback(), nullptr);
    EXPECT_EQ(LoadIntegrationQueues::GetUploadStateQuery(), &GetTextureUploadState);
    EXPECT_EQ(RenderManager::GetCalls().hasRenderPipeline, &IsScriptableRenderPipelineActive);
    EXPECT_NE(RenderManager::GetCalls().renderWithPipeline, nullptr);
    EXPECT_TRUE(PlayerCleanup(true));
    // The same hooks are read again after shutdown; one left behind would call into an upload
    // manager that no longer exists.
    EXPECT_EQ(GetAsyncUploadManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().updateFunctions[kInitializationAsyncUploadTimeSlicedUpdate], nullptr);
    EXPECT_EQ(PreloadManager::GetStepCallback(), nullptr);
    EXPECT_EQ(LoadIntegrationQueues::GetUploadStateQuery(), nullptr);
}

// Only its address matters: the test asks whether a callback is registered and sends no message.
void IgnoreMessage(Object*, int32_t, MessageData&) {}

TEST(PlayerStartupWiring, AMessageCallbackSetBeforeTheGraphicsStartUpIsDeliveredAfterIt)
{
    // Declared first and so destroyed last, which keeps the device alive through the graphics
    // start-up and the shutdown.
    ScopedMainRecordingDevice device(3);
    ASSERT_TRUE(InitializeEngineNoGraphics());
    MessageHandler& handler = GetMessageHandler();
    const RuntimeType* camera = Camera::GetClassType();
    const int32_t message = kOnLayersChanged.GetMessageIndex();
    // The camera must have no callback for this message yet, or the true found at the end would
    // prove nothing.
    ASSERT_FALSE(handler.HasMessageCallback(camera->runtimeTypeIndex, message));
    // As a class's graphics start-up callback would, after the object model resolved its own.
    handler.SetMessageCallback(camera, kOnLayersChanged, &IgnoreMessage, nullptr);
    // Setting a callback does not make it visible by itself: the handler still answers no until
    // the graphics start-up has resolved the callbacks again.
    EXPECT_FALSE(handler.HasMessageCallback(camera->runtimeTypeIndex, message));
    ASSERT_TRUE(InitializeEngineGraphics());
    EXPECT_TRUE(handler.HasMessageCallback(camera->runtimeTypeIndex, message));
    // Puts null back in place of the test's function, so that it is not left registered for the
    // tests that follow in this process.
    handler.SetMessageCallback(camera, kOnLayersChanged, nullptr, nullptr);
    EXPECT_TRUE(PlayerCleanup(true));
}

TEST(PlayerStartupWiring, TheEngineStartsTheJobSystemAndCleanupFinishesItsQueuedWorkBeforeShuttingItDown)
{
    ScopedMainRecordingDevice device(3);
    ASSERT_TRUE(InitializeEngineNoGraphics());
    // The start without graphics brings up no job system; the queue appears with the graphics
    // start-up.
    EXPECT_EQ(GetJobQueue(), nullptr);
    ASSERT_TRUE(InitializeEngineGraphics());
    EXPECT_NE(GetFrameTimingManager(), nullptr);
    ASSERT_NE(GetJobQueue(), nullptr);
    EXPECT_GE(GetJobWorkerCount(), 1);
    ASSERT_NE(GetBackgroundJobQueue(), nullptr);
    // Left running at quit: the background workers finish it, and the callback it posts for the
    // main thread runs before the queue is gone.
    PostedWork work;
    GetBackgroundJobQueue()->ScheduleJob(&PostCallbackJob, &work);
    // The order is the point: the shutdown lets the worker finish, which sets the first flag and
    // posts the callback, then runs that callback, which sets the second, and only then drops the
    // queue. Leaving out either wait would leave a flag false or a worker writing to a dead stack
    // object.
    EXPECT_TRUE(PlayerCleanup(true));
    EXPECT_TRUE(work.jobRan);
    EXPECT_TRUE(work.callbackRan);
    EXPECT_EQ(GetJobQueue(), nullptr);
    EXPECT_EQ(GetBackgroundJobQueue(), nullptr);
    EXPECT_EQ(GetFrameTimingManager(), nullptr);
}
// Each preloading step takes the current quality level's upload settings, also when the level
// changed without being applied.
TEST(PlayerStartupWiring, APreloadingStepAppliesTheCurrentLevelsUploadSettings)
{
    ScopedMainRecordingDevice device(3);
    ASSERT_TRUE(InitializeEngineNoGraphics());
    QualitySettings& quality = ProduceForUnload<QualitySettings>();
    QualitySetting level;
    level.asyncUploadTimeSlice = 7;
    level.asyncUploadBufferSize = 9;
    // The default levels are dropped so that index 0 is the level built here.
    quality.GetLevelsForWrite().clear();
    quality.GetLevelsForWrite().push_back(level);
    // The level is made current without being applied, so its 7 and 9 can reach the upload manager
    // only through the preloading step.
    quality.SetCurrentIndexNoApply(0);
    SetManagerPtrInContext(kQualitySettings, &quality);
    AsyncUploadManager& uploads = *GetAsyncUploadManager();
    // A known start that differs from the level in both values; without it, a step that does
    // nothing could pass by chance.
    uploads.ApplySettings(1, 1);
    // The first call fetches the installed function and the second pair of brackets runs it, as a
    // preloading step would.
    PreloadManager::GetStepCallback()();
    EXPECT_EQ(uploads.GetTimeSliceMs(), 7);
    EXPECT_EQ(uploads.GetBufferSizeMB(), 9);
    SetManagerPtrInContext(kQualitySettings, nullptr);
    DestroySingleObject(&quality);
    EXPECT_TRUE(PlayerCleanup(true));
}

// After a scene load the start-up's hook applies the current quality level again (the texture
// limits here); shutdown takes the hook away.
TEST(PlayerStartupWiring, TheRefreshAfterASceneLoadAppliesTheCurrentQualityLevelAgain)
{
    ASSERT_TRUE(InitializeEngineNoGraphics());
    // The limit is static and outlasts the engine's shutdown, so it is kept here and put back at
    // the end.
    const int32_t savedLimit = Texture::GetMasterTextureLimit();
    QualitySettings& quality = ProduceForUnload<QualitySettings>();
    QualitySetting level;
    level.textureQuality = 2;
    level.anisotropicTextures = 2;
    quality.GetLevelsForWrite().clear();
    quality.GetLevelsForWrite().push_back(level);
    quality.SetCurrentIndexNoApply(0);
    SetManagerPtrInContext(kQualitySettings, &quality);
    // Limit 1 and mode 0 both differ from the level's 2 and 2, so the values read after the scene
    // load must come from the hook.
    Texture::SetMasterTextureLimit(1, false);
    Texture::SetAnisotropicFilteringMode(0, false);
    AfterSceneLoad();
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 2);
    EXPECT_EQ(Texture::GetAnisotropicFilteringMode(), 2);
    // The slot is emptied before the object is deleted, and both happen before the shutdown, which
    // then finds no dangling manager.
    SetManagerPtrInContext(kQualitySettings, nullptr);
    DestroySingleObject(&quality);
    EXPECT_TRUE(PlayerCleanup(true));
    Texture::SetMasterTextureLimit(savedLimit, false);
}
} // namespace
