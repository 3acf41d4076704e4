// Scene loading over a data folder written to disk: build settings in the global managers'
// file, two level files and their shared-assets files, loaded through the preload manager.
#include "Classes/EngineHooks/ShellScreenHooks.h"
#include "Classes/Services/Keyboard.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/SettableAudioClock.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Misc/AssetBundle/IAssetBundle.h"
#include "Runtime/Misc/LoadTimeMethods/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Serialize/PersistentGameManagerFiles.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedTestProbe.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogMessageOnce.h"
#include "Tools/DataWriter/TestSupport/DataFolderTestWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kManagersFile = "globalgamemanagers";
// The value stored in the second level's own probe. It repeats the number in the text written by
// WriteDataFolder, so both have to change together.
constexpr int32_t kReferrerValue = 5;
// A probe of the first level, seen by the load-time methods.
constexpr int32_t kLevelProbeValue = 11;
// Declared ahead of its definition because the load-time method below already needs it.
SerializedTestProbe* LiveProbe(int32_t value);
} // namespace

namespace Managed::SceneLoadingTests
{
// Stands in for load-time methods and the managed scene-loaded notification; records their order.
struct LoadTimeProbe : System::Object
{
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
    // Records how far the first level had come: whether its probe exists yet and how often it was
    // initialised. "before: read, awake 0" means the objects were read from the file but not yet
    // woken.
    static void BeforeSceneLoad()
    {
        const SerializedTestProbe* probe = LiveProbe(kLevelProbeValue);
        Log().push_back(probe == nullptr ? "before: not read"
                                         : "before: read, awake " + std::to_string(probe->m_CreatedOrLoadedCalls));
    }
    static void AfterSceneLoad() { Log().push_back("after"); }
    // The scene handle is left out, as it is allocated at run time and a fixed expected string
    // could not contain it.
    static void SceneLoaded(int32_t, int32_t mode) { Log().push_back("scene loaded " + std::to_string(mode)); }
};

// The assembly, namespace and class names are repeated in the manager data that WriteDataFolder
// writes. The load-time methods are found by these names, so a change here must be made there as
// well.
TORVIC_CLASS("SceneLoadingTests.dll", LoadTimeProbe, System::Object, "SceneLoadingTests", "LoadTimeProbe",
             kTorvicTypePublic)
{
    Method<&LoadTimeProbe::BeforeSceneLoad>("BeforeSceneLoad");
    Method<&LoadTimeProbe::AfterSceneLoad>("AfterSceneLoad");
    Method<&LoadTimeProbe::SceneLoaded>("SceneLoaded");
}
} // namespace Managed::SceneLoadingTests

namespace
{

// The probe stored with the given value among the live objects.
SerializedTestProbe* LiveProbe(int32_t value)
{
    // Returns the first match or null. The values in the data folder, 11, 7, 5 and 42, all differ,
    // so a value identifies which stored probe was loaded.
    dynamic_array<Object*> probes(kMemTempAlloc);
    Object::FindObjectsOfType(SerializedTestProbe::GetClassType(), probes, true);
    for (Object* object : probes)
        if (static_cast<SerializedTestProbe*>(object)->m_Value == value)
            return static_cast<SerializedTestProbe*>(object);
    return nullptr;
}

// Starts the object model once for the whole test program, before the first fixture, because the
// managers and objects made there need registered types.
class SceneLoadingObjectModel : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                // The two extra classes are registered inside the startup callback, while the type
                // registry is being filled. Objects of these classes are then read from the
                // written files.
                REGISTER_CLASS(SerializedTestProbe);
                RegisterRuntimeInitializeOnLoadManagerClass(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// The registration runs during static initialisation, before the tests start. GoogleTest takes
// ownership of the environment, so nothing here deletes it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new SceneLoadingObjectModel);

// Writes a small build to a temporary folder and loads it through the real file path. The managers
// are created first, then the folder becomes the working directory, and the build settings are
// read back from the written file.
class SceneLoadingEndToEndTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        InstallShellScreenHooks();
        StartBatchDelete();
        CreateAsyncReadManager();
        CreatePersistentManager();
        CreateRuntimeSceneManager();
        // Relative file names of the build resolve in the data folder.
        m_PreviousDirectory = FileSystem::SetCurrentDirectory(m_Folder.Path().c_str());
        WriteDataFolder();
        m_ManagerFiles = std::make_unique<PersistentGameManagerFiles>(*GetPersistentManager());
        // Objects in the managers' file are numbered one above their slot in the manager context,
        // so slot 0 would be object 1. The load-time methods' manager is fetched by the same rule.
        Object* settings = m_ManagerFiles->LoadObject(kManagersFile, kBuildSettings + 1);
        ASSERT_NE(dynamic_cast<BuildSettings*>(settings), nullptr);
        SetManagerPtrInContext(kBuildSettings, static_cast<BuildSettings*>(settings));
    }
    void TearDown() override
    {
        // Queued loads still need the files, scenes and managers, so they finish before anything
        // is destroyed.
        GetPreloadManager().CompleteAllOperations();
        // The assets loaded from the files are the test's to free.
        DestroyLoadedObjects(m_Written);
        RuntimeSceneManager& scenes = GetRuntimeSceneManager();
        // The roots are destroyed while the scene manager still exists, since the scene records
        // are what leads to them. The scene for kept objects is not among the listed ones and
        // needs its own call.
        DestroyRoots(scenes.GetDontDestroyOnLoadScene());
        for (size_t i = 0; i < scenes.GetSceneCount(); ++i)
            DestroyRoots(*scenes.GetSceneAt(i));
        // A level's probe belongs to no game object, so no scene unload destroys it.
        for (int32_t value : {kReferrerValue, kLevelProbeValue})
        {
            if (SerializedTestProbe* probe = LiveProbe(value))
                DestroySingleObject(probe);
        }
        DestroyRuntimeSceneManager();
        SetManagerPtrInContext(kBuildSettings, nullptr);
        DestroyPreloadManager();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        StopBatchDelete();
        // The working directory is moved back here, while the temporary folder still exists; the
        // folder goes only with the fixture's members, after this method.
        FileSystem::SetCurrentDirectory(m_PreviousDirectory.c_str());
    }

    // Takes the first root afresh each time round. The loop ends only because destroying a root
    // removes it from the scene's list at once.
    static void DestroyRoots(const SceneRecord& scene)
    {
        while (GameObject* root = RootGameObject(scene))
            DestroyObjectHighLevel(root);
    }

    // Two scenes: a root game object each, the second with a probe that links into its shared
    // assets; each shared-assets file holds one probe.
    void WriteDataFolder()
    {
        // A plain "ref" names an object in the same file, while "file" with "ref" reaches into
        // another one. Id 2 is thus a Transform in the level and a probe in the shared assets. In
        // the manager data the execution orders are positions in the method list: 0 selects
        // BeforeSceneLoad and 1 selects AfterSceneLoad.
        const char* description = R"({
            "scenes": [
                {"path": "Assets/Scenes/Start.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1, "fields": {"m_Name": "Player", "m_Component": [{"component": {"ref": 2}}]}},
                    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "SerializedTestProbe", "id": 3, "fields": {"m_Value": 11}}],
                 "assets": [{"class": "SerializedTestProbe", "id": 2, "fields": {"m_Value": 7}}]},
                {"path": "Assets/Scenes/Extra.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1, "fields": {"m_Name": "Extra", "m_Component": [{"component": {"ref": 2}}]}},
                    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "SerializedTestProbe", "id": 3,
                     "fields": {"m_Value": 5, "m_Link": {"file": "sharedassets1.assets", "ref": 2}}}],
                 "assets": [{"class": "SerializedTestProbe", "id": 2, "fields": {"m_Value": 42}}]}
            ],
            "managers": [
                {"class": "RuntimeInitializeOnLoadManager",
                 "fields": {
                    "m_AssemblyNames": ["SceneLoadingTests.dll"],
                    "m_NamespaceNames": ["SceneLoadingTests"],
                    "m_ClassInfos": [{"m_AssemblyNameIndex": 0, "m_NamespaceIndex": 0, "m_ClassName": "LoadTimeProbe",
                                      "m_NumOfMethods": 0, "m_MethodIndex": 0, "m_IsVorunClass": false}],
                    "m_ClassMethodInfos": [
                        {"m_ClassIndex": 0, "m_MethodName": "BeforeSceneLoad", "m_OrderNumber": 0},
                        {"m_ClassIndex": 0, "m_MethodName": "AfterSceneLoad", "m_OrderNumber": 0}],
                    "m_BeforeVorunMethodExecutionOrders": [0],
                    "m_AfterMethodExecutionOrders": [1]}}
            ]
        })";
        std::string error;
        // The writer also fills m_Written with the ids of what it stored, which TearDown uses to
        // free the loaded assets.
        ASSERT_TRUE(WriteDescribedDataFolder(description, m_Folder.Path(), m_Written, error)) << error;
    }

    // The index alone selects the scene, so no name is given. PathsOf(1) yields the paths of Extra
    // and "sharedassets1.assets".
    static ScenePaths PathsOf(int32_t buildIndex)
    {
        ScenePaths paths;
        EXPECT_TRUE(GetScenePaths(nullptr, buildIndex, paths));
        return paths;
    }

    // Looks only at the first root, which is enough as both levels have just one. An empty scene
    // gives null, and DestroyRoots relies on that to stop.
    static GameObject* RootGameObject(const SceneRecord& scene)
    {
        const Transform* root = scene.GetFirstRoot();
        return root != nullptr ? root->GetGameObjectPtr() : nullptr;
    }

    // Declared first and therefore destroyed last, after the members that work with the files in
    // it.
    ScopedTemporaryDirectory m_Folder;
    EngineString m_PreviousDirectory;
    std::unique_ptr<PersistentGameManagerFiles> m_ManagerFiles;
    LoadableObjectIds m_Written;
};

// Counts the audio module's notices that a single load replaces the scenes.
class SceneChangeAudio : public SettableAudioClock
{
  public:
    void WillReplaceScenes() override { ++replacements; }
    int replacements = 0;
};

// Bundles that preload one more object for every scene: records the dependencies it was asked for.
class PreloadingBundles : public IAssetBundle
{
  public:
    InstanceID extra = kInstanceIDNone;
    int calls = 0;
    // Starts at a value the test does not expect, so the later check for 0 cannot pass unless the
    // call really took place.
    size_t dependencyCount = 99;

    const char* GetArchivePrefix() override { return "archive:/"; }
    bool GetSceneFiles(const EngineString&, EngineString&, EngineString&, EngineString&) override { return false; }
    void CollectPreloadDependencies(const std::vector<ConstantString>& dependencies, dynamic_array<InstanceID>& ids,
                                    bool scriptsOnly) override
    {
        ++calls;
        dependencyCount = dependencies.size();
        EXPECT_FALSE(scriptsOnly);
        // The added object travels with the scene's own preload list, so it is loaded along with
        // the scene.
        ids.push_back(extra);
    }
    void CollectLoadedBundleObjects(dynamic_array<InstanceID>&) override {}
    bool IsAssetBundleType(const RuntimeType*) override { return false; }
    bool CollectPreloadForPath(Object*, const EngineString&, dynamic_array<InstanceID>&) override { return false; }
};

// Follows a player's life in one run: first scene, held additive load, reference between files,
// unload, and a single load with a kept root. The parts build on each other, so their order
// matters.
TEST_F(SceneLoadingEndToEndTest, ScenesOfTheBuildLoadActivateAndUnload)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    SceneChangeAudio audio;
    SetIAudio(&audio);
    PreloadingBundles bundles;
    // The object lies in the second scene's shared assets, while the first scene is the one being
    // loaded. Nothing in the first scene leads to it, so finding it loaded proves that the
    // bundles' answer was used.
    bundles.extra = GetPersistentManager()->InstanceIDForPathAndLocalID("sharedassets1.assets", 2);
    SetIAssetBundle(&bundles);

    // The first scene, synchronously.
    SceneRecord* start = scenes.LoadScene(PathsOf(0), GUID(), kSceneLoadFirstScene, false);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetLoadState(), SceneRecord::kLoaded);
    EXPECT_EQ(start->GetName(), "Start");
    EXPECT_EQ(scenes.GetActiveScene(), start);
    EXPECT_EQ(audio.replacements, 1) << "the first scene replaces the empty player's scenes";
    ASSERT_EQ(start->GetRootCount(), 1u);
    GameObject* player = RootGameObject(*start);
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(player->GetName(), "Player");
    EXPECT_NE(player->QueryComponent<Transform>(), nullptr);
    EXPECT_FALSE(player->IsPersistent()) << "scene objects belong to no file";
    // No object of the level refers to this probe. It can only have come in through the list of
    // assets to preload that is stored with the scene.
    SerializedTestProbe* preloaded = LiveProbe(7);
    ASSERT_NE(preloaded, nullptr) << "the preload data's asset was loaded";
    EXPECT_TRUE(preloaded->IsPersistent());
    EXPECT_EQ(bundles.calls, 1);
    EXPECT_EQ(bundles.dependencyCount, 0u) << "the preload data names no bundles";
    EXPECT_NE(LookUpRegistered(bundles.extra), nullptr) << "what the bundles preload is loaded with the scene";
    // Taken out before the next load, so the recorded counts stay those of the first scene, and
    // before the local object ends.
    SetIAssetBundle(nullptr);

    // The second scene, additively, its activation held back.
    LoadSceneOperation* extraLoad = scenes.LoadSceneAsyncByNameOrIndex("extra", -1, true, false);
    ASSERT_NE(extraLoad, nullptr);
    extraLoad->SetAllowSceneActivation(false);
    PreloadManager& preloading = GetPreloadManager();
    // The loading thread started by the first load may take the operation before this thread.
    preloading.PerformNext();
    // Waits for whichever thread took the operation. Without this the steps below could run before
    // there is anything to integrate, and the progress would depend on timing.
    while (extraLoad->GetState() != PreloadManagerOperation::kPerformed)
        std::this_thread::yield();
    for (int step = 0; step < 4; ++step)
        preloading.UpdatePreloadingSingleStep(0, PreloadManager::kNoBudgetLimit);
    EXPECT_FLOAT_EQ(extraLoad->GetProgress(), 0.9f);
    EXPECT_FALSE(extraLoad->IsDone());
    SceneRecord& extra = extraLoad->GetScene();
    EXPECT_EQ(extra.GetLoadState(), SceneRecord::kLoading);
    // The level's probe may have been read already, but the search for live objects must not show
    // it before the scene is activated.
    EXPECT_EQ(LiveProbe(kReferrerValue), nullptr) << "the scene's own objects stay hidden until activation";

    extraLoad->SetAllowSceneActivation(true);
    // The bound turns a load that never finishes into a failed assertion instead of an endless
    // loop.
    for (int step = 0; step < 4 && !extraLoad->IsDone(); ++step)
        preloading.UpdatePreloadingSingleStep(0, PreloadManager::kNoBudgetLimit);
    ASSERT_TRUE(extraLoad->IsDone());
    EXPECT_FLOAT_EQ(extraLoad->GetProgress(), 1.0f);
    EXPECT_EQ(extra.GetLoadState(), SceneRecord::kLoaded);
    EXPECT_EQ(scenes.GetActiveScene(), start) << "an additive load keeps the active scene";
    EXPECT_EQ(audio.replacements, 1) << "an additive load replaces nothing";
    // The operation is not used after this. The scene reference taken from it stays valid because
    // the manager lists the scene.
    extraLoad->Release();

    // A reference from the level file into its shared-assets file.
    SerializedTestProbe* referrer = LiveProbe(kReferrerValue);
    ASSERT_NE(referrer, nullptr);
    // The link was stored as a file name and an id, and resolving it must lead to the probe with
    // 42 in the shared-assets file, not to the Transform that has the same id in the level.
    Object* linked = ResolvePPtr(referrer->m_Link);
    ASSERT_NE(dynamic_cast<SerializedTestProbe*>(linked), nullptr);
    EXPECT_EQ(static_cast<SerializedTestProbe*>(linked)->m_Value, 42);

    // Unloading the second scene frees its game objects.
    GameObject* extraRoot = RootGameObject(extra);
    ASSERT_NE(extraRoot, nullptr);
    EXPECT_STREQ(extraRoot->GetName(), "Extra");
    // Ids are read while the objects live; after the unload they are the only thing left to ask
    // with.
    const InstanceID extraRootID = extraRoot->GetInstanceID();
    const InstanceID extraTransformID = extraRoot->QueryComponent<Transform>()->GetInstanceID();
    ASSERT_TRUE(scenes.UnloadScene(&extra));
    // Closes the batch opened in SetUp, so the lookups do not depend on deletions still gathered
    // in it. A new one is opened at once for TearDown to close.
    StopBatchDelete();
    StartBatchDelete();
    EXPECT_EQ(LookUpRegistered(extraRootID), nullptr);
    EXPECT_EQ(LookUpRegistered(extraTransformID), nullptr);
    EXPECT_EQ(scenes.GetSceneCount(), 1u);

    // A root kept across a single load of the first scene again, while a text field has the
    // keyboard.
    UIView engineView(CGRect{{0, 0}, {320, 480}});
    KeyboardDelegate::SetEngineView(&engineView);
    // This scheduler drops the work it is given, so no delayed keyboard step can run during or
    // after the test.
    KeyboardDelegate::SetScheduler([](double, std::function<void()>) {});
    VorunKeyboardCreate(0, true, false, false, false, "name", "", 0);
    VorunKeyboardShow();
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardVisible);
    // And a delayed call waits for the end of the load.
    auto* delayed = static_cast<DelayedCallManager*>(Object::Produce(
        nullptr, DelayedCallManager::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kDelayedCallManager, delayed);
    int afterLoadCalls = 0;
    // The call is bound to the player, which survives the coming load because it is moved to the
    // scene for kept objects. The counter is a local passed by address, so the manager must go
    // before the test returns.
    delayed->CallDelayed([](Object*, void* calls) -> int32_t { return ++*static_cast<int*>(calls); },
                         player->GetInstanceID(), &afterLoadCalls, nullptr, 0.0f, 0.0f, kRunAfterSceneLoad);
    // Runs the ordinary frame passes before the load. The call has no delay and would be due by
    // time alone, so a count of 0 shows that its flag holds it back.
    delayed->RunDueCalls(kRunDynamicFrameRate | kRunStartupFrame);
    EXPECT_EQ(afterLoadCalls, 0) << "the frame's passes leave it";
    const InstanceID playerID = player->GetInstanceID();
    ASSERT_TRUE(scenes.DontDestroyOnLoad(player));
    SceneRecord* again = scenes.LoadScene(PathsOf(0), GUID(), kSceneLoadSingle, false);
    ASSERT_NE(again, nullptr);
    // The same pointer must come back, which shows that the object was kept and not replaced by an
    // equal one.
    EXPECT_EQ(LookUpRegistered(playerID), player);
    EXPECT_EQ(RootGameObject(scenes.GetDontDestroyOnLoadScene()), player);
    EXPECT_EQ(scenes.GetSceneCount(), 1u) << "the single load replaced the first scene";
    ASSERT_NE(RootGameObject(*again), nullptr);
    EXPECT_NE(RootGameObject(*again), player) << "a fresh copy of the level's player";
    EXPECT_EQ(scenes.GetActiveScene(), again);
    // One replacement from the first scene and one from this load; the additive load in between
    // added none.
    EXPECT_EQ(audio.replacements, 2);
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardLostFocus) << "the single load took the text input's focus";
    EXPECT_EQ(afterLoadCalls, 1);
    // The manager, the view and the audio clock belong to this test, so each global entry that
    // refers to them is cleared before they end.
    SetManagerPtrInContext(kDelayedCallManager, nullptr);
    DestroySingleObject(delayed);
    VorunKeyboardDestroyView();
    KeyboardDelegate::SetEngineView(nullptr);
    KeyboardDelegate::SetScheduler(nullptr);
    SetIAudio(nullptr);
}

// The engine's scene-change lists, as one log: each entry names its list.
class SceneChangeListLog
{
  public:
    // The log is static, so entries left by an earlier instance are cleared here.
    SceneChangeListLog()
    {
        VisitLists([](auto& list, auto callback) { list.Register(callback); });
        Entries().clear();
    }
    // The lists are global. Entries left in them would keep recording during later tests.
    ~SceneChangeListLog()
    {
        VisitLists([](auto& list, auto callback) { list.Unregister(callback); });
    }
    // Taken and cleared. A synchronous load's steps before it integrates depend on the loading
    // thread's pace, so repeats of an entry count once.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken = std::exchange(Entries(), {});
        // Only neighbouring repeats are merged: "step work, step work, step idle" becomes "step
        // work, step idle", while a "step work" after another entry stays. The order of different
        // events is therefore still checked.
        taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
        return taken;
    }

  private:
    // Registering and unregistering share this one enumeration, so neither can miss a list that
    // the other handles. The visitor is generic because the callbacks have different signatures.
    template <typename Visit> static void VisitLists(Visit&& visit)
    {
        GlobalCallbacks& callbacks = GlobalCallbacks::Get();
        visit(callbacks.preloadingStep, &PreloadingStep);
        visit(callbacks.sceneObjectsLoaded, &ObjectsLoaded);
        visit(callbacks.sceneObjectsPostLoaded, &ObjectsPostLoaded);
        visit(callbacks.afterSceneUnload, &SceneUnloaded);
        visit(callbacks.afterSceneLoad, &SceneLoaded);
        visit(callbacks.levelLoaded, &LevelLoaded);
        visit(callbacks.scenesMerged, &Merged);
    }
    static std::vector<std::string>& Entries()
    {
        static std::vector<std::string> entries;
        return entries;
    }
    static void PreloadingStep(bool workLeft) { Entries().push_back(workLeft ? "step work" : "step idle"); }
    // Records the load mode but not the scene handle, which changes from run to run.
    static void ObjectsLoaded(int32_t, PostLoadQueue&, int32_t mode)
    {
        Entries().push_back("objects loaded " + std::to_string(mode));
    }
    static void ObjectsPostLoaded(int32_t, PostLoadQueue&, int32_t mode)
    {
        Entries().push_back("objects post-loaded " + std::to_string(mode));
    }
    static void SceneUnloaded() { Entries().push_back("scene unloaded"); }
    static void SceneLoaded() { Entries().push_back("scene loaded"); }
    static void LevelLoaded() { Entries().push_back("level loaded"); }
    static void Merged(int32_t, int32_t) { Entries().push_back("merged"); }
};

TEST_F(SceneLoadingEndToEndTest, SceneChangesRunTheEnginesListsInTheirOrder)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    SceneChangeListLog log;
    LogCapture logged;
    constexpr char kOnce[] = "logged once per scene change";
    // Uses up the one printing allowed for this text. The next attempt appears only if the load in
    // between has reset the record of what was logged.
    LogMessageOnce(kOnce, 4);
    SceneRecord* start = scenes.LoadScene(PathsOf(0), GUID(), kSceneLoadFirstScene, false);
    ASSERT_NE(start, nullptr);
    LogMessageOnce(kOnce, 4);
    EXPECT_EQ(logged.CountMessage(kOnce), 2u) << "a load that replaces the scenes forgets what was logged once";
    // The unload comes before the new objects even though no scene was loaded yet, because this
    // mode always replaces. The 2 is the first-scene mode, and "level loaded" follows in a later
    // step than "scene loaded".
    const std::vector<std::string> first = {
        "step work",    "scene unloaded", "objects loaded 2", "objects post-loaded 2", "scene loaded", "step work",
        "level loaded", "step work",      "step idle",
    };
    EXPECT_EQ(log.Take(), first);
    SceneRecord* extra = scenes.LoadScene(PathsOf(1), GUID(), kSceneLoadAdditive, false);
    ASSERT_NE(extra, nullptr);
    // Neither an unload, a scene refresh nor a level change appears here. Only the object lists
    // run, with 1 for the additive mode.
    const std::vector<std::string> additive = {"step work", "objects loaded 1", "objects post-loaded 1", "step work",
                                               "step idle"};
    EXPECT_EQ(log.Take(), additive) << "an additive load leaves the loaded scenes and the level as they are";
    LogMessageOnce(kOnce, 4);
    // Still two: the second load did not reset the record, so the third attempt was swallowed.
    EXPECT_EQ(logged.CountMessage(kOnce), 2u) << "an additive one does not";
    scenes.MergeScenes(extra, start);
    // Merging happens directly in the call. It uses no preload operation, so no step entries
    // surround it.
    EXPECT_EQ(log.Take(), std::vector<std::string>{"merged"});
}

TEST_F(SceneLoadingEndToEndTest, LoadTimeMethodsRunBeforeTheFirstScenesAwakeAndAfterItsLoadedNotification)
{
    using Managed::SceneLoadingTests::LoadTimeProbe;
    // SetUp publishes only the build settings. The manager for load-time methods is loaded here,
    // so the other tests run without such methods.
    Object* methods = m_ManagerFiles->LoadObject(kManagersFile, kRuntimeInitializeOnLoadManager + 1);
    ASSERT_NE(dynamic_cast<RuntimeInitializeOnLoadManager*>(methods), nullptr);
    SetManagerPtrInContext(kRuntimeInitializeOnLoadManager, static_cast<RuntimeInitializeOnLoadManager*>(methods));
    CoreScriptingClasses& core = *GetCoreScriptingClasses();
    // The table of managed methods is shared with other tests, so the earlier entry is kept and
    // put back at the end.
    const ScriptingMethodPtr previousSceneLoaded = core.SceneManager_Internal_SceneLoaded;
    core.SceneManager_Internal_SceneLoaded = TorvicMethodOf<&LoadTimeProbe::SceneLoaded>();
    LoadTimeProbe::Log().clear();

    SceneRecord* start = GetRuntimeSceneManager().LoadScene(PathsOf(0), GUID(), kSceneLoadFirstScene, false);
    ASSERT_NE(start, nullptr);
    // The first entry shows that the level was already read but its probe not yet initialised. The
    // notification with mode 2 follows, and the methods meant for after the load come last.
    EXPECT_EQ(LoadTimeProbe::Log(), (std::vector<std::string>{"before: read, awake 0", "scene loaded 2", "after"}));
    ASSERT_NE(LiveProbe(kLevelProbeValue), nullptr);
    // Exactly one initialisation has happened by now, so the 0 recorded earlier was the state
    // before waking and not a probe that is never woken.
    EXPECT_EQ(LiveProbe(kLevelProbeValue)->m_CreatedOrLoadedCalls, 1);

    // A later load that scripts ask for runs nothing.
    LoadTimeProbe::Log().clear();
    GetRuntimeSceneManager().LoadScene(PathsOf(1), GUID(), kSceneLoadAdditive, false);
    // Only the managed notification is left, with the additive mode. The load-time methods belong
    // to the first scene and are not run again.
    EXPECT_EQ(LoadTimeProbe::Log(), std::vector<std::string>{"scene loaded 1"});

    core.SceneManager_Internal_SceneLoaded = previousSceneLoaded;
    SetManagerPtrInContext(kRuntimeInitializeOnLoadManager, nullptr);
}
} // namespace
