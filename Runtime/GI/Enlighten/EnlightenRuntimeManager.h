#pragma once
// The realtime GI runtime: keeps the kit's systems and probe sets in step with the wanted hashes,
// places every system's two outputs inside its shared atlas textures and answers whether the
// outputs are ready. The atlas textures and the scene mapping's placements come from the engine
// side through IGIAtlasTextures and the placement look-up. Main thread.
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/GIAtlasRecords.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/GIWorkerProperties.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// Where a system's outputs lie: its atlas and the system's rectangle origin inside it.
struct GISystemPlacement
{
    Hash128 atlasHash;
    int32_t atlasSize = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
};

// The atlas textures: square, four bytes per texel, with CPU pixels the solver writes into.
class IGIAtlasTextures
{
  public:
    static constexpr int32_t kIrradianceType = 3;
    static constexpr int32_t kDirectionalType = 4;

    virtual ~IGIAtlasTextures() = default;
    // The instance id of a new texture of the given type, size and texture format; 0 when it
    // could not be made.
    virtual int32_t BuildSystemTexture(int32_t type, int32_t size, int32_t format) = 0;
    // Null for an unknown id.
    virtual uint8_t* GetPixels(int32_t instanceID) = 0;
    virtual void DestroyTexture(int32_t instanceID) = 0;
};

class EnlightenRuntimeManager
{
  public:
    static constexpr int32_t kFormatRGB9e5 = 22;
    static constexpr int32_t kFormatRGBA32 = 4;

    // False when the scene mapping holds no placement for the input system hash.
    using FindPlacement = std::function<bool(const Hash128& inputSystemHash, GISystemPlacement& placement)>;
    // The first probe index of a probe set in the current light probes; negative when they do
    // not list it.
    using FindProbeSetOffset = std::function<int32_t(const Hash128& probeSetHash)>;

    EnlightenRuntimeManager(IGIAtlasTextures& textures, FindPlacement findPlacement);
    ~EnlightenRuntimeManager();
    EnlightenRuntimeManager(const EnlightenRuntimeManager&) = delete;
    EnlightenRuntimeManager& operator=(const EnlightenRuntimeManager&) = delete;

    GIDataStore& GetDataStore() { return m_DataStore; }
    HLRTManager* GetUpdateManager() const { return m_UpdateManager; }
    GIAtlasRecords& GetAtlasRecords() { return m_Atlases; }

    // Sets 22 (RGB9e5) or 4 (RGBA32 holding RGBM); systems added later use it.
    void SetIrradianceFormat(int32_t format) { m_IrradianceFormat = format; }
    bool IsIrradianceRGB9E5() const { return m_IrradianceFormat == kFormatRGB9e5; }

    // Removes every system and probe set (keeping their data), destroys an existing update
    // manager and makes a new one with the given threads and lightmaps mode. False when the kit
    // refuses.
    bool CreateUpdateManager(int32_t threadCount, int32_t lightmapsMode);

    // Sorted sets of radiosity (probe-set) hashes. Objects not wanted are removed, wanted ones
    // missing are added from the data store; a failure leaves that one out and logs it.
    void SyncSystems(const std::vector<Hash128>& wanted, bool unload);
    void SyncProbeSets(const std::vector<Hash128>& wanted, bool unload, const FindProbeSetOffset& findOffset);
    void RemoveAll(bool unload);
    // Every system and probe set the data store holds.
    void SyncAll(const FindProbeSetOffset& findOffset);

    Enlighten::BaseSystem* GetSystemByRadiosityHash(const Hash128& radiosityHash) const;
    Enlighten::BaseProbeSet* GetProbeSetByHash(const Hash128& probeSetHash) const;
    // The instance id of the system's atlas texture 0-2; 0 when any step fails.
    int32_t GetAtlasTextureForSystem(const Hash128& radiosityHash, int index) const;
    size_t GetSystemCount() const { return m_Systems.size(); }
    size_t GetProbeSetCount() const { return m_ProbeSets.size(); }
    const std::vector<Hash128>& GetAlbedoRenderQueue() const { return m_AlbedoRenderQueue; }

    // Whether every system's atlas outputs hold valid, uploaded data. Output 1 is skipped when
    // the lightmaps mode is non-directional.
    bool AreOutputsReady() const;

  private:
    struct Entry
    {
        Hash128 hash;
        Hash128 guid;
    };
    // Makes one system from the store's data; false (with everything made undone) on failure.
    bool AddSystem(const Hash128& radiosityHash);
    bool AddProbeSet(const Hash128& probeSetHash, const FindProbeSetOffset& findOffset);
    // The output texture of one output (0 or 1) inside the system's atlas; null without a
    // placement.
    Enlighten::IGpuTexture* PlaceOutput(const GISystemPlacement* placement, GIAtlasRecord* record, int output,
                                        int32_t outputWidth, int32_t outputHeight);
    void CopyRgbxImage(const Hash128& radiosityHash, const GISystemPlacement& placement, GIAtlasRecord& record);
    static void Merge(const std::vector<Entry>& current, const std::vector<Hash128>& wanted,
                      std::vector<Hash128>& toAdd, std::vector<Entry>& toRemove);

    IGIAtlasTextures& m_Textures;
    FindPlacement m_FindPlacement;
    GIDataStore m_DataStore;
    GIAtlasRecords m_Atlases;
    GIWorkerProperties m_WorkerProperties;
    HLRTManager* m_UpdateManager = nullptr;
    int32_t m_IrradianceFormat = kFormatRGB9e5;
    int32_t m_LightmapsMode = 1;
    std::vector<Hash128> m_AlbedoRenderQueue;
    std::vector<Hash128> m_AlbedoUpdateQueue;
    std::map<Hash128, Hash128, GuidLessThan> m_RadiosityHashByGuid;
    std::map<Hash128, AtlasedSystem*, GuidLessThan> m_SystemByGuid;
    std::map<Hash128, Enlighten::BaseProbeSet*, GuidLessThan> m_ProbeSetByGuid;
    std::vector<Entry> m_Systems;   // sorted by hash
    std::vector<Entry> m_ProbeSets; // sorted by hash
};
