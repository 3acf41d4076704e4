/*
 * Exercises the scene manager without level files on disk: lookup, activation, unloading, the
 * scene for kept objects, loading, and the refresh after a load. The managed callbacks are pointed
 * at a recorder, so tests compare event strings in order. Loads and unloads run through the
 * preload queue, which a test either drains or advances step by step to look at the states in
 * between. The logs and managers are process-wide, so the fixture clears the logs and creates the
 * managers before a test and takes them down in the opposite order afterwards.
 */
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/ObjectLifetime/ObjectLifetimeTestClasses.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/PlayerSceneChange.h"
#include "Runtime/SceneManager/UnloadSceneOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::SceneManagerTests
{
// Stands in for the managed scene API: records what the engine reports, as "<event> <handles>".
struct SceneEvents : System::Object
{
    // The log is a function-local static because the callbacks are static and have no instance to
    // write to. It outlives a test, which is why SetUp clears it.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
    static void Loaded(int32_t scene, int32_t mode)
    {
        Log().push_back("loaded " + std::to_string(scene) + " " + std::to_string(mode));
    }
    static void Unloaded(int32_t scene) { Log().push_back("unloaded " + std::to_string(scene)); }
    // Writes to two logs. The event log proves the handles, and the entry in the lifetime log can
    // be ordered against the destruction of objects, which the event log knows nothing about.
    static void ActiveChanged(int32_t previous, int32_t next)
    {
        Log().push_back("active " + std::to_string(previous) + " " + std::to_string(next));
        // Beside the objects' destruction steps, to see which came first.
        GetLifetimeLog().push_back("scene:active changed");
    }
};

TORVIC_CLASS("SceneManagerTests.dll", SceneEvents, System::Object, "SceneManagerTests", "SceneEvents",
             kTorvicTypePublic)
{
    Method<&SceneEvents::Loaded>("Loaded");
    Method<&SceneEvents::Unloaded>("Unloaded");
    Method<&SceneEvents::ActiveChanged>("ActiveChanged");
}
} // namespace Managed::SceneManagerTests

namespace
{
using Managed::SceneManagerTests::SceneEvents;

// The result must match what SceneEvents writes character by character: Handles("active", 0, -4)
// gives "active 0 -4".
std::string Handles(const char* event, int32_t a) { return std::string(event) + " " + std::to_string(a); }
std::string Handles(const char* event, int32_t a, int32_t b) { return Handles(event, a) + " " + std::to_string(b); }

// No space separates the name from the bracket: "Only" gives "...scene Only(build index: -1), is
// not supported...". The index is fixed, so this fits only scenes that were given no build index.
std::string LastSceneWarning(const char* sceneName)
{
    return std::string("Unloading the last loaded scene ") + sceneName +
           "(build index: -1), is not supported. Please use SceneManager.LoadScene()/EditorSceneManager.OpenScene() "
           "to switch to another scene.";
}

// Gives a test fresh managers and records the objects it makes. No scene exists after SetUp, so a
// test that needs an active one creates it before making game objects.
class RuntimeSceneManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        CoreScriptingClasses& core = *GetCoreScriptingClasses();
        // The engine reports scene changes through these three entries. They are redirected before
        // the scene manager exists, so none of its reports is missed.
        core.SceneManager_Internal_SceneLoaded = TorvicMethodOf<&SceneEvents::Loaded>();
        core.SceneManager_Internal_SceneUnloaded = TorvicMethodOf<&SceneEvents::Unloaded>();
        core.SceneManager_Internal_ActiveSceneChanged = TorvicMethodOf<&SceneEvents::ActiveChanged>();
        SceneEvents::Log().clear();
        GetLifetimeLog().clear();
        StartBatchDelete();
        CreateAsyncReadManager();
        CreatePersistentManager();
        CreateRuntimeSceneManager();
        m_Scenes = &GetRuntimeSceneManager();
    }
    void TearDown() override
    {
        // Pending operations refer to scene records and to the persistent manager, so they must
        // finish before either is destroyed.
        GetPreloadManager().CompleteAllOperations();
        // Ids are stored because tests destroy some of these objects themselves, directly or by
        // unloading their scene. A kept pointer would dangle, while looking up the id of a
        // destroyed object gives null.
        for (InstanceID id : m_Made)
            DestroyObjectHighLevel(LookUpRegistered(id));
        DestroyRuntimeSceneManager();
        if (m_BuildSettings != nullptr)
        {
            // The context entry is cleared before the settings are destroyed, so
            // GetBuildSettingsPtr cannot hand out a freed object.
            SetManagerPtrInContext(kBuildSettings, nullptr);
            DestroySingleObject(m_BuildSettings);
        }
        DestroyPreloadManager();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        StopBatchDelete();
    }

    // Makes an object with a Transform and a LifetimeProbe and records its id for TearDown.
    // Without a parent it becomes a root of the active scene; with one it joins the parent's scene
    // and is not counted as a root.
    GameObject& MakeGameObject(const char* name, GameObject* parent = nullptr)
    {
        GameObject& gameObject = *static_cast<GameObject*>(Object::Produce(
            GameObject::GetClassType(), GameObject::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.SetName(name);
        gameObject.OnCreatedOrLoaded(0);
        EXPECT_TRUE(AddComponent(gameObject, Make<Transform>()));
        EXPECT_TRUE(AddComponent(gameObject, Make<LifetimeProbe>()));
        if (parent != nullptr)
        {
            EXPECT_TRUE(gameObject.QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>()));
        }
        // Activation comes last, when the components and the parent are in place.
        gameObject.Activate();
        m_Made.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    // Only produces the object: it is neither named, activated nor recorded in m_Made, so the
    // caller must destroy it or hand it to an owner.
    template <typename T> static T& Make()
    {
        return *static_cast<T*>(
            Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    static Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }

    // Build settings naming scenes whose files do not exist in the working directory.
    void InstallBuildSettings(std::vector<EngineString> scenes)
    {
        m_BuildSettings = &Make<BuildSettings>();
        // The list is filled before the settings are initialised and published in the context, so
        // that no reader sees them without their scenes.
        m_BuildSettings->scenes = std::move(scenes);
        m_BuildSettings->OnCreatedOrLoaded(0);
        SetManagerPtrInContext(kBuildSettings, m_BuildSettings);
    }

    // Performs the front operation here and integrates it with the given number of steps.
    static void PerformAndStep(int32_t steps)
    {
        // Performing is only the first half of an operation. The steps below integrate its result
        // on the calling thread, and a held or long operation may need more of them than given.
        GetPreloadManager().PerformNext();
        for (int32_t i = 0; i < steps; ++i)
            GetPreloadManager().UpdatePreloadingSingleStep(0, PreloadManager::kNoBudgetLimit);
    }

    RuntimeSceneManager* m_Scenes = nullptr;
    BuildSettings* m_BuildSettings = nullptr;
    std::vector<InstanceID> m_Made;
};

// Handles, names, paths and build indices follow different rules: names ignore case and come from
// the path's file name, paths must match exactly, and the scene for kept objects is reachable by
// handle without being counted.
TEST_F(RuntimeSceneManagerTest, ScenesAreFoundByHandleNameIgnoringCasePathAndBuildIndex)
{
    SceneRecord* first = m_Scenes->CreateScene();
    SceneRecord* second = m_Scenes->CreateScene();
    first->SetPath("Assets/Scenes/Forest.vorun");
    first->SetBuildIndex(3);
    for (const SceneRecord* scene : {first, second, &m_Scenes->GetDontDestroyOnLoadScene()})
    {
        EXPECT_LT(scene->GetHandle(), 0);
        // An odd negative handle would leave -1 here, since C++ remainders take the sign of the
        // dividend, so comparing with 0 works below zero as well.
        EXPECT_EQ(scene->GetHandle() % 2, 0);
    }
    EXPECT_NE(first->GetHandle(), second->GetHandle());
    EXPECT_EQ(first->GetName(), "Forest");
    EXPECT_EQ(m_Scenes->GetSceneByHandle(second->GetHandle()), second);
    SceneRecord& special = m_Scenes->GetDontDestroyOnLoadScene();
    EXPECT_EQ(m_Scenes->GetSceneByHandle(special.GetHandle()), &special) << "found although not listed";
    EXPECT_EQ(m_Scenes->GetSceneCount(), 2u);
    EXPECT_EQ(special.GetPath(), "DontDestroyOnLoad");
    EXPECT_EQ(m_Scenes->GetSceneByName("fOREST"), first);
    EXPECT_EQ(m_Scenes->GetSceneByPath("Assets/Scenes/Forest.vorun"), first);
    EXPECT_EQ(m_Scenes->GetSceneByPath("assets/scenes/forest.vorun"), nullptr) << "paths keep their case";
    EXPECT_EQ(m_Scenes->GetSceneByBuildIndex(3), first);
    // Scene handles are negative, so 0 is free to mean no scene. The activation event uses it in
    // that sense.
    EXPECT_EQ(m_Scenes->GetSceneByHandle(0), nullptr);
}

TEST_F(RuntimeSceneManagerTest, NewRootsJoinTheActiveSceneAtTheEndAndActivationIsReported)
{
    SceneRecord* scene = m_Scenes->CreateAndActivateEmptyScene();
    // The previous handle is 0 because no scene was active before this one.
    EXPECT_EQ(SceneEvents::Log(), std::vector<std::string>{Handles("active", 0, scene->GetHandle())});
    EXPECT_FALSE(m_Scenes->SetActiveScene(scene)) << "already active";
    GameObject& a = MakeGameObject("a");
    GameObject& b = MakeGameObject("b");
    MakeGameObject("child", &a);
    EXPECT_EQ(scene->GetFirstRoot(), &TransformOf(a));
    EXPECT_EQ(SceneRecord::GetNextRoot(TransformOf(a)), &TransformOf(b));
    // Three objects were made, but the child hangs below "a", so only two roots are counted.
    EXPECT_EQ(scene->GetRootCount(), 2u);
}

TEST_F(RuntimeSceneManagerTest, TheLastLoadedSceneIsNotUnloaded)
{
    SceneRecord* scene = m_Scenes->CreateAndActivateEmptyScene();
    scene->SetPath("Assets/Only.vorun");
    GameObject& kept = MakeGameObject("kept");
    // The kept object has left for a scene that is not listed. That scene does not count as a
    // loaded one, so "Only" remains the last and must be refused.
    ASSERT_TRUE(m_Scenes->DontDestroyOnLoad(&kept));
    LogCapture log;
    EXPECT_FALSE(m_Scenes->UnloadScene(scene));
    EXPECT_TRUE(log.Contains(LastSceneWarning("Only").c_str()));
    EXPECT_EQ(m_Scenes->GetSceneCount(), 1u);
    EXPECT_EQ(scene->GetLoadState(), SceneRecord::kLoaded);
    EXPECT_FALSE(m_Scenes->UnloadScene(&m_Scenes->GetDontDestroyOnLoadScene())) << "not listed";
}

// A refusal must leave no trace: no operation, nothing in the queue, the scene still loaded and
// its object alive. The check happens at the call, before anything is queued.
TEST_F(RuntimeSceneManagerTest, AnAsynchronousUnloadOfTheLastLoadedSceneIsRefusedUntouched)
{
    SceneRecord* scene = m_Scenes->CreateAndActivateEmptyScene();
    scene->SetPath("Assets/Last.vorun");
    GameObject& kept = MakeGameObject("kept");
    LogCapture log;
    EXPECT_EQ(m_Scenes->UnloadSceneAsync(scene), nullptr);
    EXPECT_TRUE(log.Contains(LastSceneWarning("Last").c_str()));
    EXPECT_EQ(scene->GetLoadState(), SceneRecord::kLoaded);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    EXPECT_EQ(LookUpRegistered(kept.GetInstanceID()), &kept);
    EXPECT_EQ(m_Scenes->UnloadSceneAsync(&m_Scenes->GetDontDestroyOnLoadScene()), nullptr) << "not listed";
}

TEST_F(RuntimeSceneManagerTest, AnAsynchronousUnloadRemovesTheSceneInItsFinalStepThroughTheQueue)
{
    // This scene stays loaded throughout; without it the other would be the last one and its
    // unload would be refused.
    m_Scenes->CreateAndActivateEmptyScene();
    SceneRecord* doomed = m_Scenes->CreateScene();
    // The scene is made active only so that the new object becomes its root. Switching back
    // afterwards means the unload needs no activation of its own, which leaves "unloaded" as the
    // single expected event.
    m_Scenes->SetActiveScene(doomed);
    GameObject& object = MakeGameObject("doomed");
    m_Scenes->SetActiveScene(m_Scenes->GetSceneAt(0));
    // The record is gone after the unload, so its handle is copied while it can still be read.
    const int32_t handle = doomed->GetHandle();
    // The object is freed during the unload; only its id is read afterwards.
    const InstanceID objectID = object.GetInstanceID();
    SceneEvents::Log().clear();

    UnloadSceneOperation* operation = m_Scenes->UnloadSceneAsync(doomed);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->GetSceneHandle(), handle);
    EXPECT_EQ(doomed->GetLoadState(), SceneRecord::kUnloading);
    // The request has already moved the scene to the unloading state, and that state alone refuses
    // both kinds of further unload.
    EXPECT_EQ(m_Scenes->UnloadSceneAsync(doomed), nullptr) << "already unloading";
    EXPECT_FALSE(m_Scenes->UnloadScene(doomed)) << "already unloading";
    EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());
    EXPECT_EQ(LookUpRegistered(objectID), &object) << "nothing happens before the queue runs";
    EXPECT_EQ(m_Scenes->GetSceneCount(), 2u);

    // One perform and one integration step are enough, which shows that the removal takes place in
    // the operation's last step.
    PerformAndStep(1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(m_Scenes->GetSceneByHandle(handle), nullptr);
    EXPECT_EQ(m_Scenes->GetSceneCount(), 1u);
    EXPECT_EQ(LookUpRegistered(objectID), nullptr);
    EXPECT_EQ(SceneEvents::Log(), std::vector<std::string>{Handles("unloaded", handle)});
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    operation->Release();
}

TEST_F(RuntimeSceneManagerTest, AQueuedUnloadOfASceneRemovedMeanwhileOnlyCompletes)
{
    m_Scenes->CreateAndActivateEmptyScene();
    SceneRecord* doomed = m_Scenes->CreateScene();
    const int32_t handle = doomed->GetHandle();
    UnloadSceneOperation* operation = m_Scenes->UnloadSceneAsync(doomed);
    ASSERT_NE(operation, nullptr);
    // The scene is removed through the two inner calls because UnloadScene refuses one that is
    // already unloading. From here on the record must not be touched; the queued operation has to
    // notice that it is gone.
    m_Scenes->UnloadSceneInternal(*doomed);
    m_Scenes->RemoveScene(doomed);
    // Drops the events of the direct removal, so that any entry found later could only come from a
    // second unload by the operation.
    SceneEvents::Log().clear();
    PerformAndStep(1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_TRUE(SceneEvents::Log().empty()) << "no second unload of " << handle;
    EXPECT_EQ(m_Scenes->GetSceneCount(), 1u);
    operation->Release();
}

TEST_F(RuntimeSceneManagerTest, UnloadingTheActiveSceneActivatesTheNextLoadedOneBeforeDestroying)
{
    SceneRecord* first = m_Scenes->CreateAndActivateEmptyScene();
    GameObject& doomed = MakeGameObject("doomed");
    MakeGameObject("doomedChild", &doomed);
    // The unload frees the object: only its id is read afterwards.
    const InstanceID doomedID = doomed.GetInstanceID();
    // Created after the objects, so that they are roots and children of the first scene. It is
    // also the scene left to take over as the active one.
    SceneRecord* second = m_Scenes->CreateScene();
    const int32_t firstHandle = first->GetHandle();
    SceneEvents::Log().clear();
    GetLifetimeLog().clear();
    EXPECT_TRUE(m_Scenes->UnloadScene(first));
    // The switch is reported before the unload, with the old scene's handle as the previous one.
    EXPECT_EQ(SceneEvents::Log(), (std::vector<std::string>{Handles("active", firstHandle, second->GetHandle()),
                                                            Handles("unloaded", firstHandle)}));
    ASSERT_FALSE(GetLifetimeLog().empty());
    // Both logs were cleared just before the unload, so the front entry is the first thing it did.
    // A destruction step here would mean that objects went while their scene was still active.
    EXPECT_EQ(GetLifetimeLog().front(), "scene:active changed") << "nothing was destroyed before the switch";
    EXPECT_EQ(LookUpRegistered(doomedID), nullptr);
    EXPECT_EQ(m_Scenes->GetActiveScene(), second);
    EXPECT_EQ(m_Scenes->GetSceneCount(), 1u);
    EXPECT_EQ(m_Scenes->GetSceneByHandle(firstHandle), nullptr);
}

// Passing a root, or a component on it, moves the whole hierarchy to the scene for kept objects. A
// child cannot be moved alone, because its transform depends on its parent.
TEST_F(RuntimeSceneManagerTest, OnlyRootsAndTheirComponentsMoveToTheDontDestroyOnLoadScene)
{
    SceneRecord* scene = m_Scenes->CreateAndActivateEmptyScene();
    GameObject& root = MakeGameObject("root");
    GameObject& child = MakeGameObject("child", &root);
    SceneRecord& special = m_Scenes->GetDontDestroyOnLoadScene();
    {
        LogCapture log;
        EXPECT_FALSE(m_Scenes->DontDestroyOnLoad(&child));
        EXPECT_TRUE(
            log.Contains("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects."));
        DeletionProbe& asset = Make<DeletionProbe>();
        EXPECT_FALSE(m_Scenes->DontDestroyOnLoad(&asset)) << "an asset is ignored";
        DestroySingleObject(&asset);
        EXPECT_FALSE(m_Scenes->DontDestroyOnLoad(nullptr));
        // Three calls were refused but only the child's was logged; the asset and the null pointer
        // are turned down silently.
        EXPECT_EQ(log.GetCount(), 1u);
    }
    EXPECT_EQ(scene->GetRootCount(), 1u);
    // A component stands for its game object here, so the root leaves the scene and takes its
    // child along.
    EXPECT_TRUE(m_Scenes->DontDestroyOnLoad(root.QueryComponent<LifetimeProbe>()));
    EXPECT_EQ(scene->GetRootCount(), 0u);
    EXPECT_EQ(special.GetFirstRoot(), &TransformOf(root));
    EXPECT_EQ(TransformOf(child).GetScene(), &special);
    std::set<InstanceID> reachable;
    m_Scenes->CollectDontDestroyOnLoadObjects(reachable);
    EXPECT_TRUE(reachable.count(child.GetInstanceID()));
    EXPECT_TRUE(reachable.count(root.GetInstanceID()));
}

TEST_F(RuntimeSceneManagerTest, ScenesMissingFromTheBuildFailWithOneError)
{
    InstallBuildSettings({"Assets/Menu.vorun"});
    struct Case
    {
        const char* name;
        int32_t buildIndex;
        const char* error;
    };
    // The first row shows the index choosing the message, the second a name that is not in the
    // build. The last two have no name: -1 has nothing to look up, and -5 is out of range.
    const Case cases[] = {
        {"", 4,
         "Scene with build index: 4 couldn't be loaded because it has not been added to the build settings.\nTo add a "
         "scene to the build settings use the menu File->Build Settings..."},
        {"Castle", -1,
         "Scene 'Castle' couldn't be loaded because it has not been added to the build settings or the AssetBundle has "
         "not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings..."},
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
        {"", -5, "Cannot load scene: Invalid scene name (empty string) and invalid build index -5"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(m_Scenes->LoadSceneAsyncByNameOrIndex(c.name, c.buildIndex, false, false), nullptr) << c.error;
        EXPECT_EQ(log.GetCount(), 1u) << c.error;
        EXPECT_TRUE(log.Contains(c.error)) << c.error;
    }
    // The paths are resolved before a record is created, so a failed request leaves no empty scene
    // in the list.
    EXPECT_EQ(m_Scenes->GetSceneCount(), 0u) << "nothing was created";
}

TEST_F(RuntimeSceneManagerTest, AMissingLevelFileIsReportedAndTheSceneStillLoadsEmpty)
{
    InstallBuildSettings({"Assets/Menu.vorun"});
    int completions = 0;
    LogCapture log;
    LoadSceneOperation* operation = m_Scenes->LoadSceneAsyncByNameOrIndex("MENU", -1, true, false);
    ASSERT_NE(operation, nullptr) << "the name's case is ignored";
    // The callback is tied to this object, so it must stay alive until the load has completed; it
    // is destroyed at the end of the test.
    DeletionProbe& owner = Make<DeletionProbe>();
    operation->SetCoroutineCallback([](Object*, void* count) { return ++*static_cast<int*>(count); }, &owner,
                                    &completions, nullptr);
    SceneRecord& scene = operation->GetScene();
    EXPECT_EQ(scene.GetLoadState(), SceneRecord::kLoading);
    EXPECT_EQ(scene.GetSharedAssetsPath(), "sharedassets0.assets");
    GetPreloadManager().CompleteAllOperations();
    EXPECT_TRUE(log.Contains("Could not open the level file 'level0' of the scene 'Menu'; the scene is loaded "
                             "without its objects."));
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(scene.GetLoadState(), SceneRecord::kLoaded);
    // An additive load normally leaves the active scene alone, but none was active here, so the
    // loaded scene takes that place.
    EXPECT_EQ(m_Scenes->GetActiveScene(), &scene);
    EXPECT_EQ(m_Scenes->GetLoadingSceneCount(), 0u);
    // Only the last entry is compared, because making the scene active is reported too.
    EXPECT_EQ(SceneEvents::Log().back(), Handles("loaded", scene.GetHandle(), kSceneLoadAdditive));
    operation->Release();
    DestroySingleObject(&owner);
}

TEST_F(RuntimeSceneManagerTest, ActivationHeldBackKeepsTheLoadAtNineTenthsAndLaterLoadsWait)
{
    InstallBuildSettings({"Assets/A.vorun", "Assets/B.vorun"});
    m_Scenes->CreateAndActivateEmptyScene();
    LogCapture quiet;
    LoadSceneOperation* held = m_Scenes->LoadSceneAsyncByNameOrIndex("", 0, true, false);
    // The same index is requested twice on purpose. A request always creates its own record, so
    // the two loads do not share a scene.
    LoadSceneOperation* behind = m_Scenes->LoadSceneAsyncByNameOrIndex("", 0, true, false);
    held->SetAllowSceneActivation(false);
    // The first round performs the held load and the second the one behind it. After six steps
    // neither is done, because integration does not pass the operation at the front.
    PerformAndStep(3);
    PerformAndStep(3);
    EXPECT_FLOAT_EQ(held->GetProgress(), 0.9f);
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(behind->IsDone()) << "waits behind the held load";
    EXPECT_EQ(held->GetScene().GetLoadState(), SceneRecord::kLoading);
    held->SetAllowSceneActivation(true);
    // All other work was finished while activation was held back, so a single step completes the
    // load.
    GetPreloadManager().UpdatePreloadingSingleStep(0, PreloadManager::kNoBudgetLimit);
    EXPECT_TRUE(held->IsDone());
    EXPECT_FLOAT_EQ(held->GetProgress(), 1.0f);
    GetPreloadManager().UpdatePreloadingSingleStep(0, PreloadManager::kNoBudgetLimit);
    GetPreloadManager().UpdatePreloadingSingleStep(0, PreloadManager::kNoBudgetLimit);
    EXPECT_TRUE(behind->IsDone());
    EXPECT_NE(held->GetScene().GetHandle(), behind->GetScene().GetHandle()) << "the same index twice: two scenes";
    // One empty scene and two additive loads make three.
    EXPECT_EQ(m_Scenes->GetSceneCount(), 3u);
    held->Release();
    behind->Release();
}

TEST_F(RuntimeSceneManagerTest, OnlySingleLoadsSendOnLevelWasLoadedAndReplaceWhatIsNotKept)
{
    InstallBuildSettings({"Assets/A.vorun", "Assets/B.vorun"});
    TimeManager& time = Make<TimeManager>();
    // A frame without advance, then one of the default step: the frame clock is past 0.
    time.Update();
    time.Update();
    // A clock still at 0 would make the check for zero time since the scene load pass even if the
    // load never recorded its time.
    ASSERT_GT(time.GetDynamicTime().curTime, 0.0);
    SetManagerPtrInContext(kTimeManager, &time);
    m_Scenes->CreateAndActivateEmptyScene();
    GameObject& kept = MakeGameObject("kept");
    MakeGameObject("keptChild", &kept);
    ASSERT_TRUE(m_Scenes->DontDestroyOnLoad(&kept));
    // This must stay the last object made, because the check after the loop finds it through
    // m_Made.back().
    MakeGameObject("gone");
    LogCapture quiet;
    struct Case
    {
        SceneLoadMode mode;
        bool sendsMessage;
    };
    // The single load runs last, so the checks after the loop see its result: it has to clear away
    // the scenes that the two loads before it left behind.
    for (const Case& c :
         {Case{kSceneLoadAdditive, false}, Case{kSceneLoadFirstScene, false}, Case{kSceneLoadSingle, true}})
    {
        GetLifetimeLog().clear();
        ScenePaths paths;
        // The name may be null because index 1 is used directly. Both settings entries lack a
        // level file, so the scenes load empty.
        GetScenePaths(nullptr, 1, paths);
        SceneRecord* scene = m_Scenes->LoadScene(paths, GUID(), c.mode, false);
        EXPECT_EQ(scene->GetLoadState(), SceneRecord::kLoaded);
        const bool sent =
            std::find(GetLifetimeLog().begin(), GetLifetimeLog().end(), "kept:message 1") != GetLifetimeLog().end();
        EXPECT_EQ(sent, c.sendsMessage) << "mode " << c.mode;
    }
    EXPECT_NE(LookUpRegistered(kept.GetInstanceID()), nullptr);
    EXPECT_EQ(TransformOf(kept).GetScene(), &m_Scenes->GetDontDestroyOnLoadScene());
    EXPECT_EQ(kept.GetHideFlags() & 4, 0) << "the keep mark is cleared again";
    EXPECT_EQ(LookUpRegistered(m_Made.back()), nullptr) << "the earlier scene's object went";
    EXPECT_EQ(m_Scenes->GetSceneCount(), 1u) << "a single load replaces every loaded scene";
    EXPECT_EQ(m_Scenes->GetActiveScene(), m_Scenes->GetSceneAt(0));
    EXPECT_TRUE(time.IsFirstFrameAfterReset());
    EXPECT_TRUE(time.IsFirstFrameAfterPause());
    EXPECT_DOUBLE_EQ(time.GetTimeSinceSceneLoad(), 0.0);
    // The manager is taken out of the context before it is destroyed, and before TearDown runs
    // more queued work that could read the time.
    SetManagerPtrInContext(kTimeManager, nullptr);
    DestroySingleObject(&time);
}

TEST_F(RuntimeSceneManagerTest, ASingleLoadCollectsTheAssetsNothingUsesAnyMore)
{
    InstallBuildSettings({"Assets/A.vorun", "Assets/B.vorun"});
    m_Scenes->CreateAndActivateEmptyScene();
    // Nothing refers to this probe. Only its id is kept, since the second load frees the object.
    const InstanceID unused = Make<DeletionProbe>().GetInstanceID();
    LogCapture quiet;
    ScenePaths paths;
    GetScenePaths(nullptr, 1, paths);
    // The additive load comes first as the counter-check: it queues no collection, so the unused
    // object must survive it.
    m_Scenes->LoadScene(paths, GUID(), kSceneLoadAdditive, false);
    EXPECT_NE(LookUpRegistered(unused), nullptr);
    // LoadScene drains the queue, so the collection queued behind the load has also run when it
    // returns.
    m_Scenes->LoadScene(paths, GUID(), kSceneLoadSingle, false);
    EXPECT_EQ(LookUpRegistered(unused), nullptr);
}
} // namespace

namespace
{
// Kept outside the test because the hooks and callbacks are lambdas without captures and cannot
// reach a local variable.
std::vector<std::string>& RefreshSteps()
{
    static std::vector<std::string> steps;
    return steps;
}

// The refresh after a scene load runs the scene's list first, the release of unused temporary
// textures next, and applies the quality level last, after the calls delayed until the load.
TEST_F(RuntimeSceneManagerTest, TheRefreshAfterASceneLoadRunsItsStepsInOrder)
{
    auto* delayed = static_cast<DelayedCallManager*>(Object::Produce(
        nullptr, DelayedCallManager::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kDelayedCallManager, delayed);
    delayed->CallDelayed(
        [](Object*, void*) -> int32_t
        {
            RefreshSteps().push_back("delayed");
            return 0;
        },
        delayed->GetInstanceID(), nullptr, nullptr, 0.0f, 0.0f, kRunAfterSceneLoad);
    // Held in a variable because the same function must be passed to Unregister later; a second
    // lambda with the same body would be a different one.
    auto list = [] { RefreshSteps().push_back("list"); };
    GlobalCallbacks::Get().afterSceneLoad.Register(list);
    SetAfterSceneLoadHooks(
        AfterSceneLoadHooks{[] { RefreshSteps().push_back("textures"); }, [] { RefreshSteps().push_back("quality"); }});
    RefreshSteps().clear();
    AfterSceneLoad();
    EXPECT_EQ(RefreshSteps(), (std::vector<std::string>{"list", "textures", "delayed", "quality"}));

    SetAfterSceneLoadHooks(AfterSceneLoadHooks{});
    RefreshSteps().clear();
    AfterSceneLoad();
    // The delayed call is missing as well: it ran in the first refresh and is not repeated.
    EXPECT_EQ(RefreshSteps(), (std::vector<std::string>{"list"})) << "no hooks, nothing but the list";
    // The callback list is global and outlives this test, so the entry has to be removed by hand.
    GlobalCallbacks::Get().afterSceneLoad.Unregister(list);
    SetManagerPtrInContext(kDelayedCallManager, nullptr);
    DestroySingleObject(delayed);
}
} // namespace
