#pragma once
// Demo.SceneLoader loads the app's content scenes additively, one at a time, behind a
// full-screen fade image: the image fades in (0.3 s) before the current scene is unloaded at
// 0.4 s, the next scene's load starts at 0.5 s and, once it has loaded, its callback runs and the
// image fades out (0.5 s after 0.1 s; not for the base scene). Demo.StateLogger and the
// Demo.LoggingStateBehaviour family are the flow controller's state behaviours: they log their
// states, load scenes on entering them and replay states on the app's UI events while enabled.
// Main thread.
#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Managed/EngineApi/animation/AnimationModuleControllers.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Managed/UI/UIGraphic.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::Demo
{
struct SceneLoader : VorunEngine::MonoBehaviour
{
    using Callbacks = System::Collections::Generic::Dictionary<TorvicString*, System::Action*>;

    static inline SceneLoader* Instance = nullptr;
    bool verbose;
    Callbacks* callbacks;
    VorunEngine::UI::Graphic* fadeImage;
    TorvicString* currentScene;

    void Construct() { verbose = true; }
    void Awake();
    // A name with a pending callback raises the argument exception.
    void LoadScene(TorvicString* sceneName, System::Action* onLoaded);
    void UnloadScene(TorvicString* sceneName, System::Action* onUnloaded);
    void OnSceneLoaded(VorunEngine::SceneManagement::Scene scene, VorunEngine::SceneManagement::LoadSceneMode mode);
    void OnSceneUnloaded(VorunEngine::SceneManagement::Scene scene);
    void SetFadeAlpha(float a);
    void SetFadeAlpha() { SetFadeAlpha(1.0f); }
    void LogVerbose(TorvicString* message);

    // What a load's timer does with the scene and callback of its own request.
    void StartLoad(TorvicString* sceneName, System::Action* onLoaded);

  private:
    void RunCallback(TorvicString* sceneName);
    void FadeTo(float alpha, float duration, float delay);
};

// The scene and callback of one LoadScene request, which its timer loads with; each request has
// its own, so requests made less than the delay apart keep theirs.
struct SceneLoadRequest : System::Object
{
    SceneLoader* loader;
    TorvicString* sceneName;
    System::Action* onLoaded;

    void Load();
};

// The scene of one UnloadScene request, which its timer unloads.
struct SceneUnloadRequest : System::Object
{
    TorvicString* sceneName;

    void Unload();
};

struct StateLogger : VorunEngine::MonoBehaviour
{
    bool logEnabled;

    void Construct() { logEnabled = true; }
    void Log(TorvicString* message);
    void PlayOnOwnAnimator(TorvicString* stateName);
};

struct LoggingStateBehaviour : VorunEngine::StateMachineBehaviour
{
    VorunEngine::Animator* animator;

    void OnStateEnter(VorunEngine::Animator* owner, VorunEngine::AnimatorStateInfo info, int32_t layer);
    void OnStateUpdate(VorunEngine::Animator* owner, VorunEngine::AnimatorStateInfo info, int32_t layer);
    void OnStateExit(VorunEngine::Animator* owner, VorunEngine::AnimatorStateInfo info, int32_t layer);
    void OnEnter() {}
    void OnUpdate() {}
    void OnExit() {}
    void Log(TorvicString* message);
    void PlayState(TorvicString* stateName);
    // The scene loads' completion callback; does nothing.
    void Loaded() {}

  protected:
    void LoadContentScene(const char* sceneName);
};

struct FocusSceneState : LoggingStateBehaviour
{
    void OnEnter();
    void OnEnable();
    void OnDisable();
    void OnChanged();
};

struct HubSceneState : LoggingStateBehaviour
{
    void OnEnter();
    void OnEnable();
    void OnDisable();
    void OnFirstSignal();
    void OnSecondSignal();
};

struct PagerStateBase : LoggingStateBehaviour
{
};

struct PagerSceneState : PagerStateBase
{
    void OnEnter();
    void OnEnable();
    void OnDisable();
    void OnFirstAction();
    void OnSecondAction();
};

struct DelayedPlayState : LoggingStateBehaviour
{
    void OnEnter();
    void PlayDelayed();
};
} // namespace Managed::Demo
