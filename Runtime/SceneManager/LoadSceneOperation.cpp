/*
 * Reads a scene's files and then adds the scene or puts it in place of the current one. Perform
 * reads the preload list, the shared assets and the level file; the scene's own objects go to
 * m_PostLoadQueue, the rest to the integration queues. IntegrateTimeSliced returns false until the
 * integration and the GI preload are done. IntegrateMainThread then registers the queued objects,
 * runs their post-load work and finishes the load as m_Mode asks. The queue links these stages and
 * is cleared only at the end of the last one.
 */
#include "Runtime/SceneManager/LoadSceneOperation.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Graphics/ScreenManager/KeyboardRecord.h"
#include "Runtime/Misc/AssetBundle/IAssetBundle.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectQueries.h"
#include "Runtime/SceneManager/PlayerSceneChange.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/IAudio.h"
#include "Runtime/Utilities/IEnlighten.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

#include <set>

namespace
{
// The scene's own lightmap settings among its game managers, or null. That class lies above this
// layer: it is found by name and, deriving from Object alone, has the object's address.
LightmapSettings* FindLoadedLightmapSettings(const PostLoadQueue& queue)
{
    // Looked up on the first call and kept, a null result included, so a first call before the
    // type is registered would find no settings for the rest of the run.
    static const RuntimeType* const s_Type = RuntimeType::FindTypeByName("LightmapSettings");
    if (s_Type == nullptr)
        return nullptr;
    for (const PostLoadItem& item : queue.GetBucket(PostLoadQueue::kGameManagerBucket))
    {
        if (item.object != nullptr && item.object->Is(s_Type))
            return reinterpret_cast<LightmapSettings*>(item.object);
    }
    return nullptr;
}
} // namespace

LoadSceneOperation::LoadSceneOperation(MemLabelId label, PersistentManager& manager, SceneRecord& scene,
                                       const EngineString& levelFile, SceneLoadMode mode, bool mustCompleteNextFrame)
    : LoadOperation(label, manager), m_Scene(scene), m_LevelFile(levelFile), m_PostLoadQueue(label), m_Mode(mode),
      m_MustCompleteNextFrame(mustCompleteNextFrame ? 1 : 0)
{
    // Keeps the scene record alive as long as this operation refers to it; the destructor gives
    // the reference back.
    m_Scene.AddRef();
}

LoadSceneOperation::~LoadSceneOperation() { m_Scene.Release(); }

// Tells assets from the scene's own objects by testing the type against base classes found by
// name. A name without a registered type is skipped. The type must not be null, which Perform
// checks before it calls.
bool LoadSceneOperation::IsSceneAssetClass(const RuntimeType* type)
{
    for (const char* name : {"Material", "Sprite", "AnimationClip", "Texture", "AudioClip", "Mesh"})
    {
        const RuntimeType* assetType = RuntimeType::FindTypeByName(name);
        if (assetType != nullptr && type->IsDerivedFrom(assetType))
            return true;
    }
    return false;
}

// Fills the list from the object with local id 1 in the shared assets file, which may be a
// PreloadData or an asset bundle. Without a shared assets path, or when that object cannot be
// loaded, the list stays empty and the scene load goes on.
void LoadSceneOperation::CollectPreloadList(dynamic_array<InstanceID>& preload)
{
    const EngineString& sharedAssets = m_Scene.GetSharedAssetsPath();
    if (sharedAssets.empty())
        return;
    PersistentManager& manager = GetPersistentManager();
    const InstanceID id = manager.InstanceIDForPathAndLocalID(sharedAssets.c_str(), 1);
    // An object already in memory is used as it is; only a miss loads it from the file.
    Object* object = Object::IDToPointerThreadSafe(id, kIDToPointerLocked);
    if (object == nullptr)
        object = manager.LoadObject(id);
    if (object == nullptr)
        return;
    // A scene from a bundle also preloads what its bundles hold.
    IAssetBundle* bundles = GetIAssetBundle();
    if (object->Is(PreloadData::GetClassType()))
    {
        PreloadData& data = *static_cast<PreloadData*>(object);
        data.GetAssetInstanceIDs(preload);
        // Without the bundle interface the list holds just the ids that the PreloadData itself
        // names.
        if (bundles == nullptr)
            return;
        std::vector<ConstantString> dependencies;
        dependencies.reserve(data.GetDependencies().size());
        for (const EngineString& name : data.GetDependencies())
            dependencies.emplace_back(name.c_str(), MemLabelId(kMemString));
        bundles->CollectPreloadDependencies(dependencies, preload, false);
    }
    else if (bundles != nullptr && bundles->IsAssetBundleType(object->GetTypeDescriptor()))
    {
        bundles->CollectPreloadForPath(object, m_Scene.GetPath(), preload);
    }
}

// Moves what the persistent manager has pending into the integration queues. Perform calls it
// after the shared assets and again after the level file, so the first batch need not wait for the
// level to be read.
void LoadSceneOperation::PushPendingForIntegration()
{
    dynamic_array<InstanceID> pending(kMemTempAlloc);
    GetPersistentManager().QueuePendingForIntegration(pending);
    for (InstanceID id : pending)
        GetIntegrationQueues().PushID(id);
}

void LoadSceneOperation::Perform()
{
    if (IEnlighten* gi = GetIEnlighten())
        gi->SuspendForSceneLoad();
    PersistentManager& manager = GetPersistentManager();
    dynamic_array<InstanceID> preload(kMemTempAlloc);
    CollectPreloadList(preload);

    const char* levelFile = m_LevelFile.c_str();
    // Asked before the reads and kept: a reported open error suppresses the second message that a
    // failed level load would otherwise log below.
    const EngineString openError = manager.GetFileOpenErrorText(levelFile);
    if (!openError.empty())
        ErrorString(openError.c_str());

    // The level file's objects but its global managers; the scene's own objects among them go to
    // the post-load queue, its assets to the time-sliced integration.
    dynamic_array<int64_t> levelObjects(kMemTempAlloc);
    // Indices into levelObjects, not into the file's list. If the file lists a global manager, a
    // GameObject, a Material and a Transform, levelObjects holds the last three and the positions
    // are 0 and 2.
    dynamic_array<size_t> sceneObjectPositions(kMemTempAlloc);
    {
        int32_t mask = kLockNone;
        PersistentManager::ScopedLock lock(manager, mask, kLockMain);
        dynamic_array<int64_t> localIDs(kMemTempAlloc);
        dynamic_array<const RuntimeType*> types(kMemTempAlloc);
        manager.ListObjectsInFile(levelFile, localIDs, types);
        for (size_t i = 0; i < localIDs.size(); ++i)
        {
            // The type may be null. Such an object is still loaded, but it is not counted among
            // the scene's own objects.
            const RuntimeType* type = types[i];
            if (type != nullptr && type->IsDerivedFrom(GlobalGameManager::GetClassType()))
                continue;
            if (type != nullptr && !IsSceneAssetClass(type))
                sceneObjectPositions.push_back(levelObjects.size());
            levelObjects.push_back(localIDs[i]);
        }
    }

    float progress = 0.0f;
    ObjectLoadProgress record;
    record.output = &progress;
    record.maximum = kReadProgress;
    // Preloads and level objects share one scale: 30 of the first and 70 of the second make a
    // total of 100.
    record.total = static_cast<float>(preload.size() + levelObjects.size());
    record.callbacks.push_back({&LoadIntegrationQueues::ClassifyLoadedObject, &GetIntegrationQueues()});

    manager.LoadObjectsThreaded(preload.data(), preload.size(), &record, false);
    // The loads report into the local variable through the record, so the operation's own progress
    // is set from it after each stage.
    SetProgress(progress);
    const EngineString& sharedAssets = m_Scene.GetSharedAssetsPath();
    if (!sharedAssets.empty())
        manager.LoadFileCompletelyThreaded(sharedAssets.c_str(), nullptr, nullptr, -1, 0, &record);
    SetProgress(progress);
    PushPendingForIntegration();

    dynamic_array<InstanceID> levelIDs(kMemTempAlloc);
    // Runs parallel to levelObjects, so the recorded positions index both. Entries still at
    // kInstanceIDNone after the load are left out below.
    levelIDs.resize_initialized(levelObjects.size(), kInstanceIDNone);
    bool levelFailed = false;
    {
        // The scene's own objects leave the pending table under the same hold of the main mutex
        // that read them: a synchronous load on the main thread (a reference resolved meanwhile)
        // integrates everything pending, and would register them early, where the single-mode
        // unload of the previous scene destroys them.
        int32_t mask = kLockNone;
        PersistentManager::ScopedLock lock(manager, mask, kLockMain);
        levelFailed = manager.LoadFileCompletelyThreaded(levelFile, levelObjects.data(), levelIDs.data(),
                                                         static_cast<int32_t>(levelObjects.size()),
                                                         kLoadFilePreallocateIDs, &record, mask);
        dynamic_array<InstanceID> sceneIDs(kMemTempAlloc);
        for (size_t position : sceneObjectPositions)
            if (levelIDs[position] != kInstanceIDNone)
                sceneIDs.push_back(levelIDs[position]);
        manager.TakePendingObjects(sceneIDs.data(), sceneIDs.size(), m_PostLoadQueue, mask);
    }
    m_LevelFileFailed.store(levelFailed ? 1 : 0, std::memory_order_release);
    // A level file that is simply missing gives no open error of its own. Any scene but the first
    // goes on without its objects; without the first, the player quits and says so.
    if (levelFailed && openError.empty())
        ErrorString(FormatString("Could not open the level file '%s' of the scene '%s'%s", levelFile,
                                 m_Scene.GetName().c_str(),
                                 m_Mode == kSceneLoadFirstScene ? "." : "; the scene is loaded without its objects.")
                        .c_str());
    SetProgress(progress);
    // The scene's own objects were taken out above, so this passes on only what else is pending,
    // such as the level's assets.
    PushPendingForIntegration();

    manager.UnloadFile(levelFile, true);
    if (!sharedAssets.empty())
        manager.UnloadFile(sharedAssets.c_str(), true);
    SetProgress(kReadProgress);
}

bool LoadSceneOperation::IntegrateTimeSliced(int32_t budgetMs)
{
    // The base class's integration comes first on every call, and nothing below runs until it
    // reports that it is done.
    if (!LoadOperation::IntegrateTimeSliced(budgetMs))
        return false;
    // The final step comes one step after the integration finished at the earliest.
    if (m_ActivationDelayed == 0 && GetState() == kPerformed)
    {
        // Set once: the step that first gets here returns false, and the next one passes this
        // check and goes on to the GI data.
        m_ActivationDelayed = 1;
        return false;
    }
    // The realtime GI data the scene's lightmap settings name is read within the budget first.
    IEnlighten* gi = GetIEnlighten();
    LightmapSettings* settings = gi != nullptr ? FindLoadedLightmapSettings(m_PostLoadQueue) : nullptr;
    // An unfinished preload ends this step, and a later call takes it up again. Without the GI
    // interface or lightmap settings there is nothing to wait for.
    if (settings != nullptr && !gi->PreloadSceneGI(budgetMs, m_Scene.GetHandle(), *settings, m_Mode))
        return false;
    return true;
}

void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.PushIntegratingScene(m_Scene);
    LoadOperation::IntegrateMainThread();
    switch (m_Mode)
    {
    case kSceneLoadSingle: IntegrateSingle(); break;
    case kSceneLoadAdditive: IntegrateAdditive(); break;
    case kSceneLoadFirstScene: IntegrateFirstScene(); break;
    }
    // The scene's lightmap settings are in place: its GI systems follow them.
    if (IEnlighten* gi = GetIEnlighten())
        gi->LoadSceneGI(m_Scene.GetHandle(), m_Mode);
    scenes.FinishSceneLoad(m_Scene, m_Mode);
    // Not earlier: the mode's integration and its callbacks read the queue.
    m_PostLoadQueue.Clear();
    SetProgress(1.0f);
}

// Both callers register the queued objects first. The two callbacks get the same queue, one before
// and one after the objects' post-load work.
void LoadSceneOperation::RunPostLoad()
{
    SceneRecord::CollectLevelManagers(m_Scene, m_PostLoadQueue);
    // An additive scene's managers are collected but not installed, so this step does not replace
    // the ones in use.
    if (m_Mode != kSceneLoadAdditive)
        m_Scene.InstallLevelManagers();
    GlobalCallbacks::Get().sceneObjectsLoaded.Invoke(m_Scene.GetHandle(), m_PostLoadQueue, m_Mode);
    m_PostLoadQueue.RunAll();
    GlobalCallbacks::Get().sceneObjectsPostLoaded.Invoke(m_Scene.GetHandle(), m_PostLoadQueue, m_Mode);
}

void LoadSceneOperation::IntegrateAdditive()
{
    m_PostLoadQueue.RegisterObjects();
    RunPostLoad();
    GlobalCallbacks::Get().preloadingStep.Invoke(true);
}

void LoadSceneOperation::IntegrateSceneObjects()
{
    m_PostLoadQueue.RegisterObjects();
    RunPostLoad();
    AfterSceneLoad();
}

// Replaces the loaded scenes, and serves the first scene as well. Objects that outlive the change
// carry a hide flag while the old scenes are unloaded, and the new objects are registered only
// after that.
void LoadSceneOperation::IntegrateSingle()
{
    // A text field of the scenes that go loses the on-screen keyboard.
    KeyboardRecord::Hide();
    std::set<InstanceID> kept;
    GetRuntimeSceneManager().CollectDontDestroyOnLoadObjects(kept);
    dynamic_array<InstanceID> marked(kMemTempAlloc);
    for (InstanceID id : kept)
    {
        Object* object = LookUpRegistered(id);
        // Objects that already have the flag are not noted in `marked`, so the cleanup below
        // removes it only where this call set it.
        if (object == nullptr || (object->GetHideFlags() & kKeptDuringSceneChangeHideFlag) != 0)
            continue;
        object->SetHideFlags(object->GetHideFlags() | kKeptDuringSceneChangeHideFlag);
        marked.push_back(id);
    }
    GlobalCallbacks::Get().preloadingStep.Invoke(true);
    if (IAudio* audio = GetIAudio())
        audio->WillReplaceScenes();
    UnloadCurrentScene();
    // Looked up again by id, since a pointer kept across the unload could refer to a destroyed
    // object.
    for (InstanceID id : marked)
        if (Object* object = LookUpRegistered(id))
            object->SetHideFlags(object->GetHideFlags() & ~kKeptDuringSceneChangeHideFlag);

    IntegrateSceneObjects();
    GlobalCallbacks::Get().preloadingStep.Invoke(true);
    // IntegrateFirstScene also comes through here, and for that mode the level message is not
    // sent.
    if (m_Mode != kSceneLoadFirstScene)
    {
        MessageData data;
        data.type = &BuiltinType::Int;
        data.data = m_Scene.GetBuildIndex();
        SendMessageToEveryone(kOnLevelWasLoaded, data);
    }
    GlobalCallbacks::Get().levelLoaded.Invoke();
    if (TimeManager* time = GetTimeManagerIfExists())
        time->DidLoadScene();
}

// The first scene takes the whole single-mode path, so the physics manager's call comes after the
// scene's objects have been registered and post-loaded.
void LoadSceneOperation::IntegrateFirstScene()
{
    IntegrateSingle();
    GlobalCallbacks::Get().preloadingStep.Invoke(true);
    if (GameManager* physics = GetManagerFromContext(kPhysicsManager))
        physics->OnCreatedOrLoaded(0);
}
