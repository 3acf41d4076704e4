#include "Managed/EngineApi/audio/AudioModulePlayables.h"

#include "Managed/EngineApi/audio/AudioModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine::Audio
{
TORVIC_CLASS(kAudioModuleAssembly, AudioClipPlayable, System::ValueType, "VorunEngine.Audio", "AudioClipPlayable",
             kCoreModuleStruct)
{
    Field("m_Handle", &AudioClipPlayable::m_Handle, kTorvicFieldPrivate);
    Method<&AudioClipPlayable::GetHandle>("GetHandle");
    Method<&AudioClipPlayable::Equals>("Equals");
}

TORVIC_CLASS(kAudioModuleAssembly, AudioMixerPlayable, System::ValueType, "VorunEngine.Audio", "AudioMixerPlayable",
             kCoreModuleStruct)
{
    Field("m_Handle", &AudioMixerPlayable::m_Handle, kTorvicFieldPrivate);
    Method<&AudioMixerPlayable::GetHandle>("GetHandle");
    Method<&AudioMixerPlayable::Equals>("Equals");
}

TORVIC_CLASS(kAudioModuleAssembly, AudioPlayableOutput, System::ValueType, "VorunEngine.Audio", "AudioPlayableOutput",
             kCoreModuleStruct)
{
    Field("m_Handle", &AudioPlayableOutput::m_Handle, kTorvicFieldPrivate);
    Method<&AudioPlayableOutput::GetHandle>("GetHandle");
}
} // namespace Managed::VorunEngine::Audio
