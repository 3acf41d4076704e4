#pragma once
// Demo.AudioClipLibrary: the app's one voice-over player, an audio source on its game object and
// a list of clips played by their asset names, each replacing what was playing. Main thread.
#include "Managed/EngineApi/audio/AudioModuleClip.h"
#include "Managed/EngineApi/audio/AudioModuleSource.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::Demo
{
struct AudioClipLibrary : VorunEngine::MonoBehaviour
{
    static inline AudioClipLibrary* Instance = nullptr;
    VorunEngine::AudioSource* source;
    TorvicArrayOf<VorunEngine::AudioClip*>* clips;

    void Awake();
    // Logs the name and the clip found (the last of that name); a null entry raises a null
    // reference before anything plays.
    void PlayClip(TorvicString* clipName);
    void Stop();
};
} // namespace Managed::Demo
