#include "Managed/EngineApi/audio/AudioModuleSettings.h"

#include "Managed/EngineApi/audio/AudioModuleAssembly.h"
#include "Managed/EngineApi/audio/AudioModuleExtensionManager.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <atomic>

namespace Managed::VorunEngine
{
TorvicString* AudioSettings::GetSpatializerPluginName()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.AudioSettings::GetSpatializerPluginName()")();
}

TorvicString* AudioSettings::GetAmbisonicDecoderPluginName()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.AudioSettings::GetAmbisonicDecoderPluginName()")();
}

void AudioSettings::add_OnAudioConfigurationChanged(ConfigurationChangedHandler* value)
{
    s_OnAudioConfigurationChanged =
        static_cast<ConfigurationChangedHandler*>(System::Delegate::Combine(s_OnAudioConfigurationChanged, value));
}

void AudioSettings::remove_OnAudioConfigurationChanged(ConfigurationChangedHandler* value)
{
    s_OnAudioConfigurationChanged =
        static_cast<ConfigurationChangedHandler*>(System::Delegate::Remove(s_OnAudioConfigurationChanged, value));
}

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    if (s_OnAudioConfigurationChanged != nullptr)
        System::TorvicInvokeDelegate(s_OnAudioConfigurationChanged, deviceWasChanged);
}

void AudioSettings::InvokeOnAudioManagerUpdate() { AudioExtensionManager::Update(); }

void AudioSettings::InvokeOnAudioSourcePlay(AudioSource* source)
{
    AudioSourcePluginExtension* spatializer = AudioExtensionManager::AddSourceSpatializerExtension(source);
    if (!VorunEngine::Object::op_Equality(spatializer, nullptr))
        AudioExtensionManager::PrepareToPlay(spatializer);
    // The clip is read twice, as the engine's play path expects.
    if (!VorunEngine::Object::op_Equality(source->get_clip(), nullptr) && source->get_clip()->get_ambisonic())
    {
        AudioSourcePluginExtension* decoder = AudioExtensionManager::AddAmbisonicDecoderExtension(source);
        if (!VorunEngine::Object::op_Equality(decoder, nullptr))
            AudioExtensionManager::PrepareToPlay(decoder);
    }
}

TORVIC_CLASS(kAudioModuleAssembly, AudioSettings, System::Object, "VorunEngine", "AudioSettings",
             kCoreModuleClass | kTorvicTypeSealed)
{
    StaticField("OnAudioConfigurationChanged", &AudioSettings::s_OnAudioConfigurationChanged, kTorvicFieldPrivate);
    Method<&AudioSettings::GetSpatializerPluginName>("GetSpatializerPluginName", kTorvicMethodPrivate);
    Method<&AudioSettings::GetAmbisonicDecoderPluginName>("GetAmbisonicDecoderPluginName", kTorvicMethodPrivate);
    Method<&AudioSettings::add_OnAudioConfigurationChanged>("add_OnAudioConfigurationChanged", kCoreModuleAccessor);
    Method<&AudioSettings::remove_OnAudioConfigurationChanged>("remove_OnAudioConfigurationChanged",
                                                               kCoreModuleAccessor);
    Method<&AudioSettings::InvokeOnAudioConfigurationChanged>("InvokeOnAudioConfigurationChanged",
                                                              kTorvicMethodPrivate);
    Method<&AudioSettings::InvokeOnAudioManagerUpdate>("InvokeOnAudioManagerUpdate", kTorvicMethodPrivate);
    Method<&AudioSettings::InvokeOnAudioSourcePlay>("InvokeOnAudioSourcePlay", kTorvicMethodPrivate);
}

TORVIC_CLASS(kAudioModuleAssembly, ConfigurationChangedHandler, System::MulticastDelegate, "",
             "ConfigurationChangedHandler", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<AudioSettings>();
}
} // namespace Managed::VorunEngine
