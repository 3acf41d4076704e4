/*
 * Expands one particle into a full transformed copy of its mesh, appended at a moving output
 * pointer, so consecutive calls pack particles back to back. Both entry points run the same
 * template and differ only in whether a UV animation is passed. A run first resolves each mesh
 * channel to a pointer and stride, then works out a shift for each UV set, then walks the
 * vertices. With custom streams, the particle's staging record serves as scratch space: values
 * shared by the particle are stored once, UVs and the vertex index are overwritten for each
 * vertex, and the record is then copied out.
 */
#include "Modules/ParticleSystem/Renderer/ParticleMeshVertexWriter.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kMaxUVSets = 4;
// Four floats wide because the tangent, the widest channel read, takes four; at stride 0 every
// vertex reads these same bytes.
const float kZeros[4] = {0, 0, 0, 0};
// White leaves the particle colour unchanged in the blend below: (own x 256) >> 8 = own.
const uint8_t kMeshDefaultColorBytes[4] = {255, 255, 255, 255};

// A channel read through a pointer and a byte stride; a missing one reads its default, stride 0.
struct ChannelReader
{
    const uint8_t* pointer;
    uint32_t stride;

    const float* Floats(uint32_t vertex) const
    {
        // Widened before the multiplication, so the byte offset of a large mesh is not computed in
        // 32 bits.
        return reinterpret_cast<const float*>(pointer + size_t(vertex) * stride);
    }
};

// `floats` is the least number of 32-bit float components the caller will read; 0 asks for a
// four-component byte colour instead. The fallback is kept by pointer, so it must outlive the
// reader and be as wide as the reads.
ChannelReader Reader(const VertexData& data, int channel, uint8_t floats, const void* fallback)
{
    const ChannelInfo& info = data.GetChannel(channel);
    // A channel in another format, such as half floats, counts as missing rather than being
    // reinterpreted as 32-bit floats. A wider channel is accepted and its extra components are
    // ignored.
    const bool usable = data.HasChannel(channel) && data.GetDataPtr() != nullptr &&
                        (floats == 0 ? (info.format == kVertexFormatColor || info.format == kVertexFormatUNorm8) &&
                                           info.GetDimension() == 4
                                     : info.format == kVertexFormatFloat32 && info.GetDimension() >= floats);
    if (!usable)
        return {static_cast<const uint8_t*>(fallback), 0};
    const StrideIterator it = data.MakeStrideIterator(channel);
    return it.pointer != nullptr ? ChannelReader{it.pointer, it.stride}
                                 : ChannelReader{static_cast<const uint8_t*>(fallback), 0};
}

void PutMeshVertex(uint8_t*& out, const void* value, size_t bytes)
{
    std::memcpy(out, value, bytes);
    out += bytes;
}

void PutMeshVector(uint8_t*& out, const Vector3f& v)
{
    // The local array fixes the output at 12 tightly packed bytes, whatever the layout of
    // Vector3f.
    const float f[3] = {v.x, v.y, v.z};
    PutMeshVertex(out, f, sizeof(f));
}

// The frame's (u, v) of UV set k, or the mesh's own when the set does not animate.
struct UVShift
{
    bool active = false;
    float scaleU = 1, scaleV = 1, offsetU = 0, offsetV = 0;
    float blend = 0, frame = 0;
};

// Set 0 shows the current frame and the other animated sets the next one, with the fraction
// between them as blend. A frame value of 0.3 over 16 frames gives f = 4.8, so set 0 takes frame
// 4, set 1 frame 5, and blend is 0.8.
UVShift ShiftForSet(const ParticleMeshUVAnimation* animation, int set)
{
    UVShift shift;
    if (animation == nullptr || animation->frame == nullptr)
        return shift;
    const ParticleFrameParameters& frame = *animation->frame;
    const uint32_t word = frame.textureSheetWord;
    const float f = animation->frameValue * frame.frameCount;
    // Negative and NaN positions select frame 0, since converting a negative float to unsigned is
    // not defined in general.
    const uint32_t g = f > 0.0f ? static_cast<uint32_t>(f) : 0u;
    // Bits 24 to 29 of the word hold one flag per UV set. A set whose flag is clear also keeps
    // blend and frame at 0.
    if (((word >> 24) & 0x3Fu & (1u << set)) == 0)
        return shift;
    shift.blend = f - float(g);
    shift.frame = f;
    const uint32_t q = set == 0 ? g : g + 1;
    if (animation->spriteMode)
    {
        // No sprite record to read: the mesh's UVs stay.
        if (animation->sprites == nullptr || animation->spriteCount == 0 || frame.frameCount < 1.0f)
            return shift;
        // The checks above rule out a count of 0, so neither subtraction wraps. The clamp makes
        // the next frame of the last sprite repeat it: with 4 frames and 4 records, q = 4 reads
        // record 3.
        const uint32_t last =
            std::min(SaturatingTruncate<uint32_t>(frame.frameCount) - 1u, animation->spriteCount - 1u);
        const float* rect = animation->sprites + size_t(std::min(q, last)) * 8;
        shift.active = true;
        shift.offsetU = rect[0];
        shift.offsetV = rect[1];
        shift.scaleU = rect[2] - rect[0];
        shift.scaleV = rect[3] - rect[1];
        return shift;
    }
    // The low 12 bits hold the tiles across; the minimum of 1 prevents a division by zero.
    const uint32_t tilesX = std::max(word & 0xFFFu, 1u);
    const uint32_t column = q % tilesX;
    const uint32_t row = q / tilesX;
    shift.active = true;
    shift.scaleU = frame.inverseTilesX;
    shift.scaleV = frame.inverseTilesY;
    shift.offsetU = float(column) * frame.inverseTilesX;
    // Rows are counted from V = 1 downwards. On a 4 x 4 sheet, q = 5 is column 1, row 1, giving
    // offsets U = 0.25 and V = 0.75 - 0.25 = 0.5.
    shift.offsetV = (1.0f - frame.inverseTilesY) - float(row) * frame.inverseTilesY;
    return shift;
}

// Output order is fixed: position, then normal, tangent and colour where enabled, then the UV sets
// or the staging record. The vertex format used for drawing has to match it.
template <bool kNormal, bool kTangent, bool kColor>
void WriteVertices(const ParticleMeshSource& mesh, size_t particle, ColorRGBA32 color,
                   const ParticleMeshTransform& transform, const ParticleMeshVertexInputs& inputs,
                   const ParticleMeshUVAnimation* animation, uint8_t*& out)
{
    const VertexData& data = mesh.mesh->vertexData;
    const ParticleRendererSettings& settings = *inputs.settings;
    const ParticleStore& store = *inputs.store;
    const ParticleVertexStreamSlots& slots = *inputs.slots;
    const bool custom = settings.m_UseCustomVertexStreams;
    const ChannelReader position = Reader(data, kVertexChannelPosition, 3, kZeros);
    const ChannelReader normal = Reader(data, kVertexChannelNormal, 3, kZeros);
    const ChannelReader tangent = Reader(data, kVertexChannelTangent, 4, kZeros);
    const ChannelReader meshColor = Reader(data, kVertexChannelColor, 0, kMeshDefaultColorBytes);
    const int uvSets = std::min<int>(settings.uvSetCount, kMaxUVSets);
    ChannelReader uv[kMaxUVSets];
    UVShift shift[kMaxUVSets];
    for (int k = 0; k < uvSets; ++k)
    {
        uv[k] = {reinterpret_cast<const uint8_t*>(kZeros), 0};
        // A set the mesh lacks repeats the nearest lower set it has.
        for (int source = k; source >= 0; --source)
            if (data.HasChannel(kVertexChannelTexCoord0 + source))
            {
                uv[k] = Reader(data, kVertexChannelTexCoord0 + source, 2, kZeros);
                break;
            }
        // The shift follows the set asked for, not the one read: a set 1 that borrows set 0's UVs
        // still moves to the next frame.
        shift[k] = ShiftForSet(animation, k);
    }

    uint8_t* block = custom ? inputs.staging + particle * inputs.stagingStride : nullptr;
    // Slots point at particle 0's values, so the same stride leads to this particle's. Null means
    // the stream has no slot, and the write is skipped.
    auto place = [&](uint32_t id) -> uint8_t*
    { return custom && slots.slot[id] != nullptr ? slots.slot[id] + particle * inputs.stagingStride : nullptr; };
    if (custom)
    {
        const float m = store.hasSpeedModifier ? store.speedModifier[particle] : 1.0f;
        const Vector3f velocity =
            transform.Rotate(Vector3f(store.velocity[0][particle] + store.animatedVelocity[0][particle],
                                      store.velocity[1][particle] + store.animatedVelocity[1][particle],
                                      store.velocity[2][particle] + store.animatedVelocity[2][particle]) *
                             m);
        if (uint8_t* at = place(kParticleStreamVelocity))
            PutMeshVector(at, velocity);
        if (uint8_t* at = place(kParticleStreamSpeed))
        {
            // Taken from the final velocity, so it includes the animated part and the modifier:
            // (3, 0, 0) + (0, 4, 0) with modifier 2 gives 10 when R is a pure rotation.
            const float speed = std::sqrt(SqrMagnitude(velocity));
            std::memcpy(at, &speed, 4);
        }
        if (uint8_t* at = place(kParticleStreamCenter))
            PutMeshVector(at, transform.matrix[3]);
    }
    // The count comes from the vertex data, not from mesh.vertexCount, so the space at `out` must
    // hold this many vertices.
    const uint32_t count = data.GetVertexCount();
    for (uint32_t j = 0; j < count; ++j)
    {
        const float* p = position.Floats(j);
        PutMeshVector(out, transform.TransformPoint(Vector3f(p[0], p[1], p[2])));
        if constexpr (kNormal)
        {
            const float* n = normal.Floats(j);
            PutMeshVector(out, transform.Rotate(Vector3f(n[0], n[1], n[2])));
        }
        if constexpr (kTangent)
        {
            const float* t = tangent.Floats(j);
            PutMeshVector(out, transform.Rotate(Vector3f(t[0], t[1], t[2])));
            // The fourth component is the bitangent's sign, not part of the direction, so it is
            // copied without rotation.
            PutMeshVertex(out, &t[3], 4);
        }
        if constexpr (kColor)
        {
            const uint8_t* c = meshColor.pointer + size_t(j) * meshColor.stride;
            const uint8_t own[4] = {color.r, color.g, color.b, color.a};
            uint8_t mixed[4];
            // Adding 1 to the mesh byte lets a shift replace a division by 255 and still keeps
            // both ends exact: 200 with 255 stays 200, with 127 becomes 100, with 0 becomes 0.
            for (int b = 0; b < 4; ++b)
                mixed[b] = uint8_t((uint32_t(own[b]) * (uint32_t(c[b]) + 1u)) >> 8);
            PutMeshVertex(out, mixed, 4);
        }
        for (int k = 0; k < uvSets; ++k)
        {
            const float* t = uv[k].Floats(j);
            float value[4] = {t[0], t[1], shift[k].blend, shift[k].frame};
            if (shift[k].active)
            {
                value[0] = t[0] * shift[k].scaleU + shift[k].offsetU;
                value[1] = t[1] * shift[k].scaleV + shift[k].offsetV;
            }
            // Without custom streams the UVs go straight to the output, so two sets take 8 + 16
            // bytes. With them only the two coordinates reach the staging slot; blend and frame
            // are not stored here.
            if (!custom)
            {
                // Set 1 carries the blend and the frame position; both 0 without animation.
                PutMeshVertex(out, value, k == 1 ? 16 : 8);
            }
            else if (uint8_t* at = place(kParticleStreamUV0 + uint32_t(k)))
                std::memcpy(at, value, 8);
        }
        if (custom)
        {
            if (uint8_t* at = place(kParticleStreamVertexIndex))
            {
                // The index restarts at 0 for each particle; a float holds it exactly up to
                // 16777216.
                const float index = float(j);
                std::memcpy(at, &index, 4);
            }
            const size_t words = inputs.stagingStride / 4;
            // Must follow the UV and index writes, because the next vertex overwrites the same
            // slots. Streams not set in this function go out as they already stand in the record.
            PutMeshVertex(out, block, words * 4);
        }
    }
}

using Writer = void (*)(const ParticleMeshSource&, size_t, ColorRGBA32, const ParticleMeshTransform&,
                        const ParticleMeshVertexInputs&, const ParticleMeshUVAnimation*, uint8_t*&);

// The variant for the listed normal, tangent and colour streams.
Writer SelectWriter(const ParticleStreamList& active)
{
    // Ordered by key: normal adds 1, tangent 2, colour 4. Normal and colour give 5, the <true,
    // false, true> entry. Reordering the table or the bits alone would write the wrong attributes.
    static const Writer kWriters[8] = {
        &WriteVertices<false, false, false>, &WriteVertices<true, false, false>, &WriteVertices<false, true, false>,
        &WriteVertices<true, true, false>,   &WriteVertices<false, false, true>, &WriteVertices<true, false, true>,
        &WriteVertices<false, true, true>,   &WriteVertices<true, true, true>,
    };
    uint32_t key = 0;
    const int32_t count = active.Count();
    for (int32_t i = 0; i < count; ++i)
    {
        if (active.ids[i] == kParticleStreamNormal)
            key |= 1u;
        else if (active.ids[i] == kParticleStreamTangent)
            key |= 2u;
        else if (active.ids[i] == kParticleStreamColor)
            key |= 4u;
    }
    return kWriters[key];
}
} // namespace

void WriteMeshParticleVertices(const ParticleMeshSource& mesh, size_t particle, ColorRGBA32 color,
                               const ParticleMeshTransform& transform, const ParticleMeshVertexInputs& inputs,
                               uint8_t*& out)
{
    // With no animation, each set's shift stays inactive and the mesh's own UVs are written.
    SelectWriter(inputs.settings->activeStreams)(mesh, particle, color, transform, inputs, nullptr, out);
}

void WriteMeshParticleVerticesAnimatedUV(const ParticleMeshSource& mesh, size_t particle, ColorRGBA32 color,
                                         const ParticleMeshTransform& transform, const ParticleMeshVertexInputs& inputs,
                                         const ParticleMeshUVAnimation& animation, uint8_t*& out)
{
    SelectWriter(inputs.settings->activeStreams)(mesh, particle, color, transform, inputs, &animation, out);
}
