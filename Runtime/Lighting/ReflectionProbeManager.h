#pragma once
// The reflection probes: for every drawn renderer the two probe cubemaps it samples (with their
// decode values, boxes and blend weight), the data culling reads, the default probe made from the
// render settings' default reflection, and the refresh machinery that re-renders realtime probes
// into pooled cubemaps, optionally over several frames. Main thread, except CullProbes' jobs.
//
// Nothing in the player registers a probe, so every renderer gets the default data; code (and
// tests) may add `ReflectionProbeComponent` records to the enabled list.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Lighting/ReflectionProbeData.h"

#include <deque>

class Camera;
class Texture;
struct RenderNode;

// The camera and convolution work a refresh asks for; the camera's cube rendering and the
// cubemap convolution install them. A null entry is skipped.
struct ReflectionProbeRenderCalls
{
    // Renders the masked faces (bits 0-5) of the cubemap from the camera.
    void (*renderToCubemap)(Camera& camera, RenderTexture& cubemap, int32_t faceMask) = nullptr;
    // A card probe's one orthographic view.
    void (*renderCard)(Camera& camera, RenderTexture& target) = nullptr;
    // Convolves the cubemap's mip chain for the masked faces, working between the two textures:
    // the first blurred mip, or with `finish` the remaining mips and the final pass.
    void (*convolveCubemap)(RenderTexture& cubemap, RenderTexture& scratch, int32_t faceMask, bool finish) = nullptr;
    // Copies the finished cubemap into the probe's target and counts an update of its contents.
    void (*copyTexture)(RenderTexture& source, RenderTexture& target) = nullptr;
};

class ReflectionProbeManager
{
  public:
    static constexpr int32_t kMinResolution = 16;
    static constexpr int32_t kMaxResolution = 2048;
    // Hide flags of the probe camera's game object and of probe cubemaps: not shown, not saved.
    static constexpr int32_t kProbeHideFlags = 61;
    // Reflection-probe usage of a render node (its renderer flags' two bits).
    enum Usage : uint32_t
    {
        kUsageOff = 0,
        kUsageBlendProbes = 1,
        kUsageBlendProbesAndSkybox = 2,
        kUsageSimple = 3,
    };

    ReflectionProbeManager();
    ~ReflectionProbeManager();
    ReflectionProbeManager(const ReflectionProbeManager&) = delete;
    ReflectionProbeManager& operator=(const ReflectionProbeManager&) = delete;

    // Made and freed with the anchor cache; the creation registers the pool release on the
    // active-scene change and RefreshAll once the engine's graphics are up.
    static void Create();
    static void Destroy();
    static void SetRenderCalls(const ReflectionProbeRenderCalls& calls);

    // The enabled probes. Adding or removing a probe refreshes the sample data.
    void AddProbe(ReflectionProbeComponent& probe);
    void RemoveProbe(ReflectionProbeComponent& probe);
    const dynamic_array<ReflectionProbeComponent*>& GetEnabledProbes() const { return m_EnabledProbes; }
    bool IsEnabled(const ReflectionProbeComponent& probe) const;

    // The render settings' default reflection (cubemap instance id) and intensity.
    void SetDefaultReflection(InstanceID texture, float intensity);
    InstanceID GetDefaultReflectionTexture() const { return m_DefaultReflection; }
    float GetDefaultReflectionIntensity() const { return m_DefaultIntensity; }
    void UpdateSampleData();
    const ProbeSampleData& GetDefaultSampleData() const { return m_DefaultSampleData; }
    const dynamic_array<AABB>& GetProbeBoxes() const { return m_Boxes; }
    const dynamic_array<ProbeCullingData>& GetCullingData() const { return m_CullingData; }
    // What a camera's culling input takes of the probes.
    void CopyCullingData(dynamic_array<AABB>& boxes, dynamic_array<ProbeCullingData>& cullingData,
                         ProbeSampleData& defaultData) const;

    // Once a frame after the off-screen cameras: every-frame realtime probes ask for a refresh,
    // the sample data is rebuilt, then one update step runs.
    void PerFrameUpdate();
    // Executes the immediate requests and one time-sliced step; true when a probe finished.
    bool Update();

    // The probes whose boxes lie in front of every plane (each re-expressed in the probe's frame),
    // by parallel jobs of at least 16 probes; the fence completes when outIndices and outCount
    // are written. Nothing is scheduled for 0 probes.
    static void CullProbes(JobFence& fence, const Plane* planes, int32_t planeCount, const AABB* boxes,
                           const ProbeCullingData* cullingData, const int32_t* probeIndices, int32_t count,
                           int32_t* outIndices, int32_t* outCount);
    // One entry per visible index, in order; an entry is marked visible when its index is among
    // the output-bit indices.
    static void CollectVisibleProbes(dynamic_array<VisibleProbeEntry>& out, const AABB* boxes,
                                     const ProbeCullingData* cullingData, const uint8_t* probeBytes,
                                     const int32_t* visibleIndices, int32_t count, const int32_t* bitIndices,
                                     int32_t bitCount);
    // The default data for usage 0; else the blend of the renderer's visible probes (the offsets
    // table gives each renderer its range of the index list).
    static void GetRendererSampleData(const ProbeSampleData& defaultData, const VisibleProbeEntry* visibleProbes,
                                      const int32_t* rendererProbeIndices, const int32_t* rendererOffsets,
                                      const RenderNode& node, int32_t rendererIndex, ProbeSampleData& out);
    static void BlendProbes(const AABB& rendererBounds, uint32_t usage, const VisibleProbeEntry* visibleProbes,
                            const int32_t* candidates, int32_t candidateCount, int32_t anchorProbe,
                            int32_t anchorImportance, const ProbeSampleData& defaultData, ProbeSampleData& out);

    // The volume shared by the two boxes (at least 1e-5 when they touch), or -1 when they do not
    // meet.
    static float IntersectionVolume(const AABB& a, const AABB& b);

    // Helpers of the deferred reflections pass.
    Vector4f GetProbeDecodeValues(const ReflectionProbeComponent& probe) const;
    Vector4f GetDefaultDecodeValues() const;
    static AABB GetProbeBox(const ReflectionProbeComponent& probe);
    static Vector3f GetProbeHalfSize(const ReflectionProbeComponent& probe);
    // The texture of the id, or "VorunBlackCube" (usedBlackCube set) when it does not resolve.
    static Texture* ResolveTexture(InstanceID texture, bool& usedBlackCube);

    // The texture a renderer samples of the probe (null: none).
    Texture* GetProbeTexture(const ReflectionProbeComponent& probe) const;
    // Schedules a refresh and returns its render id (the frame count); a disabled probe is warned
    // about and keeps its last render id.
    int32_t RequestRefresh(ReflectionProbeComponent& probe, int32_t timeSlicingMode, InstanceID customTarget,
                           bool force);
    void RefreshAll();
    // Pairs not in use leave the pool, their owned textures destroyed.
    void ReleasePooledTextures();

    ProbeTexturePair& AcquireTexturePair(const ReflectionProbeComponent& probe);
    RenderTexture* CreateProbeTexture(const ReflectionProbeComponent& probe, const RenderTexture* customTarget);
    // The hidden, disabled camera probes render with; made on first use.
    Camera& GetProbeCamera();
    InstanceID GetProbeCameraID() const { return m_ProbeCamera; }

    size_t GetPoolSize() const { return m_TexturePool.size(); }
    size_t GetImmediateRequestCount() const { return m_ImmediateRequests.size(); }
    size_t GetTimeSlicedRequestCount() const { return m_TimeSlicedRequests.size(); }
    int32_t GetProbeRendersInProgress() const { return m_ProbeRendersInProgress; }

  private:
    void ScheduleRequest(const ProbeRefreshRequest& request);
    void ExecuteRequest(const ProbeRefreshRequest& request);
    void RenderFaces(ReflectionProbeComponent& probe, int32_t faceMask);
    void Convolve(ReflectionProbeComponent& probe, int32_t faceMask, bool finish);
    void Finish(ReflectionProbeComponent& probe);
    void ReleaseTexturePair(ReflectionProbeComponent& probe);
    void FillCullingData(const ReflectionProbeComponent& probe, AABB& box, ProbeCullingData& data) const;
    void DestroyPair(ProbeTexturePair& pair);

    InstanceID m_DefaultReflection = kInstanceIDNone;
    float m_DefaultIntensity = 1.0f;
    InstanceID m_ProbeCamera = kInstanceIDNone;
    dynamic_array<ReflectionProbeComponent*> m_EnabledProbes;
    int32_t m_LastRealtimeProbesSetting = -1;
    dynamic_array<ProbeTexturePair*> m_TexturePool;
    dynamic_array<ProbeRefreshRequest> m_ImmediateRequests;
    std::deque<ProbeRefreshRequest> m_TimeSlicedRequests;
    dynamic_array<AABB> m_Boxes;
    dynamic_array<ProbeCullingData> m_CullingData;
    ProbeSampleData m_DefaultSampleData;
    uint8_t m_NotUpdating = 1;
    int32_t m_ProbeRendersInProgress = 0;
};

// Null outside Create and Destroy.
ReflectionProbeManager* GetReflectionProbeManagerPtr();
