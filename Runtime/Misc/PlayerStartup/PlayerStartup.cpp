#include "Runtime/Misc/PlayerStartup/PlayerStartup.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/LoadGlobalGameManagers.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/Skybox.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/FrameTimingManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/AsyncReadback/AsyncReadbackManager.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderPipeline/ScriptableRenderPipeline.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/PlatformEvents.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Misc/ModuleRegistration/RegisterModules.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/PlayerClasses/PlayerClasses.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoopSystems.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Misc/PlayerStartup/DebuggerWaits.h"
#include "Runtime/Misc/PlayerStartup/PlayerPause.h"
#include "Runtime/Misc/PreloadManager/LoadIntegrationQueues.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/Mono/ManagedAttributeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/PlayerSceneChange.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/FormerClassIDTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/BuiltinTimeValues.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/VersionNumber.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kGlobalManagersFile = "globalgamemanagers";
constexpr const char* kGlobalAssetsFile = "globalgamemanagers.assets";
constexpr const char* kPlayerDataArchive = "data.vorun3d";

bool g_EngineNoGraphicsInitialized = false;
bool g_EngineGraphicsInitialized = false;
// A host that made its own job queue keeps it: only the one start-up made is shut down here.
bool g_StartedJobSystem = false;
PlayerStartupStage g_FailingStage = PlayerStartupStage::None;

bool IsKept(const Object& object) { return (object.GetHideFlags() & kKeptDuringSceneChangeHideFlag) != 0; }

void FindAll(const RuntimeType* type, dynamic_array<Object*>& out)
{
    out.clear();
    Object::FindObjectsOfType(type, out, true);
}

// Objects found earlier may be gone: each is looked up again by its instance id.
template <typename Predicate> void DeleteObjectsWhere(Predicate predicate)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    FindAll(Object::GetClassType(), objects);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    for (InstanceID id : ids)
    {
        Object* object = LookUpRegistered(id);
        if (object != nullptr && predicate(*object))
        {
            Object::SetIsPersistent(object, false);
            DestroySingleObject(object);
        }
    }
}

// A preloading step hands the current quality level's upload time slice and buffer size to the
// upload manager, then moves the uploads on.
void PreloadStepAsyncUploads()
{
    ApplyAsyncUploadSettings();
    AsyncUploadTimeSlicedUpdate();
}

void ReleaseUnusedTemporaryTextures()
{
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->GarbageCollect(0);
}

void ApplyCurrentQualityLevel()
{
    if (QualitySettings* quality = GetQualitySettingsIfExists())
        quality->ApplySettings(-1, false);
}
} // namespace

void SetFailingPlayerStartupStage(PlayerStartupStage stage) { g_FailingStage = stage; }

bool InitializeEngineNoGraphics()
{
    CurrentThread::RecordMainThread();
    if (g_FailingStage == PlayerStartupStage::InitializeEngine)
        return false;
    if (g_EngineNoGraphicsInitialized)
        return true;
    StartBatchDelete();
    // Registration, numbering, the execution order table, message tables and the classes'
    // initialise callbacks.
    InitializeObjectModel(&RegisterPlayerClasses);
    // Files that store a class under one of its former ids load it as its current class.
    BuildFormerClassIDTable();
    CreateAsyncReadManager();
    CreateAsyncUploadManager();
    GetPlayerLoopCallbacks().updateFunctions[kInitializationAsyncUploadTimeSlicedUpdate] = &AsyncUploadTimeSlicedUpdate;
    // Each preloading step moves the uploads on, and loads integrate a texture once it is uploaded,
    // before the other objects.
    PreloadManager::SetStepCallback(&PreloadStepAsyncUploads);
    LoadIntegrationQueues::SetUploadStateQuery(&GetTextureUploadState);
    SetAfterSceneLoadHooks(AfterSceneLoadHooks{&ReleaseUnusedTemporaryTextures, &ApplyCurrentQualityLevel});
    // Broken joints go through the high-level destroy, which sits above the physics module.
    PhysicsManager::SetBrokenJointDestroyFunction(&DestroyObjectHighLevel);
    RegisterModulesOnce(GetModuleRegistry());
    GetModuleRegistry().initialize.Invoke();
    if (GetRuntimeSceneManagerPtr() == nullptr)
        CreateRuntimeSceneManager();
    // The lightmap settings merge and split as scenes load and unload additively.
    LightmapSettings::RegisterSceneCallbacks();
    GetScreenManager();
    RegisterCorePlayerLoopCallbacks();
    RegisterPlatformEventsPlayerLoopCallback();
    g_EngineNoGraphicsInitialized = true;
    return true;
}

bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* bundlePath)
{
    WaitForNativeDebugger();
    FileSystem::SetCurrentDirectory(dataFolder);
    CreatePersistentManager();
    RegisterBuiltinResourceFiles(EngineString(bundlePath));
    if (!InitializeEngineNoGraphics())
    {
        PrintToConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    // Components added from scripts bring the components their classes require.
    CreateManagedAttributeManager();
    const EngineString archive = JoinPath(dataFolder, kPlayerDataArchive);
    GetFileSystem().MountPlayerDataArchive(dataFolder, archive.c_str());
    if (!FileExists(JoinPath(dataFolder, kGlobalManagersFile).c_str()))
    {
        PrintToConsole("No GlobalGameManagers file was found at %s, quitting player!\n", dataFolder);
        return false;
    }
    const EngineString problem = LoadFirstGlobalGameManagers(kGlobalManagersFile);
    if (!problem.empty())
    {
        PrintToConsole("PlayerInitEngineNoGraphics settings: %s\n", problem.c_str());
        return false;
    }
    GlobalCallbacks::Get().afterGlobalManagersLoaded.Invoke();
    return true;
}

namespace
{
// Cameras without a target texture measure the screen the screen manager reports.
void QueryScreenSizeForCameras(int32_t& width, int32_t& height)
{
    const ScreenManager& screen = GetScreenManager();
    width = screen.GetWidth();
    height = screen.GetHeight();
}

// The shell set a new rendering size: every camera recomputes what depends on the screen size.
void NotifyCamerasOfScreenSize()
{
    if (RenderManager* cameras = GetRenderManager())
        cameras->OnScreenSizeChanged();
}

// The current quality level's anti-aliasing, for camera targets.
int32_t QueryAntiAliasingForCameras()
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 1;
}

// The graphics settings name the render-pipeline asset; none before they are loaded.
InstanceID QueryRenderPipelineAsset()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr ? settings->GetCustomRenderPipeline() : kInstanceIDNone;
}

// The first scene's load starts: the graphics settings' collections are warmed up then.
void WarmUpPreloadedShaders()
{
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->WarmUpPreloadedShaders();
}
} // namespace

bool InitializeEngineGraphics()
{
    if (g_FailingStage == PlayerStartupStage::InitializeEngineGraphics)
        return false;
    if (g_EngineGraphicsInitialized)
        return true;
    PrintToConsole("Initialize engine version: %s\n", kEngineVersionString);
    CreateGlobalShaderPassContext();
    StaticVertexFormat::InitializeAll();
    CreateFrameTimingManager();
    if (GetJobQueue() == nullptr)
    {
        InitializeJobSystem();
        g_StartedJobSystem = true;
    }
    RenderBufferManager::Create();
    CreateAsyncReadbackManager();
    SetCameraScreenSizeQuery(&QueryScreenSizeForCameras);
    SetScreenSizeChangedCallback(&NotifyCamerasOfScreenSize);
    SetCameraAntiAliasingQuery(&QueryAntiAliasingForCameras);
    SetRenderPipelineAssetQuery(&QueryRenderPipelineAsset);
    // The classes' graphics start-up callbacks, in ascending persistent type id, now that the
    // device and its capabilities exist.
    GetTypeRegistry().CallPostInitializeClass();
    // Message callbacks those set are delivered from here on.
    GetMessageHandler().ResolveCallbacks();
    RegisterBuiltinResources(GetBuiltinResourceManager());
    Shader::LoadDefaultShaders();
    FixedCallbackList<>& exitPlayMode = GlobalCallbacks::Get().exitPlayMode;
    if (!exitPlayMode.IsRegistered(&ClearSceneIntermediateRenderers))
        exitPlayMode.Register(&ClearSceneIntermediateRenderers);
    g_EngineGraphicsInitialized = true;
    GlobalCallbacks::Get().afterEngineGraphicsInitialized.Invoke();
    return true;
}

void CleanupEngineGraphics()
{
    if (!g_EngineGraphicsInitialized)
        return;
    Shader::UnloadDefaultShaders();
    DestroyBuiltinResources(GetBuiltinResourceManager());
    DestroyGlobalShaderPassContext();
    DestroyFrameTimingManager();
    StaticVertexFormat::CleanupAll();
    SetCameraScreenSizeQuery(nullptr);
    SetScreenSizeChangedCallback(nullptr);
    SetCameraAntiAliasingQuery(nullptr);
    SetRenderPipelineAssetQuery(nullptr);
    g_EngineGraphicsInitialized = false;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintToConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const EngineString problem = GetGraphicsCaps().CheckDeviceRequirements(GetGfxDevice().GetRenderer());
    if (!problem.empty())
    {
        PrintToConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", problem.c_str());
        return false;
    }
    WaitForManagedDebugger();
    // Every manager slot up to the performance-reporting manager whose class is registered.
    constexpr uint32_t kEveryGlobalManager = (1u << kGlobalManagerCount) - 1;
    const EngineString loadProblem =
        LoadGlobalGameManagersAndPreload(kGlobalManagersFile, kGlobalAssetsFile, kEveryGlobalManager);
    if (!loadProblem.empty())
    {
        PrintToConsole("PlayerInitEngineGraphics: %s\n", loadProblem.c_str());
        return false;
    }
    // The preloaded shader variants are made ready before the first scene loads.
    if (GetGraphicsSettingsPtr() != nullptr &&
        !GlobalCallbacks::Get().beforeFirstSceneLoad.IsRegistered(&WarmUpPreloadedShaders))
        GlobalCallbacks::Get().beforeFirstSceneLoad.Register(&WarmUpPreloadedShaders);
    // A negative time asks for the time manager's current time.
    SetBuiltinTimeValues(-1.0);
    GetGfxDevice().SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace);
    GlobalCallbacks::Get().afterGraphicsStartup.Invoke();
    return true;
}

AsyncOperation* LoadFirstScene(bool async, bool* outLevelFileFailed)
{
    if (outLevelFileFailed != nullptr)
        *outLevelFileFailed = false;
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateAndActivateEmptyScene();
    GlobalCallbacks::Get().beforeFirstSceneLoad.Invoke();
    if (TimeManager* time = GetTimeManagerIfExists())
        time->ResetTime(true);
    ScenePaths paths;
    if (!GetScenePaths(nullptr, 0, paths))
        return nullptr;
    LoadSceneOperation* load = scenes.LoadSceneAsync(paths, GUID(), kSceneLoadFirstScene, false, nullptr);
    if (async || load == nullptr)
        return load;
    // The scene is read here, before the loading thread starts: binding a script behaviour to its
    // script resolves the script on the reading thread, which must be the main thread.
    GetPreloadManager().PerformNext();
    GetPreloadManager().CompleteAllOperations();
    if (outLevelFileFailed != nullptr)
        *outLevelFileFailed = load->HasLevelFileFailed();
    load->Release();
    return nullptr;
}

bool PlayerCleanup(bool forceQuit)
{
    SetPlayerPauseStateDirectly(kPlayerPaused);
    if (!PlayerQuitRequest(forceQuit))
    {
        SetPlayerPauseStateDirectly(kPlayerRunning);
        return false;
    }
    if (g_StartedJobSystem)
        StopJobWorkers();
    GlobalCallbacks::Get().beforePlayerCleanup.Invoke();
    DestroyPreloadManager();
    PlayerPrefs::Sync();
    CleanupEngine();
    DestroyPersistentManager();
    GetPlayerLoopCallbacks().updateFunctions[kInitializationAsyncUploadTimeSlicedUpdate] = nullptr;
    PreloadManager::SetStepCallback(nullptr);
    LoadIntegrationQueues::SetUploadStateQuery(nullptr);
    SetAfterSceneLoadHooks(AfterSceneLoadHooks{});
    PhysicsManager::SetBrokenJointDestroyFunction(nullptr);
    DestroyAsyncUploadManager();
    DestroyAsyncReadManager();
    DestroyManagedAttributeManager();
    CleanupScriptingRuntime();
    if (g_StartedJobSystem)
    {
        ShutdownJobSystem();
        g_StartedJobSystem = false;
    }
    return true;
}

void CleanupEngine()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->FinishRendering();
    // Pending readbacks are waited for while the device is still there.
    DestroyAsyncReadbackManager();
    ReleaseSkyboxBuffers();
    // The pooled render textures go before the objects are unloaded, so none is left taken.
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->Cleanup();
    RenderBufferManager::Destroy();
    UnloadAllObjects();
    LightmapSettings::UnregisterSceneCallbacks();
    DestroyRuntimeSceneManager();
    ClearFormerClassIDTable();
    CleanupObjectModel();
    RegisterModulesOnce(GetModuleRegistry());
    GetModuleRegistry().cleanup.Invoke();
    CleanupEngineGraphics();
    StopBatchDelete();
    CleanupPlayerLoop();
    // The callbacks that background jobs posted for the main thread run before the queue goes.
    ExecuteMainThreadJobs();
    g_EngineNoGraphicsInitialized = false;
}

namespace
{
// Game objects are found again for each pass: the first one's destroy messages may make more.
template <typename Predicate> void DestroyGameObjectsWhere(Predicate predicate)
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    FindAll(GameObject::GetClassType(), gameObjects);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (Object* object : gameObjects)
        ids.push_back(object->GetInstanceID());
    for (InstanceID id : ids)
    {
        Object* object = LookUpRegistered(id);
        if (object != nullptr && !object->IsPersistent() && predicate(*static_cast<GameObject*>(object)))
            DestroyObjectHighLevel(object);
    }
}

// Behaviours outside their managers (disabled, inactive, or script objects without a game
// object) are told they go, in their scripts' execution order.
void SendDisableToUnmanagedBehaviours()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    FindAll(MonoBehaviour::GetClassType(), found);
    std::vector<std::pair<int32_t, InstanceID>> ordered;
    ordered.reserve(found.size());
    for (Object* object : found)
        ordered.emplace_back(static_cast<MonoBehaviour*>(object)->GetExecutionOrder(), object->GetInstanceID());
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, id] : ordered)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(LookUpRegistered(id));
        if (behaviour != nullptr && !behaviour->IsManagerRegistered())
            behaviour->SendDisableBeforeUnload();
    }
}
} // namespace

void UnloadAllObjects()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeUnloadAllObjects.Invoke();
    // Roots and loose game objects take their hierarchies along.
    DestroyGameObjectsWhere([](GameObject& gameObject)
                            { return !IsKept(gameObject) && IsRootOrLooseGameObject(gameObject); });
    DestroyGameObjectsWhere([](GameObject& gameObject) { return IsRootOrLooseGameObject(gameObject); });
    SendDisableToUnmanagedBehaviours();
    // Whatever the deletion worker still holds goes before the objects are deleted directly.
    StopBatchDelete();
    StartBatchDelete();
    LockObjectCreation();
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->GarbageCollect(0);
    const RuntimeType* managerType = GameManager::GetClassType();
    DeleteObjectsWhere([&](const Object& object) { return !object.Is(managerType) && !IsKept(object); });
    callbacks.afterObjectsUnloaded.Invoke();
    DeleteObjectsWhere([&](const Object& object) { return !object.Is(managerType); });
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        GameManager* manager = GetManagerFromContext(slot);
        if (manager == nullptr)
            continue;
        SetManagerPtrInContext(slot, nullptr);
        Object::SetIsPersistent(manager, false);
        DestroySingleObject(manager);
    }
    GameManager* playerSettings = GetManagerFromContext(kPlayerSettings);
    DeleteObjectsWhere([&](const Object& object) { return &object != playerSettings; });
    UnlockObjectCreation();
    callbacks.afterAllObjectsDestroyed.Invoke();
}
