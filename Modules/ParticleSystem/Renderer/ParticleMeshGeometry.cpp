/*
 * Builds mesh geometry for the particles of a store, in one of two forms. The expanded form writes
 * a transformed copy of a mesh's vertices and indices for each particle, while the instanced form
 * writes a fixed-stride record per particle, grouped by mesh. Both derive a per-particle transform
 * from settings prepared once per call, gather custom stream data in a zeroed temporary block, and
 * choose among up to four meshes by the particle's random seed. Capacity and layout are checked
 * before anything is written, so a particle is emitted whole or not at all.
 */
#include "Modules/ParticleSystem/Renderer/ParticleMeshGeometry.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleTriangleIndices.h"
#include "Runtime/Allocator/FreeTempMemory.h"

#include <cmath>
#include <cstring>

namespace
{
// Source and output index widths are independent, so each of the four pairings gets its own typed
// copy. The return value is the output position after the copied indices, converted back to bytes
// so that the caller need not know the width.
uint8_t* AppendIndices(uint8_t* out, const ParticleMeshSource& mesh, uint32_t outputFormat, uint32_t base)
{
    const bool wideSource = mesh.indexFormat == kParticleIndexFormat32;
    if (outputFormat == kParticleIndexFormat32)
    {
        auto* o = reinterpret_cast<uint32_t*>(out);
        return reinterpret_cast<uint8_t*>(
            wideSource ? CopyTriangleIndices(o, static_cast<const uint32_t*>(mesh.indices), mesh.indexCount, base)
                       : CopyTriangleIndices(o, static_cast<const uint16_t*>(mesh.indices), mesh.indexCount, base));
    }
    auto* o = reinterpret_cast<uint16_t*>(out);
    return reinterpret_cast<uint8_t*>(
        wideSource ? CopyTriangleIndices(o, static_cast<const uint32_t*>(mesh.indices), mesh.indexCount, base)
                   : CopyTriangleIndices(o, static_cast<const uint16_t*>(mesh.indices), mesh.indexCount, base));
}

// The alignment's per-particle transform, chosen once per call.
struct Aligner
{
    int32_t alignment;
    ParticleMeshTransformInputs inputs;
    // Read by the view, world and local alignments only. Facing works from cameraToWorld instead,
    // and velocity takes neither.
    Vector3f basis[3];
    Matrix4x4f cameraToWorld;

    ParticleMeshTransform operator()(const ParticleStore& store, size_t p) const
    {
        switch (alignment)
        {
        case kParticleRenderAlignmentView: return ComputeMeshParticleTransformView(inputs, basis, store, p);
        case kParticleRenderAlignmentWorld: return ComputeMeshParticleTransformWorld(inputs, basis, store, p);
        case kParticleRenderAlignmentLocal: return ComputeMeshParticleTransformLocal(inputs, basis, store, p);
        case kParticleRenderAlignmentFacing: return ComputeMeshParticleTransformFacing(inputs, cameraToWorld, store, p);
        // Velocity is also the fallback, so an unrecognised alignment value still yields a
        // transform.
        default: return ComputeMeshParticleTransformVelocity(inputs, store, p);
        }
    }
};

Aligner MakeAligner(const ParticleFrameParameters& frame, const ParticleRendererSettings& settings, bool negate)
{
    Aligner a;
    a.alignment = settings.m_RenderAlignment;
    a.cameraToWorld = frame.cameraToWorld;
    a.inputs.simulationToWorld = frame.simulationToWorld;
    a.inputs.emitterScale = frame.emitterScale;
    a.inputs.negateRotation = negate;
    const Vector3f& lo = settings.meshBoundsMin;
    const Vector3f& hi = settings.meshBoundsMax;
    const Vector3f& pivot = settings.m_Pivot;
    // The pivot is a fraction of the mesh bounds' size, with z flipped. A pivot of (0.5, 0, 0.5)
    // on bounds measuring 2 x 1 x 4 gives an offset of (1, 0, -2).
    a.inputs.pivotOffset = Vector3f(pivot.x * (hi.x - lo.x), pivot.y * (hi.y - lo.y), -pivot.z * (hi.z - lo.z));
    // World alignment keeps these unit axes; view and local replace them below.
    a.basis[0] = Vector3f(1, 0, 0);
    a.basis[1] = Vector3f(0, 1, 0);
    a.basis[2] = Vector3f(0, 0, 1);
    if (a.alignment == kParticleRenderAlignmentView)
    {
        const Matrix4x4f& c = frame.cameraToWorld;
        a.basis[0] = Vector3f(c.Get(0, 0), c.Get(1, 0), c.Get(2, 0));
        a.basis[1] = Vector3f(c.Get(0, 1), c.Get(1, 1), c.Get(2, 1));
        // The camera's third axis is negated here, while the first two are taken as they are.
        a.basis[2] = -Vector3f(c.Get(0, 2), c.Get(1, 2), c.Get(2, 2));
    }
    else if (a.alignment == kParticleRenderAlignmentLocal)
    {
        for (int axis = 0; axis < 3; ++axis)
            a.basis[axis] = frame.alignmentAxes[axis];
    }
    return a;
}

// The bytes the vertex writer puts out per vertex for these settings.
size_t MeshVertexBytes(const ParticleRendererSettings& settings)
{
    // The position is counted unconditionally, as three floats. With custom streams off, normal
    // and colour listed and one UV set, the total is 12 + 12 + 4 + 8 = 36 bytes.
    size_t bytes = 12;
    const int32_t listed = settings.activeStreams.Count();
    for (int32_t i = 0; i < listed; ++i)
    {
        const uint8_t id = settings.activeStreams.ids[i];
        // Other stream ids add nothing here, because with custom streams on their bytes are
        // covered by customStride.
        bytes += id == kParticleStreamNormal    ? 12
                 : id == kParticleStreamTangent ? 16
                 : id == kParticleStreamColor   ? 4
                                                : 0;
    }
    if (settings.m_UseCustomVertexStreams)
        return bytes + settings.customStride;
    // At most four UV sets count, and having two or more adds another 8 bytes: one set takes 8
    // bytes, two take 24 and four take 40.
    const size_t sets = std::min<size_t>(settings.uvSetCount, 4);
    return bytes + 8 * sets + (sets >= 2 ? 8 : 0);
}

// The particles' staging records of the custom streams, rounded up to whole groups of four
// particles: a zeroed scoped temporary block.
size_t StagingBytes(uint32_t stride, size_t count) { return size_t(std::max(stride, 1u)) * ((count + 3) & ~size_t(3)); }

// Stride 24 with 5 particles reserves 24 * 8 = 192 bytes. A stride of 0 is treated as 1, so the
// block is not empty when there are particles. Because of the zeroing, staging bytes that no
// stream fills reach the output as zero. The memory lives as long as this object, so pointers from
// Data() must not outlast it.
class StagingBlock
{
  public:
    StagingBlock(uint32_t stride, size_t count) : m_Memory(StagingBytes(stride, count), kMemTempJobAlloc)
    {
        std::memset(m_Memory.Get(), 0, StagingBytes(stride, count));
    }
    uint8_t* Data() const { return m_Memory.As<uint8_t>(); }

  private:
    FreeTempMemory m_Memory;
};

bool Lists(const ParticleStreamList& list, uint32_t id)
{
    const int32_t count = list.Count();
    for (int32_t i = 0; i < count; ++i)
        if (list.ids[i] == id)
            return true;
    return false;
}

// Copying through memcpy means the output position needs no particular alignment for T.
template <typename T> uint8_t* Put(uint8_t* out, const T& value)
{
    std::memcpy(out, &value, sizeof(value));
    return out + sizeof(value);
}

// One record per particle: the matrix M column after column (3 floats each), the colour when
// custom streams are off or list it, then the frame position without custom streams or the
// particle's staging record with them.
ParticleMeshGeometryResult WriteMeshParticleInstances(const ParticleMeshGeometryInputs& inputs,
                                                      const ParticleFrameParameters& frame, const ParticleStore& store,
                                                      const ParticleRendererSettings& settings, void* instanceOut)
{
    ParticleMeshGeometryResult result;
    const size_t count = store.GetParticleCount();
    const uint32_t meshCount = std::min(inputs.meshCount, 4u);
    const bool custom = settings.m_UseCustomVertexStreams;
    const uint32_t stride = custom ? settings.customStride : 0u;
    const bool withColor = !custom || Lists(settings.activeStreams, kParticleStreamColor);
    // The custom part is cut down to whole 4-byte units, so a stride of 18 contributes 16 bytes.
    // The same rounding is used when the record is copied, and the two must stay in step.
    const uint32_t recordBytes = kParticleInstanceMatrixBytes + (withColor ? 4u : 0u) + (custom ? stride / 4 * 4 : 4u);
    // Records that would not fit the stride are not written at all.
    if (count == 0 || meshCount == 0 || instanceOut == nullptr || recordBytes > inputs.instanceStride)
        return result;
    StagingBlock staging(stride, count);
    ParticleVertexStreamSlots slots;
    // This has to run before the particle loop, since it fills in the slots that the loop uses to
    // find each stream inside the staging records.
    WriteParticleVertexStreams(settings.activeStreams, staging.Data(), stride, store.has3DRotation, frame.frameCount,
                               store, inputs.frameValues, slots, true);
    const Aligner align = MakeAligner(frame, settings, inputs.negateRotation);
    uint32_t next[4] = {};
    uint32_t end[4] = {};
    uint32_t total = 0;
    // A running sum gives each mesh its own contiguous range of records. Counts of 3, 5 and 2 give
    // starts 0, 3, 8 and ends 3, 8, 10, so the first particle of the second mesh lands in record
    // 3.
    for (uint32_t e = 0; e < meshCount; ++e)
    {
        next[e] = total;
        total += inputs.instanceCounts[e];
        end[e] = total;
    }
    auto* base = static_cast<uint8_t*>(instanceOut);
    // Yields null for a stream that has no slot, which the callers test before writing.
    auto place = [&](size_t j, uint32_t id) -> uint8_t*
    { return slots.slot[id] != nullptr ? slots.slot[id] + j * stride : nullptr; };
    for (size_t j = 0; j < count; ++j)
    {
        const uint32_t e = meshCount == 1 ? 0u : SelectParticleMeshIndex(store.randomSeed[j], meshCount);
        // Records past the planned counts (the particles changed since) would overrun the memory.
        if (next[e] >= end[e])
            continue;
        const uint32_t slot = next[e]++;
        const ParticleMeshTransform transform = align(store, j);
        uint8_t* out = base + size_t(slot) * inputs.instanceStride;
        for (const Vector3f& column : transform.matrix)
            out = Put(out, column);
        if (withColor)
            out = Put(out, inputs.colors != nullptr ? inputs.colors[j] : store.color[j]);
        // Velocity, speed and centre depend on the particle's transform, so they are patched into
        // staging here. That must happen before the staging record is copied out, or the output
        // would miss them. Without custom streams the last field is the frame value times the
        // frame count, for example 0.25 * 16 = 4, or 0 when there are no frame values.
        if (custom)
        {
            const Vector3f velocity = transform.Rotate(Vector3f(store.velocity[0][j] + store.animatedVelocity[0][j],
                                                                store.velocity[1][j] + store.animatedVelocity[1][j],
                                                                store.velocity[2][j] + store.animatedVelocity[2][j]));
            if (uint8_t* at = place(j, kParticleStreamVelocity))
                Put(at, velocity);
            if (uint8_t* at = place(j, kParticleStreamSpeed))
                Put(at, std::sqrt(SqrMagnitude(velocity)));
            if (uint8_t* at = place(j, kParticleStreamCenter))
                Put(at, transform.matrix[3]);
            std::memcpy(out, staging.Data() + j * stride, stride / 4 * 4);
            out += stride / 4 * 4;
        }
        else
            out = Put(out, inputs.frameValues != nullptr ? inputs.frameValues[j] * frame.frameCount : 0.0f);
        // Clears the padding up to the stride. The length cannot wrap below zero because records
        // larger than the stride were rejected at the start.
        std::memset(out, 0, inputs.instanceStride - recordBytes);
        ++result.particlesWritten;
    }
    return result;
}
} // namespace

ParticleMeshGeometryResult GenerateMeshParticleGeometry(const ParticleMeshGeometryInputs& inputs,
                                                        const ParticleFrameParameters& frame,
                                                        const ParticleStore& store,
                                                        const ParticleRendererSettings& settings, void* vertexOut,
                                                        void* indexOut)
{
    // In instanced mode vertexOut receives the records, and indexOut is not touched.
    if (inputs.instanced)
        return WriteMeshParticleInstances(inputs, frame, store, settings, vertexOut);
    ParticleMeshGeometryResult result;
    const size_t count = store.GetParticleCount();
    const size_t vertexStride = settings.vertexStride;
    const size_t indexSize = inputs.indexFormat == kParticleIndexFormat32 ? 4u : 2u;
    auto* vertexCursor = static_cast<uint8_t*>(vertexOut);
    auto* indexCursor = static_cast<uint8_t*>(indexOut);
    // A layout the writer's vertices do not match (say, custom streams without the position) is
    // left zeroed rather than overrun.
    const bool layoutMatches = MeshVertexBytes(settings) == vertexStride;
    if (count != 0 && inputs.meshCount != 0 && layoutMatches && vertexOut != nullptr && indexOut != nullptr)
    {
        const uint32_t stride = settings.m_UseCustomVertexStreams ? settings.customStride : 0u;
        StagingBlock block(stride, count);
        uint8_t* staging = block.Data();
        // Frame values are used only when the sheet flag is set as well; otherwise both the stream
        // writer and the vertex writer take the path without animation.
        const bool animated = (frame.textureSheetWord & kParticleSheetAnimates) != 0 && inputs.frameValues != nullptr;
        ParticleVertexStreamSlots slots;
        WriteParticleVertexStreams(settings.activeStreams, staging, stride, store.has3DRotation, frame.frameCount,
                                   store, animated ? inputs.frameValues : nullptr, slots, false);
        // Holds pointers to the staging block and slots above, so both must stay alive through the
        // loop.
        const ParticleMeshVertexInputs vertexInputs{&settings, &store, staging, stride, &slots};
        const Aligner align = MakeAligner(frame, settings, inputs.negateRotation);
        // Without 32-bit index support the running vertex total has to stay below 65535. With a
        // 24-vertex mesh, 2730 particles make 65520 vertices, and the next would reach 65544 and
        // end the loop.
        const uint64_t limit = inputs.supports32BitIndices ? 0xFFFFFFFFull : 0xFFFFull;
        const uint32_t meshCount = std::min(inputs.meshCount, 4u);
        uint64_t vertices = 0;
        uint64_t indices = 0;
        for (size_t n = 0; n < count; ++n)
        {
            // With an order array, n is only the output position. Every per-particle lookup below
            // must use i, the index in the store.
            const size_t i = inputs.order != nullptr ? inputs.order[n].index : n;
            const uint32_t e = meshCount == 1 ? 0u : SelectParticleMeshIndex(store.randomSeed[i], meshCount);
            const ParticleMeshSource& mesh = inputs.meshes[e];
            // The first particle that does not fit ends the loop, even if a later one with a
            // smaller mesh would have fitted. Testing before any write keeps vertices and indices
            // in step.
            if (vertices + mesh.vertexCount >= limit || vertices + mesh.vertexCount > inputs.vertexCapacity ||
                indices + mesh.indexCount > inputs.indexCapacity)
                break;
            const ParticleMeshTransform transform = align(store, i);
            const ColorRGBA32 color = inputs.colors != nullptr ? inputs.colors[i] : store.color[i];
            if (animated)
            {
                ParticleMeshUVAnimation animation;
                animation.frame = &frame;
                animation.frameValue = inputs.frameValues[i];
                animation.spriteMode = inputs.spriteMode;
                animation.sprites = inputs.sprites;
                animation.spriteCount = inputs.spriteCount;
                WriteMeshParticleVerticesAnimatedUV(mesh, i, color, transform, vertexInputs, animation, vertexCursor);
            }
            else
                WriteMeshParticleVertices(mesh, i, color, transform, vertexInputs, vertexCursor);
            // The base is the number of vertices written before this particle plus the mesh's own
            // baseVertex, so the totals may only be advanced afterwards. For the third copy of a
            // 24-vertex mesh, the first term is 48.
            indexCursor = AppendIndices(indexCursor, mesh, inputs.indexFormat, uint32_t(vertices) + mesh.baseVertex);
            vertices += mesh.vertexCount;
            indices += mesh.indexCount;
            ++result.particlesWritten;
        }
        result.verticesWritten = uint32_t(vertices);
        result.indicesWritten = uint32_t(indices);
    }
    // Runs even if nothing was generated, in which case the whole buffer is cleared. Capacities
    // count vertices, not bytes: with 10 of 100 vertices written at stride 36, clearing starts at
    // byte 360 and covers 3240 bytes.
    if (vertexOut != nullptr)
        std::memset(static_cast<uint8_t*>(vertexOut) + result.verticesWritten * vertexStride, 0,
                    (inputs.vertexCapacity - result.verticesWritten) * vertexStride);
    // Zeroed indices form triangles whose corners are all the same vertex, so the unused tail
    // covers no area if it is drawn.
    if (indexOut != nullptr)
        std::memset(static_cast<uint8_t*>(indexOut) + result.indicesWritten * indexSize, 0,
                    (inputs.indexCapacity - result.indicesWritten) * indexSize);
    return result;
}
