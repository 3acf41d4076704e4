/*
 * Keeps the renderers, systems, atlases, terrain chunks and probesets of several scenes in flat
 * arrays that refer to each other by index. Appending a scene puts its data at the end of each
 * array and shifts the copied indices; removing one cuts its runs out and moves later indices
 * down. A list of scene ranges records which systems and probesets belong to which scene, and its
 * order must match the order of the data. Lookups by renderer use a sorted side table, which both
 * operations rebuild last because its entries hold positions in the renderer array. Lookups by
 * hash scan the systems directly.
 */
#include "Runtime/Graphics/LightmapSettings/EnlightenSceneMapping.h"

#include "Runtime/Camera/RendererScene/BaseRenderer.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// A full array at least doubles, so repeated appends stay linear.
template <typename T> void ReserveForAppend(dynamic_array<T>& array, size_t extra)
{
    // Capacity 8 with 8 elements and 1 extra gives needed 9 and reserves 16; with 20 extra, needed
    // is 28 and wins over 16.
    const size_t needed = array.size() + extra;
    if (needed > array.capacity())
        array.reserve(std::max(needed, array.capacity() * 2));
}

template <typename T> void AppendAll(dynamic_array<T>& destination, const dynamic_array<T>& source)
{
    ReserveForAppend(destination, source.size());
    destination.insert(destination.end(), source.begin(), source.end());
}

// The removed result: -1 in the low word, 0 in the high word.
constexpr int64_t kNothingMoved = int64_t(0xFFFFFFFFu);

// The index is taken as 64 bits so that signed and unsigned 32-bit fields both arrive without
// wrapping; a negative index fails the first test.
template <typename T> bool IsIndexOf(const dynamic_array<T>& array, int64_t index)
{
    return index >= 0 && index < int64_t(array.size());
}
} // namespace

// If a handle occurs more than once, the earliest range is returned. The result can go straight to
// RemoveSceneRange, which ignores -1.
int32_t FindSceneRange(const dynamic_array<SceneRange>& ranges, int32_t sceneHandle)
{
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        if (ranges[i].sceneHandle == sceneHandle)
            return int32_t(i);
    }
    return -1;
}

// The first pair describes the run of systems, the second the run of probesets. Handles are not
// checked for duplicates here.
void AddSceneRange(dynamic_array<SceneRange>& ranges, int32_t sceneHandle, int32_t first, int32_t count, int32_t first2,
                   int32_t count2)
{
    ReserveForAppend(ranges, 1);
    ranges.push_back({sceneHandle, first, count, first2, count2});
}

EnlightenSceneMapping::EnlightenSceneMapping(MemLabelId label)
    : m_Renderers(label), m_Systems(label), m_Probesets(label), m_SceneRanges(label), m_SystemAtlases(label),
      m_TerrainChunks(label), m_RendererLookup(label)
{
}

// Gives the first renderer of the system, or null. The pointer goes into m_Renderers, so don't
// hold it across an append or removal.
const EnlightenRendererInformation* EnlightenSceneMapping::GetSystemRenderer(int32_t systemIndex) const
{
    if (!IsIndexOf(m_Systems, systemIndex))
        return nullptr;
    const EnlightenSystemInformation& system = m_Systems[size_t(systemIndex)];
    // Without renderers, "rendererIndex" is where the next system's renderers begin.
    if (system.rendererSize == 0 || !IsIndexOf(m_Renderers, system.rendererIndex))
        return nullptr;
    return &m_Renderers[system.rendererIndex];
}

uint32_t EnlightenSceneMapping::GetSystemRendererSize(int32_t systemIndex) const
{
    return IsIndexOf(m_Systems, systemIndex) ? m_Systems[size_t(systemIndex)].rendererSize : 0;
}

// Binary search in m_RendererLookup, so the table must be sorted by renderer and match
// m_Renderers. Anything that changes m_Renderers has to call RebuildRendererLookup before the next
// search.
const EnlightenRendererInformation* EnlightenSceneMapping::FindRendererInformation(InstanceID renderer) const
{
    const auto found =
        std::lower_bound(m_RendererLookup.begin(), m_RendererLookup.end(), renderer,
                         [](const EnlightenRendererLookupEntry& entry, InstanceID id) { return entry.renderer < id; });
    // lower_bound gives the first entry not less than the ID, which may be a different renderer,
    // so equality is still checked.
    if (found == m_RendererLookup.end() || found->renderer != renderer || !IsIndexOf(m_Renderers, found->index))
        return nullptr;
    return &m_Renderers[size_t(found->index)];
}

// A default-constructed Hash128 is returned both when the renderer is unknown and when its system
// index is out of range.
Hash128 EnlightenSceneMapping::GetRendererInputSystemHash(InstanceID renderer) const
{
    const EnlightenRendererInformation* information = FindRendererInformation(renderer);
    if (information == nullptr || !IsIndexOf(m_Systems, information->systemId))
        return Hash128();
    return m_Systems[size_t(information->systemId)].inputSystemHash;
}

void EnlightenSceneMapping::GetInputSystemHashes(dynamic_array<Hash128>& hashes) const
{
    // Leaving the elements uninitialized is fine because the loop writes each one.
    hashes.resize_uninitialized(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        hashes[i] = m_Systems[i].inputSystemHash;
}

void EnlightenSceneMapping::GetProbesetHashes(dynamic_array<Hash128>& hashes) const
{
    hashes.assign(m_Probesets.begin(), m_Probesets.end());
}

// A terrain is recognized by the first renderer of its first chunk's system. The first matching
// entry wins, and the outputs keep their old values when the result is false.
bool EnlightenSceneMapping::FindTerrainChunks(InstanceID renderer, int32_t& firstSystem, int32_t* chunksX,
                                              int32_t* chunksY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetSystemRenderer(terrain.firstSystemId);
        if (first == nullptr || first->renderer != renderer)
            continue;
        firstSystem = terrain.firstSystemId;
        if (chunksX != nullptr)
            *chunksX = terrain.numChunksInX;
        if (chunksY != nullptr)
            *chunksY = terrain.numChunksInY;
        return true;
    }
    return false;
}

// Runs the batch version with a single hash; scaleOffset is left unwritten when no chunk matches.
bool EnlightenSceneMapping::GetTerrainChunkDynamicLightmapST(Vector4f& scaleOffset, InstanceID renderer,
                                                             const Hash128& hash) const
{
    bool found = false;
    GetTerrainChunkDynamicLightmapSTs(renderer, &hash, 1, &scaleOffset, &found);
    return found;
}

// Both output arrays need room for count elements. Each found flag is set either way, but a scale
// and offset is written only where the flag ends up true.
void EnlightenSceneMapping::GetTerrainChunkDynamicLightmapSTs(InstanceID renderer, const Hash128* hashes, size_t count,
                                                              Vector4f* scaleOffsets, bool* found) const
{
    // The wanted hashes sorted, each with its position; equal hashes get the same chunk.
    using Wanted = std::pair<Hash128, size_t>;
    std::vector<Wanted> wanted(count);
    for (size_t i = 0; i < count; ++i)
    {
        wanted[i] = {hashes[i], i};
        found[i] = false;
    }
    // Comparing only the hash bytes, not the position, keeps equal hashes in one run, which
    // equal_range below can then return whole. Sort and search must use this same order.
    auto less = [](const Wanted& a, const Wanted& b)
    { return std::memcmp(a.first.bytes, b.first.bytes, sizeof(a.first.bytes)) < 0; };
    std::sort(wanted.begin(), wanted.end(), less);
    // Counts the requests still unanswered, so that the chunk loop can stop once it reaches zero.
    size_t left = count;
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetSystemRenderer(terrain.firstSystemId);
        // Grids with a zero or negative side are skipped, which also keeps the divisions and the
        // modulo below away from zero.
        if (first == nullptr || first->renderer != renderer || terrain.numChunksInX <= 0 || terrain.numChunksInY <= 0)
            continue;
        // Chunks occupy consecutive systems, row by row along X, starting at firstSystemId. The
        // product and the index are 64-bit so that large counts can't overflow.
        const int64_t chunks = int64_t(terrain.numChunksInX) * terrain.numChunksInY;
        for (int64_t j = 0; j < chunks && left > 0; ++j)
        {
            const int64_t system = int64_t(terrain.firstSystemId) + j;
            if (!IsIndexOf(m_Systems, system))
                break;
            const auto [begin, end] = std::equal_range(wanted.begin(), wanted.end(),
                                                       Wanted{m_Systems[size_t(system)].inputSystemHash, 0}, less);
            // The first chunk with the hash is the one.
            if (begin == end || found[begin->second])
                continue;
            const float x = float(terrain.numChunksInX);
            const float y = float(terrain.numChunksInY);
            // For 4 by 2 chunks, j = 6 is column 2 of row 1: scale (0.25, 0.5) and offset (0.5,
            // 0.5).
            const Vector4f scaleOffset(1.0f / x, 1.0f / y, float(j % terrain.numChunksInX) / x,
                                       float(j / terrain.numChunksInX) / y);
            for (auto it = begin; it != end; ++it, --left)
            {
                scaleOffsets[it->second] = scaleOffset;
                found[it->second] = true;
            }
        }
    }
}

// Only the hash of a terrain's first chunk matches; the hash of any other chunk doesn't lead to
// its terrain. On false, both counts stay unwritten.
bool EnlightenSceneMapping::FindTerrainChunksBySystemHash(int32_t& chunksX, int32_t& chunksY, const Hash128& hash) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (!IsIndexOf(m_Systems, terrain.firstSystemId) ||
            !(m_Systems[size_t(terrain.firstSystemId)].inputSystemHash == hash))
            continue;
        chunksX = terrain.numChunksInX;
        chunksY = terrain.numChunksInY;
        return true;
    }
    return false;
}

// With duplicate hashes the lowest system index wins.
int32_t EnlightenSceneMapping::FindSystemIndexByHash(const Hash128& hash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
    {
        if (m_Systems[i].inputSystemHash == hash)
            return int32_t(i);
    }
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::FindSystemByHash(const Hash128& hash) const
{
    const int32_t index = FindSystemIndexByHash(hash);
    return index >= 0 ? &m_Systems[size_t(index)] : nullptr;
}

// A null system is accepted, so the result of FindSystemByHash can be passed on without a check.
const EnlightenSystemAtlasInformation*
EnlightenSceneMapping::GetSystemAtlas(const EnlightenSystemInformation* system) const
{
    if (system == nullptr || !IsIndexOf(m_SystemAtlases, system->atlasIndex))
        return nullptr;
    return &m_SystemAtlases[size_t(system->atlasIndex)];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::FindSystemAtlasByHash(const Hash128& hash) const
{
    return GetSystemAtlas(FindSystemByHash(hash));
}

// Each entry stores the renderer's position in m_Renderers, since sorting the table loses it. Call
// this after the array has its final order.
void EnlightenSceneMapping::RebuildRendererLookup()
{
    m_RendererLookup.clear_dealloc();
    m_RendererLookup.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererLookup.push_back({m_Renderers[i].renderer, int32_t(i)});
    std::sort(m_RendererLookup.begin(), m_RendererLookup.end());
}

// Replaces all ranges with one that gives everything held to a single scene; without content the
// list stays empty.
void EnlightenSceneMapping::ResetSceneRanges(int32_t sceneHandle)
{
    m_SceneRanges.clear_dealloc();
    if (HasContent())
        AddSceneRange(m_SceneRanges, sceneHandle, 0, int32_t(m_Systems.size()), 0, int32_t(m_Probesets.size()));
}

// The sizes are read before anything is appended, because they are the offsets by which the copied
// indices must move. With 10 systems present, a copied renderer with systemId 2 ends up with 12.
// Elements already present keep their indices.
void EnlightenSceneMapping::AppendSceneMapping(int32_t sceneHandle, const EnlightenSceneMapping& other)
{
    const size_t renderers = m_Renderers.size();
    const size_t systems = m_Systems.size();
    const size_t atlases = m_SystemAtlases.size();
    const size_t terrains = m_TerrainChunks.size();
    const int32_t probesets = int32_t(m_Probesets.size());
    AddSceneRange(m_SceneRanges, sceneHandle, int32_t(systems), int32_t(other.m_Systems.size()), probesets,
                  int32_t(other.m_Probesets.size()));
    AppendAll(m_Renderers, other.m_Renderers);
    AppendAll(m_Systems, other.m_Systems);
    AppendAll(m_SystemAtlases, other.m_SystemAtlases);
    AppendAll(m_TerrainChunks, other.m_TerrainChunks);
    AppendAll(m_Probesets, other.m_Probesets);
    for (size_t i = renderers; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += int32_t(systems);
    for (size_t i = systems; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += uint32_t(renderers);
        m_Systems[i].atlasIndex += int32_t(atlases);
    }
    for (size_t i = atlases; i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += int32_t(systems);
    for (size_t i = terrains; i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += int32_t(systems);
    RebuildRendererLookup();
}

int64_t EnlightenSceneMapping::RemoveSceneRange(int32_t rangeIndex)
{
    if (!IsIndexOf(m_SceneRanges, rangeIndex))
        return kNothingMoved;
    // Copied by value, because the erase that follows would leave a reference pointing at another
    // range or past the end.
    const SceneRange range = m_SceneRanges[size_t(rangeIndex)];
    m_SceneRanges.erase(m_SceneRanges.begin() + rangeIndex);
    const bool wasLast = size_t(rangeIndex) == m_SceneRanges.size();
    // The runs are clipped to the arrays: stored indices may not agree with them.
    const int32_t first = std::clamp(range.firstSystem, 0, int32_t(m_Systems.size()));
    // With 10 systems, a stored run starting at 8 with count 5 is cut to 2.
    const int32_t systems = std::clamp(range.systemCount, 0, int32_t(m_Systems.size()) - first);
    const int32_t firstProbeset = std::clamp(range.firstProbeset, 0, int32_t(m_Probesets.size()));
    const int32_t probesets = std::clamp(range.probesetCount, 0, int32_t(m_Probesets.size()) - firstProbeset);

    int32_t atlasesAfter = -1;
    int32_t removedAtlases = 0;
    if (systems > 0)
    {
        const EnlightenSystemInformation& head = m_Systems[size_t(first)];
        const EnlightenSystemInformation& tail = m_Systems[size_t(first + systems - 1)];
        const int64_t rendererCount = int64_t(m_Renderers.size());
        const int64_t rendererFirst = std::min<int64_t>(head.rendererIndex, rendererCount);
        // The renderers to remove run from the head system's first to the tail system's last,
        // which relies on renderers being stored in system order. Head index 4 and tail index 9
        // with size 3 give the run 4 to 11. The 64-bit sum can't wrap.
        const int64_t rendererEnd =
            std::clamp<int64_t>(int64_t(tail.rendererIndex) + tail.rendererSize, rendererFirst, rendererCount);
        const int32_t renderers = int32_t(rendererEnd - rendererFirst);

        int32_t atlasMax = 0;
        int32_t atlasMin = int32_t(m_SystemAtlases.size());
        for (int32_t s = first; s < first + systems; ++s)
        {
            atlasMax = std::max(atlasMax, m_Systems[size_t(s)].atlasIndex);
            atlasMin = std::min(atlasMin, m_Systems[size_t(s)].atlasIndex);
        }
        atlasMin = std::max(atlasMin, 0);
        const int32_t atlasEnd = std::clamp(atlasMax + 1, atlasMin, int32_t(m_SystemAtlases.size()));
        removedAtlases = atlasEnd - atlasMin;
        // If the scene used atlases 2 to 4, three are removed and this is 5, the old index at
        // which later atlases began.
        atlasesAfter = atlasMax + 1;

        m_Renderers.erase(m_Renderers.begin() + rendererFirst, m_Renderers.begin() + rendererEnd);
        m_Systems.erase(m_Systems.begin() + first, m_Systems.begin() + first + systems);
        m_SystemAtlases.erase(m_SystemAtlases.begin() + atlasMin, m_SystemAtlases.begin() + atlasEnd);
        // After the erase, the renderers of later systems start at rendererFirst, so the loops
        // here touch only what moved down. The systems and atlases below follow the same pattern.
        for (size_t r = size_t(rendererFirst); r < m_Renderers.size(); ++r)
            m_Renderers[r].systemId -= systems;
        for (size_t s = size_t(first); s < m_Systems.size(); ++s)
        {
            m_Systems[s].rendererIndex -= uint32_t(renderers);
            m_Systems[s].atlasIndex -= removedAtlases;
        }
        for (size_t a = size_t(atlasMin); a < m_SystemAtlases.size(); ++a)
            m_SystemAtlases[a].firstSystemId -= systems;
        // Compacts the terrains in place: entries starting in the removed systems are dropped,
        // later ones shifted, earlier ones kept as they are. The write position never passes the
        // read position.
        size_t kept = 0;
        for (size_t t = 0; t < m_TerrainChunks.size(); ++t)
        {
            EnlightenTerrainChunksInformation terrain = m_TerrainChunks[t];
            if (terrain.firstSystemId >= first && terrain.firstSystemId < first + systems)
                continue;
            if (terrain.firstSystemId >= first + systems)
                terrain.firstSystemId -= systems;
            m_TerrainChunks[kept++] = terrain;
        }
        m_TerrainChunks.resize_uninitialized(kept);
    }
    // Done outside the systems block, since a scene can have probesets without any systems.
    if (probesets > 0)
        m_Probesets.erase(m_Probesets.begin() + firstProbeset, m_Probesets.begin() + firstProbeset + probesets);
    // The erased range's slot now holds the next one, so the ranges to shift begin at rangeIndex.
    // Empty runs keep their stored start.
    for (size_t i = size_t(rangeIndex); i < m_SceneRanges.size(); ++i)
    {
        SceneRange& later = m_SceneRanges[i];
        if (later.systemCount > 0)
            later.firstSystem -= systems;
        if (later.probesetCount > 0)
            later.firstProbeset -= probesets;
    }
    RebuildRendererLookup();
    // With no systems removed, or no range behind this one, no later scene's atlas index has
    // changed.
    if (systems == 0 || wasLast)
        return kNothingMoved;
    // Low word: the old index from which atlases moved; high word: the signed shift. Atlases 2 to
    // 4 removed give 5 and -3. Going through uint32_t keeps a sign from spreading into the other
    // word.
    return int64_t(uint32_t(atlasesAfter)) | int64_t(uint64_t(uint32_t(-removedAtlases)) << 32);
}

// Re-expresses the stored scale and offset for coordinates that already have the renderer's own
// tiling applied. Without a renderer, or if it isn't realtime lightmapped, the stored value is
// returned unchanged.
Vector4f GetRendererDynamicLightmapST(const BaseRenderer* renderer, const EnlightenRendererInformation& information)
{
    const Vector4f& stored = information.dynamicLightmapSTInSystem;
    if (renderer == nullptr || !renderer->IsRealtimeLightmapped())
        return stored;
    const Vector4f& tiling = renderer->GetRealtimeLightmapScaleOffset();
    Vector4f mapped = stored;
    // A zero tiling scale has no inverse: that axis keeps the stored value.
    if (tiling.x != 0.0f)
    {
        // Undoes the tiling: stored scale 0.5 and offset 0.25 with tiling scale 2 and offset 0.5
        // give 0.25 and 0.125. Coordinate 1 is tiled to 2.5, and 2.5 * 0.25 + 0.125 = 0.75, the
        // same as 1 * 0.5 + 0.25.
        mapped.x = stored.x / tiling.x;
        mapped.z = stored.z - stored.x * tiling.z / tiling.x;
    }
    if (tiling.y != 0.0f)
    {
        mapped.y = stored.y / tiling.y;
        mapped.w = stored.w - stored.y * tiling.w / tiling.y;
    }
    return mapped;
}
