#pragma once
// VorunEngine.AudioSettings: the plug-in names the extension manager matches, and the entry points
// the audio manager's update calls (configuration changed, the update itself, a source's play).
// Main thread, during the audio update.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct AudioSource;

// AudioSettings.ConfigurationChangedHandler (bool deviceWasChanged).
struct ConfigurationChangedHandler : System::MulticastDelegate
{
};

struct AudioSettings : System::Object
{
    // Null when nobody subscribed.
    static inline ConfigurationChangedHandler* s_OnAudioConfigurationChanged = nullptr;

    // Empty when none.
    static TorvicString* GetSpatializerPluginName();
    static TorvicString* GetAmbisonicDecoderPluginName();
    static void add_OnAudioConfigurationChanged(ConfigurationChangedHandler* value);
    static void remove_OnAudioConfigurationChanged(ConfigurationChangedHandler* value);
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);
    static void InvokeOnAudioManagerUpdate();
    // Attaches and prepares the source's spatializer, then its ambisonic decoder when its clip is
    // ambisonic.
    static void InvokeOnAudioSourcePlay(AudioSource* source);
};
} // namespace Managed::VorunEngine
