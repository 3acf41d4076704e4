// The realtime-GI scene mapping: its renderer lookup and the per-scene runs of systems and probe
// sets that additive loads append and unloads remove.
#include "Runtime/Graphics/LightmapSettings.h"

#include <algorithm>

EnlightenSceneMapping::EnlightenSceneMapping(MemLabelId label)
    : m_Renderers(label), m_Systems(label), m_Probesets(label), systemSceneRanges(label), m_SystemAtlases(label),
      m_TerrainChunks(label), rendererLookup(label)
{
}

// Builds a sorted list that pairs each renderer with its index in m_Renderers. The indices go
// stale as soon as renderers are added or removed, so Append and RemoveScene both end with this
// call.
void EnlightenSceneMapping::RebuildRendererLookup()
{
    rendererLookup.clear_dealloc();
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        rendererLookup.push_back({m_Renderers[i].renderer, int32_t(i)});
    std::sort(rendererLookup.begin(), rendererLookup.end());
}

// Treats everything now in the mapping as one run belonging to the given scene. An empty mapping
// gets no run, so RemoveScene finds nothing for it.
void EnlightenSceneMapping::ResetSceneRanges(int32_t scene)
{
    systemSceneRanges.clear_dealloc();
    if (HasContent())
        systemSceneRanges.push_back({scene, 0, int32_t(m_Systems.size()), 0, int32_t(m_Probesets.size())});
}

void EnlightenSceneMapping::Append(int32_t scene, const EnlightenSceneMapping& other)
{
    // These counts are taken before anything is appended, because they are the offsets that turn
    // the other mapping's indices into indices here.
    const int32_t systems = int32_t(m_Systems.size());
    const uint32_t renderers = uint32_t(m_Renderers.size());
    const int32_t atlases = int32_t(m_SystemAtlases.size());
    const int32_t probesets = int32_t(m_Probesets.size());
    for (EnlightenRendererInformation info : other.m_Renderers)
    {
        // With 3 systems already present, an incoming system ID of 1 becomes 4.
        info.systemId += systems;
        m_Renderers.push_back(info);
    }
    for (EnlightenSystemInformation info : other.m_Systems)
    {
        info.rendererIndex += renderers;
        info.atlasIndex += atlases;
        m_Systems.push_back(info);
    }
    // Probe sets are copied without any offset, unlike the other arrays.
    m_Probesets.insert(m_Probesets.end(), other.m_Probesets.begin(), other.m_Probesets.end());
    for (EnlightenSystemAtlasInformation info : other.m_SystemAtlases)
    {
        info.firstSystemId += systems;
        m_SystemAtlases.push_back(info);
    }
    for (EnlightenTerrainChunksInformation info : other.m_TerrainChunks)
    {
        info.firstSystemId += systems;
        m_TerrainChunks.push_back(info);
    }
    // Records where this scene's systems and probe sets landed, which is what RemoveScene later
    // uses to cut them out.
    systemSceneRanges.push_back(
        {scene, systems, int32_t(other.m_Systems.size()), probesets, int32_t(other.m_Probesets.size())});
    RebuildRendererLookup();
}

// Removes a scene's run and closes the gaps it leaves in system IDs and in the other runs. Returns
// -1 if the scene is unknown or owned no atlases, otherwise the packed atlas shift built at the
// end.
int64_t EnlightenSceneMapping::RemoveScene(int32_t scene)
{
    auto range = std::find_if(systemSceneRanges.begin(), systemSceneRanges.end(),
                              [scene](const LightmapSceneRange& r) { return r.scene == scene; });
    if (range == systemSceneRanges.end())
        return -1;
    // Copied by value because erasing the entry invalidates the iterator.
    const LightmapSceneRange removed = *range;
    systemSceneRanges.erase(range);
    // The clamps keep the run inside the arrays: with 5 systems, a run of 3 starting at 4 is cut
    // to 1.
    const int32_t firstSystem = std::clamp(removed.firstA, 0, int32_t(m_Systems.size()));
    const int32_t systemCount = std::clamp(removed.countA, 0, int32_t(m_Systems.size()) - firstSystem);
    const int32_t firstProbe = std::clamp(removed.firstB, 0, int32_t(m_Probesets.size()));
    const int32_t probeCount = std::clamp(removed.countB, 0, int32_t(m_Probesets.size()) - firstProbe);
    // The atlases of the removed systems form one run.
    int32_t firstAtlas = int32_t(m_SystemAtlases.size());
    int32_t atlasCount = 0;
    for (size_t i = 0; i < m_SystemAtlases.size(); ++i)
    {
        const int32_t owner = m_SystemAtlases[i].firstSystemId;
        if (owner >= firstSystem && owner < firstSystem + systemCount)
        {
            firstAtlas = std::min(firstAtlas, int32_t(i));
            ++atlasCount;
        }
    }
    // Renderers are matched by system ID instead of being cut as a run, so they need not lie next
    // to each other.
    m_Renderers.erase(std::remove_if(m_Renderers.begin(), m_Renderers.end(),
                                     [&](const EnlightenRendererInformation& r)
                                     { return r.systemId >= firstSystem && r.systemId < firstSystem + systemCount; }),
                      m_Renderers.end());
    // IDs behind the gap move down by its length: when systems 2 to 4 go, system 5 becomes 2.
    for (EnlightenRendererInformation& r : m_Renderers)
        if (r.systemId >= firstSystem + systemCount)
            r.systemId -= systemCount;
    m_Systems.erase(m_Systems.begin() + firstSystem, m_Systems.begin() + firstSystem + systemCount);
    m_Probesets.erase(m_Probesets.begin() + firstProbe, m_Probesets.begin() + firstProbe + probeCount);
    if (atlasCount > 0)
        m_SystemAtlases.erase(m_SystemAtlases.begin() + firstAtlas, m_SystemAtlases.begin() + firstAtlas + atlasCount);
    for (EnlightenSystemAtlasInformation& a : m_SystemAtlases)
        if (a.firstSystemId >= firstSystem + systemCount)
            a.firstSystemId -= systemCount;
    // The removed run is already out of this list, so only the remaining runs shift. One that
    // starts directly behind the gap moves too.
    for (LightmapSceneRange& r : systemSceneRanges)
    {
        if (r.firstA >= firstSystem + systemCount)
            r.firstA -= systemCount;
        if (r.firstB >= firstProbe + probeCount)
            r.firstB -= probeCount;
    }
    RebuildRendererLookup();
    if (atlasCount == 0)
        return -1;
    // The low half holds the first atlas index after the removed run and the high half the
    // negative shift. Removing atlases 2 and 3 gives 4 and -2, so old index 4 is now 2. The
    // unsigned casts stop sign extension from spilling between the halves.
    return int64_t(uint32_t(firstAtlas + atlasCount)) | int64_t(uint64_t(uint32_t(-atlasCount)) << 32);
}
