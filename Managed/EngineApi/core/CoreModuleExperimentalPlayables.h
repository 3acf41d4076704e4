#pragma once
// The experimental playables over one playable handle each: camera, material effect and texture
// mixer. Main thread.
#include "Managed/EngineApi/core/CoreModulePlayables.h"

namespace Managed::VorunEngine::Experimental::Playables
{
struct CameraPlayable : VorunEngine::Playables::TypedPlayable<CameraPlayable>
{
};

struct MaterialEffectPlayable : VorunEngine::Playables::TypedPlayable<MaterialEffectPlayable>
{
};

struct TextureMixerPlayable : VorunEngine::Playables::TypedPlayable<TextureMixerPlayable>
{
};
} // namespace Managed::VorunEngine::Experimental::Playables
