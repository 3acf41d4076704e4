#include "Modules/Audio/VideoRegistry.h"

#include <algorithm>

namespace
{
std::vector<VideoRegistryEntry*> g_VideoRegistry;
} // namespace

void AddVideoRegistryEntry(VideoRegistryEntry* entry)
{
    if (entry && std::find(g_VideoRegistry.begin(), g_VideoRegistry.end(), entry) == g_VideoRegistry.end())
        g_VideoRegistry.push_back(entry);
}

void RemoveVideoRegistryEntry(VideoRegistryEntry* entry)
{
    g_VideoRegistry.erase(std::remove(g_VideoRegistry.begin(), g_VideoRegistry.end(), entry), g_VideoRegistry.end());
}

const std::vector<VideoRegistryEntry*>& GetVideoRegistryEntries() { return g_VideoRegistry; }
