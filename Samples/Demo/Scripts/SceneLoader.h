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
    // The scene and callback LoadScene's timer loads with.
    TorvicString* pendingScene;
    System::Action* pendingCallback;
    // The scene UnloadScene's timer unloads.
    TorvicString* unloadingScene;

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

    // The timers' callbacks.
    void StartLoad();
    void UnloadPending();

  private:
    void RunCallback(TorvicString* sceneName);
    void FadeTo(float alpha, float duration, float delay);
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
