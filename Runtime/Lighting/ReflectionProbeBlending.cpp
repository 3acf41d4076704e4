// The per-camera side of the reflection probes: culling the probe boxes, collecting the visible
// probes and blending the two a renderer samples.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Geometry/CullingPlanes.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kMinProbesPerJob = 16;
constexpr float kMinVolume = 1e-5f;
// Most planes a camera culls with (six frustum planes and the layer and shadow extras).
constexpr int32_t kBlendingMaxCullingPlanes = 10;

// State shared by the jobs of one CullProbes call. The boxes and culling data are indexed by
// probe, while probeIndices and outIndices are indexed by candidate position. The pointers are
// borrowed, so the caller's arrays must live until the combine step has run; that step frees this
// struct.
struct ProbeCullJobData
{
    Plane planes[kBlendingMaxCullingPlanes];
    int32_t planeCount;
    const AABB* boxes;
    const ProbeCullingData* cullingData;
    const int32_t* probeIndices;
    int32_t* outIndices;
    int32_t* outCount;
    JobRange ranges[kMaxJobsPerSplit];
    int32_t kept[kMaxJobsPerSplit];
};

// The plane re-expressed for a box whose axes are the probe's rotation about its position.
Plane PlaneInProbeFrame(const Plane& plane, const Matrix4x4f& probeToWorld)
{
    const Vector3f n = plane.m_Normal;
    const Vector3f t = probeToWorld.GetPosition();
    // m = R^T n: the rotation's columns dotted with the normal.
    const Vector3f m(Dot(probeToWorld.GetAxisX(), n), Dot(probeToWorld.GetAxisY(), n), Dot(probeToWorld.GetAxisZ(), n));
    const float length = Magnitude(m);
    // Zero axes or a zero normal leave nothing to normalise; the plane comes back unchanged
    // instead of being divided by zero.
    if (length <= 0.0f)
        return plane;
    // A world point is x = t + R(y - t) for a frame point y, so n.x + d becomes m.y + (d + n.t -
    // m.t). Example: a quarter turn about z at t = (2,0,0) takes the plane with normal (1,0,0) and
    // distance -5 to normal (0,-1,0) and distance -5 + 2 - 0 = -3.
    return Plane(m / length, (plane.m_Distance + Dot(n, t) - Dot(m, t)) / length);
}

// Runs for one range, possibly beside the other ranges' jobs. It writes only to its own slice of
// outIndices and its own kept slot, so no locking is needed; kept cannot exceed itemCount, so a
// slice never reaches into the next one.
void CullProbeRange(void* userData, uint32_t jobIndex)
{
    auto& data = *static_cast<ProbeCullJobData*>(userData);
    const JobRange& range = data.ranges[jobIndex];
    int32_t kept = 0;
    for (size_t i = range.startIndex; i < range.startIndex + range.itemCount; ++i)
    {
        const int32_t probe = data.probeIndices[i];
        // The planes are rebuilt for each probe because each has its own rotation. Turning the
        // planes lets the stored box stay axis-aligned in the test below.
        Plane local[kBlendingMaxCullingPlanes];
        for (int32_t p = 0; p < data.planeCount; ++p)
            local[p] = PlaneInProbeFrame(data.planes[p], data.cullingData[probe].probeToWorld);
        if (AABBIntersectsPlanes(data.boxes[probe], local, data.planeCount))
            data.outIndices[range.startIndex + size_t(kept++)] = probe;
    }
    data.kept[jobIndex] = kept;
}

// Packs the slices into one gapless list once the range jobs are done. With ranges starting at 0
// and 16 that kept 5 and 3 probes, entries 16 to 18 move to 5 to 7 and the count becomes 8.
// Candidate order is preserved.
void CombineProbeRanges(void* userData)
{
    auto* data = static_cast<ProbeCullJobData*>(userData);
    int32_t count = 0;
    // CullProbes writes the same totalJobs into each range, so the first one is enough to learn
    // how many there are.
    for (size_t job = 0; job < data->ranges[0].totalJobs; ++job)
    {
        const JobRange& range = data->ranges[job];
        // Ranges are in order, so moving down never overwrites an unread entry.
        std::copy_n(data->outIndices + range.startIndex, data->kept[job], data->outIndices + count);
        count += data->kept[job];
    }
    *data->outCount = count;
    // Last use of the job data. The index list and the count belong to the caller and stay.
    VORUN_DELETE(data, kMemTempJobAlloc);
}

// Shared faces count as inside, so two identical boxes contain each other; BlendProbes then takes
// the first containment branch it tests.
bool BoxContains(const AABB& outer, const AABB& inner)
{
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    return innerMin.x >= outerMin.x && innerMin.y >= outerMin.y && innerMin.z >= outerMin.z &&
           innerMax.x <= outerMax.x && innerMax.y <= outerMax.y && innerMax.z <= outerMax.z;
}

// The floor keeps a flat renderer from giving a zero divisor in the blend weights.
// IntersectionVolume has the same floor, so a flat renderer inside a probe box gets 1e-5 / 1e-5 =
// 1.
float BoxVolume(const AABB& box)
{
    const Vector3f size = box.m_Extent * 2.0f;
    return std::max(size.x * size.y * size.z, kMinVolume);
}

AABB Union(const AABB& a, const AABB& b)
{
    const Vector3f low = Min(a.GetMin(), b.GetMin());
    const Vector3f high = Max(a.GetMax(), b.GetMax());
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

// A probe under consideration for one renderer. The index is a position in the visible probe
// array, not the probe's culling index, and the volume is what the probe box shares with the
// renderer's bounds.
struct Candidate
{
    int32_t index;
    float volume;
    int32_t importance;
};

ProbeRecord RecordOf(const VisibleProbeEntry& entry)
{
    ProbeRecord record;
    record.boxCenter = entry.box.m_Center;
    record.boxExtents = entry.box.m_Extent;
    record.textureID = entry.data.textureID;
    record.hdrDecode = entry.data.hdrDecode;
    record.position = entry.data.probeToWorld.GetPosition();
    record.boxProjection = entry.data.boxProjection != 0 ? 1.0f : 0.0f;
    return record;
}
} // namespace

// Returns -1 for separate boxes. Boxes that merely touch have low equal to high on an axis and get
// the floor of 1e-5, so they still count as overlapping for callers testing for a volume above 0.
float ReflectionProbeManager::IntersectionVolume(const AABB& a, const AABB& b)
{
    const Vector3f low = Max(a.GetMin(), b.GetMin());
    const Vector3f high = Min(a.GetMax(), b.GetMax());
    if (low.x > high.x || low.y > high.y || low.z > high.z)
        return -1.0f;
    return std::max((high.x - low.x) * (high.y - low.y) * (high.z - low.z), kMinVolume);
}

// The result arrives asynchronously: outIndices and outCount may be read only after the fence
// completes, and outIndices needs room for count entries because the jobs write at their range
// offsets before packing.
void ReflectionProbeManager::CullProbes(JobFence& fence, const Plane* planes, int32_t planeCount, const AABB* boxes,
                                        const ProbeCullingData* cullingData, const int32_t* probeIndices, int32_t count,
                                        int32_t* outIndices, int32_t* outCount)
{
    *outCount = 0;
    // With no candidates the fence is left as the caller passed it, and the count is already 0.
    if (count <= 0)
        return;
    auto* data = VORUN_NEW(ProbeCullJobData, kMemTempJobAlloc)();
    // Limits the copy to the fixed plane array. Leaving out a plane can only keep more probes, not
    // lose one.
    data->planeCount = std::clamp(planeCount, 0, kBlendingMaxCullingPlanes);
    std::copy_n(planes, data->planeCount, data->planes);
    data->boxes = boxes;
    data->cullingData = cullingData;
    data->probeIndices = probeIndices;
    data->outIndices = outIndices;
    data->outCount = outCount;
    const int32_t jobs = SplitIntoJobRangesAuto(data->ranges, count, kMinProbesPerJob);
    // CombineProbeRanges gets no job count of its own and reads it from here, so this must precede
    // the scheduling.
    for (int32_t job = 0; job < jobs; ++job)
        data->ranges[job].totalJobs = size_t(jobs);
    ScheduleParallelJob(fence, &CullProbeRange, data, uint32_t(jobs), &CombineProbeRanges, 0);
}

// Makes one entry per element of visibleIndices, in the same order, including those the culling
// rejected; the entry's visible flag carries the outcome. Entry i therefore always belongs to
// visibleIndices[i], which lets callers refer to entries by position.
void ReflectionProbeManager::CollectVisibleProbes(dynamic_array<VisibleProbeEntry>& out, const AABB* boxes,
                                                  const ProbeCullingData* cullingData, const uint8_t* probeBytes,
                                                  const int32_t* visibleIndices, int32_t count,
                                                  const int32_t* bitIndices, int32_t bitCount)
{
    out.clear();
    // A negative count cast to size_t would ask for a huge reservation, hence the clamp before the
    // cast.
    out.reserve(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t probe = visibleIndices[i];
        VisibleProbeEntry& entry = out.emplace_back();
        entry.data = cullingData[probe];
        entry.box = boxes[probe];
        entry.index = probe;
        // A linear search per entry, so the cost grows with count times bitCount.
        entry.visible = std::find(bitIndices, bitIndices + std::max(bitCount, 0), probe) != bitIndices + bitCount;
        entry.userByte = probeBytes != nullptr ? probeBytes[probe] : 0;
    }
}

// Looks up one renderer's probe list and hands it to BlendProbes. The offsets table needs one
// element more than there are renderers: with offsets {0, 2, 5}, renderer 1 owns list entries 2 to
// 4.
void ReflectionProbeManager::GetRendererSampleData(const ProbeSampleData& defaultData,
                                                   const VisibleProbeEntry* visibleProbes,
                                                   const int32_t* rendererProbeIndices, const int32_t* rendererOffsets,
                                                   const RenderNode& node, int32_t rendererIndex, ProbeSampleData& out)
{
    const uint32_t usage = (node.rendererFlags & kRendererReflectionProbeMask) >> kRendererReflectionProbeShift;
    if (usage == kUsageOff)
    {
        out = defaultData;
        return;
    }
    const int32_t first = rendererOffsets[rendererIndex];
    const int32_t end = rendererOffsets[rendererIndex + 1];
    BlendProbes(node.worldBounds, usage, visibleProbes, rendererProbeIndices + first, end - first,
                node.probes.probeSearchIndex[0], node.probes.probeSearchIndex[1], defaultData, out);
}

// Picks at most two probes, fills both record slots, sets the weight, then widens projected boxes.
// The weight is the share of the first slot: 1 means that probe alone.
void ReflectionProbeManager::BlendProbes(const AABB& rendererBounds, uint32_t usage,
                                         const VisibleProbeEntry* visibleProbes, const int32_t* candidates,
                                         int32_t candidateCount, int32_t anchorProbe, int32_t anchorImportance,
                                         const ProbeSampleData& defaultData, ProbeSampleData& out)
{
    const Vector3f center = rendererBounds.m_Center;
    // Higher importance first; then the larger shared volume unless the two are about equal;
    // then the box centre nearer the renderer's.
    auto before = [&](const Candidate& a, const Candidate& b)
    {
        if (a.importance != b.importance)
            return a.importance > b.importance;
        const float difference = a.volume - b.volume;
        // The squared difference is compared, so volumes within about 0.0032 count as equal: 2.000
        // against 2.002 gives 0.000004, below 0.00001, and the centre distance decides.
        if (difference * difference > kMinVolume)
            return a.volume > b.volume;
        return SqrMagnitude(visibleProbes[a.index].box.m_Center - center) <
               SqrMagnitude(visibleProbes[b.index].box.m_Center - center);
    };
    // Only the first two of the order are sampled: keep them while walking the candidates.
    Candidate kept[2]{};
    int32_t keptCount = 0;
    auto consider = [&](const Candidate& candidate)
    {
        if (keptCount == 0 || before(candidate, kept[0]))
        {
            // The old best must move down before it is overwritten. In a complete tie the earlier
            // candidate keeps its place, since the comparison is strict.
            kept[1] = kept[0];
            kept[0] = candidate;
            keptCount = std::min(keptCount + 1, 2);
        }
        else if (keptCount == 1 || before(candidate, kept[1]))
        {
            kept[1] = candidate;
            keptCount = 2;
        }
    };
    if (anchorProbe != -1)
    {
        // The anchor's own probe (named by its culling index) is the one candidate, when the
        // renderer sees it.
        for (int32_t i = 0; i < candidateCount && keptCount == 0; ++i)
        {
            // The volume of 1 is a filler: a single candidate is never compared, and the simple
            // usage set below ignores volumes.
            if (visibleProbes[candidates[i]].index == anchorProbe)
                consider(Candidate{candidates[i], 1.0f, anchorImportance});
        }
        usage = kUsageSimple;
    }
    else
    {
        for (int32_t i = 0; i < candidateCount; ++i)
        {
            const VisibleProbeEntry& entry = visibleProbes[candidates[i]];
            const float volume = IntersectionVolume(rendererBounds, entry.box);
            if (volume > 0.0f)
                consider(Candidate{candidates[i], volume, entry.data.importance});
        }
    }
    // Also reached when the anchor's probe is not among this renderer's candidates; it gets the
    // defaults, not some other nearby probe.
    if (keptCount == 0)
    {
        out = defaultData;
        return;
    }

    // An unfilled slot takes the default record, so a lone probe can be blended against the
    // default reflection.
    for (int32_t slot = 0; slot < 2; ++slot)
        out.probes[slot] = slot < keptCount ? RecordOf(visibleProbes[kept[slot].index]) : defaultData.probes[slot];

    if (usage == kUsageSimple)
        out.blendWeight = 1.0f;
    else
    {
        const float rendererVolume = BoxVolume(rendererBounds);
        const Candidate& a = kept[0];
        // With one probe kept, the default record gets a share only under
        // kUsageBlendProbesAndSkybox: 6 of 8 units covered gives 0.75. Otherwise the probe takes
        // everything.
        if (keptCount == 2)
        {
            const Candidate& b = kept[1];
            const AABB& boxA = visibleProbes[a.index].box;
            const AABB& boxB = visibleProbes[b.index].box;
            // A more important or enclosed first probe gets the share of the renderer it covers, 6
            // of 8 giving 0.75. Partly overlapping boxes split by shared volume, 6 and 2 giving 6
            // / 8. When the first box encloses the second, the inner probe takes its covered share
            // and the first the rest, 1 - 2 / 8.
            if (b.importance < a.importance)
                out.blendWeight = a.volume / rendererVolume;
            else if (BoxContains(boxB, boxA))
                out.blendWeight = a.volume / rendererVolume;
            else if (!BoxContains(boxA, boxB))
                out.blendWeight = a.volume / (a.volume + b.volume);
            else
                out.blendWeight = 1.0f - b.volume / rendererVolume;
        }
        else if (usage == kUsageBlendProbesAndSkybox)
            out.blendWeight = std::clamp(a.volume / rendererVolume, 0.0f, 1.0f);
        else
            out.blendWeight = 1.0f;
    }
    for (ProbeRecord& record : out.probes)
    {
        // Box projection expects the shaded points inside the box, so the box grows to hold the
        // whole renderer. The manager's default record has infinite extents, whose union centre
        // would be NaN; its boxProjection of 0 keeps it out.
        if (record.boxProjection != 0.0f)
        {
            const AABB box = Union(AABB(record.boxCenter, record.boxExtents), rendererBounds);
            record.boxCenter = box.m_Center;
            record.boxExtents = box.m_Extent;
        }
    }
}
