/*
 * Keeps a process-wide list of plugins, each with an id and its own array of definition pointers.
 * Callers remove a plugin by id but enumerate by position, and the two drift apart once something
 * is unregistered.
 */
#include "Modules/Audio/Public/NativePluginRegistry.h"

#include <algorithm>
#include <vector>

namespace
{
struct NativePlugin
{
    uint32_t id;
    std::vector<const AudioEffectDefinition*> definitions;
};

std::vector<NativePlugin>& Plugins()
{
    // Built on first use, so registering during static initialization works too.
    static std::vector<NativePlugin> s_Plugins;
    return s_Plugins;
}

uint32_t g_LastPluginId = 0;
} // namespace

uint32_t RegisterNativePlugin(const AudioEffectDefinition* const* definitions, int32_t count)
{
    NativePlugin plugin{++g_LastPluginId, {}};
    // A null array registers a plugin without definitions, and null entries are dropped, so the
    // stored count can be below the one passed.
    for (int32_t i = 0; definitions && i < count; ++i)
        if (definitions[i])
            plugin.definitions.push_back(definitions[i]);
    Plugins().push_back(std::move(plugin));
    return g_LastPluginId;
}

void UnregisterNativePlugin(uint32_t id)
{
    std::vector<NativePlugin>& plugins = Plugins();
    // An unknown id removes nothing. Later plugins move down one index but keep their ids.
    plugins.erase(std::remove_if(plugins.begin(), plugins.end(), [id](const NativePlugin& p) { return p.id == id; }),
                  plugins.end());
}

int32_t GetNativePluginCount() { return int32_t(Plugins().size()); }

int32_t GetNativePluginEffectDefinitions(int32_t index, const AudioEffectDefinition* const** definitions)
{
    const std::vector<NativePlugin>& plugins = Plugins();
    if (index < 0 || size_t(index) >= plugins.size())
    {
        *definitions = nullptr;
        return 0;
    }
    *definitions = plugins[size_t(index)].definitions.data();
    // The array handed out belongs to the registry and ends with the plugin's registration.
    return int32_t(plugins[size_t(index)].definitions.size());
}
