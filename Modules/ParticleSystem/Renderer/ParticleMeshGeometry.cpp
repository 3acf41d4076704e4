#include "Modules/ParticleSystem/Renderer/ParticleMeshGeometry.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleTriangleIndices.h"
#include "Runtime/Allocator/dynamic_array.h"

#include <cstring>

namespace
{
// Staging up to this size (plus alignment) lives on the stack.
constexpr size_t kStackStagingBytes = 1999;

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
    a.inputs.pivotOffset = Vector3f(pivot.x * (hi.x - lo.x), pivot.y * (hi.y - lo.y), -pivot.z * (hi.z - lo.z));
    a.basis[0] = Vector3f(1, 0, 0);
    a.basis[1] = Vector3f(0, 1, 0);
    a.basis[2] = Vector3f(0, 0, 1);
    if (a.alignment == kParticleRenderAlignmentView)
    {
        const Matrix4x4f& c = frame.cameraToWorld;
        a.basis[0] = Vector3f(c.Get(0, 0), c.Get(1, 0), c.Get(2, 0));
        a.basis[1] = Vector3f(c.Get(0, 1), c.Get(1, 1), c.Get(2, 1));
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
    size_t bytes = 12;
    const int32_t listed = settings.activeStreams.Count();
    for (int32_t i = 0; i < listed; ++i)
    {
        const uint8_t id = settings.activeStreams.ids[i];
        bytes += id == kParticleStreamNormal    ? 12
                 : id == kParticleStreamTangent ? 16
                 : id == kParticleStreamColor   ? 4
                                                : 0;
    }
    if (settings.m_UseCustomVertexStreams)
        return bytes + settings.customStride;
    const size_t sets = std::min<size_t>(settings.uvSetCount, 4);
    return bytes + 8 * sets + (sets >= 2 ? 8 : 0);
}
} // namespace

ParticleMeshGeometryResult GenerateMeshParticleGeometry(const ParticleMeshGeometryInputs& inputs,
                                                        const ParticleFrameParameters& frame,
                                                        const ParticleStore& store,
                                                        const ParticleRendererSettings& settings, void* vertexOut,
                                                        void* indexOut)
{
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
        const size_t stagingBytes = size_t(std::max(stride, 1u)) * ((count + 3) & ~size_t(3));
        alignas(16) uint8_t stack[kStackStagingBytes + 1];
        dynamic_array<uint8_t> heap(kMemTempJobAlloc);
        uint8_t* staging = stack;
        if (stagingBytes + 15 > kStackStagingBytes)
        {
            heap.resize_uninitialized(stagingBytes);
            staging = heap.data();
        }
        const bool animated = (frame.textureSheetWord & kParticleSheetAnimates) != 0 && inputs.frameValues != nullptr;
        ParticleVertexStreamSlots slots;
        WriteParticleVertexStreams(settings.activeStreams, staging, stride, store.has3DRotation, frame.frameCount,
                                   store, animated ? inputs.frameValues : nullptr, slots, false);
        const ParticleMeshVertexInputs vertexInputs{&settings, &store, staging, stride, &slots};
        const Aligner align = MakeAligner(frame, settings, inputs.negateRotation);
        const uint64_t limit = inputs.supports32BitIndices ? 0xFFFFFFFFull : 0xFFFFull;
        const uint32_t meshCount = std::min(inputs.meshCount, 4u);
        uint64_t vertices = 0;
        uint64_t indices = 0;
        for (size_t n = 0; n < count; ++n)
        {
            const size_t i = inputs.order != nullptr ? inputs.order[n].index : n;
            const uint32_t e = meshCount == 1 ? 0u : SelectParticleMeshIndex(store.randomSeed[i], meshCount);
            const ParticleMeshSource& mesh = inputs.meshes[e];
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
            indexCursor = AppendIndices(indexCursor, mesh, inputs.indexFormat, uint32_t(vertices) + mesh.baseVertex);
            vertices += mesh.vertexCount;
            indices += mesh.indexCount;
            ++result.particlesWritten;
        }
        result.verticesWritten = uint32_t(vertices);
        result.indicesWritten = uint32_t(indices);
    }
    if (vertexOut != nullptr)
        std::memset(static_cast<uint8_t*>(vertexOut) + result.verticesWritten * vertexStride, 0,
                    (inputs.vertexCapacity - result.verticesWritten) * vertexStride);
    if (indexOut != nullptr)
        std::memset(static_cast<uint8_t*>(indexOut) + result.indicesWritten * indexSize, 0,
                    (inputs.indexCapacity - result.indicesWritten) * indexSize);
    return result;
}
