/*
 * Finds, for each shadowed light, which renderers cast shadows into the camera's view, and later
 * which cascades each caster belongs to. Scheduling derives a set of planes per light and starts
 * one parallel job per non-empty renderer list. The range jobs write survivors into their own part
 * of a shared index array, and a combine step closes the gaps and frees the job record. If a light
 * wants caster bounds, a further job merges the boxes of its lists. The light's fence covers all
 * of this, so its outputs may be read or released only after that fence has completed. The cascade
 * masks are computed directly, without jobs.
 */
#include "Runtime/Culling/ShadowCasterCulling.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Culling/RendererCullingJobs.h"
#include "Runtime/Culling/RendererVisibility.h"
#include "Runtime/Culling/ShadowCasterPlanes.h"
#include "Runtime/Culling/ShadowCullingParameters.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobRange.h"

#include <cmath>
#include <new>

namespace
{
// The five list boxes of a light that asked for its caster bounds.
struct alignas(16) CasterBoundsRecord
{
    // Each list's combine step writes only its own entry, so the lists can finish in any order
    // without locking.
    MinMaxAABB boxes[kRendererListCount];
    MinMaxAABB* output;
};

// Shared by all range jobs of one light and one list. The jobs read the common fields and write
// only to slots of their own index; the combine step owns the record and deletes it.
struct alignas(16) ShadowCasterJobData
{
    // Points into the light itself, so the light must stay in place until its fence completes.
    const SceneCullingParameters* lightParameters;
    const ShadowCullData* cullData;
    int32_t lightType;
    PointShadowCasterContext point;
    // Its planes are computed for spot lights only; the other light types go through the point
    // context.
    SpotShadowCasterContext spot;
    RendererCullingList list;
    // Also the working memory of the range jobs, which write at their range's start index before
    // the results are compacted.
    IndexList* output;
    // Null when the light did not ask for bounds, which also skips computing the range boxes.
    MinMaxAABB* listBox;
    MinMaxAABB rangeBoxes[kMaxJobsPerSplit];
    JobRange ranges[kMaxJobsPerSplit];
    int32_t keptCounts[kMaxJobsPerSplit];
    int32_t jobCount;
};

// Passes the type's alignment on because the records are declared with 16 byte alignment. The
// value initialisation clears plain fields, and DeleteJobRecord is the matching release.
template <typename T> T* NewJobRecord()
{
    return new (AllocateWithLabel(sizeof(T), alignof(T), kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__)) T();
}

// The destructor is called by hand because the memory comes from the labelled allocator, and it is
// returned under the same label.
template <typename T> void DeleteJobRecord(T* record)
{
    record->~T();
    FreeWithLabel(record, kMemTempJobAlloc);
}

void Merge(MinMaxAABB& into, const MinMaxAABB& box)
{
    into.m_Min = Min(into.m_Min, box.m_Min);
    into.m_Max = Max(into.m_Max, box.m_Max);
}

// Culls one range in two stages: the light's planes or plain eligibility first, then the caster
// test of the light type on what is left.
void CullCasterRange(void* userData, uint32_t jobIndex)
{
    ShadowCasterJobData& data = *static_cast<ShadowCasterJobData*>(userData);
    const JobRange& range = data.ranges[jobIndex];
    const int32_t first = static_cast<int32_t>(range.startIndex);
    const int32_t count = static_cast<int32_t>(range.itemCount);
    // A range never holds more survivors than items, so its writes stay in its own part. A range
    // of 100 items starting at 100 uses slots 100 to 199 and cannot touch its neighbour's.
    IndexList slice{data.output->indices + first, 0, count};
    const SceneCullingParameters& parameters = *data.lightParameters;
    if (parameters.cullingPlaneCount > 0)
    {
        CullNodeRangeByPlanes(slice, parameters, data.list.nodes, data.list.bounds, first, first + count);
    }
    else
    {
        // Without planes there is no walk that fills the slice, so it first lists the whole range
        // and is then filtered in place.
        for (int32_t i = 0; i < count; ++i)
            slice.indices[i] = first + i;
        slice.size = count;
        CullNodesByEligibilityAndDistance(parameters, data.list.nodes, data.list.bounds, slice);
    }
    // The plane walk does not look at shadow modes; each light kind's caster test does.
    if (data.lightType == kCullingLightSpot)
        CullShadowCastersByFrustum(slice, data.list.nodes, data.list.bounds, data.spot);
    else if (data.lightType == kCullingLightPoint)
        CullShadowCastersBySphere(slice, data.list.nodes, data.list.bounds, data.point);
    else
        CullShadowCasters(slice, data.list.nodes, data.list.bounds, data.point);
    // Taken after the caster tests, so the box encloses only the nodes that remain.
    if (data.listBox != nullptr)
        data.rangeBoxes[jobIndex] = CalculateNodeListBounds(data.list.bounds, slice);
    data.keptCounts[jobIndex] = slice.size;
}

// Runs once the list's range jobs are done. Two ranges starting at 0 and 100 that kept 30 and 40
// nodes become one list of 70. The record is gone afterwards, so nothing may read it after this
// step.
void CombineCasterRanges(void* userData)
{
    ShadowCasterJobData* data = static_cast<ShadowCasterJobData*>(userData);
    if (data->listBox != nullptr)
    {
        for (int32_t i = 0; i < data->jobCount; ++i)
            Merge(*data->listBox, data->rangeBoxes[i]);
    }
    data->output->size = CompactJobRangeOutputs(data->output->indices, data->ranges, data->keptCounts, data->jobCount);
    DeleteJobRecord(data);
}

// Gathers the boxes in a local and writes the light's bounds once, then frees the record. Lists
// without jobs contribute their default box.
void MergeCasterBounds(void* userData)
{
    CasterBoundsRecord* record = static_cast<CasterBoundsRecord*>(userData);
    MinMaxAABB merged;
    for (const MinMaxAABB& box : record->boxes)
        Merge(merged, box);
    *record->output = merged;
    DeleteJobRecord(record);
}

// The light's own frustum: a perspective of its cone, z flipped, in the light's space.
void CalculateSpotLightPlanes(const ShadowedLightCulling& light, Plane outPlanes[6])
{
    Matrix4x4f projection;
    projection.SetPerspective(light.spotAngle, 1.0f, 1e-4f, light.lightRange);
    // Read from right to left, the product takes a world point into light space, negates its z and
    // then projects it. The planes extracted from it are therefore in world space and can be
    // tested against world boxes.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    projection *= flip;
    projection *= light.worldToLight;
    ExtractProjectionPlanes(projection, outPlanes);
}

// Copies the camera's parameters so that the LOD results and renderer lists carry over, then
// replaces what differs for a light.
void SetupLightCullingParameters(ShadowedLightCulling& light, const SceneCullingParameters& cameraParameters,
                                 const ShadowCullData& cullData)
{
    SceneCullingParameters& parameters = light.cullingParameters;
    parameters = cameraParameters;
    const CameraCullingSnapshot& camera = cullData.camera;
    // Zero for each plane means none is left out, unlike the cascades, which exclude some.
    const uint8_t none[kFrustumPlaneCount] = {};
    const Vector3f& lightVector =
        light.lightType == kCullingLightDirectional ? light.lightDirection : light.lightPosition;
    parameters.cullingPlaneCount = CalculateShadowCasterPlanes(
        camera.orthographic, camera.shadowFrustumPlanes, camera.clipToWorld, camera.position, light.lightType,
        lightVector, parameters.cullingPlanes, none, 1.0f, cullData.shadowDistanceOverFar);
    parameters.cullingMask = cameraParameters.cullingMask;
    parameters.sceneMask = uint64_t(1) << 63;
    // Layer distances are applied later by the caster tests, which take them from the camera
    // snapshot in cullData.
    parameters.layerCullMode = kLayerCullNone;
    // The camera's callback came along with the copy and is cleared together with its user data.
    parameters.customCull = nullptr;
    parameters.customCullUserData = nullptr;
}

// The light's extension length along its direction from a caster (centre m, radius r) to the
// nearest camera plane it runs into; 0 without one.
float CalculateCasterExtension(const Vector3f& m, float r, const Vector3f& direction, const Plane* planes, int count)
{
    float nearest = -1.0f;
    int nearestIndex = -1;
    for (int i = 0; i < count; ++i)
    {
        // Normals point inwards, so a negative value means that the light direction leads out
        // through this plane.
        const float facing = Dot(planes[i].m_Normal, direction);
        // Also skips directions almost parallel to the plane, where the division below would give
        // a huge length.
        if (!(facing < 0.0f && std::fabs(facing) > 1e-6f))
            continue;
        // Distance to the plane measured along the direction. A centre 10 in front of a plane with
        // facing -0.5 meets it after 20.
        const float b = -planes[i].GetDistanceToPoint(m) / facing;
        // A negative length means the centre is already behind the plane, so that plane is not
        // considered.
        if (b > 0.0f && (nearestIndex < 0 || b < nearest))
        {
            nearest = b;
            nearestIndex = i;
        }
    }
    if (nearestIndex < 0)
        return 0.0f;
    // The ratio is the sine of the angle between direction and plane, and q / sqrt(1 - q * q) is
    // its tangent. For distance 10, length 20 and radius 1, q is 0.5 and the tangent about 0.577,
    // which adds about 1.73 so that the whole sphere is through and not just its centre.
    const float q = std::fabs(planes[nearestIndex].GetDistanceToPoint(m)) / (nearest + 1e-4f);
    return nearest + r / (q / std::sqrt(1.0f - q * q) + 1e-4f);
}

// False only when the box lies entirely behind one plane; touching or crossing counts as inside,
// and so does an empty plane set. A box outside near a corner can still pass, so the result errs
// towards keeping.
bool IsBoxInsidePlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = planes[i].m_Normal;
        // Half the box's width along the normal, which is how far it extends from its centre
        // towards the plane.
        const float reach =
            std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
        if (planes[i].GetDistanceToPoint(box.m_Center) + reach < 0.0f)
            return false;
    }
    return true;
}
} // namespace

// The result decides whether lightmapped renderers are left out of this light's casters. A mask
// channel counts only while shadowmask is in use; otherwise the bake category alone decides.
bool HasBakedShadows(const ShadowedLightCulling& light, bool shadowmask)
{
    if (shadowmask && light.occlusionMaskChannel != -1)
        return true;
    return light.bakeCategory != 0;
}

// The jobs keep pointers to the lights and to cullData, so both must outlive the fences and the
// lights must not move meanwhile. The camera parameters are copied into each light.
void ScheduleShadowCasterCulling(ShadowedLightCulling* first, ShadowedLightCulling* end,
                                 const SceneCullingParameters& cameraParameters, const ShadowCullData& cullData,
                                 const JobFence& rendererCullingFence, JobQueue* queue)
{
    const int32_t workers = GetCullingWorkerCount(queue);
    for (ShadowedLightCulling* light = first; light != end; ++light)
    {
        SetupLightCullingParameters(*light, cameraParameters, cullData);
        bool anyList = false;
        for (const RendererCullingList& list : cameraParameters.renderers)
            anyList |= list.count > 0;
        if (!anyList)
        {
            // There is nothing to cull, so waiting for the light means waiting for the renderer
            // culling alone.
            light->fence = rendererCullingFence;
            continue;
        }
        CasterBoundsRecord* boundsRecord = nullptr;
        if (light->casterBoundsFlag != 0)
        {
            boundsRecord = NewJobRecord<CasterBoundsRecord>();
            // From here on MergeCasterBounds owns the record and frees it.
            boundsRecord->output = &light->casterBounds;
        }

        ShadowCasterContext context;
        context.cullData = &cullData;
        context.excludeLightmapped = HasBakedShadows(*light, cameraParameters.shadowmask != 0);
        // A layer must be enabled for both the camera and the light.
        context.layerMask = cameraParameters.cullingMask & light->lightCullingMask;

        JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kNeverKick, queue);
        JobFence fences[kRendererListCount];
        uint32_t fenceCount = 0;
        for (int32_t j = 0; j < kRendererListCount; ++j)
        {
            const RendererCullingList& list = cameraParameters.renderers[j];
            IndexList& output = light->casters[j];
            // Sized for the case that every node survives, as the range jobs write across the full
            // index range. It runs before the empty check, so empty lists are set up as well.
            IndexList::Allocate(output, list.count);
            if (list.count <= 0)
                continue;

            ShadowCasterJobData* data = NewJobRecord<ShadowCasterJobData>();
            data->lightParameters = &light->cullingParameters;
            data->cullData = &cullData;
            data->lightType = light->lightType;
            // Assigns only the shared base part; the sphere is filled in separately.
            static_cast<ShadowCasterContext&>(data->point) = context;
            data->point.sphereCenter = light->lightPosition;
            data->point.sphereRadius = light->lightRange;
            static_cast<ShadowCasterContext&>(data->spot) = context;
            if (light->lightType == kCullingLightSpot)
                CalculateSpotLightPlanes(*light, data->spot.planes);
            data->list = list;
            data->output = &output;
            data->listBox = boundsRecord != nullptr ? &boundsRecord->boxes[j] : nullptr;
            data->jobCount = SplitIntoJobRanges(data->ranges, list.count,
                                                ComputeJobCount(list.count, kShadowCasterMinimumPerJob, workers));
            // The counter advances only for lists that get a job, so the first fenceCount entries
            // are exactly those to wait for.
            dispatcher.ScheduleParallelJob(fences[fenceCount++], CullCasterRange, data, uint32_t(data->jobCount),
                                           CombineCasterRanges, rendererCullingFence);
        }
        if (boundsRecord == nullptr)
        {
            dispatcher.CombineDependencies(light->fence, fences, fenceCount);
            continue;
        }
        // The merge reads boxes written by the combine steps, so it has to wait for all lists; the
        // light's fence then covers the merge too.
        JobFence listsDone;
        dispatcher.CombineDependencies(listsDone, fences, fenceCount);
        dispatcher.ScheduleJob(light->fence, MergeCasterBounds, boundsRecord, listsDone);
    }
}

// Call this only after the light's fence has completed, because the jobs write into these arrays.
void ReleaseShadowCasterOutputs(ShadowedLightCulling& light)
{
    for (IndexList& list : light.casters)
        IndexList::Free(list);
}

// Writes one mask per caster, in which bit j stands for cascade j. Stable fit starts from no bits
// and adds the cascades whose sphere the caster's shadow can reach; other projections start from
// all bits. With several cascades, planes then remove bits.
void ComputeCasterCascadeMasks(const AABB* casters, uint32_t* masks, int32_t casterCount,
                               const ShadowCascadeInfo* cascades, int32_t cascadeCount,
                               const Vector3f lightRotationRows[3], const Vector3f& lightDirection,
                               const ShadowCullData& cullData, int32_t shadowProjection)
{
    // In these cases the masks are not written at all, so the caller must not expect values in
    // them.
    if (cascadeCount <= 0 || (cascadeCount == 1 && shadowProjection != kShadowProjectionStableFit))
        return;
    const CameraCullingSnapshot& camera = cullData.camera;
    Vector3f lightSpaceCenters[kMaxShadowCascades];
    Plane cascadePlanes[kMaxShadowCascades][kMaxShadowCasterPlanes];
    int cascadePlaneCounts[kMaxShadowCascades] = {};
    uint32_t all = 0;
    for (int32_t i = 0; i < cascadeCount; ++i)
    {
        all |= 1u << i;
        const ShadowCascadeInfo& cascade = cascades[i];
        if (cascade.valid == 0)
            continue;
        // Dot products with the rotation rows give the centre in the light's axes, the same way
        // caster centres are converted below.
        lightSpaceCenters[i] =
            Vector3f(Dot(cascade.sphereCenter, lightRotationRows[0]), Dot(cascade.sphereCenter, lightRotationRows[1]),
                     Dot(cascade.sphereCenter, lightRotationRows[2]));
        // The plane test at the end runs only for several cascades, so a single one needs no
        // planes.
        if (cascadeCount == 1)
            continue;
        Plane frustum[kFrustumPlaneCount];
        for (int p = 0; p < kFrustumPlaneCount; ++p)
            frustum[p] = camera.shadowFrustumPlanes[p];
        // The near plane moves forward to the near split, the far plane back to the far split.
        frustum[kFrustumNear].m_Distance -= cascade.nearSplit - camera.nearClip;
        // A far split of 30 with a shadow distance of 100 lowers the plane distance by 70, which
        // pulls the plane 70 units nearer.
        frustum[kFrustumFar].m_Distance += cascade.farSplit - cullData.shadowDistance;
        // Only the planes between cascades matter here, as the light's own culling used the full
        // set. The first cascade therefore skips its near plane and the last one its far plane.
        uint8_t exclude[kFrustumPlaneCount] = {1, 1, 1, 1, 0, 0};
        exclude[kFrustumNear] = i == 0 ? 1 : 0;
        exclude[kFrustumFar] = i == cascadeCount - 1 ? 1 : 0;
        cascadePlaneCounts[i] = CalculateShadowCasterPlanes(
            camera.orthographic, frustum, camera.clipToWorld, camera.position, kCullingLightDirectional, lightDirection,
            cascadePlanes[i], exclude, cascade.nearSplit / camera.projectionNear,
            cascade.farSplit / camera.projectionFar);
    }

    for (int32_t c = 0; c < casterCount; ++c)
    {
        const AABB& box = casters[c];
        uint32_t mask = all;
        if (shadowProjection == kShadowProjectionStableFit)
        {
            mask = 0;
            const Vector3f& m = box.m_Center;
            const float r = Magnitude(box.m_Extent);
            // How far the caster's shadow runs before it leaves the camera frustum; 0 if it meets
            // no plane.
            const float t = CalculateCasterExtension(m, r, lightDirection, camera.frustumPlanes, kFrustumPlaneCount);
            const Vector3f lightSpace(Dot(m, lightRotationRows[0]), Dot(m, lightRotationRows[1]),
                                      Dot(m, lightRotationRows[2]));
            const Vector3f end = m + lightDirection * t;
            for (int32_t j = 0; j < cascadeCount; ++j)
            {
                const ShadowCascadeInfo& cascade = cascades[j];
                if (cascade.valid == 0)
                    continue;
                const Vector3f& s = lightSpaceCenters[j];
                const float k = lightSpace.x - s.x;
                const float jy = lightSpace.y - s.y;
                const float l = (r + cascade.sphereRadius) * (r + cascade.sphereRadius);
                const float planar = k * k + jy * jy;
                // The first test compares the circles seen along the light and keeps the root's
                // argument from being negative. With radii 3 and 2, l is 25; at a sideways offset
                // of 3 the root is 4, so a caster more than 4 beyond the cascade centre in
                // light-space z is skipped.
                if (planar > l || lightSpace.z > s.z + std::sqrt(l - planar))
                    continue;
                mask |= 1u << j;
                const float rs2 = cascade.sphereRadius * cascade.sphereRadius;
                // Once a cascade holds both the caster and the end of its shadow, later ones get
                // no bit, so cascade order matters. With a cascade radius of 10 and a caster
                // radius of 6, both points must be closer than 8 to the centre.
                if (rs2 > r * r + SqrMagnitude(m - cascade.sphereCenter) &&
                    rs2 > r * r + SqrMagnitude(end - cascade.sphereCenter))
                    break;
            }
        }
        if (cascadeCount > 1)
        {
            for (int32_t j = 0; j < cascadeCount; ++j)
            {
                // Only clears bits, and only for valid cascades, since invalid ones have no planes
                // to test against.
                if (cascades[j].valid != 0 && (mask & (1u << j)) != 0 &&
                    !IsBoxInsidePlanes(box, cascadePlanes[j], cascadePlaneCounts[j]))
                    mask &= ~(1u << j);
            }
        }
        masks[c] = mask;
    }
}
