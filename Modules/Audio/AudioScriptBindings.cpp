/*
 * Connects managed audio classes to native audio objects through a table that pairs managed method
 * names with free functions. Calls on a clip, listener or source first turn the wrapper into its
 * native object; that lookup raises a managed exception when there is none, so its result is used
 * without a check. The plugin names and the active listener come from the audio manager, which may
 * be absent, and sample providers are found by id. RegisterAudioInternalCalls has to run before
 * managed code resolves these names; it also installs the notifier through which providers reach
 * their managed objects.
 */
#include "Modules/Audio/AudioScriptBindings.h"

#include "Modules/Audio/AudioScriptingClasses.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Video/AudioSampleProvider.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <iterator>

namespace
{
// The ambisonic decoders are effect plugins of this kind.
constexpr int32_t kAmbisonicDecoderKind = 4;

ScriptingStringPtr PluginName(const EngineString& name) { return ScriptingStringNew(name.c_str()); }

// Without an audio manager the name is an empty string, so managed code needs no separate case for
// it. The same empty text comes back when the chosen plugin is not registered with the manager.
ScriptingStringPtr GetSpatializerPluginName()
{
    AudioManager* manager = GetAudioManagerPtr();
    return PluginName(manager ? manager->GetCurrentSpatializerName() : EngineString());
}

ScriptingStringPtr GetAmbisonicDecoderPluginName()
{
    AudioManager* manager = GetAudioManagerPtr();
    // The kind goes along with the request because plugins of different kinds can share a name;
    // the name alone would not tell a decoder from a spatializer.
    return PluginName(manager ? manager->GetCurrentAmbisonicDecoderName(kAmbisonicDecoderKind) : EngineString());
}

// With no manager or no active listener a null pointer goes into the wrapper lookup, and managed
// code receives null instead of an exception.
ScriptingObjectPtr GetAudioListener()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return ScriptingWrapperForObject(manager ? manager->GetActiveListener() : nullptr);
}

float ClipGetLength(ScriptingObjectPtr self) { return GetNativeObjectOrRaise<AudioClip>(self)->GetLengthSeconds(); }
bool ClipGetAmbisonic(ScriptingObjectPtr self) { return GetNativeObjectOrRaise<AudioClip>(self)->IsAmbisonic(); }

// The extension-property calls of the listener and the source, over the owner's list.
template <typename Owner> int32_t GetNumExtensionProperties(ScriptingObjectPtr self)
{
    return GetNativeObjectOrRaise<Owner>(self)->GetExtensionProperties().GetCount();
}
// The name goes out through a pointer because the managed side passes its PropertyName by
// reference; here it is handled as one 32-bit id.
template <typename Owner> void ReadExtensionName(ScriptingObjectPtr self, int32_t index, int32_t* name)
{
    *name = GetNativeObjectOrRaise<Owner>(self)->GetExtensionProperties().ReadExtensionName(index);
}
template <typename Owner> void ReadExtensionPropertyName(ScriptingObjectPtr self, int32_t index, int32_t* name)
{
    *name = GetNativeObjectOrRaise<Owner>(self)->GetExtensionProperties().ReadPropertyName(index);
}
// The index is passed on unchecked, since the list does the range check: with three entries,
// indices -1 and 3 both read 0.
template <typename Owner> float ReadExtensionPropertyValue(ScriptingObjectPtr self, int32_t index)
{
    return GetNativeObjectOrRaise<Owner>(self)->GetExtensionProperties().ReadValue(index);
}
// Removes the entries whose extension name equals the given id, not one entry by index. Entries
// behind them move down, so indices read before this call no longer hold.
template <typename Owner> void ClearExtensionProperties(ScriptingObjectPtr self, const int32_t* name)
{
    GetNativeObjectOrRaise<Owner>(self)->GetExtensionProperties().Clear(*name);
}

// Callers dereference the result at once: a null or dead wrapper leaves by the raised exception
// and never returns a null source.
AudioSource* Source(ScriptingObjectPtr self) { return GetNativeObjectOrRaise<AudioSource>(self); }

float SourceGetVolume(ScriptingObjectPtr self) { return Source(self)->GetVolume(); }
void SourceSetVolume(ScriptingObjectPtr self, float volume) { Source(self)->SetVolume(volume); }
float SourceGetPitch(ScriptingObjectPtr self) { return Source(self)->GetPitch(); }

// Refuses infinite and NaN pitches with a warning tied to the source and keeps the pitch it had;
// finite values, also negative ones, go on to the source's own setter.
void SourceSetPitch(ScriptingObjectPtr self, float pitch)
{
    // The wrapper is resolved before the value is looked at, so a null wrapper raises even when
    // the pitch would be refused, and the warnings have an instance id to name.
    AudioSource* source = Source(self);
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", source->GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", source->GetInstanceID());
        return;
    }
    source->SetPitch(pitch);
}

ScriptingObjectPtr SourceGetClip(ScriptingObjectPtr self)
{
    return ScriptingWrapperForObject(Source(self)->GetAudioClip());
}

// The two wrappers are treated differently: a missing source raises, while a null clip is a valid
// argument that takes the clip off the source.
void SourceSetClip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    AudioSource* source = Source(self);
    // The cached pointer is untyped, and the cast does not check it. It relies on the managed
    // signature, which admits an AudioClip only.
    source->SetAudioClip(static_cast<AudioClip*>(ScriptingObjectGetCachedPtr(clip)));
}

// The delay counts samples at 44100 Hz; it becomes a relative delay in seconds.
void SourcePlay(ScriptingObjectPtr self, uint64_t delay)
{
    AudioSource* source = Source(self);
    // Only a delay that is really used warns; a plain Play passes 0 and stays silent.
    if (delay != 0)
        WarningStringObject(
            "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
            source->GetInstanceID());
    // Play takes a relative delay as a negative time, hence the sign: 22050 samples become -0.5,
    // half a second from now. The division is done in double, so large sample counts keep their
    // precision.
    source->Play(-(double(delay) / 44100.0));
}

void SourcePlayDelayed(ScriptingObjectPtr self, float delay)
{
    // Negative delays start at once instead of turning into a positive time, which Play would not
    // take as relative: 0.25 gives -0.25, -1 gives 0. A NaN fails the comparison and also gives 0.
    Source(self)->Play(delay >= 0.0f ? -double(delay) : 0.0);
}

void SourceStop(ScriptingObjectPtr self) { Source(self)->Stop(true); }
void SourcePause(ScriptingObjectPtr self) { Source(self)->Pause(); }
bool SourceIsPlaying(ScriptingObjectPtr self) { return Source(self)->IsPlaying(); }

// A null clip, or one whose native object is gone, is skipped silently, while a missing source
// still raises because it is resolved first.
void SourcePlayOneShotHelper(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    AudioSource* source = Source(self);
    if (AudioClip* native = static_cast<AudioClip*>(ScriptingObjectGetCachedPtr(clip)))
        source->PlayOneShot(*native, volumeScale);
}

void SourceSetPlayOnAwake(ScriptingObjectPtr self, bool playOnAwake) { Source(self)->SetPlayOnAwake(playOnAwake); }
bool SourceGetSpatializeInternal(ScriptingObjectPtr self) { return Source(self)->GetSpatialize(); }

// An id without provider does nothing.
void SampleProviderSetScriptingPtr(uint32_t providerId, ScriptingObjectPtr provider)
{
    // The object is stored together with the current scripting domain. Passing a null object for a
    // known id detaches the one stored before.
    AudioSampleProviderHandle native;
    if (AudioSampleProvider::Acquire(providerId, native))
        native->SetScriptingObject(provider, ScriptingDomainGet());
}

// The cast to an untyped pointer drops the signature, so the compiler cannot notice a mismatch
// with the managed declaration. Parameter and return types have to be kept in step by hand.
#define AUDIO_CALL(name, function)                                                                                     \
    {                                                                                                                  \
        name, reinterpret_cast<const void*>(&(function))                                                               \
    }
// The names carry no parameter list, while callers look them up with one. Calls with an
// INTERNAL_CALL_ prefix are mostly those that pass a PropertyName by reference.
const InternalCallDefinition kAudioCalls[] = {
    AUDIO_CALL("VorunEngine.AudioSettings::GetSpatializerPluginName", GetSpatializerPluginName),
    AUDIO_CALL("VorunEngine.AudioSettings::GetAmbisonicDecoderPluginName", GetAmbisonicDecoderPluginName),
    AUDIO_CALL("VorunEngine.AudioExtensionManager::GetAudioListener", GetAudioListener),
    AUDIO_CALL("VorunEngine.AudioClip::get_length", ClipGetLength),
    AUDIO_CALL("VorunEngine.AudioClip::get_ambisonic", ClipGetAmbisonic),
    AUDIO_CALL("VorunEngine.AudioListener::GetNumExtensionProperties", GetNumExtensionProperties<AudioListener>),
    AUDIO_CALL("VorunEngine.AudioListener::INTERNAL_CALL_ReadExtensionName", ReadExtensionName<AudioListener>),
    AUDIO_CALL("VorunEngine.AudioListener::INTERNAL_CALL_ReadExtensionPropertyName",
               ReadExtensionPropertyName<AudioListener>),
    AUDIO_CALL("VorunEngine.AudioListener::ReadExtensionPropertyValue", ReadExtensionPropertyValue<AudioListener>),
    AUDIO_CALL("VorunEngine.AudioListener::INTERNAL_CALL_ClearExtensionProperties",
               ClearExtensionProperties<AudioListener>),
    AUDIO_CALL("VorunEngine.AudioSource::get_volume", SourceGetVolume),
    AUDIO_CALL("VorunEngine.AudioSource::set_volume", SourceSetVolume),
    AUDIO_CALL("VorunEngine.AudioSource::get_pitch", SourceGetPitch),
    AUDIO_CALL("VorunEngine.AudioSource::set_pitch", SourceSetPitch),
    AUDIO_CALL("VorunEngine.AudioSource::get_clip", SourceGetClip),
    AUDIO_CALL("VorunEngine.AudioSource::set_clip", SourceSetClip),
    AUDIO_CALL("VorunEngine.AudioSource::Play", SourcePlay),
    AUDIO_CALL("VorunEngine.AudioSource::PlayDelayed", SourcePlayDelayed),
    AUDIO_CALL("VorunEngine.AudioSource::Stop", SourceStop),
    AUDIO_CALL("VorunEngine.AudioSource::INTERNAL_CALL_Pause", SourcePause),
    AUDIO_CALL("VorunEngine.AudioSource::get_isPlaying", SourceIsPlaying),
    AUDIO_CALL("VorunEngine.AudioSource::PlayOneShotHelper", SourcePlayOneShotHelper),
    AUDIO_CALL("VorunEngine.AudioSource::set_playOnAwake", SourceSetPlayOnAwake),
    AUDIO_CALL("VorunEngine.AudioSource::get_spatializeInternal", SourceGetSpatializeInternal),
    AUDIO_CALL("VorunEngine.AudioSource::GetNumExtensionProperties", GetNumExtensionProperties<AudioSource>),
    AUDIO_CALL("VorunEngine.AudioSource::INTERNAL_CALL_ReadExtensionName", ReadExtensionName<AudioSource>),
    AUDIO_CALL("VorunEngine.AudioSource::INTERNAL_CALL_ReadExtensionPropertyName",
               ReadExtensionPropertyName<AudioSource>),
    AUDIO_CALL("VorunEngine.AudioSource::ReadExtensionPropertyValue", ReadExtensionPropertyValue<AudioSource>),
    AUDIO_CALL("VorunEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties",
               ClearExtensionProperties<AudioSource>),
    AUDIO_CALL("VorunEngine.Experimental.Audio.AudioSampleProvider::InternalSetScriptingPtr",
               SampleProviderSetScriptingPtr),
};
#undef AUDIO_CALL
// Has to change with the table, so that an entry dropped or added by accident stops the build.
static_assert(std::size(kAudioCalls) == 30);
} // namespace

void RegisterAudioInternalCalls()
{
    RegisterInternalCalls(kAudioCalls, std::size(kAudioCalls));
    // Without this notifier a provider could hold a managed object, but its events, such as an
    // overflow, would not reach that object's handlers.
    AudioSampleProvider::SetManagedNotifier(&InvokeAudioSampleProviderNotification);
}
