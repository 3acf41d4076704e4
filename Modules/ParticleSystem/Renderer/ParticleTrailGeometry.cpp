/*
 * Builds camera-facing line vertices for particle trails and ribbons in a caller-supplied buffer.
 * WriteParticleTrailGeometry picks the path by mode: one strip per particle from its ring of
 * recorded points, or strips threaded through the particles in sorted order. Both paths put a
 * strip's points in the shared LineArrays, have the line builder derive lengths, perpendiculars
 * and joins, then emit vertices point by point through one advancing cursor. A strip of m points
 * takes 2m + 2 vertices, and the capacity tests, the filler and ParticleRibbonVertexCount all rely
 * on that figure, so change them together.
 */
#include "Modules/ParticleSystem/Renderer/ParticleTrailGeometry.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemModules.h"
#include "Modules/ParticleSystem/Renderer/ParticleSort.h"
#include "Runtime/Allocator/BatchAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/LineStripGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kTrailWhite = 0xFFFFFFFFu;

// Copies the four colour bytes as they lie in memory, so the word keeps the channel order of
// ColorRGBA32 on any byte order.
uint32_t Word(ColorRGBA32 c)
{
    uint32_t w;
    std::memcpy(&w, &c, 4);
    return w;
}

// Multiplies per channel without a division. Adding 1 to y makes 255 an exact identity: 200 * 256
// >> 8 is 200, and 128 by 128 gives 128 * 129 >> 8 = 64. White on either side leaves the other
// colour unchanged.
ColorRGBA32 Product(ColorRGBA32 a, ColorRGBA32 b)
{
    auto channel = [](uint8_t x, uint8_t y) { return uint8_t((uint32_t(x) * (uint32_t(y) + 1u)) >> 8); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

// Evaluate4 takes four random values at once; all four are set to the same one, so the first
// result is the answer.
ColorRGBA32 GradientAt(const MinMaxGradient& gradient, float t, float random)
{
    const float r[4] = {random, random, random, random};
    return gradient.Evaluate4(t, r)[0];
}

// Folds three axis sizes into one width by a geometric mean. For sizes 1, 4, 16 a mesh gives
// cbrt(64) = 4, while other particles ignore z and give sqrt(4) = 2. Without 3D size only x
// counts.
float SizeOf(float x, float y, float z, bool has3D, bool meshMode)
{
    if (!has3D)
        return x;
    return meshMode ? std::cbrt(x * y * z) : std::sqrt(x * y);
}

Vector3f PointOf(const Vector4f& v) { return Vector3f(v.x, v.y, v.z); }

// The working arrays of the line builder, sized once per job for the largest strip: one block
// under the temporary label.
struct LineArrays
{
    Vector4f* positions = nullptr;
    float* lengths = nullptr;
    float* ratios = nullptr;
    Vector2f* perpendiculars = nullptr;
    Vector2f* joins = nullptr;
    Vector3f* points = nullptr;
    void* block = nullptr;

    explicit LineArrays(size_t largest)
    {
        // Room for at least two points keeps the arrays non-empty even when the caller asks for
        // zero or one.
        const size_t n = std::max<size_t>(largest, 2);
        BatchAllocator allocator;
        allocator.Add(&positions, BatchAllocator::kAbsoluteLocation, sizeof(Vector4f), n, 16);
        allocator.Add(&lengths, BatchAllocator::kAbsoluteLocation, sizeof(float), n, alignof(float));
        allocator.Add(&ratios, BatchAllocator::kAbsoluteLocation, sizeof(float), n, alignof(float));
        allocator.Add(&perpendiculars, BatchAllocator::kAbsoluteLocation, sizeof(Vector2f), n, alignof(Vector2f));
        allocator.Add(&joins, BatchAllocator::kAbsoluteLocation, sizeof(Vector2f), n, alignof(Vector2f));
        allocator.Add(&points, BatchAllocator::kAbsoluteLocation, sizeof(Vector3f), n, alignof(Vector3f));
        // The Add calls only register each array and its size; Commit makes the single allocation,
        // and its address is the one the destructor frees.
        block = allocator.Commit(kMemTempAlloc);
    }
    ~LineArrays() { FreeWithLabel(block, kMemTempAlloc); }
    // A copy would hold the same block and free it a second time.
    LineArrays(const LineArrays&) = delete;
    LineArrays& operator=(const LineArrays&) = delete;

    // Expects the first m entries of points to be filled, with m no larger than the size given to
    // the constructor. The returned data points into the shared arrays, so the next call
    // overwrites it; finish one strip before preparing another.
    LineStripData Prepare(uint64_t m, const Matrix4x4f& camera, float width, float& total)
    {
        LineStripData data{};
        data.positions = positions;
        data.segmentLengths = lengths;
        data.widthRatios = ratios;
        data.perpendiculars = perpendiculars;
        data.joins = joins;
        data.count = m;
        data.alignment = kLineAlignmentView;
        data.closed = 0;
        float totals[4];
        CalculateLineStripData(data, totals, camera, points, width);
        total = totals[0];
        return data;
    }
};

// Writes one m-point strip of the points in `arrays.points`; each point's parameters come from
// `params(k)`.
template <typename Params>
void WriteStrip(const ParticleTrailJob& job, LineArrays& arrays, uint64_t m, float lineWidth, Params params,
                uint8_t*& cursor)
{
    // Needs m of at least 2, because the index-based modes divide by m - 1. lineWidth goes only to
    // the line builder; the width of the vertices is worked out per point below.
    const ParticleTrailSettings& settings = job.settings;
    const TrailModule& trail = job.modules->trailModule;
    float total = 0.0f;
    const LineStripData line = arrays.Prepare(m, job.cameraMatrix, lineWidth, total);
    const bool byIndex = settings.textureMode == 2 || settings.textureMode == 3;
    // Turns the 0 to 1 fraction t into the texture coordinate. Mode 1 multiplies by the total
    // length, so u is the distance walked; mode 3 multiplies by m - 1, so u is the point index;
    // the others run from 0 to 1 over the strip, mode 2 by index and the rest by length.
    const float uScale = settings.textureMode == 1 ? total : settings.textureMode == 3 ? float(m - 1) : 1.0f;
    float walked = 0.0f;
    for (uint64_t k = 0; k < m; ++k)
    {
        walked += line.segmentLengths[k];
        // A strip without length keeps u at 0.
        const float t = byIndex ? float(k) / float(m - 1) : (total > 1e-6f ? walked / total : 0.0f);
        // Rounding in the running sum can carry t slightly past 1, so the curve and gradient get a
        // clamped copy while u keeps the raw value.
        const float tau = std::clamp(t, 0.0f, 1.0f);
        const ParticleTrailParameters& p = params(k);
        const ColorRGBA32 color = Product(p.color, GradientAt(trail.colorOverTrail, tau, p.colorRandom));
        const float width = p.width * trail.widthOverTrail.Evaluate(tau, p.widthRandom);
        if (settings.generateLightingData)
            WriteLitTrailPointVertices(k, cursor, job.cameraToWorld, line, width, t * uScale, color);
        else
            WriteTrailPointVertices(k, cursor, job.cameraToWorld, line, width, t * uScale, color);
    }
}

// A strip too short to draw: 2m + 2 vertices at the camera, white.
void WriteFiller(const ParticleTrailJob& job, uint64_t m, uint8_t*& cursor)
{
    // Emits the same 2m + 2 vertices a drawn strip would, so a lone particle takes 4. All share
    // one point, the camera-space origin, and so cover no area.
    for (uint64_t v = 0; v < 2 * m + 2; ++v)
    {
        if (job.settings.generateLightingData)
            WriteLineVertexWithTangent(cursor, job.cameraToWorld, Vector3f(0, 0, 0), kTrailWhite, 0.0f, Vector2f(0, 0),
                                       0.0f);
        else
            WriteLineVertex(cursor, job.cameraToWorld, Vector3f(0, 0, 0), kTrailWhite, 0.0f, 0.0f);
    }
}

// Cube root of the absolute volume scale: (1, 2, 4) gives 2. Mirrored axes do not turn the width
// negative, but a zero on one axis makes it zero.
float UniformScale(const Vector3f& e) { return std::cbrt(std::fabs(e.x * e.y * e.z)); }

void WriteParticleTrails(const ParticleTrailJob& job, uint8_t*& cursor, uint64_t capacity, size_t stride,
                         uint8_t* begin)
{
    const ParticleStore& store = *job.store;
    const ParticleTrailRings& rings = store.trailRings;
    const size_t count = std::min<uint64_t>(store.GetParticleCount(), rings.GetRows());
    const uint64_t ringSize = rings.GetRingSize();
    if (count == 0 || ringSize == 0)
        return;
    // The extra point is the particle's head, which is added to a full ring.
    LineArrays arrays(size_t(ringSize) + 1);
    const float scale = UniformScale(job.emitterScale);
    for (size_t i = 0; i < count; ++i)
    {
        const uint64_t r = std::min(rings.count[i], ringSize);
        // Recorded points plus the head. With an empty ring m is 1, and the particle is skipped.
        const uint64_t m = r + 1;
        if (m < 2)
            continue;
        // Stop before a strip would pass the reserved range.
        if (uint64_t(cursor - begin) / stride + 2 * m + 2 > capacity)
            break;
        // The ring is read from start onwards and stored backwards, leaving slot 0 for the head.
        // With ringSize 4, start 2 and r = 3, row entries 2, 3, 0 land in points 3, 2, 1.
        const Vector4f* row = rings.Row(i);
        for (uint64_t k = 0; k < r; ++k)
            arrays.points[size_t(r - k)] = PointOf(row[(rings.start[i] + k) % ringSize]);
        Vector3f head(store.position[0][i], store.position[1][i], store.position[2][i]);
        // Past 100 percent age the head falls back on points[1], the last entry read from the
        // ring, so the trail no longer follows the particle. This requires the ring to have been
        // copied first.
        if (job.worldSpacePoints)
            head = store.agePercent[i] > 100.0f ? arrays.points[1] : job.simulationToWorld.MultiplyPoint3(head);
        arrays.points[0] = head;
        const ParticleTrailParameters params = ComputeTrailParticleParameters(scale, store, i, job);
        WriteStrip(
            job, arrays, m, params.width, [&](uint64_t) -> const ParticleTrailParameters& { return params; }, cursor);
    }
}

void WriteRibbons(const ParticleTrailJob& job, uint8_t*& cursor, uint64_t capacity, size_t stride, uint8_t* begin)
{
    const ParticleStore& store = *job.store;
    const ParticleTrailSettings& settings = job.settings;
    const size_t n = store.GetParticleCount();
    if (n == 0)
        return;
    // Without group ids in the store the setting has no effect, and every key gets group 0.
    const bool split = settings.splitSubEmitterRibbons && store.hasRibbonGroupId;
    dynamic_array<ParticleTrailSortEntry> entries(kMemTempAlloc);
    entries.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
    {
        // Dividing the percentage by the inverse lifetime gives time lived, times 100: 50 percent
        // at an inverse of 0.5 gives 100, one second. A zero inverse would divide by zero and
        // counts as age 0.
        const float age =
            store.inverseStartLifetime[i] != 0.0f ? store.agePercent[i] / store.inverseStartLifetime[i] : 0.0f;
        uint32_t bits;
        std::memcpy(&bits, &age, 4);
        // The group fills the high 32 bits and the age's float bits the low ones. Non-negative
        // floats order the same as their bit patterns, 1.0 being 0x3F800000 and 2.0 being
        // 0x40000000, so a descending integer sort keeps groups together with the oldest particle
        // first in each.
        entries[i] = ParticleTrailSortEntry{uint32_t(i), (uint64_t(split ? store.ribbonGroupId[i] : 0u) << 32) | bits};
    }
    SortTrailEntriesDescending(entries.begin(), entries.end(), ptrdiff_t(n));

    const float scale = UniformScale(job.emitterScale);
    float f = 1.0f;
    if (settings.sizeAffectsWidth)
    {
        const InitialModule& initial = job.modules->initialModule;
        f = SizeOf(GetMinMax(initial.startSize).maximum, GetMinMax(initial.startSizeY).maximum,
                   GetMinMax(initial.startSizeZ).maximum, store.has3DSize, job.meshMode);
    }
    // One width for all strips, built from the largest start sizes, goes to the line builder. The
    // vertices use each particle's own width from params instead.
    const float lineWidth = f * scale * job.modules->trailModule.widthOverTrail.scalar;
    // Indexed by particle, not by sorted position, which is why the strip writer looks entries up
    // through strip[k].
    dynamic_array<ParticleTrailParameters> params(kMemTempAlloc);
    params.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
        params[i] = ComputeTrailParticleParameters(scale, store, i, job);

    LineArrays arrays(n);
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    strip.reserve(n);
    // Writes the collected strip but does not clear it; that is left to the caller. A strip that
    // does not fit is dropped whole, and a shorter one later may still be written.
    auto flush = [&]()
    {
        const uint64_t m = strip.size();
        if (m == 0 || uint64_t(cursor - begin) / stride + 2 * m + 2 > capacity)
            return;
        if (m < 2)
        {
            WriteFiller(job, m, cursor);
            return;
        }
        for (uint64_t k = 0; k < m; ++k)
        {
            const size_t p = strip[size_t(k)];
            arrays.points[size_t(k)] = Vector3f(store.position[0][p], store.position[1][p], store.position[2][p]);
        }
        WriteStrip(
            job, arrays, m, lineWidth, [&](uint64_t k) -> const ParticleTrailParameters& { return params[strip[k]]; },
            cursor);
    };
    // Sorted entries are dealt out in turn. With 7 particles and 3 ribbons, lane 0 takes entries
    // 0, 3, 6, lane 1 takes 1, 4 and lane 2 takes 2, 5. A count of zero or less acts as 1, and
    // lanes beyond the particle count are not visited.
    const size_t lanes = size_t(std::max(1, settings.ribbonCount));
    for (size_t lane = 0; lane < lanes && lane < n; ++lane)
    {
        strip.clear();
        uint32_t lastGroup = 0;
        for (size_t position = lane; position < n; position += lanes)
        {
            // Split ribbons: a run of one group is a strip.
            const uint32_t group = uint32_t(entries[position].key >> 32);
            // The empty test keeps the initial lastGroup of 0 from being compared with a real
            // group at the start of a lane.
            if (split && !strip.empty() && group != lastGroup)
            {
                flush();
                strip.clear();
            }
            lastGroup = group;
            strip.push_back(entries[position].index);
        }
        flush();
    }
}
} // namespace

// Gives the values that stay constant for one particle; variation along the strip is applied later
// in WriteStrip. Each random value pairs the particle's seed with a different constant, so width,
// lifetime colour and trail colour are drawn separately.
ParticleTrailParameters ComputeTrailParticleParameters(float scale, const ParticleStore& store, size_t particle,
                                                       const ParticleTrailJob& job)
{
    const ParticleTrailSettings& settings = job.settings;
    ParticleTrailParameters out;
    float size = 1.0f;
    if (settings.sizeAffectsWidth)
    {
        const ParticleStreams<3>& sizes = store.hasCurrentSize ? store.currentSize : store.size;
        const float x = sizes[0][particle];
        size = store.has3DSize ? SizeOf(x, sizes[1][particle], sizes[2][particle], true, job.meshMode) : x;
    }
    out.width = size * scale;
    const uint32_t seed = store.randomSeed[particle];
    out.widthRandom = ParticleRandom01(seed, 0u - 19123109u);
    // An inherited colour takes the colour modules' tints, as the particle's own quad does.
    ColorRGBA32 start(255, 255, 255, 255);
    // Without inheritance start stays white, which passes the lifetime gradient through Product
    // unchanged.
    if (settings.inheritParticleColor)
    {
        ParticleRecord record;
        GetParticleRecords(store, &record, 1, particle);
        start = record.startColor;
        if (job.modules->colorModule.enabled)
            job.modules->colorModule.ModulateParticleColor(record, start);
        if (job.modules->colorBySpeedModule.enabled)
            job.modules->colorBySpeedModule.ModulateParticleColor(record, start);
    }
    // Ages above 100 percent hold the gradient's end colour.
    const float age = std::clamp(store.agePercent[particle] * 0.01f, 0.0f, 1.0f);
    out.color = Product(
        start, GradientAt(job.modules->trailModule.colorOverLifetime, age, ParticleRandom01(seed, 0x591BC05Cu)));
    out.colorRandom = ParticleRandom01(seed, 0x6CF2AC20u);
    return out;
}

namespace
{
// The two vertices' camera-space positions of point k, A then B.
void PointCorners(uint64_t k, const LineStripData& line, float width, Vector3f& a, Vector3f& b, Vector2f& side)
{
    const uint64_t m = line.count;
    const Vector3f p = PointOf(line.positions[k]);
    const float h = width * 0.5f;
    // Entry k + 1 belongs to the segment leaving point k; the last point has none and reuses the
    // final segment's entry.
    side = line.perpendiculars[std::min(k + 1, m - 1)];
    Vector2f offset = side * h;
    // Inner points are offset along the join of their two segments, stored from point 1 on, so
    // point 1 reads joins[0]. The ends use the plain perpendicular. The offset has no z part,
    // which keeps the line facing the camera.
    if (k != 0 && k != m - 1)
        offset = -(line.joins[k - 1] * h);
    a = Vector3f(p.x + offset.x, p.y + offset.y, p.z);
    b = Vector3f(p.x - offset.x, p.y - offset.y, p.z);
}

// Doubles the first A and the last B, so three points give A A B, A B, A B B: 8 vertices, or 2m +
// 2. Drawn as one triangle strip, the repeats form zero-area triangles between neighbouring
// strips.
template <bool kLit>
void WritePoint(uint64_t k, uint8_t*& cursor, const Matrix4x4f& cameraToWorld, const LineStripData& line, float width,
                float u, ColorRGBA32 color)
{
    Vector3f a, b;
    Vector2f side;
    PointCorners(k, line, width, a, b, side);
    const uint32_t word = Word(color);
    auto put = [&](const Vector3f& position, float v)
    {
        if constexpr (kLit)
            WriteLineVertexWithTangent(cursor, cameraToWorld, position, word, u, side, v);
        else
            WriteLineVertex(cursor, cameraToWorld, position, word, u, v);
    };
    if (k == 0)
        put(a, 1.0f);
    put(a, 1.0f);
    put(b, 0.0f);
    if (k == line.count - 1)
        put(b, 0.0f);
}
} // namespace

void WriteTrailPointVertices(uint64_t point, uint8_t*& cursor, const Matrix4x4f& cameraToWorld,
                             const LineStripData& line, float width, float u, ColorRGBA32 color)
{
    WritePoint<false>(point, cursor, cameraToWorld, line, width, u, color);
}

void WriteLitTrailPointVertices(uint64_t point, uint8_t*& cursor, const Matrix4x4f& cameraToWorld,
                                const LineStripData& line, float width, float u, ColorRGBA32 color)
{
    WritePoint<true>(point, cursor, cameraToWorld, line, width, u, color);
}

// An upper bound for sizing the buffer. Unsplit, each lane is one strip: 10 particles in 3 ribbons
// need 2 * (10 + 3) = 26. When split, every particle may become a strip of its own at 4 vertices,
// 40 here, which 4 * 13 = 52 covers.
uint32_t ParticleRibbonVertexCount(uint64_t particleCount, const ParticleTrailSettings& settings)
{
    const uint64_t lanes = std::min<uint64_t>(particleCount, uint64_t(std::max(1, settings.ribbonCount)));
    const uint64_t perLane = settings.splitSubEmitterRibbons ? 4 : 2;
    return uint32_t(std::min<uint64_t>(perLane * (particleCount + lanes), 0xFFFFFFFFu));
}

// The buffer must hold capacity * stride bytes, as all of it is written. Returns the number of
// vertices produced, not the capacity.
uint32_t WriteParticleTrailGeometry(const ParticleTrailJob& job, void* out, uint32_t capacity)
{
    if (out == nullptr)
        return 0;
    // Must equal the bytes the matching vertex writer advances the cursor by, since the capacity
    // tests and the returned count divide by it.
    const size_t stride =
        job.settings.generateLightingData ? kParticleLitTrailVertexStride : kParticleTrailVertexStride;
    auto* begin = static_cast<uint8_t*>(out);
    uint8_t* cursor = begin;
    if (job.store != nullptr && job.modules != nullptr)
    {
        if (job.settings.mode == 0)
            WriteParticleTrails(job, cursor, capacity, stride, begin);
        else
            WriteRibbons(job, cursor, capacity, stride, begin);
    }
    const size_t written = size_t(cursor - begin);
    // Clears the unused tail, or the whole buffer when store or modules is null, so no stale
    // vertices remain. The unsigned subtraction relies on the strip writers never passing
    // capacity.
    std::memset(cursor, 0, size_t(capacity) * stride - written);
    return uint32_t(written / stride);
}
