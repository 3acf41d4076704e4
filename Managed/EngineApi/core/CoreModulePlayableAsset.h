#pragma once
// VorunEngine.Playables.PlayableAsset: the script base of assets that make playables, with the two
// static entry points by which the engine asks an asset for its playable and its duration. Main
// thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModulePlayables.h"

namespace Managed::VorunEngine::Playables
{
struct PlayableAsset : ScriptableObject
{
    void Construct() { ScriptableObject::Construct(); }
    // The two virtual operations after the base's, in this order.
    Playable CreatePlayable(PlayableGraph graph, GameObject* owner);
    // Infinite unless overridden.
    double get_duration();
    TorvicArrayOf<PlayableBinding>* get_outputs();

    // A null or destroyed asset writes the null playable.
    static void Internal_CreatePlayable(PlayableAsset* asset, PlayableGraph graph, GameObject* go, void* ptr);
    // System.NullReferenceException for a null asset.
    static void Internal_GetPlayableAssetDuration(PlayableAsset* asset, void* ptrToDouble);
};
} // namespace Managed::VorunEngine::Playables
