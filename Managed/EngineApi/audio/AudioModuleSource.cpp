/*
 * Gives managed AudioSource and AudioListener their native side: most methods find an internal
 * call by its signature string and run it on the object. The extension-property calls have the
 * same shape in both classes, so they go through templates keyed by the owning class, with
 * ExtensionCalls supplying the signatures. Only three paths add logic: PlayOneShot may prepare an
 * ambisonic decoder, name reads start from a zeroed value, and the Create methods keep one
 * extension per field. The two class tables at the end publish the methods and fields under their
 * managed names.
 */
#include "Managed/EngineApi/audio/AudioModuleSource.h"

#include "Managed/EngineApi/audio/AudioModuleAssembly.h"
#include "Managed/EngineApi/audio/AudioModuleExtensionManager.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
// The internal-call signatures of the extension-property calls, which sources and the listener
// share but for their class.
template <class Owner> struct ExtensionCalls;
// The strings must match the managed declarations to the letter. Instance methods leave the object
// out of the parameter list, while the INTERNAL_CALL_ forms are static and so name it as their
// first parameter; the trailing & marks a PropertyName passed by reference.
template <> struct ExtensionCalls<AudioSource>
{
    static constexpr const char* kCount = "VorunEngine.AudioSource::GetNumExtensionProperties()";
    static constexpr const char* kName = "VorunEngine.AudioSource::INTERNAL_CALL_ReadExtensionName("
                                         "VorunEngine.AudioSource,System.Int32,VorunEngine.PropertyName&)";
    static constexpr const char* kPropertyName = "VorunEngine.AudioSource::INTERNAL_CALL_ReadExtensionPropertyName("
                                                 "VorunEngine.AudioSource,System.Int32,VorunEngine.PropertyName&)";
    static constexpr const char* kValue = "VorunEngine.AudioSource::ReadExtensionPropertyValue(System.Int32)";
    static constexpr const char* kClear = "VorunEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties("
                                          "VorunEngine.AudioSource,VorunEngine.PropertyName&)";
};
// Differs from the source's set in the class name alone, which occurs both before the :: and as
// the first parameter of the static forms, so both places must change together.
template <> struct ExtensionCalls<AudioListener>
{
    static constexpr const char* kCount = "VorunEngine.AudioListener::GetNumExtensionProperties()";
    static constexpr const char* kName = "VorunEngine.AudioListener::INTERNAL_CALL_ReadExtensionName("
                                         "VorunEngine.AudioListener,System.Int32,VorunEngine.PropertyName&)";
    static constexpr const char* kPropertyName = "VorunEngine.AudioListener::INTERNAL_CALL_ReadExtensionPropertyName("
                                                 "VorunEngine.AudioListener,System.Int32,VorunEngine.PropertyName&)";
    static constexpr const char* kValue = "VorunEngine.AudioListener::ReadExtensionPropertyValue(System.Int32)";
    static constexpr const char* kClear = "VorunEngine.AudioListener::INTERNAL_CALL_ClearExtensionProperties("
                                          "VorunEngine.AudioListener,VorunEngine.PropertyName&)";
};

// The static slot inside a template exists once per Owner, so the pointer found for AudioSource is
// kept apart from the one for AudioListener, whose signature differs.
template <class Owner> int32_t NumExtensionProperties(Owner* self)
{
    static std::atomic<int32_t (*)(Owner*)> slot;
    return TorvicInternalCall(slot, ExtensionCalls<Owner>::kCount)(self);
}

// The managed by-reference parameter becomes a plain pointer in the native function type, so the
// call writes straight into the caller's value.
template <class Owner> void ReadExtensionNameCall(Owner* self, int32_t index, PropertyName& value)
{
    static std::atomic<void (*)(Owner*, int32_t, PropertyName*)> slot;
    TorvicInternalCall(slot, ExtensionCalls<Owner>::kName)(self, index, &value);
}

template <class Owner> void ReadExtensionPropertyNameCall(Owner* self, int32_t index, PropertyName& value)
{
    static std::atomic<void (*)(Owner*, int32_t, PropertyName*)> slot;
    TorvicInternalCall(slot, ExtensionCalls<Owner>::kPropertyName)(self, index, &value);
}

// A float comes back by value, so unlike the two name reads this needs no out parameter and no
// zeroed start.
template <class Owner> float ReadExtensionPropertyValueCall(Owner* self, int32_t index)
{
    static std::atomic<float (*)(Owner*, int32_t)> slot;
    return TorvicInternalCall(slot, ExtensionCalls<Owner>::kValue)(self, index);
}

// The name goes by address although it is an input, because the managed signature declares it as
// PropertyName&.
template <class Owner> void ClearExtensionPropertiesCall(Owner* self, PropertyName& name)
{
    static std::atomic<void (*)(Owner*, PropertyName*)> slot;
    TorvicInternalCall(slot, ExtensionCalls<Owner>::kClear)(self, &name);
}

// Calls the by-reference form with a zeroed name and returns what it wrote.
template <auto Call, class Owner> PropertyName ZeroedName(Owner* self, int32_t index)
{
    // The name starts at zero so that a call which writes nothing still yields a defined value
    // instead of stack contents.
    PropertyName value{0};
    Call(self, index, value);
    return value;
}

// The extension kept in `field`, else a new scriptable object of the type when it is an
// Extension (else null), stored in the field.
template <class Extension> Extension* CreateExtension(Extension*& field, System::Type* extensionType)
{
    // An extension already in the field wins whatever type is asked for: after a first call with
    // type A, a call with type B still returns the A object. The test uses the engine's
    // op_Equality rather than a bare pointer compare, so that operator decides what counts as
    // null.
    if (!VorunEngine::Object::op_Equality(field, nullptr))
        return field;
    ScriptableObject* created = ScriptableObject::CreateInstance(extensionType);
    // The null test must come before the read of klass, and the subclass test before the
    // static_cast, which checks nothing itself. An object of an unrelated type is not kept: the
    // field becomes null, so the next call creates again.
    field = created != nullptr && torvic_class_is_subclass_of(created->klass, TorvicClassOf<Extension>(), false)
                ? static_cast<Extension*>(created)
                : nullptr;
    return field;
}
} // namespace

// The accessors below share one shape: a function-local slot typed as the native function, with
// the object as first argument, and a signature that names only the managed parameters. Slot type
// and signature have to change together, since the compiler can't compare them.
float AudioSource::get_volume()
{
    static std::atomic<float (*)(AudioSource*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.AudioSource::get_volume()")(this);
}

// System.Single is the managed name for float. The value is passed on as given, with no clamping
// on this side.
void AudioSource::set_volume(float value)
{
    static std::atomic<void (*)(AudioSource*, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.AudioSource::set_volume(System.Single)")(this, value);
}

float AudioSource::get_pitch()
{
    static std::atomic<float (*)(AudioSource*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.AudioSource::get_pitch()")(this);
}

void AudioSource::set_pitch(float value)
{
    static std::atomic<void (*)(AudioSource*, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.AudioSource::set_pitch(System.Single)")(this, value);
}

AudioClip* AudioSource::get_clip()
{
    static std::atomic<AudioClip* (*)(AudioSource*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.AudioSource::get_clip()")(this);
}

// A reference parameter is written with its full managed class name in the signature, while the
// slot uses the C++ pointer type.
void AudioSource::set_clip(AudioClip* value)
{
    static std::atomic<void (*)(AudioSource*, AudioClip*)> slot;
    TorvicInternalCall(slot, "VorunEngine.AudioSource::set_clip(VorunEngine.AudioClip)")(this, value);
}

// The overload without arguments ends up here with a delay of 0, so both forms use the one
// internal call.
void AudioSource::Play(uint64_t delay)
{
    static std::atomic<void (*)(AudioSource*, uint64_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.AudioSource::Play(System.UInt64)")(this, delay);
}

// Has an internal call of its own; the float is not converted into the sample count that Play
// takes.
void AudioSource::PlayDelayed(float delay)
{
    static std::atomic<void (*)(AudioSource*, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.AudioSource::PlayDelayed(System.Single)")(this, delay);
}

void AudioSource::Stop()
{
    static std::atomic<void (*)(AudioSource*)> slot;
    TorvicInternalCall(slot, "VorunEngine.AudioSource::Stop()")(this);
}

// Static, unlike Stop, so the source is listed in the signature and handed over as self; the
// instance method Pause passes this.
void AudioSource::INTERNAL_CALL_Pause(AudioSource* self)
{
    static std::atomic<void (*)(AudioSource*)> slot;
    TorvicInternalCall(slot, "VorunEngine.AudioSource::INTERNAL_CALL_Pause(VorunEngine.AudioSource)")(self);
}

bool AudioSource::get_isPlaying()
{
    static std::atomic<bool (*)(AudioSource*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.AudioSource::get_isPlaying()")(this);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    // The null test has to stay first, as get_ambisonic is called through the clip. A null or
    // non-ambisonic clip skips the block and goes directly to the helper.
    if (!VorunEngine::Object::op_Equality(clip, nullptr) && clip->get_ambisonic())
    {
        // Preparation happens before the helper runs so that the decoder extension is in place
        // when the clip starts. The manager may hand back null, in which case the clip is still
        // played, just without that step.
        AudioSourcePluginExtension* extension = AudioExtensionManager::AddAmbisonicDecoderExtension(this);
        if (!VorunEngine::Object::op_Equality(extension, nullptr))
            AudioExtensionManager::PrepareToPlay(extension);
    }
    PlayOneShotHelper(clip, volumeScale);
}

// The bare internal call. Code that calls it directly bypasses the ambisonic set-up, so
// PlayOneShot is the entry to use.
void AudioSource::PlayOneShotHelper(AudioClip* clip, float volumeScale)
{
    static std::atomic<void (*)(AudioSource*, AudioClip*, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.AudioSource::PlayOneShotHelper(VorunEngine.AudioClip,System.Single)")(
        this, clip, volumeScale);
}

void AudioSource::set_playOnAwake(bool value)
{
    static std::atomic<void (*)(AudioSource*, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.AudioSource::set_playOnAwake(System.Boolean)")(this, value);
}

// The public property get_isSpatialized returns exactly this value.
bool AudioSource::get_spatializeInternal()
{
    static std::atomic<bool (*)(AudioSource*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.AudioSource::get_spatializeInternal()")(this);
}

int32_t AudioSource::GetNumExtensionProperties() { return NumExtensionProperties(this); }

// The static by-reference form is the template argument, so the instance read and the registered
// static method run the same code.
PropertyName AudioSource::ReadExtensionName(int32_t sourceIndex)
{
    return ZeroedName<&AudioSource::INTERNAL_CALL_ReadExtensionName>(this, sourceIndex);
}

PropertyName AudioSource::ReadExtensionPropertyName(int32_t sourceIndex)
{
    return ZeroedName<&AudioSource::INTERNAL_CALL_ReadExtensionPropertyName>(this, sourceIndex);
}

// The index goes to the engine without a range check here; GetNumExtensionProperties gives the
// count that bounds it, so with a count of 3 the indices are 0 to 2.
float AudioSource::ReadExtensionPropertyValue(int32_t sourceIndex)
{
    return ReadExtensionPropertyValueCall(this, sourceIndex);
}

void AudioSource::INTERNAL_CALL_ReadExtensionName(AudioSource* self, int32_t sourceIndex, PropertyName& value)
{
    ReadExtensionNameCall(self, sourceIndex, value);
}

void AudioSource::INTERNAL_CALL_ReadExtensionPropertyName(AudioSource* self, int32_t sourceIndex, PropertyName& value)
{
    ReadExtensionPropertyNameCall(self, sourceIndex, value);
}

// ClearExtensionProperties takes its name by value and passes that copy on, so anything the call
// wrote to it would not reach the original caller.
void AudioSource::INTERNAL_CALL_ClearExtensionProperties(AudioSource* self, PropertyName& extensionName)
{
    ClearExtensionPropertiesCall(self, extensionName);
}

// This and the ambisonic version differ only in the field they fill, so a source can hold one
// extension of each kind at once.
AudioSourcePluginExtension* AudioSource::CreateSpatializerExtension(System::Type* extensionType)
{
    return CreateExtension(spatializerExtension, extensionType);
}

AudioSourcePluginExtension* AudioSource::CreateAmbisonicExtension(System::Type* extensionType)
{
    return CreateExtension(ambisonicExtension, extensionType);
}

int32_t AudioListener::GetNumExtensionProperties() { return NumExtensionProperties(this); }

// The listener methods mirror the source's; only Owner, and with it the signature set, changes.
PropertyName AudioListener::ReadExtensionName(int32_t listenerIndex)
{
    return ZeroedName<&AudioListener::INTERNAL_CALL_ReadExtensionName>(this, listenerIndex);
}

PropertyName AudioListener::ReadExtensionPropertyName(int32_t listenerIndex)
{
    return ZeroedName<&AudioListener::INTERNAL_CALL_ReadExtensionPropertyName>(this, listenerIndex);
}

float AudioListener::ReadExtensionPropertyValue(int32_t listenerIndex)
{
    return ReadExtensionPropertyValueCall(this, listenerIndex);
}

void AudioListener::INTERNAL_CALL_ReadExtensionName(AudioListener* self, int32_t listenerIndex, PropertyName& value)
{
    ReadExtensionNameCall(self, listenerIndex, value);
}

void AudioListener::INTERNAL_CALL_ReadExtensionPropertyName(AudioListener* self, int32_t listenerIndex,
                                                            PropertyName& value)
{
    ReadExtensionPropertyNameCall(self, listenerIndex, value);
}

void AudioListener::INTERNAL_CALL_ClearExtensionProperties(AudioListener* self, PropertyName& extensionName)
{
    ClearExtensionPropertiesCall(self, extensionName);
}

// The listener has a single extension field, and the object must derive from
// AudioListenerPluginExtension; a source extension type would leave the field null.
AudioListenerPluginExtension* AudioListener::CreateSpatializerExtension(System::Type* extensionType)
{
    return CreateExtension(spatializerExtension, extensionType);
}

// Each entry pairs a C++ member with the name managed code looks up, so renaming a C++ method is
// harmless only while its string stays the same.
TORVIC_CLASS(kAudioModuleAssembly, AudioSource, Behaviour, "VorunEngine", "AudioSource",
             kCoreModuleClass | kTorvicTypeSealed)
{
    // Registered as private for managed code, although the C++ struct leaves the field open to the
    // rest of the engine layer.
    Field("spatializerExtension", &AudioSource::spatializerExtension, kTorvicFieldPrivate);
    Field("ambisonicExtension", &AudioSource::ambisonicExtension, kTorvicFieldPrivate);
    Method<&AudioSource::get_volume>("get_volume", kCoreModuleAccessor);
    Method<&AudioSource::set_volume>("set_volume", kCoreModuleAccessor);
    Method<&AudioSource::get_pitch>("get_pitch", kCoreModuleAccessor);
    Method<&AudioSource::set_pitch>("set_pitch", kCoreModuleAccessor);
    Method<&AudioSource::get_clip>("get_clip", kCoreModuleAccessor);
    Method<&AudioSource::set_clip>("set_clip", kCoreModuleAccessor);
    // Both overloads carry the name Play and differ by parameters, so the cast is needed to choose
    // which member pointer is registered.
    Method<static_cast<void (AudioSource::*)()>(&AudioSource::Play)>("Play");
    Method<static_cast<void (AudioSource::*)(uint64_t)>(&AudioSource::Play)>("Play");
    Method<&AudioSource::PlayDelayed>("PlayDelayed");
    Method<&AudioSource::Stop>("Stop");
    Method<&AudioSource::Pause>("Pause");
    Method<&AudioSource::INTERNAL_CALL_Pause>("INTERNAL_CALL_Pause", kTorvicMethodPrivate);
    Method<&AudioSource::get_isPlaying>("get_isPlaying", kCoreModuleAccessor);
    Method<static_cast<void (AudioSource::*)(AudioClip*)>(&AudioSource::PlayOneShot)>("PlayOneShot");
    // The default belongs to volumeScale and has to agree with the 1.0f that the one-argument
    // overload passes.
    DefaultArguments(
        Method<static_cast<void (AudioSource::*)(AudioClip*, float)>(&AudioSource::PlayOneShot)>("PlayOneShot"), 1,
        {"1.0F"});
    Method<&AudioSource::PlayOneShotHelper>("PlayOneShotHelper", kTorvicMethodPrivate);
    Method<&AudioSource::set_playOnAwake>("set_playOnAwake", kCoreModuleAccessor);
    Method<&AudioSource::get_isSpatialized>("get_isSpatialized", kCoreModuleAccessor);
    Method<&AudioSource::get_spatializeInternal>("get_spatializeInternal", kCoreModuleAccessor);
    Method<&AudioSource::GetNumExtensionProperties>("GetNumExtensionProperties", kTorvicMethodPrivate);
    Method<&AudioSource::ReadExtensionName>("ReadExtensionName", kTorvicMethodPrivate);
    Method<&AudioSource::ReadExtensionPropertyName>("ReadExtensionPropertyName", kTorvicMethodPrivate);
    Method<&AudioSource::ReadExtensionPropertyValue>("ReadExtensionPropertyValue", kTorvicMethodPrivate);
    Method<&AudioSource::ClearExtensionProperties>("ClearExtensionProperties", kTorvicMethodPrivate);
    // The static forms are registered beside the instance methods that wrap them, as managed
    // metadata lists both.
    Method<&AudioSource::INTERNAL_CALL_ReadExtensionName>("INTERNAL_CALL_ReadExtensionName", kTorvicMethodPrivate);
    Method<&AudioSource::INTERNAL_CALL_ReadExtensionPropertyName>("INTERNAL_CALL_ReadExtensionPropertyName",
                                                                  kTorvicMethodPrivate);
    Method<&AudioSource::INTERNAL_CALL_ClearExtensionProperties>("INTERNAL_CALL_ClearExtensionProperties",
                                                                 kTorvicMethodPrivate);
    Method<&AudioSource::CreateSpatializerExtension>("CreateSpatializerExtension", kTorvicMethodPrivate);
    Method<&AudioSource::CreateAmbisonicExtension>("CreateAmbisonicExtension", kTorvicMethodPrivate);
}

// Shorter than the source's table: one extension field and the extension-property methods, all of
// them private.
TORVIC_CLASS(kAudioModuleAssembly, AudioListener, Behaviour, "VorunEngine", "AudioListener",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Field("spatializerExtension", &AudioListener::spatializerExtension, kTorvicFieldPrivate);
    Method<&AudioListener::GetNumExtensionProperties>("GetNumExtensionProperties", kTorvicMethodPrivate);
    Method<&AudioListener::ReadExtensionName>("ReadExtensionName", kTorvicMethodPrivate);
    Method<&AudioListener::ReadExtensionPropertyName>("ReadExtensionPropertyName", kTorvicMethodPrivate);
    Method<&AudioListener::ReadExtensionPropertyValue>("ReadExtensionPropertyValue", kTorvicMethodPrivate);
    Method<&AudioListener::ClearExtensionProperties>("ClearExtensionProperties", kTorvicMethodPrivate);
    Method<&AudioListener::INTERNAL_CALL_ReadExtensionName>("INTERNAL_CALL_ReadExtensionName", kTorvicMethodPrivate);
    Method<&AudioListener::INTERNAL_CALL_ReadExtensionPropertyName>("INTERNAL_CALL_ReadExtensionPropertyName",
                                                                    kTorvicMethodPrivate);
    Method<&AudioListener::INTERNAL_CALL_ClearExtensionProperties>("INTERNAL_CALL_ClearExtensionProperties",
                                                                   kTorvicMethodPrivate);
    Method<&AudioListener::CreateSpatializerExtension>("CreateSpatializerExtension", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
