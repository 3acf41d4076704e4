#include "Samples/Demo/Scripts/SceneLoader.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/SwipePager.h"
#include "Samples/Demo/Scripts/TimerService.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"

#include <string>

namespace Managed::Demo
{
using VorunEngine::AR::HandlerOn;
using VorunEngine::AR::NewObject;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::SameText;
using VorunEngine::AR::ScriptText;
using VorunEngine::SceneManagement::LoadSceneMode;
using VorunEngine::SceneManagement::Scene;
using VorunEngine::SceneManagement::SceneClosedCallback;
using VorunEngine::SceneManagement::SceneLoadedCallback;
using VorunEngine::SceneManagement::SceneManager;

namespace
{
constexpr char kBaseScene[] = "Flow";
constexpr char kLoaderPrefix[] = "SceneLoader: ";
constexpr char kAlreadyLoaded[] = "SceneLoader: already loaded: ";
constexpr char kNotLoaded[] = "SceneLoader: not loaded: ";
constexpr char kLoadingPrefix[] = "loading ";
constexpr char kEnterPrefix[] = "enter ";
constexpr char kExitPrefix[] = "exit ";
constexpr char kStatePrefix[] = "StateLogger: ";
// The content scenes the state behaviours load and the flow controller's states they play.
constexpr char kFocusScene[] = "Model";
constexpr char kHubScene[] = "Guide";
constexpr char kPagerScene[] = "Finish";
constexpr char kFocusChangedState[] = "Focus changed";
constexpr char kFirstSignalState[] = "First signal";
constexpr char kSecondSignalState[] = "Second signal";
constexpr char kFirstActionState[] = "First page action";
constexpr char kSecondActionState[] = "Second page action";
constexpr char kDelayedState[] = "After delay";

void Log(const std::string& text)
{
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(ScriptText(text.c_str())));
}

bool IsLoaded(TorvicString* sceneName) { return SceneManager::GetSceneByName(sceneName).get_isLoaded(); }

} // namespace

void SceneLoader::Awake()
{
    Instance = this;
    callbacks = Callbacks::New();
    SceneManager::add_sceneLoaded(HandlerOn<SceneLoadedCallback, &SceneLoader::OnSceneLoaded>(this));
    SceneManager::add_sceneClosed(HandlerOn<SceneClosedCallback, &SceneLoader::OnSceneUnloaded>(this));
}

void SceneLoader::LoadScene(TorvicString* sceneName, System::Action* onLoaded)
{
    float delay = 0.0f;
    if (currentScene != nullptr)
    {
        UnloadScene(currentScene, nullptr);
        delay = 0.5f;
    }
    auto* request = NewObject<SceneLoadRequest>();
    request->loader = this;
    request->sceneName = sceneName;
    request->onLoaded = onLoaded;
    After(delay, HandlerOn<System::Action, &SceneLoadRequest::Load>(request));
}

void SceneLoadRequest::Load() { NotNull(loader)->StartLoad(sceneName, onLoaded); }

void SceneLoader::StartLoad(TorvicString* sceneName, System::Action* onLoaded)
{
    currentScene = sceneName;
    if (onLoaded != nullptr)
        NotNull(callbacks)->Add(currentScene, onLoaded);
    if (IsLoaded(currentScene))
    {
        Log(kAlreadyLoaded + TorvicStringToUtf8(currentScene));
        return;
    }
    LogVerbose(ScriptText((kLoadingPrefix + TorvicStringToUtf8(currentScene)).c_str()));
    SceneManager::LoadSceneAsync(currentScene, LoadSceneMode::Additive);
}

void SceneLoader::UnloadScene(TorvicString* sceneName, System::Action* onUnloaded)
{
    if (onUnloaded != nullptr)
        NotNull(callbacks)->Add(sceneName, onUnloaded);
    if (!IsLoaded(sceneName))
    {
        Log(kNotLoaded + TorvicStringToUtf8(sceneName));
        return;
    }
    FadeTo(1.0f, 0.3f, 0.0f);
    auto* request = NewObject<SceneUnloadRequest>();
    request->sceneName = sceneName;
    After(0.4f, HandlerOn<System::Action, &SceneUnloadRequest::Unload>(request));
}

void SceneUnloadRequest::Unload() { SceneManager::UnloadScene(sceneName); }

void SceneLoader::FadeTo(float alpha, float duration, float delay)
{
    AnimateFloatEased(get_gameObject(), NotNull(fadeImage)->get_color().a, alpha, duration, "SetFadeAlpha", delay);
}

void SceneLoader::RunCallback(TorvicString* sceneName)
{
    System::Action* callback = nullptr;
    if (NotNull(callbacks)->TryGetValue(sceneName, callback))
        System::TorvicInvokeDelegate(callback);
    callbacks->Remove(sceneName);
}

void SceneLoader::OnSceneLoaded(Scene scene, LoadSceneMode)
{
    TorvicString* sceneName = scene.get_name();
    RunCallback(sceneName);
    if (!SameText(sceneName, ScriptText(kBaseScene)))
        FadeTo(0.0f, 0.5f, 0.1f);
}

void SceneLoader::OnSceneUnloaded(Scene scene) { RunCallback(scene.get_name()); }

void SceneLoader::SetFadeAlpha(float a)
{
    VorunEngine::Color color = NotNull(fadeImage)->get_color();
    color.a = a;
    fadeImage->set_color(color);
}

void SceneLoader::LogVerbose(TorvicString* message)
{
    if (verbose)
        Log(kLoaderPrefix + TorvicStringToUtf8(message));
}

void StateLogger::Log(TorvicString* message)
{
    if (logEnabled)
        Demo::Log(kStatePrefix + TorvicStringToUtf8(message));
}

void StateLogger::PlayOnOwnAnimator(TorvicString* stateName)
{
    NotNull(GetComponent<VorunEngine::Animator>())->PlayByName(stateName);
}

void LoggingStateBehaviour::OnStateEnter(VorunEngine::Animator* owner, VorunEngine::AnimatorStateInfo, int32_t)
{
    animator = owner;
    Log(ScriptText((kEnterPrefix + std::string(klass->name)).c_str()));
    TorvicCallVirtual<&LoggingStateBehaviour::OnEnter>(this);
}

void LoggingStateBehaviour::OnStateUpdate(VorunEngine::Animator*, VorunEngine::AnimatorStateInfo, int32_t)
{
    TorvicCallVirtual<&LoggingStateBehaviour::OnUpdate>(this);
}

void LoggingStateBehaviour::OnStateExit(VorunEngine::Animator*, VorunEngine::AnimatorStateInfo, int32_t)
{
    Log(ScriptText((kExitPrefix + std::string(klass->name)).c_str()));
    TorvicCallVirtual<&LoggingStateBehaviour::OnExit>(this);
}

void LoggingStateBehaviour::Log(TorvicString* message)
{
    NotNull(NotNull(animator)->GetComponent<StateLogger>())->Log(message);
}

void LoggingStateBehaviour::PlayState(TorvicString* stateName) { NotNull(animator)->PlayByName(stateName, -1, 0.0f); }

void LoggingStateBehaviour::LoadContentScene(const char* sceneName)
{
    NotNull(SceneLoader::Instance)
        ->LoadScene(ScriptText(sceneName), HandlerOn<System::Action, &LoggingStateBehaviour::Loaded>(this));
}

void FocusSceneState::OnEnter() { LoadContentScene(kFocusScene); }
// The controller's own behaviours are enabled when its file loads, before the scene's objects
// wake: without the event's owner there is nothing to listen to.
void FocusSceneState::OnEnable()
{
    if (PanelFocusController* focus = PanelFocusController::get_Instance())
        focus->add_changed(HandlerOn<System::Action, &FocusSceneState::OnChanged>(this));
}
void FocusSceneState::OnDisable()
{
    if (PanelFocusController* focus = PanelFocusController::get_Instance())
        focus->remove_changed(HandlerOn<System::Action, &FocusSceneState::OnChanged>(this));
}
void FocusSceneState::OnChanged() { PlayState(ScriptText(kFocusChangedState)); }

void HubSceneState::OnEnter() { LoadContentScene(kHubScene); }
void HubSceneState::OnEnable()
{
    UiEventHub* hub = UiEventHub::get_Instance();
    if (hub == nullptr)
        return;
    hub->add_firstSignal(HandlerOn<FirstSignalHandler, &HubSceneState::OnFirstSignal>(this));
    hub->add_secondSignal(HandlerOn<SecondSignalHandler, &HubSceneState::OnSecondSignal>(this));
}
void HubSceneState::OnDisable()
{
    UiEventHub* hub = UiEventHub::get_Instance();
    if (hub == nullptr)
        return;
    hub->remove_firstSignal(HandlerOn<FirstSignalHandler, &HubSceneState::OnFirstSignal>(this));
    hub->remove_secondSignal(HandlerOn<SecondSignalHandler, &HubSceneState::OnSecondSignal>(this));
}
void HubSceneState::OnFirstSignal() { PlayState(ScriptText(kFirstSignalState)); }
void HubSceneState::OnSecondSignal() { PlayState(ScriptText(kSecondSignalState)); }

void PagerSceneState::OnEnter() { LoadContentScene(kPagerScene); }
void PagerSceneState::OnEnable()
{
    SwipePager* pager = SwipePager::get_Instance();
    if (pager == nullptr)
        return;
    pager->add_firstAction(HandlerOn<FirstSignalHandler, &PagerSceneState::OnFirstAction>(this));
    pager->add_secondAction(HandlerOn<SecondSignalHandler, &PagerSceneState::OnSecondAction>(this));
}
void PagerSceneState::OnDisable()
{
    SwipePager* pager = SwipePager::get_Instance();
    if (pager == nullptr)
        return;
    pager->remove_firstAction(HandlerOn<FirstSignalHandler, &PagerSceneState::OnFirstAction>(this));
    pager->remove_secondAction(HandlerOn<SecondSignalHandler, &PagerSceneState::OnSecondAction>(this));
}
void PagerSceneState::OnFirstAction() { PlayState(ScriptText(kFirstActionState)); }
void PagerSceneState::OnSecondAction() { PlayState(ScriptText(kSecondActionState)); }

void DelayedPlayState::OnEnter()
{
    Log(ScriptText("playing a state shortly"));
    After(0.1f, HandlerOn<System::Action, &DelayedPlayState::PlayDelayed>(this));
}
void DelayedPlayState::PlayDelayed() { PlayState(ScriptText(kDelayedState)); }

TORVIC_CLASS(kDemoScriptAssembly, SceneLoader, VorunEngine::MonoBehaviour, "Demo", "SceneLoader", kTorvicTypePublic)
{
    using T = SceneLoader;
    constexpr uint16_t kState = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    StaticField("Instance", &T::Instance);
    Field("verbose", &T::verbose);
    Field("callbacks", &T::callbacks, kState);
    Field("fadeImage", &T::fadeImage);
    Field("currentScene", &T::currentScene, kState);
    Constructor<&T::Construct>();
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::LoadScene>("LoadScene");
    Method<&T::UnloadScene>("UnloadScene");
    Method<&T::OnSceneLoaded>("OnSceneLoaded");
    Method<&T::OnSceneUnloaded>("OnSceneUnloaded");
    Method<static_cast<void (T::*)(float)>(&T::SetFadeAlpha)>("SetFadeAlpha");
    Method<static_cast<void (T::*)()>(&T::SetFadeAlpha)>("SetFadeAlpha");
    Method<&T::LogVerbose>("LogVerbose");
    Method<&T::StartLoad>("StartLoad", kTorvicMethodPrivate);
}

// The compiler's classes of the two timer lambdas.
TORVIC_CLASS(kDemoScriptAssembly, SceneLoadRequest, System::Object, "", "<>c__DisplayClass8_0",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<SceneLoader>();
    Field("<>4__this", &SceneLoadRequest::loader, kTorvicFieldPublic);
    Field("name", &SceneLoadRequest::sceneName, kTorvicFieldPublic);
    Field("onLoaded", &SceneLoadRequest::onLoaded, kTorvicFieldPublic);
    Method<&SceneLoadRequest::Load>("<LoadScene>b__0", kTorvicMethodPublic);
}

TORVIC_CLASS(kDemoScriptAssembly, SceneUnloadRequest, System::Object, "", "<>c__DisplayClass9_0",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<SceneLoader>();
    Field("name", &SceneUnloadRequest::sceneName, kTorvicFieldPublic);
    Method<&SceneUnloadRequest::Unload>("<UnloadScene>b__0", kTorvicMethodPublic);
}

TORVIC_CLASS(kDemoScriptAssembly, StateLogger, VorunEngine::MonoBehaviour, "Demo", "StateLogger", kTorvicTypePublic)
{
    Field("enabled", &StateLogger::logEnabled);
    Constructor<&StateLogger::Construct>();
    Method<&StateLogger::Log>("Log");
    Method<&StateLogger::PlayOnOwnAnimator>("PlayOnOwnAnimator");
}

TORVIC_CLASS(kDemoScriptAssembly, LoggingStateBehaviour, VorunEngine::StateMachineBehaviour, "Demo",
             "LoggingStateBehaviour", kTorvicTypePublic)
{
    using T = LoggingStateBehaviour;
    Field("animator", &T::animator, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::OnStateEnter>("OnStateEnter");
    Method<&T::OnStateUpdate>("OnStateUpdate");
    Method<&T::OnStateExit>("OnStateExit");
    Virtual<&T::OnEnter>("OnEnter");
    Virtual<&T::OnUpdate>("OnUpdate");
    Virtual<&T::OnExit>("OnExit");
    Method<&T::Log>("Log");
    Method<&T::PlayState>("PlayState");
    Method<&T::Loaded>("Loaded", kTorvicMethodPrivate);
}

#define VORUN_SCENE_STATE(Name, Base) TORVIC_CLASS(kDemoScriptAssembly, Name, Base, "Demo", #Name, kTorvicTypePublic)
VORUN_SCENE_STATE(FocusSceneState, LoggingStateBehaviour)
{
    Virtual<&FocusSceneState::OnEnter>("OnEnter");
    Method<&FocusSceneState::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&FocusSceneState::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&FocusSceneState::OnChanged>("OnChanged", kTorvicMethodPrivate);
}
VORUN_SCENE_STATE(HubSceneState, LoggingStateBehaviour)
{
    Virtual<&HubSceneState::OnEnter>("OnEnter");
    Method<&HubSceneState::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&HubSceneState::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&HubSceneState::OnFirstSignal>("OnFirstSignal", kTorvicMethodPrivate);
    Method<&HubSceneState::OnSecondSignal>("OnSecondSignal", kTorvicMethodPrivate);
}
VORUN_SCENE_STATE(PagerStateBase, LoggingStateBehaviour) {}
VORUN_SCENE_STATE(PagerSceneState, PagerStateBase)
{
    Virtual<&PagerSceneState::OnEnter>("OnEnter");
    Method<&PagerSceneState::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&PagerSceneState::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&PagerSceneState::OnFirstAction>("OnFirstAction", kTorvicMethodPrivate);
    Method<&PagerSceneState::OnSecondAction>("OnSecondAction", kTorvicMethodPrivate);
}
VORUN_SCENE_STATE(DelayedPlayState, LoggingStateBehaviour)
{
    Virtual<&DelayedPlayState::OnEnter>("OnEnter");
    Method<&DelayedPlayState::PlayDelayed>("PlayDelayed", kTorvicMethodPrivate);
}
#undef VORUN_SCENE_STATE
} // namespace Managed::Demo
