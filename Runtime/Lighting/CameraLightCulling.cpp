/*
 * Turns the registered lights into one camera's ordered list of visible light records.
 * ScheduleLightCulling drives the stage: it fills the parameters, gathers lights with a reference
 * on each, writes the directional records, culls spot and point lights in jobs, and waits for
 * those jobs before anything reads their output. The jobs write to slots of their own light, and a
 * combine step turns the slots into index lists in light order. Records take their own references,
 * so the gathered ones can be dropped at the end. Shadow indices come last because they refer to
 * final record positions.
 */
#include "Runtime/Lighting/CameraLightCulling.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RendererCullingJobs.h"
#include "Runtime/Culling/RendererVisibility.h"
#include "Runtime/Culling/ShadowCasterPlanes.h"
#include "Runtime/Geometry/ClipSpaceBounds.h"
#include "Runtime/Geometry/CullingPlanes.h"
#include "Runtime/Geometry/FrustumCorners.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightRegistry.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr int32_t kLightsPerCullingJob = 16;
constexpr int32_t kRenderModeNotImportant = 2;

// The colour weights add up to 1, so a white light weighs exactly its intensity. A pure green
// light of intensity 2 weighs 2 * 0.59 = 1.18.
float GetIntensityWeight(const SharedLightData& light)
{
    const ColorRGBAf& c = light.m_Color;
    return light.m_Intensity * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
}

// Both fields have to match; a mixed light with another mixed lighting mode does not count. The
// result feeds the directionalMixed and spotPointMixed flags of the list.
bool IsMixedWithShadowmask(const SharedLightData& light)
{
    const LightmapBakeMode mode = light.m_BakingOutput.lightmapBakeMode;
    return mode.lightmapBakeType == kLightmapBakeMixed && mode.mixedLightingMode == 2;
}

// Fills the fields that directional, spot and point records share. It neither sets the record's
// light pointer nor takes a reference; the code that appends the record does both.
void CopyBakingAndCommon(const SharedLightData& light, VisibleLight& out)
{
    out.probeOcclusionLightIndex = light.m_BakingOutput.probeOcclusionLightIndex;
    out.occlusionMaskChannel = light.m_BakingOutput.occlusionMaskChannel;
    out.lightmapBakeType = light.m_BakingOutput.lightmapBakeMode.lightmapBakeType;
    out.mixedLightingMode = light.m_BakingOutput.lightmapBakeMode.mixedLightingMode;
    out.isBaked = light.m_BakingOutput.isBaked ? 1 : 0;
    out.bakeKind = GetLightBakeCategory(light);
    out.cullingMask = light.m_CullingMask;
    out.hasCookie = light.m_HasCookie ? 1 : 0;
    const TextureBindingInfo& binding = light.m_CookieBinding;
    // The braces fill the cookie by position, so these values must stay in the order of its
    // members.
    out.cookie = {binding.textureID,   binding.dimension,  0,
                  binding.textureWord, binding.texelSizeX, binding.texelSizeY,
                  binding.width,       binding.height,     binding.hdrDecodeValues};
    out.renderMode = light.m_RenderMode;
    out.type = light.m_Type;
    out.intensityWeight = GetIntensityWeight(light);
}

// Shared by all jobs of one culling run. The parameters, lights and output are borrowed from the
// caller and must outlive the jobs; this block itself is freed by CombineLightCullingJobs.
struct alignas(16) LightCullingJobData
{
    const LightCullingParameters* parameters;
    const GatheredLights* lights;
    LightCullingOutput* output;
    JobRange ranges[kMaxJobsPerSplit];
    // Per light: 1 visible, 2 fading, 0 dropped; the combine step gathers them in order.
    uint8_t* results;
    // Has a value only where the result is 2; the other slots are never written, so they must not
    // be read.
    float* fades;
    int32_t jobCount;
};

// Sorts each light of one range by d, its distance behind the culling planes, against its radius
// r. With r = 2, d = 1 is visible, d = 3 fades with 1 - (3 - 2) / 2 = 0.5, and d = 4 is dropped.
// Jobs touch only the slots of their own lights, so they need no lock.
void LightCullingJob(void* userData, uint32_t jobIndex)
{
    LightCullingJobData& data = *static_cast<LightCullingJobData*>(userData);
    const JobRange& range = data.ranges[jobIndex];
    const LightCullingParameters& parameters = *data.parameters;
    for (size_t i = range.startIndex; i < range.startIndex + range.itemCount; ++i)
    {
        const Vector4f& sphere = data.lights->spheres[i];
        const float r = sphere.w;
        const float d = DistanceBehindPlanes(Vector3f(sphere.x, sphere.y, sphere.z), parameters.cullingPlanes,
                                             parameters.cullingPlaneCount);
        // Both slots are reset first because the combine step reads the result of every light,
        // including those that match neither branch below.
        data.results[i] = 0;
        data.output->eyeMasks[i] = 0;
        if (r > d)
        {
            data.results[i] = 1;
            CalculateLightScreenRect(parameters, *data.lights->lights[i], &data.output->rects[i * 2],
                                     data.output->eyeMasks[i]);
        }
        else if (d < 2.0f * r)
        {
            data.results[i] = 2;
            // The division cannot meet a zero radius: getting here takes r <= d and d < 2r, which
            // together require r > 0.
            data.fades[i] = 1.0f - (d - r) / r;
        }
    }
}

// Appending to the shared lists is left to this step, since jobs doing it themselves would race
// and make the order depend on timing. Walking the slots by index keeps both lists in gathering
// order, with fades parallel to fading.
void CombineLightCullingJobs(void* userData)
{
    LightCullingJobData* data = static_cast<LightCullingJobData*>(userData);
    const size_t count = data->lights->lights.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (data->results[i] == 1)
        {
            data->output->visible.push_back(int32_t(i));
        }
        else if (data->results[i] == 2)
        {
            data->output->fading.push_back(int32_t(i));
            data->output->fades.push_back(data->fades[i]);
        }
    }
    // This also ends the life of the fades, which point into the same block. It has to happen
    // before the job data goes, because the pointer is stored there.
    FreeWithLabel(data->results, kMemTempJobAlloc);
    // The object was built with placement new, so its destructor is called by hand before the
    // memory is returned.
    data->~LightCullingJobData();
    FreeWithLabel(data, kMemTempJobAlloc);
}

// The light volume's faces: a box for point lights, the pyramid for spot lights.
int BuildLightVolumeFaces(const SharedLightData& light, Vector3f points[24], int counts[6])
{
    const Vector3f position = light.m_LocalToWorld.GetPosition();
    if (light.m_Type == kLightPoint)
    {
        const float r = light.m_Range;
        const AABB box(position, Vector3f(r, r, r));
        Vector3f c[8];
        box.GetCorners(c);
        // Each row goes round the outline of one face: neighbouring entries such as 0, 1, 3, 2
        // differ in a single bit. The indices rely on the corner order of GetCorners. Six faces of
        // four corners fill all 24 points.
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (int f = 0; f < 6; ++f)
        {
            for (int v = 0; v < 4; ++v)
                points[f * 4 + v] = c[faces[f][v]];
            counts[f] = 4;
        }
        return 6;
    }
    Vector3f p[5];
    // p[0] is used as the tip shared by the sides, and p[1] to p[4] as the outline of the base.
    GetPyramidPoints(light.m_LocalToWorld, light.m_Range, light.m_SpotCotangent, p);
    int n = 0;
    for (int v = 1; v <= 4; ++v)
        points[n++] = p[v];
    counts[0] = 4;
    // The modulo closes the ring: for s = 3 the triangle is p[0], p[4], p[1]. With the base this
    // makes 4 + 4 * 3 = 16 points in five faces. counts[5] stays unset, so callers must go by the
    // returned number of faces.
    for (int s = 0; s < 4; ++s)
    {
        points[n++] = p[0];
        points[n++] = p[1 + s];
        points[n++] = p[1 + (s + 1) % 4];
        counts[1 + s] = 3;
    }
    return 5;
}

// Clearing after the release keeps a second call from releasing the same lights again.
void ReleaseGathered(dynamic_array<SharedLightData*>& lights)
{
    for (SharedLightData* light : lights)
        light->Release();
    lights.clear();
}
} // namespace

// Returns the references taken in GatherCameraLights. Lights that became records live on through
// the records' own references. Culling jobs read these arrays, so their fence must be complete
// before this runs.
GatheredLights::~GatheredLights()
{
    ReleaseGathered(directional);
    ReleaseGathered(lights);
}

void FillLightCullingParameters(const SceneCullingParameters& scene, const CameraCullingSnapshot& camera,
                                const ShadowCullData* shadowCullData, LightCullingParameters& out)
{
    const Vector3f forward = camera.viewDirection;
    // The offset makes the plane's distance a depth along the view axis, 0 at the camera. With
    // forward (0, 0, 1) and the camera at z = 5, a point at z = 12 has depth 7. SetupVisibleLight
    // compares such depths with the near, far and shadow distances.
    out.viewPlane = Plane(forward, -Dot(forward, camera.position));
    out.nearDistance = camera.nearClip;
    out.farDistance = camera.farClip;
    out.shadowDistance = shadowCullData != nullptr ? shadowCullData->shadowDistance : 0.0f;
    // Without shadow data the distance is 0, which is not beyond a near distance such as 0.3, so
    // no spot or point light gets visible shadows.
    out.shadowsPossible = out.shadowDistance > out.nearDistance;
    out.cullingMask = scene.cullingMask;
    out.sceneMask = scene.sceneMask;
    out.cullingPlaneCount = scene.cullingPlaneCount;
    // The whole fixed array is copied, but the jobs test only the first cullingPlaneCount planes.
    std::copy(scene.cullingPlanes, scene.cullingPlanes + kMaxCullingPlanes, out.cullingPlanes);
    out.worldToClip[0] = camera.worldToClip;
    out.worldToClip[1] = camera.worldToClip;
    out.stereo = false;
    out.shadowCullData = shadowCullData;
}

void GatherCameraLights(const LightCullingParameters& parameters, GatheredLights& out)
{
    LightRegistry* registry = GetLightRegistry();
    // Without a registry the output stays empty, which ScheduleLightCulling handles like a scene
    // without lights.
    if (registry == nullptr)
        return;
    registry->ForEachLight(
        [&](Light& light)
        {
            // Must come before the data is read, since the position and the sphere below are taken
            // from the light's matrix.
            light.EnsureTransformUpToDate();
            const SharedLightData& data = light.GetLightData();
            if (!IsLightActiveForCamera(data, parameters.cullingMask))
                return;
            switch (data.m_Type)
            {
            case kLightDirectional: out.directional.push_back(light.AcquireLightData()); break;
            case kLightSpot:
            case kLightPoint:
            {
                // For a spot light the radius is the slanted distance from the light to the cone's
                // rim at full range. Range 10 with a spot angle of 60 degrees gives 10 / cos(30°),
                // about 11.55.
                const float radius = data.m_Type == kLightSpot
                                         ? data.m_Range / std::cos(data.m_SpotAngle * 0.5f * 3.14159265f / 180.0f)
                                         : data.m_Range;
                const Vector3f position = data.m_LocalToWorld.GetPosition();
                // Spheres, lights and shadow bytes grow together, so one index addresses the same
                // light in all three. An unsupported type adds to none of them and takes no
                // reference.
                out.spheres.push_back(Vector4f(position.x, position.y, position.z, radius));
                out.lights.push_back(light.AcquireLightData());
                out.shadowBytes.push_back(data.m_Shadows.m_Type != 0 && data.m_Shadows.m_Strength >= 1.0f ? 1 : 0);
                break;
            }
            default: ErrorStringObject("Unsupported light type", light.GetInstanceID()); break;
            }
        });
}

int32_t FindMainLightIndex(SharedLightData* const* lights, int32_t count)
{
    int32_t best = -1;
    float bestImportance = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        if (lights[i]->m_RenderMode == kRenderModeNotImportant)
            continue;
        const float importance = GetMainLightImportance(*lights[i]);
        // The test for best < 0 lets the first candidate in whatever its importance, even 0. After
        // that only a strictly greater value wins: importances 0, 3, 3 give index 1.
        if (best < 0 || importance > bestImportance)
        {
            best = i;
            bestImportance = importance;
        }
    }
    return best;
}

// Puts the main light first, so record 0 is the main light whenever mainLightFlag is 1. The list
// must be empty on entry. All three flags are reset here, as BuildVisibleLightGroups does not run
// when there are no spot or point lights and no extra callbacks.
void AddDirectionalVisibleLights(SharedLightData* const* lights, int32_t count, VisibleLights& out)
{
    out.directionalShadows = false;
    out.directionalMixed = false;
    out.spotPointMixed = false;
    const int32_t main = FindMainLightIndex(lights, count);
    out.mainLightFlag = main >= 0 ? 1 : 0;
    auto add = [&](SharedLightData& light)
    {
        VisibleLight& record = out.lights.emplace_back();
        light.Retain();
        record.light = &light;
        CopyBakingAndCommon(light, record);
        // Directional lights are not culled: they count as in view with visible shadows, unlimited
        // bounds and a full-screen rectangle. Whether one gets a shadow index thus depends on its
        // shadow type alone.
        record.shadowsVisible = 1;
        record.inView = 1;
        record.worldBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f::infinityVec);
        record.screenRects[0] = record.screenRects[1] = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        record.fade = 1.0f;
        out.directionalShadows |= light.m_Shadows.m_Type != 0;
        out.directionalMixed |= IsMixedWithShadowmask(light);
    };
    if (main >= 0)
        add(*lights[main]);
    // The others keep their gathering order. With four lights and main = 2 the records are 2, 0,
    // 1, 3.
    for (int32_t i = 0; i < count; ++i)
    {
        if (i != main)
            add(*lights[i]);
    }
    // The size of the whole list equals the number of directional lights only because they are the
    // first records in it.
    out.counts[kVisibleDirectionalLights] = int64_t(out.lights.size());
}

void ScheduleLightCullingJobs(JobFence& fence, const JobFence& dependency, const LightCullingParameters& parameters,
                              const GatheredLights& lights, LightCullingOutput& output, JobQueue* queue)
{
    const int32_t count = int32_t(lights.lights.size());
    // Sized before scheduling, because the jobs write by index from several threads and a later
    // resize could move the memory under them.
    output.rects.resize_initialized(size_t(count) * 2, Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    output.eyeMasks.resize_initialized(size_t(count), 0);
    auto* data = new (AllocateWithLabel(sizeof(LightCullingJobData), alignof(LightCullingJobData), kMemTempJobAlloc,
                                        kAllocateOptionNone, "", __LINE__)) LightCullingJobData();
    data->parameters = &parameters;
    data->lights = &lights;
    data->output = &output;
    data->results = static_cast<uint8_t*>(AllocateWithLabel(size_t(count) * (1 + sizeof(float)), 16, kMemTempJobAlloc,
                                                            kAllocateOptionNone, "", __LINE__));
    data->fades = reinterpret_cast<float*>(data->results + ((size_t(count) + 3) & ~size_t(3)));
    data->jobCount = SplitIntoJobRanges(data->ranges, count,
                                        ComputeJobCount(count, kLightsPerCullingJob, GetCullingWorkerCount(queue)));
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kNeverKick, queue);
    // From here on the job data belongs to the jobs, whose combine step frees it, so it must not
    // be touched after this call. The caller's parameters, lights and output are held by address
    // until the fence completes.
    dispatcher.ScheduleParallelJob(fence, LightCullingJob, data, uint32_t(data->jobCount), CombineLightCullingJobs,
                                   dependency);
}

void CalculateLightScreenRect(const LightCullingParameters& parameters, const SharedLightData& light, Rectf outRects[2],
                              uint8_t& outEyeMask)
{
    Vector3f points[24];
    int counts[6];
    const int faces = BuildLightVolumeFaces(light, points, counts);
    outEyeMask = 0;
    const int eyes = parameters.stereo ? 2 : 1;
    // Both rectangles are cleared even without stereo, so the second eye never carries an old
    // value.
    for (int eye = 0; eye < 2; ++eye)
        outRects[eye] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    for (int eye = 0; eye < eyes; ++eye)
    {
        MinMaxAABB bounds;
        AddClippedPolygonsToClipBounds(points, counts, faces, parameters.worldToClip[eye], bounds);
        const Vector3f& lo = bounds.m_Min;
        const Vector3f& hi = bounds.m_Max;
        // The strict comparison drops bounds without width or height, leaving that eye's rectangle
        // empty and its bit unset.
        if (lo.x < hi.x && lo.y < hi.y)
        {
            // Maps clip space from -1..1 to 0..1. An x extent of -0.5 to 0.5 becomes a start of
            // 0.25 and a width of 0.5. Eye 0 sets mask bit 1 and eye 1 sets bit 2.
            outRects[eye] =
                Rectf((lo.x + 1.0f) * 0.5f, (lo.y + 1.0f) * 0.5f, (hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f);
            outEyeMask |= uint8_t(1u << eye);
        }
    }
}

// Fills a record whose light pointer and reference the caller has already set. The depth t, the
// nearest the light's volume can come along the view axis, later decides whether its shadows can
// matter.
void SetupVisibleLight(const LightCullingParameters& parameters, const SharedLightData& light, const Vector4f& sphere,
                       const Rectf rects[2], bool stereo, bool inView, VisibleLight& out, float fade)
{
    CopyBakingAndCommon(light, out);
    const Vector3f position = light.m_LocalToWorld.GetPosition();
    const float range = light.m_Range;
    out.screenRects[0] = rects[0];
    out.screenRects[1] = rects[1];
    out.stereo = stereo ? 1 : 0;
    out.inView = inView ? 1 : 0;
    out.boundingSphere = sphere;
    out.positionAndRange = Vector4f(position.x, position.y, position.z, range);
    out.offScreen = inView ? 0 : 1;
    out.fade = fade;
    const float s = parameters.viewPlane.GetDistanceToPoint(position);
    float t = 0.0f;
    if (light.m_Type == kLightPoint)
    {
        out.worldBounds = AABB(position, Vector3f(range, range, range));
        t = s - range;
        // The widened range sets the flag somewhat early. With s = 6, range 5 and a near distance
        // of 0.3, 6 - 6.35 is below the near plane, although the sphere itself starts at depth 1.
        out.crossesNearPlane = parameters.nearDistance * 1.001f >= s - 1.27f * range;
        out.crossesFarPlane = parameters.farDistance * 0.999f <= s + 1.27f * range;
    }
    else
    {
        Vector3f p[5];
        GetPyramidPoints(light.m_LocalToWorld, range, light.m_SpotCotangent, p);
        float m = parameters.viewPlane.GetDistanceToPoint(p[0]);
        float maxDistance = m;
        MinMaxAABB box;
        for (const Vector3f& point : p)
        {
            const float distance = parameters.viewPlane.GetDistanceToPoint(point);
            m = std::min(m, distance);
            maxDistance = std::max(maxDistance, distance);
            box.Encapsulate(point);
        }
        out.crossesNearPlane = parameters.nearDistance * 1.001f >= m;
        out.crossesFarPlane = parameters.farDistance * 0.999f <= maxDistance;
        // Both values are lower limits for the nearest depth, so the larger is the closer fit. For
        // s = 20, a radius of 11.5 and a nearest pyramid point at 15, t is 15 and not 8.5.
        t = std::max(s - sphere.w, m);
        out.worldBounds = AABB(box.GetCenter(), box.GetExtent());
        // A spot light that starts beyond the far plane keeps its record but loses its view flag
        // and rectangles, and through inView its shadows as well.
        if (t > parameters.farDistance)
        {
            out.inView = 0;
            out.screenRects[0] = out.screenRects[1] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    out.shadowsVisible = 0;
    if (t < parameters.shadowDistance && parameters.shadowsPossible)
    {
        // Starts from the view flag, then the shadow sphere can only take shadows away. If
        // sphereUsed is 0 the view flag decides alone.
        out.shadowsVisible = out.inView;
        const ShadowCullData* cull = parameters.shadowCullData;
        if (out.inView != 0 && cull != nullptr && cull->sphereUsed != 0)
        {
            // Spheres that just touch still count: with radii 3 and 4 and centres 7 apart, 49 <=
            // 49 holds. Comparing squares avoids a square root.
            const float reach = sphere.w + cull->sphereRadius;
            const bool reaches =
                SqrMagnitude(Vector3f(sphere.x, sphere.y, sphere.z) - cull->sphereCenter) <= reach * reach;
            out.shadowsVisible = reaches && IsInShadowCullRange(*cull, out.worldBounds) ? 1 : 0;
        }
    }
}

// Appends four groups in a fixed order: visible spot, visible point, off-screen spot, off-screen
// point. Each count is the growth of the list during its group, so readers can find a group by
// adding up the counts before it.
void BuildVisibleLightGroups(const LightCullingParameters& parameters, const GatheredLights& lights,
                             const LightCullingOutput& output, VisibleLights& out)
{
    out.spotPointMixed = false;
    // Working copies, because the loop below adds lights to them while the job output is const.
    dynamic_array<int32_t> fading(output.fading);
    dynamic_array<float> fades(output.fades);
    const Rectf none[2] = {Rectf(0.0f, 0.0f, 0.0f, 0.0f), Rectf(0.0f, 0.0f, 0.0f, 0.0f)};
    const int32_t kinds[2] = {kLightSpot, kLightPoint};
    for (int k = 0; k < 2; ++k)
    {
        const size_t before = out.lights.size();
        for (int32_t index : output.visible)
        {
            SharedLightData& light = *lights.lights[index];
            if (light.m_Type != kinds[k])
                continue;
            // The light passed the planes but covers no screen area in either eye. It moves to the
            // off-screen groups with a full fade of 1, and the type test above ensures this
            // happens once per light.
            if (output.eyeMasks[index] == 0)
            {
                fading.push_back(index);
                fades.push_back(1.0f);
                continue;
            }
            VisibleLight& record = out.lights.emplace_back();
            light.Retain();
            record.light = &light;
            SetupVisibleLight(parameters, light, lights.spheres[index], &output.rects[size_t(index) * 2],
                              parameters.stereo, true, record, 1.0f);
            out.spotPointMixed |= IsMixedWithShadowmask(light);
        }
        for (const VisibleLight& extra : output.extra[k])
        {
            // The copied record needs its own reference, since ScheduleLightCulling releases the
            // extra arrays after grouping. Extra records follow the scene's lights of the same
            // kind and are included in its count.
            extra.light->Retain();
            out.lights.push_back(extra);
        }
        out.counts[kVisibleSpotLights + k] = int64_t(out.lights.size() - before);
    }
    for (int k = 0; k < 2; ++k)
    {
        const size_t before = out.lights.size();
        for (size_t f = 0; f < fading.size(); ++f)
        {
            SharedLightData& light = *lights.lights[fading[f]];
            if (light.m_Type != kinds[k])
                continue;
            VisibleLight& record = out.lights.emplace_back();
            light.Retain();
            record.light = &light;
            // Passing empty rectangles and inView = false marks the record off-screen, which also
            // keeps it from getting a shadow index.
            SetupVisibleLight(parameters, light, lights.spheres[fading[f]], none, false, false, record, fades[f]);
        }
        out.counts[kOffScreenSpotLights + k] = int64_t(out.lights.size() - before);
    }
}

void ReleaseVisibleLights(CullResults& results) { ReleaseVisibleLights(results.visibleLights); }

void ReleaseVisibleLights(VisibleLights& lights) { ReleaseVisibleLights(lights.lights); }

// The other two overloads end here. Records without a light are skipped, and clearing the list
// makes a repeated call harmless.
void ReleaseVisibleLights(dynamic_array<VisibleLight>& records)
{
    for (VisibleLight& record : records)
    {
        if (record.light != nullptr)
            record.light->Release();
    }
    records.clear();
}

void InvokeExtraLightCallbacks(const LightCullingParameters& parameters, CullResults& results,
                               LightCullingOutput& output)
{
    CallbackListStorage& list = GlobalCallbacks::Get().numbered[GlobalCallbacks::kLightCullingInterest];
    const int32_t kinds[2] = {kLightSpot, kLightPoint};
    for (int k = 0; k < 2; ++k)
    {
        // Starts at 0 for each kind. BuildVisibleLightGroups goes by the size of the extra arrays
        // and not by this number.
        int32_t count = 0;
        InvokeCallbacks<int32_t, const LightCullingParameters&, CullResults&, dynamic_array<VisibleLight>&, int32_t&>(
            list, kinds[k], parameters, results, output.extra[k], count);
    }
}

void AssignShadowIndices(CullResults& results)
{
    VisibleLights& visible = results.visibleLights;
    for (size_t i = 0; i < visible.lights.size(); ++i)
    {
        VisibleLight& record = visible.lights[i];
        const SharedLightData& light = *record.light;
        if (record.inView == 0 || record.shadowsVisible == 0 || light.m_Shadows.m_Type == 0)
            continue;
        // Read before the append, so it is the index of the entry about to be added. The link runs
        // both ways: if records 0 and 2 qualify, they get shadow indices 0 and 1, and those
        // entries hold visible indices 0 and 2.
        record.shadowIndex = int32_t(results.shadowedLights.size());
        ShadowedLightCulling& shadowed = results.shadowedLights.emplace_back();
        shadowed.visibleLightIndex = int32_t(i);
        shadowed.lightType = light.m_Type;
        shadowed.lightPosition = light.m_LocalToWorld.GetPosition();
        shadowed.lightDirection = NormalizeSafe(light.m_LocalToWorld.GetAxisZ());
        shadowed.lightRange = light.m_Range;
        shadowed.spotAngle = light.m_SpotAngle;
        shadowed.worldToLight = light.m_WorldToLocal;
        shadowed.lightCullingMask = light.m_CullingMask;
        shadowed.occlusionMaskChannel = light.m_BakingOutput.occlusionMaskChannel;
        shadowed.bakeCategory = GetLightBakeCategory(light);
    }
}

void ScheduleLightCulling(CullResults& results)
{
    LightRegistry* registry = GetLightRegistry();
    VisibleLights& visible = results.visibleLights;
    // Must precede the assignment below: references are counted by hand, so overwriting the
    // records would lose them.
    ReleaseVisibleLights(visible);
    visible = VisibleLights();
    results.visibleLightIndices.clear();
    // With no lights, culling still runs while list 60 has callbacks that may add some.
    const bool haveExtraCallbacks =
        GlobalCallbacks::Get().numbered[GlobalCallbacks::kLightCullingInterest].GetCount() != 0;
    // The old lists are already cleared at this point, so an early return leaves an empty result
    // and not that of the previous pass.
    if ((registry == nullptr || registry->GetLightCount() == 0) && !haveExtraCallbacks)
        return;
    LightCullingParameters parameters;
    FillLightCullingParameters(results.sceneCullingParameters, results.snapshot, results.shadowCullData, parameters);
    GatheredLights lights;
    GatherCameraLights(parameters, lights);
    AddDirectionalVisibleLights(lights.directional.data(), int32_t(lights.directional.size()), visible);
    if (!lights.lights.empty() || haveExtraCallbacks)
    {
        LightCullingOutput output;
        // Scheduling needs at least one gathered light; with callbacks alone the output simply
        // stays empty.
        if (!lights.lights.empty())
        {
            JobFence fence;
            ScheduleLightCullingJobs(fence, JobFence(), parameters, lights, output, results.jobQueue);
            // The jobs use the local parameters, lights and output, so the wait has to come before
            // the callbacks and the grouping read them and before they go out of scope.
            CompleteFence(fence);
        }
        InvokeExtraLightCallbacks(parameters, results, output);
        BuildVisibleLightGroups(parameters, lights, output, visible);
        // The visible list has taken its own references to these lights, so the ones held by the
        // callback records can go.
        ReleaseVisibleLights(output.extra[0]);
        ReleaseVisibleLights(output.extra[1]);
    }

    // Every record is listed at first, in order: three records give 0, 1, 2.
    results.visibleLightIndices.resize_uninitialized(visible.lights.size());
    for (size_t i = 0; i < visible.lights.size(); ++i)
        results.visibleLightIndices[i] = int32_t(i);

    if (results.shadowCullData == nullptr)
        return;
    AssignShadowIndices(results);
    if (!results.shadowedLights.empty())
    {
        // The culling receives pointers into results.shadowedLights, so that array has to be
        // complete before this call.
        ScheduleShadowCasterCulling(
            results.shadowedLights.data(), results.shadowedLights.data() + results.shadowedLights.size(),
            results.sceneCullingParameters, *results.shadowCullData, results.rendererCullingFence, results.jobQueue);
    }
}
