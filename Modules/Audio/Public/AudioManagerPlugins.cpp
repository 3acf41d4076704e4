// The audio manager's plugin effect definitions and the spatializer and ambisonic decoder its
// settings select among them.
#include "Modules/Audio/Public/AudioManager.h"

namespace
{
// Stores the plugin effect definitions as they are registered and looks them up by kind and name.
// The spatializer and the ambisonic decoder share one lookup, each with its own setting and its
// own cached name.
constexpr int32_t kSpatializerKind = 2;

const AudioPluginEffectDefinition* FindDefinition(const std::vector<AudioPluginEffectDefinition>& definitions,
                                                  int32_t kind, const EngineString& name)
{
    // An empty setting means no plugin is selected, so it must not match a definition registered
    // with a null name, which is stored as "".
    if (name.empty())
        return nullptr;
    for (const AudioPluginEffectDefinition& definition : definitions)
        if (definition.kind == kind && definition.name == name)
            return &definition;
    return nullptr;
}

// The setting while it matches the cached name, else the definition's name, cached; "" without one.
const EngineString& CurrentName(const EngineString& setting, EngineString& cached,
                                const AudioPluginEffectDefinition* definition)
{
    // Static because the function returns a reference, which has to outlive the call.
    static const EngineString s_None;
    if (!setting.empty() && setting == cached)
        return setting;
    if (!definition)
        return s_None;
    // Reached after a definition was found by this very name, so later calls with the same setting
    // return early. A failed lookup leaves the cache as it was.
    cached = setting;
    return definition->name;
}
} // namespace

void AudioManager::RegisterPluginEffectDefinition(int32_t kind, const char* name)
{
    // Lookups hand out pointers into this vector. Up to 1024 entries fit without a reallocation
    // that would invalidate them.
    if (m_PluginEffectDefinitions.empty())
        m_PluginEffectDefinitions.reserve(1024);
    AudioPluginEffectDefinition definition;
    definition.kind = kind;
    definition.name = name ? name : "";
    m_PluginEffectDefinitions.push_back(definition);
}

const AudioPluginEffectDefinition* AudioManager::FindSpatializerDefinition() const
{
    return FindDefinition(m_PluginEffectDefinitions, kSpatializerKind, m_SpatializerPlugin);
}

const AudioPluginEffectDefinition* AudioManager::FindAmbisonicDecoderDefinition(int32_t kind) const
{
    return FindDefinition(m_PluginEffectDefinitions, kind, m_AmbisonicDecoderPlugin);
}

const EngineString& AudioManager::GetCurrentSpatializerName()
{
    return CurrentName(m_SpatializerPlugin, m_CachedSpatializerName, FindSpatializerDefinition());
}

const EngineString& AudioManager::GetCurrentAmbisonicDecoderName(int32_t kind)
{
    return CurrentName(m_AmbisonicDecoderPlugin, m_CachedAmbisonicDecoderName, FindAmbisonicDecoderDefinition(kind));
}
