#pragma once
// VorunEngine.AudioExtensionManager: attaches spatializer and ambisonic-decoder extensions to
// sources and the listener by the plug-in the audio settings name, copies their extension
// properties, and ticks and stop-checks the tracked source extensions each audio update. Its
// static state has no lock: main thread only, during the audio update.
#include "Managed/EngineApi/audio/AudioModuleSource.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct AudioExtensionManager : System::Object
{
    template <class T> using List = System::Collections::Generic::List<T>;

    static inline List<AudioSpatializerExtensionEntry*>* s_ListenerSpatializerEntries = nullptr;
    static inline List<AudioSpatializerExtensionEntry*>* s_SourceSpatializerEntries = nullptr;
    static inline List<AudioAmbisonicExtensionEntry*>* s_AmbisonicEntries = nullptr;
    static inline List<AudioSourcePluginExtension*>* s_SourceExtensionsToUpdate = nullptr;
    static inline int32_t s_NextStopCheckIndex = 0;
    static inline bool s_BuiltinsRegistered = false;
    static inline PropertyName s_SourcePropertyGroup{0};
    static inline PropertyName s_ListenerPropertyGroup{0};

    static void InitializeStatics();
    static VorunEngine::Object* GetAudioListener();
    static AudioSourcePluginExtension* AddSourceSpatializerExtension(AudioSource* source);
    static AudioSourcePluginExtension* AddAmbisonicDecoderExtension(AudioSource* source);
    static AudioListenerPluginExtension* AddListenerSpatializerExtension(AudioListener* listener);
    static void CopySourceExtensionProperties(AudioSourcePluginExtension* extension, TorvicString* extensionName);
    static void CopyListenerExtensionProperties(AudioListenerPluginExtension* extension, TorvicString* extensionName);
    static void PrepareToPlay(AudioSourcePluginExtension* extension);
    static void TrackSourceExtension(AudioSourcePluginExtension* extension);
    static void UntrackSourceExtension(AudioSourcePluginExtension* extension);
    static void Update();
    // This system registers no built-in entries; the call only marks them registered.
    static void EnsureBuiltinDefinitions();
};
} // namespace Managed::VorunEngine
