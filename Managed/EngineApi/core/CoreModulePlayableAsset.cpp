#include "Managed/EngineApi/core/CoreModulePlayableAsset.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <cstring>

namespace Managed::VorunEngine::Playables
{
double PlayableAsset::get_duration()
{
    torvic_class_init(TorvicClassOf<PlayableBinding>());
    return PlayableBinding::s_DefaultDuration;
}

TorvicArrayOf<PlayableBinding>* PlayableAsset::get_outputs()
{
    torvic_class_init(TorvicClassOf<PlayableBinding>());
    return PlayableBinding::s_None;
}

void PlayableAsset::Internal_CreatePlayable(PlayableAsset* asset, PlayableGraph graph, GameObject* go, void* ptr)
{
    Playable result = Object::op_Implicit(asset) ? TorvicCallVirtual<&PlayableAsset::CreatePlayable>(asset, graph, go)
                                                 : Playable::get_Null();
    std::memcpy(ptr, &result, sizeof(result));
}

void PlayableAsset::Internal_GetPlayableAssetDuration(PlayableAsset* asset, void* ptrToDouble)
{
    if (asset == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    const double duration = TorvicCallVirtual<&PlayableAsset::get_duration>(asset);
    std::memcpy(ptrToDouble, &duration, sizeof(duration));
}

TORVIC_CLASS(kCoreModuleAssembly, PlayableAsset, ScriptableObject, "VorunEngine.Playables", "PlayableAsset",
             kCoreModuleClass | kTorvicTypeAbstract)
{
    Constructor<&PlayableAsset::Construct>();
    Abstract<&PlayableAsset::CreatePlayable>("CreatePlayable");
    Virtual<&PlayableAsset::get_duration>("get_duration", kCoreModuleAccessor);
    Method<&PlayableAsset::get_outputs>("get_outputs", kCoreModuleAccessor);
    Method<&PlayableAsset::Internal_CreatePlayable>("Internal_CreatePlayable", kTorvicMethodPrivate);
    Method<&PlayableAsset::Internal_GetPlayableAssetDuration>("Internal_GetPlayableAssetDuration",
                                                              kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::Playables
