#pragma once
// The audio layer's side of the module's internal calls, as the audio tests stand in for it: each
// source's state, the plug-in names, the listener, and a record of the calls made.
#include "Managed/EngineApi/audio/AudioModuleSource.h"

#include <map>
#include <string>
#include <vector>

namespace AudioModuleTests
{
struct SourceState
{
    bool enabled = true;
    bool playing = true;
    bool spatialize = true;
    Managed::VorunEngine::AudioClip* clip = nullptr;
    // (extension name, property name, value) per extension property.
    std::vector<std::tuple<int32_t, int32_t, float>> properties;
};

inline std::map<Managed::VorunEngine::AudioSource*, SourceState> g_Sources;
inline std::map<Managed::VorunEngine::AudioClip*, bool> g_AmbisonicClips;
inline std::string g_SpatializerPlugin;
inline std::string g_AmbisonicPlugin;
inline Managed::VorunEngine::Object* g_Listener = nullptr;
inline std::vector<std::string> g_Calls;

// Registers every native once; later calls only reset the state.
void UseAudioTestNatives();

// A live engine object of class T (its constructor not run).
template <class T> T* NewEngineObject()
{
    T* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    object->m_CachedPtr = reinterpret_cast<void*>(0x10);
    return object;
}

Managed::VorunEngine::AudioSource* NewSource(SourceState state = {});
TorvicString* Text(const std::string& text);
// The id the test natives give a name: its FNV-1a hash, 0 for a null or empty name.
int32_t NameId(const std::string& name);
} // namespace AudioModuleTests
