#pragma once
// The light culling of one camera: the registered lights that can affect its picture become its
// VisibleLights. Spot and point lights are tested against the culling planes with a fade band of
// one radius on job threads; gathering and grouping run on the main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Culling/ShadowCullData.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Vector4.h"

class JobQueue;
class SharedLightData;
struct CullResults;

// What the light culling reads of the camera.
struct LightCullingParameters
{
    // Normal = the camera's forward axis, through the camera position.
    Plane viewPlane{0.0f, 0.0f, -1.0f, 0.0f};
    float nearDistance = 0.3f;
    float farDistance = 1000.0f;
    float shadowDistance = 0.0f;
    bool shadowsPossible = false;
    uint32_t cullingMask = 0xFFFFFFFF;
    uint64_t sceneMask = uint64_t(1) << 63;
    Plane cullingPlanes[kMaxCullingPlanes] = {};
    int32_t cullingPlaneCount = 0;
    Matrix4x4f worldToClip[2];
    bool stereo = false;
    // The fade sphere and shadow range, when shadow casters are culled.
    const ShadowCullData* shadowCullData = nullptr;
};

struct GatheredLights
{
    dynamic_array<SharedLightData*> directional{MemLabelId(kMemTempJobAlloc)};
    // Spot and point lights with their culling spheres and shadow bytes; references held.
    dynamic_array<SharedLightData*> lights{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<Vector4f> spheres{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<uint8_t> shadowBytes{MemLabelId(kMemTempJobAlloc)};

    GatheredLights() = default;
    ~GatheredLights();
    GatheredLights(const GatheredLights&) = delete;
    GatheredLights& operator=(const GatheredLights&) = delete;
};

// What the culling jobs found: indices into the gathered spot and point lights, visible ones
// with their rectangles and eye masks, fading ones with their fade.
struct LightCullingOutput
{
    dynamic_array<int32_t> visible{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<int32_t> fading{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<float> fades{MemLabelId(kMemTempJobAlloc)};
    // Two per light (one per eye).
    dynamic_array<Rectf> rects{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<uint8_t> eyeMasks{MemLabelId(kMemTempJobAlloc)};
    // Spot (0) and point (1) records added by the extra-light callbacks; each holds a reference.
    dynamic_array<VisibleLight> extra[2]{dynamic_array<VisibleLight>(MemLabelId(kMemTempJobAlloc)),
                                         dynamic_array<VisibleLight>(MemLabelId(kMemTempJobAlloc))};
};

// The signature of global callback list 60: (light kind, parameters, culling results, records,
// count). A callback appends records of that kind, each with a reference on its light, and
// adds how many to the count.
using ExtraLightCallback = void (*)(int32_t, const LightCullingParameters&, CullResults&, dynamic_array<VisibleLight>&,
                                    int32_t&);
// After the scene's lights are culled: list 60 for spot lights, then for point lights, into the
// output's extra records (their sizes count what each kind added).
void InvokeExtraLightCallbacks(const LightCullingParameters& parameters, CullResults& results,
                               LightCullingOutput& output);
// One shadowed light per visible-light record in view whose shadows are visible and whose light
// casts shadows, in record order; the record keeps its index (the others keep -1).
void AssignShadowIndices(CullResults& results);

// The camera's light-culling parameters from its culling parameters and snapshot.
void FillLightCullingParameters(const SceneCullingParameters& scene, const CameraCullingSnapshot& camera,
                                const ShadowCullData* shadowCullData, LightCullingParameters& out);
void GatherCameraLights(const LightCullingParameters& parameters, GatheredLights& out);
// The first light of the strictly greatest importance, never one of render mode 2; -1 for none.
int32_t FindMainLightIndex(SharedLightData* const* lights, int32_t count);
void AddDirectionalVisibleLights(SharedLightData* const* lights, int32_t count, VisibleLights& out);
// Needs at least one gathered light; complete the fence before reading the output.
void ScheduleLightCullingJobs(JobFence& fence, const JobFence& dependency, const LightCullingParameters& parameters,
                              const GatheredLights& lights, LightCullingOutput& output, JobQueue* queue = nullptr);
// The light volume's screen rectangle per eye, in viewport units; eye bits of the rectangles
// that are not empty.
void CalculateLightScreenRect(const LightCullingParameters& parameters, const SharedLightData& light, Rectf outRects[2],
                              uint8_t& outEyeMask);
void SetupVisibleLight(const LightCullingParameters& parameters, const SharedLightData& light, const Vector4f& sphere,
                       const Rectf rects[2], bool stereo, bool inView, VisibleLight& out, float fade);
void BuildVisibleLightGroups(const LightCullingParameters& parameters, const GatheredLights& lights,
                             const LightCullingOutput& output, VisibleLights& out);

// The whole stage for a culling pass: gather, directional records, the culling jobs, the groups,
// one shadowed-light record per visible light with shadows and their caster culling after the
// renderer culling. Installed into camera culling at start-up.
void ScheduleLightCulling(CullResults& results);
// Drops the references the records hold.
void ReleaseVisibleLights(VisibleLights& lights);
void ReleaseVisibleLights(dynamic_array<VisibleLight>& records);
void ReleaseVisibleLights(CullResults& results);
