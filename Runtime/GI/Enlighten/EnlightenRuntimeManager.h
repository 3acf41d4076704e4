#pragma once
// The realtime GI runtime: keeps the kit's systems and probe sets in step with the wanted hashes,
// places every system's two outputs inside its shared atlas textures, publishes them and answers
// whether the outputs are ready. The atlas textures, the scene mapping and the light probes are
// reached through IGIAtlasTextures and IGIRuntimeScene, which the scene side implements. Main
// thread.
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/GIAtlasRecords.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/GILights.h"
#include "Runtime/GI/Enlighten/GIWorkerProperties.h"
#include "Runtime/Utilities/IEnlighten.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Where a system's outputs lie: its atlas and the system's rectangle origin inside it.
struct GISystemPlacement
{
    Hash128 atlasHash;
    int32_t atlasSize = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
};

// A renderer the meta pass draws into its system's lightmap space: its instance id and its
// scale-offset there; the second rectangle is carried along unread.
struct GIMetaObject
{
    int32_t instanceID = 0;
    float atlasRect[4] = {1, 1, 0, 0};
    float secondRect[4] = {1, 1, 0, 0};
};

// Bits of a meta-pass request's flags.
inline constexpr uint32_t kGIMetaAlbedo = 1;
inline constexpr uint32_t kGIMetaRealtimeEmission = 2;
inline constexpr uint32_t kGIMetaBakedEmission = 4;
inline constexpr uint32_t kGIMetaFirstUVSet = 8;

// A meta-pass render of width x height texels; with postProcess the image is dilated, then
// halved, before it reaches the destination.
struct GIMetaRequest
{
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<GIMetaObject>* objects = nullptr;
    int32_t downsampleSteps = 0;
    int32_t dilationPasses = 0;
    uint32_t flags = 0;
    bool postProcess = false;
    const int32_t* chartIds = nullptr;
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
    // Uploads the texture's pixels to the GPU, keeping them readable, without mipmaps.
    virtual void ApplyTexture(int32_t instanceID) = 0;
};

// What the runtime needs of the loaded scenes: their lightmap settings' scene mapping and GI
// settings, and the current light probes.
class IGIRuntimeScene
{
  public:
    // A system's radiosity hash and its input system hash.
    struct SystemHashes
    {
        Hash128 radiosityHash;
        Hash128 inputSystemHash;
    };

    virtual ~IGIRuntimeScene() = default;
    // The scene's GI data folder.
    virtual std::string GetSceneGIFolder(int32_t sceneHandle) = 0;
    // The radiosity hashes of the mapping's systems: the scene's own (sceneHandle >= 0) or all.
    virtual std::vector<Hash128> GetRadiosityHashes(int32_t sceneHandle) = 0;
    virtual std::vector<Hash128> GetProbeSetHashes() = 0;
    // Both hash lists of the given settings' mapping.
    virtual void GetSettingsHashes(LightmapSettings& settings, std::vector<Hash128>& systems,
                                   std::vector<Hash128>& probeSets) = 0;
    // False when the mapping holds no placement for the input system hash.
    virtual bool FindPlacement(const Hash128& inputSystemHash, GISystemPlacement& placement) = 0;
    // False when the mapping holds no system for the renderer.
    virtual bool FindRendererInputSystemHash(int32_t rendererInstanceID, Hash128& inputSystemHash) = 0;
    struct RendererHashes
    {
        Hash128 inputSystemHash;
        Hash128 radiositySystemHash;
        Hash128 instanceHash;
    };
    // The renderer's entry in the mapping and its system's hashes; false without one.
    virtual bool FindRendererHashes(Renderer& renderer, RendererHashes& hashes) = 0;
    // Per atlas of the mapping, its first system.
    virtual std::vector<SystemHashes> GetAtlasFirstSystems() = 0;
    // The irradiance, directionality and RGBX texture ids per atlas (0 for a missing one).
    virtual void SetRealtimeLightmapTextureIDs(const std::vector<std::array<int32_t, 3>>& ids) = 0;
    // The bounce scale, indirect output scale and temporal coherence threshold (1 each without
    // settings), and the lightmaps mode.
    virtual void GetGIScales(float& bounceScale, float& indirectOutputScale, float& temporalCoherenceThreshold) = 0;
    virtual int32_t GetLightmapsMode() = 0;
    // The share of the processors the GI workers may use, in percent (realtimeGICPUUsage).
    virtual int32_t GetRealtimeGICPUUsage() = 0;

    // The current light probes: the probe sets they list, a probe set's first probe index
    // (negative when not listed), their probe count, and the realtime coefficients they read
    // (null to detach).
    virtual std::vector<Hash128> GetLightProbeSets() = 0;
    virtual int32_t FindProbeSetOffset(const Hash128& probeSetHash) = 0;
    virtual int32_t GetLightProbeCount() = 0;
    virtual void SetRealtimeCoefficients(const float* coefficients, int32_t probeCount) = 0;

    // The lights that take part in realtime GI: enabled and active, intensity above 0, realtime.
    virtual void CollectRealtimeGILights(std::vector<GILightDescription>& lights) = 0;
    // Whether the lightmap settings enable realtime GI.
    virtual bool IsRealtimeGIEnabled() = 0;
    // The hash of what the environment capture depends on; zero when the environment lighting
    // is not realtime.
    virtual Hash128 HashGIEnvironment() = 0;
    // Six faces (kCubemapFaceAxes order) of faceSize x faceSize linear RGBA float texels; false
    // when the environment cannot be captured.
    virtual bool CaptureGIEnvironment(int32_t faceSize, float* texels) = 0;
    // Runs the light probes' updated callbacks.
    virtual void LightProbesUpdated() = 0;

    // The system's renderers with their scale-offsets in its lightmap space; false when the
    // mapping holds no such system.
    virtual bool GetSystemMetaObjects(const Hash128& inputSystemHash, std::vector<GIMetaObject>& objects) = 0;
    // The objects' meta passes rendered as RGBA8 albedo or RGBA half-float emission into the
    // destination (the request's size, halved as it asks); false when nothing was rendered.
    virtual bool RenderGIAlbedo(const GIMetaRequest& request, uint8_t* destination) = 0;
    virtual bool RenderGIEmission(const GIMetaRequest& request, uint16_t* destination) = 0;
};

class EnlightenRuntimeManager final : public IEnlighten
{
  public:
    static constexpr int32_t kFormatRGB9e5 = 22;
    static constexpr int32_t kFormatRGBA32 = 4;

    static constexpr int32_t kFloatsPerProbe = 27;

    EnlightenRuntimeManager(IGIAtlasTextures& textures, IGIRuntimeScene& scene);
    ~EnlightenRuntimeManager() override;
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
    // The worker threads the processors and the CPU usage share give now.
    int32_t ComputeThreadCount();
    // True when the thread count, the irradiance format or the lightmaps mode differ from what
    // the update manager was made with.
    bool NeedsRecreate();
    int32_t GetThreadCount() const { return m_ThreadCount; }
    // Read from the system at construction.
    void SetProcessorCount(int32_t count) { m_ProcessorCount = count; }

    // Sorted sets of radiosity (probe-set) hashes. Objects not wanted are removed, wanted ones
    // missing are added from the data store; a failure leaves that one out and logs it.
    void SyncSystems(const std::vector<Hash128>& wanted, bool unload);
    void SyncProbeSets(const std::vector<Hash128>& wanted, bool unload);
    void RemoveAll(bool unload);
    // Every system and probe set the data store holds.
    void SyncAll();
    // Hands every atlas's texture ids to the lightmap settings.
    void PublishOutputTextures();

    // IEnlighten.
    bool SetRendererEmissiveColour(Renderer& renderer, const ColorRGBAf& colour) override;
    int32_t QueueRendererAlbedoUpdate(int32_t rendererInstanceID) override;
    void LoadSceneGI(int32_t sceneHandle, int32_t loadMode) override;
    // Not additive: the mapping's systems replace all others and their data is unloaded.
    void LoadGIData(int32_t sceneHandle, bool additive, const std::string& folder) override;
    bool PreloadSceneGI(int32_t budgetMs, int32_t sceneHandle, LightmapSettings& settings, int32_t loadMode) override;
    void QueueAllAlbedoUpdates() override;
    void InvalidateEnvironment() override { m_CachedEnvironmentHash = {~0ull, ~0ull}; }
    // Called from the loading thread as a load begins.
    void SuspendForSceneLoad() override { m_Suspended.store(true, std::memory_order_relaxed); }
    void ReservedSlot() override {}

    // The frame update: lights and worker properties sent, a solve pass queued, changed atlas
    // outputs uploaded, probe outputs copied into the probe output buffer, unused atlases freed.
    // Nothing while suspended or while the kit is saturated.
    void Update();
    // Removes the lights that went or changed from the kit and sends the new ones.
    void UpdateLights();
    // Sends the captured environment to the kit when its hash changed, or removes it.
    void UpdateEnvironment();
    size_t GetLightCount() { return m_Lights.Size(); }

    bool IsSuspended() const { return m_Suspended.load(std::memory_order_relaxed); }
    const std::vector<float>& GetProbeOutputBuffer() const { return m_ProbeOutputBuffer; }

    Enlighten::BaseSystem* GetSystemByRadiosityHash(const Hash128& radiosityHash) const;
    Enlighten::BaseProbeSet* GetProbeSetByHash(const Hash128& probeSetHash) const;
    // The instance id of the system's atlas texture 0-2; 0 when any step fails.
    int32_t GetAtlasTextureForSystem(const Hash128& radiosityHash, int index) const;
    size_t GetSystemCount() const { return m_Systems.size(); }
    size_t GetProbeSetCount() const { return m_ProbeSets.size(); }
    const std::vector<Hash128>& GetAlbedoRenderQueue() const { return m_AlbedoRenderQueue; }
    const std::vector<Hash128>& GetAlbedoUpdateQueue() const { return m_AlbedoUpdateQueue; }
    // Rebuilds the system's albedo and emissive buffers from its materials and queues them for
    // the kit; false (logged) when its data or a buffer is missing.
    bool ApplyAlbedo(const Hash128& systemGuid);

    // Renders the queued systems' albedo and emission from the front, queueing each rendered one
    // for its albedo update; a failed one is dropped. Stops once budgetMs have passed (after one
    // system at least). True when the queue is empty.
    bool ProcessAlbedoRenderQueue(int32_t budgetMs);
    // The system's meta passes rendered at twice its output size, dilated and halved into its
    // albedo and emission textures (emission cleared without realtime GI), then its albedo and
    // emissive buffers filled from them.
    bool RenderSystemAlbedo(const Hash128& systemGuid);
    // The frames whose albedo renders overran their budget since the rest of the frame update last
    // ran through such a frame.
    int32_t GetAlbedoOverrunCount() const { return m_AlbedoOverruns; }
    // The albedo render queue's length at the previous frame update.
    int32_t GetPreviousAlbedoRenderQueueLength() const { return m_PreviousAlbedoRenderQueueLength; }
    // The monotonic clock, in milliseconds, that the frame update's budgets read.
    using Clock = int64_t (*)();
    void SetClock(Clock clock) { m_Clock = clock; }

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
    bool AddProbeSet(const Hash128& probeSetHash);
    // Resizes the probe output buffer to the light probes when their probe sets changed; probe
    // sets point into it, so they are removed first when one is no longer listed.
    void MatchProbeOutputBuffer();
    void ResizeProbeOutputBuffer();
    // The output texture of one output (0 or 1) inside the system's atlas; null without a
    // placement.
    Enlighten::IGpuTexture* PlaceOutput(const GISystemPlacement* placement, GIAtlasRecord* record, int output,
                                        int32_t outputWidth, int32_t outputHeight);
    void CopyRgbxImage(const Hash128& radiosityHash, const GISystemPlacement& placement, GIAtlasRecord& record);
    // Lets the worker finish, frees what it handed back and the atlases no system uses.
    void DestroyUpdateManager();
    // Sets the update counters when anything changed and unloads the removed ones' data (null:
    // keep it).
    void FinishSync(bool added, const std::vector<Entry>& removed, void (GIDataStore::*unloadData)(const Hash128&));
    static void Merge(const std::vector<Entry>& current, const std::vector<Hash128>& wanted,
                      std::vector<Hash128>& toAdd, std::vector<Entry>& toRemove);

    IGIAtlasTextures& m_Textures;
    IGIRuntimeScene& m_Scene;
    GIDataStore m_DataStore;
    GIAtlasRecords m_Atlases;
    GIWorkerProperties m_WorkerProperties;
    HLRTManager* m_UpdateManager = nullptr;
    int32_t m_IrradianceFormat = kFormatRGB9e5;
    int32_t m_LightmapsMode = 1;
    // What the update manager was made with.
    int32_t m_ThreadCount = 0;
    int32_t m_CreatedIrradianceFormat = kFormatRGB9e5;
    int32_t m_ProcessorCount = 1;
    std::vector<Hash128> m_AlbedoRenderQueue;
    std::vector<Hash128> m_AlbedoUpdateQueue;
    std::map<Hash128, Hash128, GuidLessThan> m_RadiosityHashByGuid;
    std::map<Hash128, AtlasedSystem*, GuidLessThan> m_SystemByGuid;
    struct ProbeSetState
    {
        Enlighten::BaseProbeSet* probeSet = nullptr;
        int32_t firstProbe = 0;
        int32_t updateCounter = 0;
    };
    std::map<Hash128, ProbeSetState, GuidLessThan> m_ProbeSetByGuid;
    std::vector<Entry> m_Systems;   // sorted by hash
    std::vector<Entry> m_ProbeSets; // sorted by hash
    std::vector<float> m_ProbeOutputBuffer;
    HashedGuidSet m_Lights; // identities the kit holds
    std::array<uint64_t, 2> m_CachedEnvironmentHash{0, 0};
    std::vector<float> m_EnvironmentTexels;
    std::atomic<bool> m_Suspended{false};
    int32_t m_PreviousAlbedoRenderQueueLength = 0;
    int32_t m_AlbedoOverruns = 0;
    Clock m_Clock;
};

// The one runtime: null before the GI module's start-up and after its shutdown, which set it.
EnlightenRuntimeManager* GetRealtimeGIManager();
bool HasRealtimeGIManager();
void SetRealtimeGIManager(EnlightenRuntimeManager* manager);
