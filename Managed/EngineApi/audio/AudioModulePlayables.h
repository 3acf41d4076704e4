#pragma once
// The audio playables scripts hold, over one playable handle, and the audio output over an output
// handle. Main thread.
#include "Managed/EngineApi/core/CoreModulePlayableOutput.h"
#include "Managed/EngineApi/core/CoreModulePlayables.h"

namespace Managed::VorunEngine::Audio
{
struct AudioClipPlayable : Playables::TypedPlayable<AudioClipPlayable>
{
};

struct AudioMixerPlayable : Playables::TypedPlayable<AudioMixerPlayable>
{
};

struct AudioPlayableOutput
{
    Playables::PlayableOutputHandle m_Handle;

    Playables::PlayableOutputHandle GetHandle() { return m_Handle; }
};
} // namespace Managed::VorunEngine::Audio
