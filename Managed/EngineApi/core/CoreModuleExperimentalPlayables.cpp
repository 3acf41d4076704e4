/*
 * Describes three playable value types to the Torvic runtime, each a struct around one private
 * handle. The three tables have the same shape because the structs add no members of their own:
 * the field and both methods come from the shared TypedPlayable base.
 */
#include "Managed/EngineApi/core/CoreModuleExperimentalPlayables.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine::Experimental::Playables
{
TORVIC_CLASS(kCoreModuleAssembly, CameraPlayable, System::ValueType, "VorunEngine.Experimental.Playables",
             "CameraPlayable", kCoreModuleStruct)
{
    // The member pointer names the derived struct although the field is inherited, so each managed
    // type gets its own entry.
    Field("m_Handle", &CameraPlayable::m_Handle, kTorvicFieldPrivate);
    Method<&CameraPlayable::GetHandle>("GetHandle");
    Method<&CameraPlayable::Equals>("Equals");
}

TORVIC_CLASS(kCoreModuleAssembly, MaterialEffectPlayable, System::ValueType, "VorunEngine.Experimental.Playables",
             "MaterialEffectPlayable", kCoreModuleStruct)
{
    Field("m_Handle", &MaterialEffectPlayable::m_Handle, kTorvicFieldPrivate);
    Method<&MaterialEffectPlayable::GetHandle>("GetHandle");
    Method<&MaterialEffectPlayable::Equals>("Equals");
}

TORVIC_CLASS(kCoreModuleAssembly, TextureMixerPlayable, System::ValueType, "VorunEngine.Experimental.Playables",
             "TextureMixerPlayable", kCoreModuleStruct)
{
    Field("m_Handle", &TextureMixerPlayable::m_Handle, kTorvicFieldPrivate);
    Method<&TextureMixerPlayable::GetHandle>("GetHandle");
    Method<&TextureMixerPlayable::Equals>("Equals");
}
} // namespace Managed::VorunEngine::Experimental::Playables
