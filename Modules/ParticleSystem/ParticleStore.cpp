/*
 * Keeps a particle system's parallel streams in step as the particle count changes. Reserving,
 * resizing and copying all walk the same two stream visitors, which the presence flags steer, and
 * then treat the bit sets and trail rings separately. The x positions stand for the whole store:
 * their size is the particle count and their capacity the store's capacity. A flag must therefore
 * be set only once its stream reaches the particle count, or a copy would index past its end.
 */
#include "Modules/ParticleSystem/ParticleStore.h"

#include <algorithm>

namespace
{
// Rounds up to whole 32-bit words: 0 bits need 0 words, 32 need 1 and 33 need 2.
size_t WordCount(size_t bits) { return (bits + 31) / 32; }

void ReserveBits(dynamic_array<uint32_t>& bits, size_t n) { bits.reserve(WordCount(n)); }

// Bits only grow; new ones are clear.
void GrowBits(dynamic_array<uint32_t>& bits, size_t n)
{
    if (bits.size() < WordCount(n))
        bits.resize_initialized(WordCount(n), 0u);
}
} // namespace

// Every stream starts empty with its flag off, and the reference count starts at 1, so the creator
// already holds a reference.
ParticleStore::ParticleStore(MemLabelId label)
    : position(label), velocity(label), animatedVelocity(label), initialVelocity(label), axisOfRotation(label),
      rotation(label), angularVelocity(label), size(label), currentSize(label), color(label), randomSeed(label),
      ribbonGroupId(label), agePercent(label), inverseStartLifetime(label), noiseSum(label), noiseStep(label),
      speedModifier(label), subEmitterAccumulators(label), lightBits(label),
      collisionEvents(label), triggerParticles{dynamic_array<uint32_t>(label), dynamic_array<uint32_t>(label),
                                               dynamic_array<uint32_t>(label), dynamic_array<uint32_t>(label)},
      triggerInsideBits(label), trailRings(label), customData{ParticleStreams<4>(label), ParticleStreams<4>(label)}
{
}

// The streams hold floats, colours and integers, so f must accept any element type. A per-particle
// stream left out here would be neither reserved, resized nor copied.
template <typename F> void ParticleStore::ForEachPresentStream(F&& f)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        f(position[axis]);
        f(velocity[axis]);
        f(animatedVelocity[axis]);
        if (hasInitialVelocity)
            f(initialVelocity[axis]);
        if (hasAxisOfRotation)
            f(axisOfRotation[axis]);
        if (hasNoiseSum)
            f(noiseSum[axis]);
        if (hasNoiseStep)
            f(noiseStep[axis]);
    }
    // z (index 2) of the rotation and angular velocity, x of the sizes, are the plain ones.
    for (int axis = 0; axis < 3; ++axis)
    {
        // Without 3D rotation or size, the unused axes are skipped and keep whatever length they
        // had.
        const bool rotationAxis = axis == 2 || has3DRotation;
        const bool sizeAxis = axis == 0 || has3DSize;
        if (rotationAxis)
            f(rotation[axis]);
        if (rotationAxis && hasAngularVelocity)
            f(angularVelocity[axis]);
        if (sizeAxis)
            f(size[axis]);
        if (sizeAxis && hasCurrentSize)
            f(currentSize[axis]);
    }
    f(color);
    f(randomSeed);
    if (hasRibbonGroupId)
        f(ribbonGroupId);
    f(agePercent);
    f(inverseStartLifetime);
    if (hasSpeedModifier)
        f(speedModifier);
    for (int i = 0; i < subEmitterAccumulatorCount; ++i)
        f(subEmitterAccumulators[static_cast<size_t>(i)]);
}

template <typename F> void ParticleStore::ForEachPresentCustomDataStream(F&& f)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        if (!HasCustomData(channel))
            continue;
        for (dynamic_array<float>& stream : customData[channel].streams)
            f(stream);
    }
}

void ParticleStore::Reserve(size_t n)
{
    if (GetCapacity() >= n)
        return;
    ForEachPresentStream([n](auto& stream) { stream.reserve(n); });
    ForEachPresentCustomDataStream([n](dynamic_array<float>& stream) { stream.reserve(n); });
    if (hasLightBits)
        ReserveBits(lightBits, n);
    if (hasTriggerInsideBits)
        ReserveBits(triggerInsideBits, n);
    if (hasTrails && trailRings.GetRows() < n)
        trailRings.Resize(n, ParticleTrailRings::kKeepRingSize);
}

void ParticleStore::Resize(size_t n)
{
    // Read before the streams change, because the count is the size of one of them.
    const size_t before = GetParticleCount();
    ForEachPresentStream([n](auto& stream) { stream.resize_uninitialized(n); });
    ForEachPresentCustomDataStream([n](dynamic_array<float>& stream) { stream.resize_initialized(n, 0.0f); });
    if (hasLightBits)
        GrowBits(lightBits, n);
    if (hasTriggerInsideBits)
        GrowBits(triggerInsideBits, n);
    if (hasTrails && n > before)
    {
        // Rows follow the capacity, not just n: growing to 20 particles with a capacity of 32
        // makes 32 rows, so later growth up to 32 needs no further ring resize.
        if (trailRings.GetRows() < n)
            trailRings.Resize(std::max(n, GetCapacity()), ParticleTrailRings::kKeepRingSize);
        for (size_t p = before; p < n; ++p)
        {
            // Rows outlive a shrinking count, so a reused one may still hold a dead particle's
            // trail. With rings of 8 the head becomes 7, the slot just before start.
            trailRings.head[p] = trailRings.GetRingSize() - 1;
            trailRings.start[p] = 0;
            trailRings.count[p] = 0;
        }
    }
}

void ParticleStore::CopyParticle(size_t destination, size_t source)
{
    ForEachPresentStream([=](auto& stream) { stream[destination] = stream[source]; });
    ForEachPresentCustomDataStream([=](dynamic_array<float>& stream) { stream[destination] = stream[source]; });
    if (hasLightBits)
        CopyParticleFlag(lightBits, destination, lightBits, source);
    if (hasTriggerInsideBits)
        CopyParticleFlag(triggerInsideBits, destination, triggerInsideBits, source);
    if (hasTrails)
        trailRings.CopyRow(destination, source);
}

void ParticleStore::PadToGroupOf4()
{
    const size_t count = GetParticleCount();
    // 5 becomes 8, while 0 and 8 stay as they are. An empty store thus returns before count - 1
    // could wrap around.
    const size_t padded = (count + 3) & ~size_t(3);
    if (count == padded)
        return;
    const size_t last = count - 1;
    auto pad = [=](dynamic_array<float>& stream)
    {
        // Callers reserve in multiples of 32; a stream that was not is made room for, never overrun.
        stream.reserve(padded);
        // Fetched after the reserve, which may move the buffer. The raw pointer is needed because
        // the padding lies beyond the stream's size.
        float* data = stream.data();
        std::fill(data + count, data + padded, data[last]);
    };
    for (int axis = 0; axis < 3; ++axis)
    {
        pad(position[axis]);
        pad(velocity[axis]);
        pad(animatedVelocity[axis]);
        const bool rotationAxis = axis == 2 || has3DRotation;
        const bool sizeAxis = axis == 0 || has3DSize;
        if (rotationAxis)
            pad(rotation[axis]);
        if (sizeAxis)
            pad(size[axis]);
        if (sizeAxis && hasCurrentSize)
            pad(currentSize[axis]);
    }
    // Streams not padded here, such as inverseStartLifetime and angularVelocity, have no defined
    // values past the count.
    pad(agePercent);
}

void ParticleStore::SetBit(dynamic_array<uint32_t>& bits, size_t p, bool value)
{
    // Particle 37 is bit 5 of word 1. The word must already exist, as nothing grows here.
    const uint32_t mask = 1u << (p % 32);
    if (value)
        bits[p / 32] |= mask;
    else
        bits[p / 32] &= ~mask;
}

void ParticleStore::SetCollisionMessages(uint8_t value)
{
    if (value == m_CollisionMessages)
        return;
    m_CollisionMessages = value;
    // Going from 3 to 2 empties the list; going from 2 to 3 leaves it alone.
    if ((value & 1u) == 0)
        collisionEvents.resize_uninitialized(0);
}
