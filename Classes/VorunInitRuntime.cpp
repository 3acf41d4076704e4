/*
 * Takes the engine from process entry to tear-down for the application shell, and relays pause,
 * focus, memory and rotation events to it. Start-up runs in stages: hooks and configuration first,
 * then scripting and data, then the graphics device, then the first scene. The stages share
 * g_Boot, which holds what a later call has to release or must not repeat. The first scene loads
 * either directly or, with a splash screen, as a held operation that is kept for later frames.
 * Pausing can be announced ahead or applied at once, and a shared flag keeps the pause message
 * from going out twice.
 */
#include "Classes/VorunInitRuntime.h"

#include "Classes/AssetCatalogFileSystemHandler.h"
#include "Classes/EAGLContextGuard.h"
#include "Classes/EngineHooks/ShellScreenHooks.h"
#include "Classes/EngineHooks/ShellScriptHooks.h"
#include "Classes/Fonts/SystemFonts.h"
#include "Classes/Services/CVTextureCache.h"
#include "Classes/Services/DeviceQueries.h"
#include "Classes/Services/MainDisplayContextGLES.h"
#include "Classes/Services/RenderingAPI.h"
#include "Classes/Services/ShellPresent.h"
#include "Classes/ShellProcess.h"
#include "Classes/Touches/TouchInput.h"
#include "Classes/VorunAppController.h"
#include "Classes/iPhone_Sensors.h"
#include "Modules/AR/VorunARBridgeState.h"
#include "Modules/GameCenter/GameCenterLocalUser.h"
#include "Platform/Foundation/Assertions/NSLog.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/UIKit/NSDataAsset.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/GfxDevice/FramePresent.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayListScripting.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/PlatformEvents.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreen.h"
#include "Runtime/Misc/AsyncOperations/AsyncOperation.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectQueries.h"
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Misc/PlayerRendering/PlayerRendering.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Misc/PlayerStartup/PlayerPause.h"
#include "Runtime/Misc/PlayerStartup/PlayerStartup.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/BootConfigData.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// The data assets of the asset catalog, beside "Data" in the bundle.
constexpr const char* kAssetCatalogFolder = "DataAssets";

struct BootState
{
    // Owned here: created when the application starts without graphics, and deleted by
    // VorunCleanup after it is unmounted.
    AssetCatalogFileSystemHandler* assetCatalogHandler = nullptr;
    // Set just when the first scene loads behind the splash screen; stays null for a direct load.
    AsyncOperation* firstSceneLoad = nullptr;
    // True from an accepted VorunWillPause or VorunWillResume until the next VorunPause, which
    // clears it.
    bool pauseMessageSent = false;
    bool inputInitialised = false;
    bool cleanedUp = false;
    bool firstSceneFailed = false;
};

BootState g_Boot;

// The flag travels as 0 or 1 in the message's data, with the type set to Bool to tell how to read
// it.
void SendPauseMessageToEveryone(bool paused)
{
    MessageData data;
    data.type = &BuiltinType::Bool;
    data.data = paused ? 1 : 0;
    SendMessageToEveryone(OnApplicationPauseMessage, data);
}

// The allowed auto-rotations, then defaultScreenOrientation: 4 asks for automatic rotation, 0-3 for
// the screen manager's default orientations.
void ApplyOrientationSettings()
{
    PlayerSettings& settings = GetPlayerSettings();
    ScreenManager& screen = GetScreenManager();
    AutorotationSettings autorotation;
    autorotation.portrait = settings.allowedAutorotateToPortrait;
    autorotation.portraitUpsideDown = settings.allowedAutorotateToPortraitUpsideDown;
    autorotation.landscapeRight = settings.allowedAutorotateToLandscapeRight;
    autorotation.landscapeLeft = settings.allowedAutorotateToLandscapeLeft;
    screen.EnableOrientationsFromPlayerSettings(autorotation);
    if (settings.defaultScreenOrientation == 4)
        screen.RequestOrientation(kAutoRotation);
    else
        screen.RequestDefaultOrientation(settings.defaultScreenOrientation);
}

// Used for the start-up log line alone, so an unlisted renderer is merely printed as "unknown".
const char* RendererName(GfxDeviceRenderer renderer)
{
    switch (renderer)
    {
    case kGfxRendererOpenGLES20: return "OpenGL ES 2";
    case kGfxRendererOpenGLES3x: return "OpenGL ES 3";
    case kGfxRendererMetal: return "Metal";
    default: return "unknown";
    }
}
} // namespace

void VorunInitRuntime(int argc, const char* const* argv)
{
    NSLog("Built from '%s' branch, Version '%s', Build type '%s', Scripting Backend '%s'", kVorunBuildBranch,
          kVorunBuildVersion, kVorunBuildType, kVorunScriptingBackend);
    // The engine asks the shell about the device from its start-up on.
    InstallDeviceQuerySource();
    InstallSystemFontSource();
    // The engine reaches the shell through these hooks, so they are installed before
    // RuntimeInitialize starts it.
    SetShellRenderingAPIQuery(&VorunSelectedRenderingAPI);
    SetFramePresentHook(&ShellPresentFrame);
    InstallShellScreenHooks();
    InstallShellScriptHooks();
    InstallTouchSource();
    // Camera images of the AR session become textures in the shell's cache of the selected API.
    GetVorunARBridgeHost().makeTextureCache = &CreateCVTextureCache;
    GetVorunARBridgeHost().flushTextureCache = &FlushCVTextureCache;
    // Leaves out the program name: argc 3 gives count 2 and a list starting at argv[1]. With no
    // arguments the count is 0 and the list is not to be read.
    const int32_t count = argc > 1 ? argc - 1 : 0;
    const char* const* arguments = argc > 1 ? argv + 1 : argv;
    // Read before the engine's file system exists, straight from the host.
    char path[4096];
    std::snprintf(path, sizeof(path), "%s/%s/%s", MainBundlePath().c_str(), "Data", "boot.config");
    std::ifstream file(path, std::ios::binary);
    if (file)
    {
        // Reads the whole file as bytes. The braces keep this from being parsed as a function
        // declaration, and the size is passed on with the data.
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        GetBootConfigData().InitFromText(arguments, count, text.data(), text.size());
    }
    else
    {
        // A missing file is not fatal: the configuration is then built from the arguments alone.
        WarningString("no boot config - using default values");
        GetBootConfigData().InitFromArguments(arguments, count);
    }
    // Unlike the boot configuration, this gets the full list with the program name.
    ParseCommandLineFlags(argc, argv);
    RuntimeInitialize();
    // The Game Center sign-in screen takes the player's focus while it is shown.
    GameCenter::GcLocalUser::SetFocusFunction(&PlayerSetFocus);
}

void VorunInitApplicationNoGraphics(const char* bundlePath)
{
    // The engine's application folder (its data and streaming-assets paths) is the bundle.
    SetPlatformMainBundlePath(bundlePath);
    // For a bundle at "/App", data is "/App/Data", the managed folder "/App/Data/Managed" and the
    // asset catalog "/App/DataAssets", which lies beside the data and not in it.
    const EngineString dataFolder = JoinPath(EngineString(bundlePath), EngineString("Data"));
    const EngineString managedFolder = JoinPath(dataFolder, EngineString("Managed"));
    if (!InitializeScriptingRuntime(managedFolder.c_str(), managedFolder.c_str(), 0, nullptr))
        ShellStartupFailed("TORVIC intialization failed");
    NSDataAsset::SetCatalogFolder(JoinPath(EngineString(bundlePath), EngineString(kAssetCatalogFolder)).c_str());
    // Mounted before the engine starts, so "res:" paths can be resolved during its start-up. The
    // file system works with this object until VorunCleanup unmounts it, so it must live that
    // long.
    g_Boot.assetCatalogHandler = VORUN_NEW(AssetCatalogFileSystemHandler, kMemPermanent)("res:");
    GetFileSystem().Mount(g_Boot.assetCatalogHandler);
    if (!PlayerInitEngineNoGraphics(dataFolder.c_str(), bundlePath))
        ShellStartupFailed("engine intialization failed");
    PrintToConsole("vorun-player: data folder %s\n", dataFolder.c_str());
    // Reads the player settings and the screen manager, so it has to follow the engine's start-up
    // above.
    ApplyOrientationSettings();
}

void VorunInitApplicationGraphics()
{
    const int32_t api = VorunSelectedRenderingAPI();
    GfxDevice* device = CreateGfxDevice(api);
    // The device is used right after this check, which relies on ShellStartupFailed not returning.
    if (device == nullptr)
        ShellStartupFailed("gfx device intialization failed");
    ShellGraphicsReady();
    PrintToConsole("vorun-player: graphics API %d, renderer %s (%d)\n", api, RendererName(device->GetRenderer()),
                   static_cast<int32_t>(device->GetRenderer()));
    // What the engine's graphics start-up and the splash make on the device (built-in textures,
    // shaders) is made in the main display's context.
    EAGLContextGuard context(VorunGetMainDisplayContextGLES());
    if (!PlayerInitEngineGraphics())
        ShellStartupFailed("gfx intialization failed");
    // Counts the filled manager slots for the log line; an empty slot is no error.
    int32_t managers = 0;
    for (int slot = 0; slot < kManagerCount; ++slot)
        if (GetManagerFromContext(slot) != nullptr)
            ++managers;
    PrintToConsole("vorun-player: %d global managers loaded\n", managers);
    ResetInputQueues();
    VorunCoreMotionStart();
    // Installed whether or not a splash is configured, because the drawing function itself checks
    // whether one is active. The hook's argument is not used.
    GetPlayerRenderHooks().drawSplashOverlay = [](int32_t) { DrawSplashScreenIfActive(); };
    if (IsSplashScreenEnabled())
        BeginSplashScreen();
}

void VorunLoadApplication()
{
    // The first scene's scripts find the displays already listed.
    RecreateDisplayListInScripting();
    if (IsSplashScreenEnabled())
    {
        g_Boot.firstSceneLoad = LoadFirstScene(true);
        // Holds the loaded scene back so it does not appear over the splash. The operation stays
        // in g_Boot, where GetFirstSceneLoad lets the code that ends the splash find it and allow
        // the activation.
        if (g_Boot.firstSceneLoad != nullptr)
            g_Boot.firstSceneLoad->SetAllowSceneActivation(false);
        PrintToConsole("vorun-player: first scene loading behind the splash screen\n");
    }
    else
    {
        // Without a splash the load finishes inside this call, so its failure can be reported at
        // once.
        bool levelFileFailed = false;
        LoadFirstScene(false, &levelFileFailed);
        // Looked up before the failure check because both the error and the success line print the
        // scene's path; no active scene gives "(none)".
        const SceneRecord* scene = GetRuntimeSceneManager().GetActiveScene();
        const char* scenePath = scene != nullptr ? scene->GetPath().c_str() : "(none)";
        if (levelFileFailed)
        {
            ReportFirstSceneFailed(scenePath);
            // Leaves before the frame statistics begin. The caller learns of the failure from
            // VorunFirstSceneFailed, as nothing is returned.
            return;
        }
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        Object::FindObjectsOfType(GameObject::GetClassType(), gameObjects, false);
        PrintToConsole("vorun-player: first scene %s, %zu game objects\n", scenePath, gameObjects.size());
    }
    // Reached after a good direct load and also while a scene is still loading behind the splash.
    GetGfxDevice().BeginFrameStats();
}

bool VorunFirstSceneFailed() { return g_Boot.firstSceneFailed; }

void ReportFirstSceneFailed(const char* scenePath)
{
    PrintToConsole("vorun-player: first scene %s could not be loaded, quitting player!\n", scenePath);
    g_Boot.firstSceneFailed = true;
}

void VorunCleanup()
{
    // A quit handler's clean-up followed by the termination's must not tear down twice.
    if (g_Boot.cleanedUp)
        return;
    // Set before the tear-down starts, so a call made during it returns at once as well.
    g_Boot.cleanedUp = true;
    if (g_Boot.assetCatalogHandler != nullptr)
    {
        // Unmounting comes first so that the file system does not keep a pointer to a deleted
        // handler. The delete names the same memory label as the allocation.
        GetFileSystem().Unmount(g_Boot.assetCatalogHandler);
        VORUN_DELETE(g_Boot.assetCatalogHandler, kMemPermanent);
        g_Boot.assetCatalogHandler = nullptr;
    }
    ReleaseFirstSceneLoad();
    ResetSplashScreen();
    PlayerCleanup(true);
    // The display buffers and input queues go while the graphics device still exists; the device
    // follows, and the runtime that everything else was built on goes last.
    VorunDestroyDisplayEngineBuffers();
    ShutdownInputQueues();
    DestroyGfxDevice();
    RuntimeCleanup();
}

void VorunSetPlayerFocus(int32_t focused) { PlayerSetFocus(focused != 0); }
void VorunHandleMemoryWarning() { PlayerNotifyLowMemory(); }
// A pause that is merely pending does not count as paused, which is why the two announcing
// functions also check the pending states.
bool VorunIsPaused() { return GetPlayerPause() == kPlayerPaused; }

void CheckMainThreadForPause()
{
    if (!CurrentThread::IsMainThread())
    {
        std::printf("Warning: Calling VorunPause functions should be done on the main thread!");
        // The warning has no line end, so a line-buffered output would hold it back without this
        // flush.
        std::fflush(stdout);
    }
}

void VorunPause(int32_t pause)
{
    CheckMainThreadForPause();
    // After VorunWillPause, a following VorunPause(1) finds the flag set and skips the message.
    // Called on its own, it sends the message here, before the state changes.
    if (!g_Boot.pauseMessageSent)
        SendPauseMessageToEveryone(pause == 1);
    // Cleared on each call, so one announcement covers one change and the next direct call sends
    // its own message.
    g_Boot.pauseMessageSent = false;
    SetPlayerPause(pause != 0 ? kPlayerPaused : kPlayerRunning, true);
    // Preferences are written out on resume as well as on pause.
    PlayerPrefs::Sync();
}

void VorunWillPause()
{
    CheckMainThreadForPause();
    // Nothing to announce when already paused or while a resume is still waiting. The flag then
    // stays as it was, so it does not suppress the message of a later VorunPause.
    if (VorunIsPaused() || IsResumePending())
        return;
    g_Boot.pauseMessageSent = true;
    SetPausePending();
}

void VorunWillResume()
{
    CheckMainThreadForPause();
    // The mirror of VorunWillPause: a resume is announced just from the paused state and with no
    // pause waiting.
    if (!VorunIsPaused() || IsPausePending())
        return;
    g_Boot.pauseMessageSent = true;
    SetResumePending();
}

int32_t VorunGetRenderingAPIs(int32_t maxCount, int32_t* apis)
{
    int32_t written = 0;
    if (const BuildSettings* settings = GetBuildSettingsPtr())
    {
        // A negative maxCount is raised to 0 before the cast; converted directly, it would become
        // a huge unsigned number and the limit would have no effect.
        const size_t count = std::min(static_cast<size_t>(std::max(maxCount, 0)), settings->m_GraphicsAPIs.size());
        for (size_t i = 0; i < count; ++i)
        {
            // An entry with no shell code is skipped without leaving a gap: Metal, an unknown one
            // and OpenGL ES 2 with maxCount 3 give two adjacent codes and a result of 2.
            switch (settings->m_GraphicsAPIs[i])
            {
            case kGfxRendererMetal: apis[written++] = apiMetal; break;
            case kGfxRendererOpenGLES3x: apis[written++] = apiOpenGLES3; break;
            case kGfxRendererOpenGLES20: apis[written++] = apiOpenGLES2; break;
            default: break;
            }
        }
    }
    if (written > 0)
        return written;
    // Written whatever maxCount is, so the array needs room for at least one code even when
    // maxCount is 0.
    apis[0] = apiOpenGLES2;
    return 1;
}

void VorunNotifyInterfaceOrientationChanged()
{
    // There may be no device yet, for example before the first activation; a rotation then has
    // nothing to wait for.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->FinishRendering();
}

// The operation still belongs to g_Boot, so the pointer must not be used after
// ReleaseFirstSceneLoad.
AsyncOperation* GetFirstSceneLoad() { return g_Boot.firstSceneLoad; }

// Clears the pointer after the release, so when the load has already been given up, the call from
// VorunCleanup does nothing.
void ReleaseFirstSceneLoad()
{
    if (g_Boot.firstSceneLoad == nullptr)
        return;
    g_Boot.firstSceneLoad->Release();
    g_Boot.firstSceneLoad = nullptr;
}

bool IsInputInitialised() { return g_Boot.inputInitialised; }
void SetInputInitialised() { g_Boot.inputInitialised = true; }
