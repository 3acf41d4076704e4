#pragma once
// The realtime-GI scene mapping that every lit scene carries in its lightmap settings: which
// renderer belongs to which GI system, where each system lies in the realtime lightmap atlases,
// the probe sets, and how terrains are cut into chunk systems. The GI runtime asks it for
// systems, atlases, hashes and scale-and-offset values; the lightmap settings append and remove
// whole scenes as they load additively and unload. The renderers of a system are consecutive in
// m_Renderers. Indices are -1 when not found; hashes compare all 16 bytes. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

class BaseRenderer;

struct EnlightenRendererInformation
{
    InstanceID renderer = kInstanceIDNone;
    // Scale x, scale y, offset x, offset y inside the system's lightmap.
    Vector4f dynamicLightmapSTInSystem{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t systemId = 0;
    Hash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// The chunk systems of one terrain: numChunksInX x numChunksInY consecutive systems from
// firstSystemId, row by row.
struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// Which runs a scene contributed. The lightmap settings keep their lightmaps' runs in the same
// record: the first "system" is then the first lightmap, the probe-set run empty.
struct SceneRange
{
    int32_t sceneHandle = 0;
    int32_t firstSystem = 0;
    int32_t systemCount = 0;
    int32_t firstProbeset = 0;
    int32_t probesetCount = 0;
};

struct EnlightenRendererLookupEntry
{
    InstanceID renderer;
    int32_t index;
    bool operator<(const EnlightenRendererLookupEntry& other) const
    {
        return renderer != other.renderer ? renderer < other.renderer : index < other.index;
    }
};

// The index of the scene's first range; -1 when none.
int32_t FindSceneRange(const dynamic_array<SceneRange>& ranges, int32_t sceneHandle);
// Appends a range; a full array doubles its capacity (at least 1).
void AddSceneRange(dynamic_array<SceneRange>& ranges, int32_t sceneHandle, int32_t first, int32_t count, int32_t first2,
                   int32_t count2);

struct EnlightenSceneMapping
{
    explicit EnlightenSceneMapping(MemLabelId label);

    dynamic_array<EnlightenRendererInformation> m_Renderers;
    dynamic_array<EnlightenSystemInformation> m_Systems;
    dynamic_array<Hash128> m_Probesets;
    // Not stored: rebuilt as scenes come and go.
    dynamic_array<SceneRange> m_SceneRanges;
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks;
    // Index into m_Renderers by renderer instance id, sorted by id; not stored.
    dynamic_array<EnlightenRendererLookupEntry> m_RendererLookup;

    bool HasContent() const { return !m_Systems.empty() || !m_Probesets.empty(); }

    // Look-ups; none changes the mapping.
    const EnlightenRendererInformation* GetSystemRenderer(int32_t systemIndex) const;
    uint32_t GetSystemRendererSize(int32_t systemIndex) const;
    const EnlightenRendererInformation* FindRendererInformation(InstanceID renderer) const;
    // The zero hash for a renderer the mapping does not hold.
    Hash128 GetRendererInputSystemHash(InstanceID renderer) const;
    void GetInputSystemHashes(dynamic_array<Hash128>& hashes) const;
    void GetProbesetHashes(dynamic_array<Hash128>& hashes) const;
    // The first terrain whose first system's first renderer is the renderer; the chunk counts are
    // optional.
    bool FindTerrainChunks(InstanceID renderer, int32_t& firstSystem, int32_t* chunksX, int32_t* chunksY) const;
    // The scale-and-offset of the renderer's terrain chunk whose system has the hash.
    bool GetTerrainChunkDynamicLightmapST(Vector4f& scaleOffset, InstanceID renderer, const Hash128& hash) const;
    // The same for each of count hashes in one pass over the renderer's terrains; found[i] tells
    // whether hash i has one.
    void GetTerrainChunkDynamicLightmapSTs(InstanceID renderer, const Hash128* hashes, size_t count,
                                           Vector4f* scaleOffsets, bool* found) const;
    bool FindTerrainChunksBySystemHash(int32_t& chunksX, int32_t& chunksY, const Hash128& hash) const;
    int32_t FindSystemIndexByHash(const Hash128& hash) const;
    const EnlightenSystemInformation* FindSystemByHash(const Hash128& hash) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlas(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* FindSystemAtlasByHash(const Hash128& hash) const;

    void RebuildRendererLookup();
    // One range for the scene covering all systems and probe sets (none when there are neither).
    void ResetSceneRanges(int32_t sceneHandle);
    // Appends the other mapping's entries with their indices shifted past this one's, and one
    // range for the scene.
    void AppendSceneMapping(int32_t sceneHandle, const EnlightenSceneMapping& other);
    // Removes the range's systems, their renderers and atlases, and its probe sets. When systems
    // went and later ranges remain: the first atlas index that moved (low 32 bits) and minus the
    // number of atlases removed (high 32 bits); otherwise -1 low and 0 high.
    int64_t RemoveSceneRange(int32_t rangeIndex);

    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// The renderer's scale-and-offset in the realtime lightmap: the stored value, mapped through the
// renderer's "m_LightmapTilingOffsetDynamic" when the renderer (null: none) takes its realtime
// lightmap from the GI runtime. An axis whose tiling scale is 0 keeps the stored value.
Vector4f GetRendererDynamicLightmapST(const BaseRenderer* renderer, const EnlightenRendererInformation& information);
