#pragma once
// The global record of engine event lists: one callback list per event, filled by the units that
// react to the event and invoked by the unit that owns it. Each event's owner documents its
// thread; lists invoked from any thread are LockedCallbackLists.
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/LockedCallbackList.h"
#include "Runtime/Utilities/LogAssert.h"

class GameObject;
class GenericSlowGarbageCollector;
class PostLoadQueue;

struct GlobalCallbacks
{
    // Log listeners, called by the log path on the posting thread with (entry, log type, whether
    // that thread is the main thread), in registration order.
    LockedCallbackList<const LogEntry&, LogType, bool> logMessage;
    // The script manager's load sequence, on the main thread, once the managed assemblies are
    // loaded and every class table is set up.
    FixedCallbackList<> didLoadScriptingAssemblies;
    // Main thread, before the managed domain unloads: managed classes and methods go away after
    // it, so everything that caches them lets go here.
    FixedCallbackList<> beforeDomainUnload;
    // Main thread, while the collector of unused assets marks: each entry marks what it keeps
    // loaded through MarkInstanceIDReachable (Runtime/Misc/ObjectLifetime/GarbageCollectSharedAssets.h).
    FixedCallbackList<GenericSlowGarbageCollector&> extraUnusedAssetRoots;
    // Main thread, when a scene's objects are gone: (scene handle).
    FixedCallbackList<int32_t> sceneUnloaded;
    // Main thread, after the current scene's objects were unloaded for a level change.
    FixedCallbackList<> afterSceneUnload;
    // Main thread, first of the refresh after a scene finished loading, before the renderers
    // and settings catch up with it.
    FixedCallbackList<> afterSceneLoad;
    // Main thread, once a loaded level's objects have run their awake and load messages.
    FixedCallbackList<> levelLoaded;
    // Main thread: a scene's roots moved into another scene, which now holds them; the source
    // unloads next. (source scene handle, destination scene handle).
    FixedCallbackList<int32_t, int32_t> scenesMerged;
    // Main thread, when a root transform joins a scene's root list: (its game object). The
    // hierarchy below it now belongs to that scene.
    FixedCallbackList<GameObject&> hierarchyAttachedToScene;
    // Main thread, when the active scene changes: (previous scene handle or 0, new scene handle).
    FixedCallbackList<int32_t, int32_t> activeSceneChanged;
    // Main thread, while a scene load integrates: its objects are read and its level managers
    // collected, nothing has run OnCreatedOrLoaded yet. (scene handle, the scene's objects,
    // load mode).
    FixedCallbackList<int32_t, PostLoadQueue&, int32_t> sceneObjectsLoaded;
    // Main thread, after the same scene's objects ran OnCreatedOrLoaded; the same arguments.
    FixedCallbackList<int32_t, PostLoadQueue&, int32_t> sceneObjectsPostLoaded;
    // Main thread, at the end of each preloading step: (whether loading work is left).
    FixedCallbackList<bool> preloadingStep;
    // The loading thread, each time it wakes for work: (0).
    LockedCallbackList<int32_t> loadingThreadStep;
    // Main thread, when CreateGfxDevice has chosen the threading mode and is about to make the
    // device.
    FixedCallbackList<> beforeGfxDeviceCreation;
    // Main thread, once the device has filled the graphics capabilities (CreateGfxDevice).
    FixedCallbackList<> graphicsCapsComplete;
    // Graphics-device events for native plug-ins: (event type; 0 device initialised, 1 shutdown).
    FixedCallbackList<int32_t> gfxDeviceEvent;

    // Player start-up and shutdown, main thread, in this order through a run: the managed runtime
    // started (the application's run-time-defined managed classes are made here); the first
    // global managers loaded; the engine's graphics initialised; every manager loaded with
    // graphics; the first scene about to load; a granted quit, before the engine's clean-up.
    FixedCallbackList<> didInitializeScriptingRuntime;
    FixedCallbackList<> afterGlobalManagersLoaded;
    FixedCallbackList<> afterEngineGraphicsInitialized;
    FixedCallbackList<> afterGraphicsStartup;
    FixedCallbackList<> beforeFirstSceneLoad;
    FixedCallbackList<> beforePlayerCleanup;
    // Main thread, while the player unloads every object at shutdown: before anything goes;
    // once every object but the global managers is deleted; once nothing is left but the
    // player settings.
    FixedCallbackList<> beforeUnloadAllObjects;
    FixedCallbackList<> afterObjectsUnloaded;
    FixedCallbackList<> afterAllObjectsDestroyed;
    // Main thread: play mode ends; what lives only while playing lets go.
    FixedCallbackList<> exitPlayMode;
    // Main thread: the player's pause state changed (true when paused); a memory warning.
    FixedCallbackList<bool> pauseStateChanged;
    FixedCallbackList<> lowMemory;
    // Main thread: the splash screen entered a state (0 not started ... 3 finished).
    FixedCallbackList<int32_t> splashScreenStateChanged;
    // Main thread: a light-probe asset was transferred or took new realtime coefficients
    // (Runtime/LightProbes/LightProbes.h).
    FixedCallbackList<> lightProbesUpdated;
    // Main thread: the audio output was configured again (whether the output device changed).
    FixedCallbackList<bool> audioConfigurationChanged;
    // Main thread: the player session entered a state (0 stopped, 1 started, 2 paused, 3 resumed):
    // (state, session id, milliseconds played in the session).
    FixedCallbackList<int32_t, uint64_t, int64_t> sessionStateChanged;

    // The numbered event lists, back to back: lists 0-43 and 57-63 one per engine event, lists
    // 44-56 the before-render lists of renderer types 0-12. The unit that invokes a list names its
    // event and signature; everyone uses the list with that signature (RegisterCallback,
    // InvokeCallbacks). Main thread.
    enum NumberedList : uint32_t
    {
        // (Camera&): before a camera renders.
        kBeforeCameraRender = 41,
        // (Camera&): before a camera renders outside the frame's camera loop.
        kBeforeStandaloneRender = 42,
        // (const CullingVisibleLists&, Runtime/Camera/RendererScene/RendererScene.h): after a camera's scene
        // culling and after each shadow map's caster culling.
        kAfterCulling = 43,
        // Plus the renderer type (0-12): the visible renderers of that type before they render.
        kRendererTypeBeforeRender = 44,
        kRendererTypeCount = 13,
        // While it has entries, light culling runs even when there are no lights.
        kLightCullingInterest = 60,
        kNumberedListCount = 64,
    };
    CallbackListStorage numbered[kNumberedListCount];

    // Created on first use, also from static initialisers, and never destroyed, so logging during
    // process exit still finds the lists.
    static GlobalCallbacks& Get();
};
