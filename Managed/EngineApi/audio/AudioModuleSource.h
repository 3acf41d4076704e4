#pragma once
// VorunEngine.AudioSource and VorunEngine.AudioListener: thin forwards to the audio layer's
// internal calls, the one-shot that may attach an ambisonic decoder, and the extension objects
// and properties the extension manager works with. Main thread.
#include "Managed/EngineApi/audio/AudioModuleClip.h"
#include "Managed/EngineApi/audio/AudioModuleExtensions.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct AudioSource : Behaviour
{
    AudioSourcePluginExtension* spatializerExtension;
    AudioSourcePluginExtension* ambisonicExtension;

    float get_volume();
    void set_volume(float value);
    float get_pitch();
    void set_pitch(float value);
    AudioClip* get_clip();
    void set_clip(AudioClip* value);
    void Play() { Play(static_cast<uint64_t>(0)); }
    // The delay in samples.
    void Play(uint64_t delay);
    void PlayDelayed(float delay);
    void Stop();
    void Pause() { INTERNAL_CALL_Pause(this); }
    static void INTERNAL_CALL_Pause(AudioSource* self);
    bool get_isPlaying();
    void PlayOneShot(AudioClip* clip) { PlayOneShot(clip, 1.0f); }
    // An ambisonic clip attaches and prepares the decoder extension first; a null clip reaches
    // the internal call, which ignores it.
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void PlayOneShotHelper(AudioClip* clip, float volumeScale);
    void set_playOnAwake(bool value);
    bool get_isSpatialized() { return get_spatializeInternal(); }
    bool get_spatializeInternal();

    int32_t GetNumExtensionProperties();
    PropertyName ReadExtensionName(int32_t sourceIndex);
    PropertyName ReadExtensionPropertyName(int32_t sourceIndex);
    float ReadExtensionPropertyValue(int32_t sourceIndex);
    void ClearExtensionProperties(PropertyName extensionName)
    {
        INTERNAL_CALL_ClearExtensionProperties(this, extensionName);
    }
    static void INTERNAL_CALL_ReadExtensionName(AudioSource* self, int32_t sourceIndex, PropertyName& value);
    static void INTERNAL_CALL_ReadExtensionPropertyName(AudioSource* self, int32_t sourceIndex, PropertyName& value);
    static void INTERNAL_CALL_ClearExtensionProperties(AudioSource* self, PropertyName& extensionName);

    // The existing extension, else a new scriptable object of the type when it is a source
    // extension (else null), kept in the field.
    AudioSourcePluginExtension* CreateSpatializerExtension(System::Type* extensionType);
    AudioSourcePluginExtension* CreateAmbisonicExtension(System::Type* extensionType);
};

struct AudioListener : Behaviour
{
    AudioListenerPluginExtension* spatializerExtension;

    int32_t GetNumExtensionProperties();
    PropertyName ReadExtensionName(int32_t listenerIndex);
    PropertyName ReadExtensionPropertyName(int32_t listenerIndex);
    float ReadExtensionPropertyValue(int32_t listenerIndex);
    void ClearExtensionProperties(PropertyName extensionName)
    {
        INTERNAL_CALL_ClearExtensionProperties(this, extensionName);
    }
    static void INTERNAL_CALL_ReadExtensionName(AudioListener* self, int32_t listenerIndex, PropertyName& value);
    static void INTERNAL_CALL_ReadExtensionPropertyName(AudioListener* self, int32_t listenerIndex,
                                                        PropertyName& value);
    static void INTERNAL_CALL_ClearExtensionProperties(AudioListener* self, PropertyName& extensionName);

    AudioListenerPluginExtension* CreateSpatializerExtension(System::Type* extensionType);
};
} // namespace Managed::VorunEngine
