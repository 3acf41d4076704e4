/*
 * Walks the active list once with a running byte offset and, for streams whose value belongs to
 * the particle, writes StreamValue's floats into that particle's record. Streams filled by the
 * geometry generators only reserve their bytes and get a slot, so both sides agree on one record
 * format. The offsets match the layout only when the stride comes from a layout built for the same
 * list. Optional particle arrays that the store lacks read as 0.
 */
#include "Modules/ParticleSystem/Renderer/ParticleVertexStreams.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Added to the component index, so the components of one stream use different random inputs with
// the same seed.
constexpr uint32_t kRandomStreamOffset = 0x3FB09A55u;

enum : uint8_t
{
    kSizeX = 12,
    kSizeXYZ = 14,
    kRotation = 15,
    kRotation3D = 16,
    kRotationSpeed = 17,
    kRotationSpeed3D = 18,
    kAgeFraction = 21,
    kInverseStartLifetime = 22,
    kSeedRandomX = 23,
    kSeedRandomXYZW = 26,
    kAgeRandomX = 27,
    kAgeRandomXYZW = 30,
    kCustom1X = 31,
    kCustom1XYZW = 34,
    kCustom2X = 35,
    kCustom2XYZW = 38,
};

// Component k of stream `id` for particle p.
float StreamValue(uint32_t id, int k, size_t p, const ParticleStore& store, bool rotation3D, float frameCount,
                  const float* frameValues)
{
    switch (id)
    {
    case kParticleStreamFrameBlend:
    case kParticleStreamFrameNumber:
    {
        // A frame value of 0.6875 with 4 frames gives 2.75: the number stream keeps 2.75, the
        // blend stream only the 0.75.
        const float v = frameValues != nullptr ? frameValues[p] * frameCount : 0.0f;
        return id == kParticleStreamFrameNumber ? v : v - std::trunc(v);
    }
    case kRotation: return store.rotation[2][p];
    // Without the caller's flag only z is read; x and y become 0 even when the store has them.
    case kRotation3D: return rotation3D || k == 2 ? store.rotation[size_t(k)][p] : 0.0f;
    case kRotationSpeed: return store.hasAngularVelocity ? store.angularVelocity[2][p] : 0.0f;
    case kRotationSpeed3D:
        return store.hasAngularVelocity && (rotation3D || k == 2) ? store.angularVelocity[size_t(k)][p] : 0.0f;
    case kAgeFraction: return store.agePercent[p] * 0.01f;
    case kInverseStartLifetime: return store.inverseStartLifetime[p];
    default: break;
    }
    if (id >= kSizeX && id <= kSizeXYZ)
    {
        const ParticleStreams<3>& size = store.hasCurrentSize ? store.currentSize : store.size;
        // A particle with one size repeats it in all three components.
        return size[store.has3DSize ? size_t(k) : 0][p];
    }
    if (id >= kSeedRandomX && id <= kSeedRandomXYZW)
        return ParticleRandom01(store.randomSeed[p], kRandomStreamOffset + uint32_t(k));
    if (id >= kAgeRandomX && id <= kAgeRandomXYZW)
    {
        // The random input changes only when the age moves by a 100000th of a percent: 20 gives
        // 2000000.
        const int32_t age = SaturatingTruncate(store.agePercent[p] * 100000.0f);
        return ParticleRandom01(store.randomSeed[p], uint32_t(age) + kRandomStreamOffset + uint32_t(k));
    }
    if (id >= kCustom1X && id <= kCustom2XYZW)
    {
        const int channel = id >= kCustom2X ? 1 : 0;
        return (channel == 0 ? store.hasCustomData1 : store.hasCustomData2) ? store.customData[channel][size_t(k)][p]
                                                                            : 0.0f;
    }
    if (id >= kParticleStreamNoiseSumX && id <= kParticleStreamNoiseSumXYZ)
        return store.hasNoiseSum ? store.noiseSum[size_t(k)][p] : 0.0f;
    if (id >= kParticleStreamNoiseX && id <= kParticleStreamNoiseXYZ)
        return store.hasNoiseStep ? store.noiseStep[size_t(k)][p] : 0.0f;
    return 0.0f;
}
} // namespace

void WriteParticleVertexStreams(const ParticleStreamList& active, uint8_t* base, uint32_t stride, bool rotation3D,
                                float frameCount, const ParticleStore& store, const float* frameValues,
                                ParticleVertexStreamSlots& slots, bool instanced)
{
    // Cleared first, because a slot left from an earlier list would pass for a listed stream.
    slots = ParticleVertexStreamSlots();
    const size_t count = store.GetParticleCount();
    uint32_t offset = 0;
    const int32_t listed = active.Count();
    for (int32_t i = 0; i < listed; ++i)
    {
        const uint32_t id = active.ids[i];
        // Comes before any use of the slots, which have no entry for such ids. The offset stays
        // put, so in {21, 50, 22} stream 22 lands at byte 4.
        if (id >= kParticleStreamEnd)
        {
            char message[64];
            std::snprintf(message, sizeof(message), "Unexpected Particle System vertex stream (%d)", int(id));
            ErrorString(message);
            continue;
        }
        if (id <= kParticleStreamColor || (id <= kParticleStreamUV3 && instanced))
        {
            // Takes no room in the record: the base only marks the stream as listed.
            slots.slot[id] = base;
            continue;
        }
        const uint32_t bytes = 4u * uint32_t(ParticleStreamFloatCount(id));
        // The generators fill these places themselves.
        if (id <= kParticleStreamUV3 || id == kParticleStreamCenter || id == kParticleStreamVertexIndex ||
            id == kParticleStreamVelocity || id == kParticleStreamSpeed)
        {
            // The offset moves on even when the stream does not fit, so no later stream can slip
            // into its place. An id listed twice keeps its later slot.
            if (offset + bytes <= stride)
                slots.slot[id] = base + offset;
            offset += bytes;
            continue;
        }
        // Within the stride: a record that cannot hold the stream takes none of it.
        if (offset + bytes <= stride)
        {
            for (size_t p = 0; p < count; ++p)
            {
                float* out = reinterpret_cast<float*>(base + p * stride + offset);
                for (int k = 0; k < ParticleStreamFloatCount(id); ++k)
                    out[k] = StreamValue(id, k, p, store, rotation3D, frameCount, frameValues);
            }
        }
        offset += bytes;
    }
}
