/*
 * Supplies fake native functions for the audio tests, so the managed audio code runs without an
 * audio engine. UseAudioTestNatives must come first: it starts the test runtime, resets the shared
 * globals and, the first time only, registers the functions. A test then fills those globals, for
 * instance through NewSource; the fakes answer from them and some append a line to g_Calls, which
 * lets a test check which calls were made and in what order.
 */
#include "Managed/EngineApi/audio/AudioModuleTestNatives.h"

#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

namespace AudioModuleTests
{
namespace
{
using namespace Managed::VorunEngine;

// A null string becomes an empty one, which NameId in turn maps to 0.
std::string Utf8(TorvicString* s) { return s != nullptr ? TorvicStringToUtf8(s) : ""; }

// Indexing the map adds a default entry for a source it doesn't know, so such a source reads as
// enabled, playing and spatialized, with no clip and no properties.
SourceState& StateOf(AudioSource* source) { return g_Sources[source]; }

// The cast pointer serves only as a map key; nothing is read through it.
bool Enabled(Behaviour* behaviour) { return StateOf(static_cast<AudioSource*>(behaviour)).enabled; }
bool Playing(AudioSource* source) { return StateOf(source).playing; }
bool Spatialize(AudioSource* source) { return StateOf(source).spatialize; }
// One of the fakes that leave a record, so even a plain read of the clip shows up in g_Calls.
AudioClip* ClipOf(AudioSource* source)
{
    g_Calls.push_back("get_clip");
    return StateOf(source).clip;
}
// A clip that no test has marked reads as false, since the map creates a missing bool that way.
bool Ambisonic(AudioClip* clip) { return g_AmbisonicClips[clip]; }
void PlayOneShotHelper(AudioSource*, AudioClip* clip, float volume)
{
    // std::to_string prints six decimals, so a clip played at volume 1 is recorded as
    // "PlayOneShotHelper clip 1.000000", and expected strings must be written that way.
    g_Calls.push_back(std::string("PlayOneShotHelper ")
                          .append(clip != nullptr ? "clip" : "null")
                          .append(" ")
                          .append(std::to_string(volume)));
}
TorvicString* SpatializerName() { return Text(g_SpatializerPlugin); }
TorvicString* AmbisonicName() { return Text(g_AmbisonicPlugin); }
Object* Listener() { return g_Listener; }
void NameFromString(TorvicString* name, PropertyName* result) { result->id = NameId(Utf8(name)); }
// Gives the object a non-null m_CachedPtr with no native object behind it, so it must not be
// dereferenced.
void CreateScriptableObject(ScriptableObject* self) { self->m_CachedPtr = reinterpret_cast<void*>(0x20); }
ScriptableObject* CreateFromType(Managed::System::Type* type)
{
    // torvic_object_new runs no constructor, so one is chosen by hand below. The plug-in extension
    // bases are tested before the ScriptableObject fallback, which would otherwise take them too.
    TorvicObject* created = torvic_object_new(type->_impl);
    // The constructors the tests' extension classes inherit.
    if (torvic_class_is_subclass_of(created->klass, TorvicClassOf<AudioSourcePluginExtension>(), false))
        reinterpret_cast<AudioSourcePluginExtension*>(created)->Construct();
    else if (torvic_class_is_subclass_of(created->klass, TorvicClassOf<AudioListenerPluginExtension>(), false))
        reinterpret_cast<AudioListenerPluginExtension*>(created)->Construct();
    else
        reinterpret_cast<ScriptableObject*>(created)->Construct();
    return reinterpret_cast<ScriptableObject*>(created);
}
int32_t PropertyCount(AudioSource* source) { return static_cast<int32_t>(StateOf(source).properties.size()); }
void ExtensionName(AudioSource* source, int32_t i, PropertyName* out)
{
    // at() throws std::out_of_range for a bad index. A negative one is caught as well: -1 becomes
    // the largest size_t.
    out->id = std::get<0>(StateOf(source).properties.at(static_cast<size_t>(i)));
}
void PropertyNameAt(AudioSource* source, int32_t i, PropertyName* out)
{
    out->id = std::get<1>(StateOf(source).properties.at(static_cast<size_t>(i)));
}
float PropertyValue(AudioSource* source, int32_t i)
{
    return std::get<2>(StateOf(source).properties.at(static_cast<size_t>(i)));
}
// Only records the request, as in "clear 0" for id 0; the source's property list stays as it was,
// so later reads still find the entries.
void ClearProperties(AudioSource* source, PropertyName* group)
{
    g_Calls.push_back("clear " + std::to_string(group->id));
}
void SetScriptingPointer(uint32_t id, Managed::System::Object* provider)
{
    g_Calls.push_back("InternalSetScriptingPtr " + std::to_string(id) + (provider == nullptr ? " null" : " object"));
}
} // namespace

// The runtime is brought up before any internal call is registered with it. The reset runs on
// every call, so no test sees the state of the one before.
void UseAudioTestNatives()
{
    EnsureTestScriptingRuntime();
    g_Sources.clear();
    g_AmbisonicClips.clear();
    g_SpatializerPlugin.clear();
    g_AmbisonicPlugin.clear();
    g_Listener = nullptr;
    g_Calls.clear();
    // A static initialiser runs once per process. That is enough because the fakes read the
    // globals when called and hold no state of their own.
    static const bool s_Registered = []
    {
        // Names are given without parameter lists, while the call sites ask with full signatures.
        // Each function's C++ parameters must match the slot type at its call site, as the cast to
        // void* drops that check.
        const std::pair<const char*, const void*> natives[] = {
            {"VorunEngine.Behaviour::get_enabled", reinterpret_cast<const void*>(&Enabled)},
            {"VorunEngine.AudioSource::get_isPlaying", reinterpret_cast<const void*>(&Playing)},
            {"VorunEngine.AudioSource::get_spatializeInternal", reinterpret_cast<const void*>(&Spatialize)},
            {"VorunEngine.AudioSource::get_clip", reinterpret_cast<const void*>(&ClipOf)},
            {"VorunEngine.AudioSource::PlayOneShotHelper", reinterpret_cast<const void*>(&PlayOneShotHelper)},
            {"VorunEngine.AudioClip::get_ambisonic", reinterpret_cast<const void*>(&Ambisonic)},
            {"VorunEngine.AudioSettings::GetSpatializerPluginName", reinterpret_cast<const void*>(&SpatializerName)},
            {"VorunEngine.AudioSettings::GetAmbisonicDecoderPluginName", reinterpret_cast<const void*>(&AmbisonicName)},
            {"VorunEngine.AudioExtensionManager::GetAudioListener", reinterpret_cast<const void*>(&Listener)},
            {"VorunEngine.PropertyNameUtils::PropertyNameFromString_Injected",
             reinterpret_cast<const void*>(&NameFromString)},
            {"VorunEngine.ScriptableObject::CreateScriptableObject",
             reinterpret_cast<const void*>(&CreateScriptableObject)},
            {"VorunEngine.ScriptableObject::CreateScriptableObjectInstanceFromType",
             reinterpret_cast<const void*>(&CreateFromType)},
            {"VorunEngine.AudioSource::GetNumExtensionProperties", reinterpret_cast<const void*>(&PropertyCount)},
            {"VorunEngine.AudioSource::INTERNAL_CALL_ReadExtensionName", reinterpret_cast<const void*>(&ExtensionName)},
            {"VorunEngine.AudioSource::INTERNAL_CALL_ReadExtensionPropertyName",
             reinterpret_cast<const void*>(&PropertyNameAt)},
            {"VorunEngine.AudioSource::ReadExtensionPropertyValue", reinterpret_cast<const void*>(&PropertyValue)},
            {"VorunEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties",
             reinterpret_cast<const void*>(&ClearProperties)},
            {"VorunEngine.Experimental.Audio.AudioSampleProvider::InternalSetScriptingPtr",
             reinterpret_cast<const void*>(&SetScriptingPointer)},
        };
        for (const auto& [name, function] : natives)
            torvic_add_internal_call(name, function);
        return true;
    }();
    (void)s_Registered;
}

AudioSource* NewSource(SourceState state)
{
    AudioSource* source = NewEngineObject<AudioSource>();
    // Replaces whatever entry the map holds under this address.
    g_Sources[source] = std::move(state);
    return source;
}

TorvicString* Text(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }

int32_t NameId(const std::string& name)
{
    if (name.empty())
        return 0;
    // For "a" (97) the loop runs once: (2166136261 ^ 97) * 16777619, modulo 2^32, is 3826002220,
    // which the final cast turns into -468965076. Negative ids are therefore normal.
    uint32_t hash = 2166136261u;
    // Reading bytes as unsigned char keeps those of 128 and above from being sign-extended, which
    // would flip the upper bits of the hash.
    for (const unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return static_cast<int32_t>(hash);
}
} // namespace AudioModuleTests
