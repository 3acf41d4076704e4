// The optional streams of the particle store: each enabling sets its flag and gives every
// particle the stream's default, reserving to the store's capacity first.
#include "Modules/ParticleSystem/ParticleStore.h"

#include <algorithm>

namespace
{
// The fill writes every element, so the resize can skip initialising. Earlier contents are lost:
// enabling a stream that is in use resets its values.
template <typename T> void Fill(dynamic_array<T>& stream, size_t capacity, size_t count, const T& value)
{
    stream.reserve(capacity);
    stream.resize_uninitialized(count);
    std::fill(stream.begin(), stream.end(), value);
}

void FillAll(ParticleStreams<3>& streams, size_t capacity, size_t count, float value)
{
    for (dynamic_array<float>& stream : streams.streams)
        Fill(stream, capacity, count, value);
}

void FillBits(dynamic_array<uint32_t>& bits, size_t capacity, size_t count)
{
    // One bit per particle in 32-bit words, rounded up: 33 particles take (33 + 31) / 32 = 2
    // words.
    Fill(bits, (capacity + 31) / 32, (count + 31) / 32, 0u);
}

// y and z become copies of x.
void SpreadX(ParticleStreams<3>& streams, size_t capacity)
{
    for (int axis = 1; axis < 3; ++axis)
    {
        streams[axis].reserve(capacity);
        streams[axis].assign(streams[0].begin(), streams[0].end());
    }
}
} // namespace

void ParticleStore::EnableAxisOfRotation()
{
    hasAxisOfRotation = true;
    Fill(axisOfRotation[0], GetCapacity(), GetParticleCount(), 0.0f);
    Fill(axisOfRotation[1], GetCapacity(), GetParticleCount(), 1.0f);
    Fill(axisOfRotation[2], GetCapacity(), GetParticleCount(), 0.0f);
}

void ParticleStore::EnableAngularVelocity()
{
    hasAngularVelocity = true;
    // Without 3D rotation only z is filled; x and y stay as they were until Enable3DRotation runs.
    for (int axis = has3DRotation ? 0 : 2; axis < 3; ++axis)
        Fill(angularVelocity[axis], GetCapacity(), GetParticleCount(), 0.0f);
}

void ParticleStore::Enable3DRotation()
{
    has3DRotation = true;
    Fill(rotation[0], GetCapacity(), GetParticleCount(), 0.0f);
    Fill(rotation[1], GetCapacity(), GetParticleCount(), 0.0f);
    // The flag set above makes this call fill all three axes. It also zeroes z velocities already
    // there, whereas rotation[2] keeps its angles.
    if (hasAngularVelocity)
        EnableAngularVelocity();
}

void ParticleStore::Enable3DSize()
{
    has3DSize = true;
    SpreadX(size, GetCapacity());
    // A current size enabled for x alone would otherwise have no y and z once the 3D flag is set.
    if (hasCurrentSize)
        SpreadX(currentSize, GetCapacity());
}

void ParticleStore::EnableCurrentSize()
{
    hasCurrentSize = true;
    const int axes = has3DSize ? 3 : 1;
    for (int axis = 0; axis < axes; ++axis)
        Fill(currentSize[axis], GetCapacity(), GetParticleCount(), 0.0f);
}

void ParticleStore::EnableInitialVelocity()
{
    hasInitialVelocity = true;
    FillAll(initialVelocity, GetCapacity(), GetParticleCount(), 0.0f);
}

void ParticleStore::EnableNoiseSum()
{
    hasNoiseSum = true;
    FillAll(noiseSum, GetCapacity(), GetParticleCount(), 0.0f);
}

void ParticleStore::EnableNoiseStep()
{
    hasNoiseStep = true;
    FillAll(noiseStep, GetCapacity(), GetParticleCount(), 0.0f);
}

void ParticleStore::EnableSpeedModifier()
{
    hasSpeedModifier = true;
    Fill(speedModifier, GetCapacity(), GetParticleCount(), 1.0f);
}

void ParticleStore::EnableLightBits()
{
    hasLightBits = true;
    FillBits(lightBits, GetCapacity(), GetParticleCount());
}

void ParticleStore::EnableTrails()
{
    hasTrails = true;
    // Rows follow the capacity, not the count, and the larger of the old and new number is taken,
    // so no rows are lost here.
    trailRings.Resize(std::max<uint64_t>(GetCapacity(), trailRings.GetRows()), ParticleTrailRings::kKeepRingSize);
    for (size_t p = 0; p < GetParticleCount(); ++p)
    {
        // An empty ring has its head on the last slot, 3 for a ring of 4, with start and count at
        // 0.
        trailRings.head[p] = trailRings.GetRingSize() - 1;
        trailRings.start[p] = 0;
        trailRings.count[p] = 0;
    }
}

void ParticleStore::EnableRibbonGroupId()
{
    hasRibbonGroupId = true;
    Fill(ribbonGroupId, GetCapacity(), GetParticleCount(), 0u);
}

void ParticleStore::EnableCustomData(int channel)
{
    (channel == 0 ? hasCustomData1 : hasCustomData2) = true;
    for (dynamic_array<float>& stream : customData[channel == 0 ? 0 : 1].streams)
        Fill(stream, GetCapacity(), GetParticleCount(), 0.0f);
}

void ParticleStore::SetSubEmitterAccumulatorCount(int count)
{
    count = std::clamp(count, 0, kMaxSubEmitterAccumulators);
    // Only accumulators not yet in use are zeroed: going from 1 to 3 fills indices 1 and 2 and
    // leaves 0 alone. A lower count keeps the memory.
    for (int i = subEmitterAccumulatorCount; i < count; ++i)
        Fill(subEmitterAccumulators[static_cast<size_t>(i)], GetCapacity(), GetParticleCount(), 0.0f);
    subEmitterAccumulatorCount = count;
}

void ParticleStore::SetTriggerInsideBitsEnabled(bool enabled)
{
    // Turning the bits on again clears them. Turning them off swaps in an empty array with the
    // same label, and the temporary frees the old memory when it is destroyed.
    hasTriggerInsideBits = enabled;
    if (enabled)
        FillBits(triggerInsideBits, GetCapacity(), GetParticleCount());
    else
        dynamic_array<uint32_t>(triggerInsideBits.get_memory_label()).swap(triggerInsideBits);
}
