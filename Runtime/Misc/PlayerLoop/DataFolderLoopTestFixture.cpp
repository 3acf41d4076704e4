/*
 * Runs the real player loop over a data folder written for the test. SetUp puts the scripted clock
 * and the services in place, writes the folder, starts scripting and then makes the loaded
 * managers current; TearDown takes this down again. A test loads the scene with LoadWrittenScene
 * or LoadFirstScene and moves time on with RunFrame. The clock, the current directory, the
 * managers and the loop callbacks are shared by the whole process, so two of these fixtures cannot
 * be active at once.
 */
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"

#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoopSystems.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/Misc/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/Mono/CoroutineTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Serialize/PersistentGameManagerFiles.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/TimeSinceStartup.h"
#include "Tools/DataWriter/TestSupport/DataFolderTestWriter.h"

#include <cmath>
#include <thread>

namespace
{
// A relative name, which is why SetUp makes the temporary folder the current directory.
constexpr const char* kManagersFile = "globalgamemanagers";

// At file scope because the clock sources are plain functions and cannot reach a fixture.
int64_t g_WallMicroseconds = 0;
// 5000020000 microseconds become 5000 seconds and 20000 microseconds.
timeval ScriptedWallClock() { return {g_WallMicroseconds / 1000000, g_WallMicroseconds % 1000000}; }
timeval FixedBootTime() { return {100, 0}; }

// InitializeObjectModel takes a plain function, so the executable's extra registration waits here.
void (*g_RegisterExtraClasses)(TypeRegistry& registry) = nullptr;
} // namespace

DataFolderLoopObjectModel::DataFolderLoopObjectModel(void (*registerExtra)(TypeRegistry& registry))
{
    // Held until SetUp, where a lambda without captures can still read it.
    g_RegisterExtraClasses = registerExtra;
}

void DataFolderLoopObjectModel::SetUp()
{
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterMonoScriptClass(registry);
            RegisterMonoBehaviourClass(registry);
            if (g_RegisterExtraClasses != nullptr)
                g_RegisterExtraClasses(registry);
        });
}

void DataFolderLoopObjectModel::TearDown() { CleanupObjectModel(); }

DataFolderLoopTest::DataFolderLoopTest() = default;
DataFolderLoopTest::~DataFolderLoopTest() = default;

// SetUp and TearDown each call this, so an override must return the same slots both times; a slot
// left out the second time would keep its pointer after the manager is freed.
std::vector<ManagerContextSlot> DataFolderLoopTest::LoadedManagers() const
{
    return {kBuildSettings, kTimeManager, kDelayedCallManager};
}

void DataFolderLoopTest::SetUp()
{
    // The product is 5000000000, too large for 32 bits, hence the int64_t operand.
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
    DefineScriptClasses();
    m_Coroutines = std::make_unique<CoroutineTestScope>(ScriptAssembly(), ModuleAssemblies());
    // Managers that exist already belong to someone else; the flag makes TearDown destroy only
    // those created here.
    if (GetBehaviourManagerPtr() == nullptr)
    {
        CreateBehaviourManagers();
        m_OwnsBehaviourManagers = true;
    }
    m_ManagerFiles = std::make_unique<PersistentGameManagerFiles>(*GetPersistentManager());
    for (ManagerContextSlot slot : LoadedManagers())
    {
        // Object ids in the file are one above the slot number: slot 0 would be object 1. The cast
        // gives null for an object of another type, which the assertion reports.
        auto* manager = dynamic_cast<GameManager*>(m_ManagerFiles->LoadObject(kManagersFile, slot + 1));
        ASSERT_NE(manager, nullptr) << slot;
        SetManagerPtrInContext(slot, manager);
    }
    m_SavedCallbacks = GetPlayerLoopCallbacks();
    // Starts from an empty table, so callbacks registered earlier in the process do not run in
    // these frames. TearDown puts the saved table back.
    GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
    RegisterCorePlayerLoopCallbacks();
    // No graphics device here.
    SetRenderingEnabledThisFrame(false);
}

void DataFolderLoopTest::TearDown()
{
    GetPreloadManager().CompleteAllOperations();
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    // Each pass takes the scene's first root again, until RootGameObject finds none.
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
    // The slots are cleared before DestroyLoadedObjects frees the managers, so that none stays
    // current after its end.
    for (ManagerContextSlot slot : LoadedManagers())
        SetManagerPtrInContext(slot, nullptr);
    DestroyPreloadManager();
    // The assets and managers loaded from the files are the test's to free.
    DestroyLoadedObjects(m_Written);
    // Goes before the persistent manager, which it was constructed with a reference to.
    m_ManagerFiles.reset();
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    StopBatchDelete();
    if (m_OwnsBehaviourManagers)
        DestroyBehaviourManagers();
    m_Coroutines.reset();
    SetTimeSinceStartupSources({});
    // Leaves the temporary folder before the member that owns it is destroyed.
    FileSystem::SetCurrentDirectory(m_PreviousDirectory.c_str());
}

void DataFolderLoopTest::WriteDataFolder()
{
    std::string error;
    // m_Written is filled here and tells TearDown which loaded objects to destroy.
    ASSERT_TRUE(WriteDescribedDataFolder(Description(), m_Folder.Path(), m_Written, error)) << error;
}

// Null when the load cannot start. Otherwise the caller must release the operation, as
// LoadWrittenScene does.
LoadSceneOperation* DataFolderLoopTest::LoadFirstScene()
{
    LoadSceneOperation* load = GetRuntimeSceneManager().LoadSceneAsyncByNameOrIndex(nullptr, 0, false, false);
    if (load == nullptr)
        return nullptr;
    // Read on this thread, unless the loading thread took the operation first.
    GetPreloadManager().PerformNext();
    while (load->GetState() != PreloadManagerOperation::kPerformed)
        std::this_thread::yield();
    return load;
}

bool DataFolderLoopTest::LoadWrittenScene()
{
    GetTimeManager().ResetTime(true);
    LoadSceneOperation* load = LoadFirstScene();
    if (load == nullptr)
        return false;
    // IsDone is asked before each frame, so no frame runs after the load has finished. The limit
    // of 8 frames is 0.16 s on the scripted clock.
    for (int frame = 0; frame < 8 && !load->IsDone(); ++frame)
        RunFrame(0.02);
    // Read before Release, after which the operation must not be touched.
    const bool done = load->IsDone();
    load->Release();
    return done;
}

// Null for a scene without roots, which ends the loop in TearDown.
GameObject* DataFolderLoopTest::RootGameObject(const SceneRecord& scene)
{
    const Transform* root = scene.GetFirstRoot();
    return root != nullptr ? root->GetGameObjectPtr() : nullptr;
}

void DataFolderLoopTest::RunFrame(double seconds)
{
    // Rounds because a product may fall just below the whole number, where a plain conversion
    // would lose a microsecond; 0.02 s adds 20000.
    g_WallMicroseconds += std::llround(seconds * 1e6);
    PlayerLoop();
}
