#pragma once
// The per-scene manager of baked lighting: the scene's lightmaps, its light-probe asset, the
// mapping of renderers to realtime-GI systems, the GI settings and the shadow-mask switch. Scene
// loading merges the lightmaps of additively loaded scenes into the active scene's settings and
// takes them out again when such a scene unloads; renderers refer to lightmaps by 16-bit indices
// into the merged list, so both shift those indices. What render jobs read lives in a shared,
// reference-counted record that is copied before it changes while a reader holds it. Main thread
// (readers of the shared record on any thread).
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/LightmapSettings/EnlightenSceneMapping.h"
#include "Runtime/Graphics/RendererLightmapIndexAccess/RendererLightmapIndexAccess.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/Hash128.h"

#include <atomic>
#include <cstdint>

class PostLoadQueue;
class Texture2D;

struct LightmapData
{
    InstanceID m_Lightmap = kInstanceIDNone;
    InstanceID m_DirLightmap = kInstanceIDNone;
    InstanceID m_ShadowMask = kInstanceIDNone;

    static const char* GetTypeString() { return "LightmapData"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct GISettings
{
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    static const char* GetTypeString() { return "GISettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// Realtime lightmaps are supported (asked of the managed rendering features once scripting has
// loaded their class table; before that the features' defaults, which support every bake type)
// and the settings enable them. Main thread.
bool IsRealtimeGIEnabled(const GISettings& settings);
// Realtime GI is enabled and the environment lighting is realtime: mode 0, or no baked lightmaps.
bool IsRealtimeEnvironmentLighting(const GISettings& settings);

// Device texture ids of one lightmap entry: lightmap, directional lightmap, shadow mask.
struct LightmapTextureIDs
{
    int32_t lightmap = 0;
    int32_t directional = 0;
    int32_t shadowMask = 0;
};

struct SharedLightmapSettingsData
{
    MemLabelId label;
    std::atomic<int32_t> refCount{1};
    int32_t workflow = 1;
    int32_t m_LightmapsMode = 1;
    uint8_t hasShadowMasks = 0;
    dynamic_array<LightmapTextureIDs> bakedIDs;
    dynamic_array<LightmapTextureIDs> realtimeIDs;
    GISettings m_GISettings;

    explicit SharedLightmapSettingsData(MemLabelId inLabel);
    SharedLightmapSettingsData(const SharedLightmapSettingsData& other, MemLabelId inLabel);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last reference frees the record.
    void Release();
};

class LightmapSettings final : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(LightmapSettings)
  public:
    static constexpr PersistentTypeID kClassID = 157;
    // Indices 0 to 65532 name lightmaps; 65534 and 65535 are reserved.
    static constexpr int32_t kMaxLightmaps = 65533;
    static constexpr uint16_t kFirstReservedIndex = 0xFFFE;

    LightmapSettings(MemLabelId label, ObjectCreationMode mode);
    ~LightmapSettings() override;
    DECLARE_TRANSFER_FIELDS();

    void OnCreatedOrLoaded(int32_t mode) override { UpdateLightmapTextureIDs(); }
    void CheckConsistency() override {}
    void Reset() override;

    void MakeSharedDataUnique();
    // One more reference for a reader, who releases it.
    SharedLightmapSettingsData* AcquireSharedData() const;
    const SharedLightmapSettingsData& GetSharedData() const { return *m_SharedData; }
    void UpdateLightmapTextureIDs();
    void SetRealtimeLightmapTextureIDs(const LightmapTextureIDs* ids, int32_t count);

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    const dynamic_array<SceneRange>& GetLightmapSceneRanges() const { return m_LightmapSceneRanges; }
    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    int32_t GetLightmapsMode() const { return m_SharedData->m_LightmapsMode; }
    void SetLightmapsMode(int32_t mode);
    const GISettings& GetGISettings() const { return m_SharedData->m_GISettings; }
    bool GetUseShadowmask() const { return m_UseShadowmask; }
    InstanceID GetLightProbesID() const { return m_LightProbes; }
    void SetLightProbesID(InstanceID probes) { m_LightProbes = probes; }
    Object* GetLightProbes() const;
    // The probes resolve and hold a probe; the probes resolve and their tetrahedra are not empty.
    bool HasLightProbes() const;
    bool HasLightProbeData() const;
    // The light-probe class, in a library above this one, answers for its objects: the probe
    // count, and whether the first array of the probe data is empty.
    struct LightProbesQueries
    {
        int32_t (*probeCount)(const Object& probes) = nullptr;
        bool (*hasData)(const Object& probes) = nullptr;
    };
    static void SetLightProbesQueries(const LightProbesQueries& queries);
    Vector4f GetLightmapDecodeValues() const;
    Vector4f GetRealtimeLightmapDecodeValues() const;

    // False with the limit error (nothing changed) when the total would pass 65533.
    bool AppendLightmaps(int32_t scene, const dynamic_array<LightmapData>& lightmaps);
    // -1 when the removed range was the last one (or the scene had none), else the first index
    // after the removed run (low 32 bits) and minus its count (high 32 bits).
    int64_t RemoveSceneLightmaps(int32_t scene);
    void ResetSceneRanges(int32_t scene);

    // The scene-load, scene-unload and active-scene hooks.
    static void OnSceneObjectsLoaded(int32_t scene, PostLoadQueue& queue, int32_t loadMode);
    static void OnSceneUnloaded(int32_t scene);
    static void OnActiveSceneChanged(int32_t previous, int32_t next);
    static void RegisterSceneCallbacks();
    static void UnregisterSceneCallbacks();

  private:
    template <typename TransferFunction>
    friend void TransferLightmapSettingsLayout(LightmapSettings&, TransferFunction&);
    void MergeAdditiveScene(int32_t scene, LightmapSettings& loaded, PostLoadQueue& queue);
    void CopyFrom(const LightmapSettings& other);

    SharedLightmapSettingsData* m_SharedData;
    InstanceID m_LightProbes = kInstanceIDNone;
    dynamic_array<LightmapData> m_Lightmaps;
    dynamic_array<SceneRange> m_LightmapSceneRanges;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    bool m_UseShadowmask = true;
};

LightmapSettings* GetLightmapSettings();
void RegisterLightmapSettingsClasses(TypeRegistry& registry);
// The name of a lightmaps mode: "Non-Directional" (0) or "Directional".
const char* LightmapsModeName(int32_t mode);
