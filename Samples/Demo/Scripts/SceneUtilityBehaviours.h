#pragma once
// Small scene helpers of the app: Demo.SiblingDisabler turns off the Demo.FaceCamera beside it at
// start; Demo.KeepAcrossScenes keeps its object through scene loads; Demo.StartupSceneGuard.Run
// replaces the active scene by the app's entry scene unless it already is that scene (nothing of
// the app calls it); Demo.ImageSequenceTrigger starts the timed sequence item's image sequence at
// once (Trigger). Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::Demo
{
inline constexpr char kEntrySceneName[] = "Presentation";

struct SiblingDisabler : VorunEngine::MonoBehaviour
{
    void Start();
};

struct KeepAcrossScenes : VorunEngine::MonoBehaviour
{
    void Awake();
    void Start() {}
};

struct ImageSequenceTrigger : VorunEngine::MonoBehaviour
{
    void Trigger();
};

struct StartupSceneGuard : System::Object
{
    static void Run();
};
} // namespace Managed::Demo
