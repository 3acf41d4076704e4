#pragma once
// A particle system's particles as a structure of arrays: one stream per attribute and axis, all
// the length of the particle count. Optional streams exist while their presence flag is set;
// clearing a flag stops their use without freeing them. Written by the owning system's update
// job or on the main thread after its jobs completed; geometry jobs read it, which is why it is
// reference counted (the count is the only field changed atomically).
#include "Modules/ParticleSystem/ParticleTrailRings.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

// N float streams under one label.
template <size_t N> struct ParticleStreams
{
    explicit ParticleStreams(MemLabelId label) : ParticleStreams(label, std::make_index_sequence<N>()) {}
    dynamic_array<float>& operator[](size_t i) { return streams[i]; }
    const dynamic_array<float>& operator[](size_t i) const { return streams[i]; }

    dynamic_array<float> streams[N];

  private:
    template <size_t... I>
    ParticleStreams(MemLabelId label, std::index_sequence<I...>) : streams{((void)I, dynamic_array<float>(label))...}
    {
    }
};

// Particle i of a three-axis stream set as a vector.
inline Vector3f GetVector(const ParticleStreams<3>& streams, size_t i)
{
    return {streams[0][i], streams[1][i], streams[2][i]};
}

inline void SetVector(ParticleStreams<3>& streams, size_t i, const Vector3f& v)
{
    streams[0][i] = v.x;
    streams[1][i] = v.y;
    streams[2][i] = v.z;
}

// n rounded up to a multiple of multiple: particle counts are padded to whole groups of four.
inline size_t RoundUpParticleCount(size_t n, size_t multiple) { return (n + multiple - 1) / multiple * multiple; }

// One collision of the last step, filled and sorted by the collision module.
struct CollisionEventRecord
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t particleIndex;
    int32_t colliderInstanceID;
    int32_t bodyInstanceID; // the collider's rigid body, else the collider
};

enum ParticleTriggerCategory
{
    kParticleTriggerInside = 0,
    kParticleTriggerOutside = 1,
    kParticleTriggerEnter = 2,
    kParticleTriggerExit = 3,
    kParticleTriggerCategoryCount = 4,
};

class ParticleStore
{
  public:
    static constexpr int kMaxSubEmitterAccumulators = 2;

    explicit ParticleStore(MemLabelId label);
    ParticleStore(const ParticleStore&) = delete;
    ParticleStore& operator=(const ParticleStore&) = delete;

    size_t GetParticleCount() const { return position[0].size(); }
    size_t GetCapacity() const { return position[0].capacity(); }

    // Every present stream reserved to n when the capacity is below n.
    void Reserve(size_t n);
    // Every present stream to size n. New trail rings are empty, new custom data is 0, bit sets
    // only grow (new bits clear); other new elements are not initialised.
    void Resize(size_t n);
    // Every present attribute of particle source onto particle destination.
    void CopyParticle(size_t destination, size_t source);
    // Fills the particles from the count up to the next multiple of 4 with copies of the last
    // particle's simulated attributes, inside the capacity and without changing the count.
    void PadToGroupOf4();

    // Stream enabling: sets the flag and fills the stream(s) with their defaults for every particle.
    void EnableAxisOfRotation();
    void EnableAngularVelocity();
    void Enable3DRotation();
    void Enable3DSize();
    void EnableCurrentSize();
    void EnableInitialVelocity();
    void EnableNoiseSum();
    void EnableNoiseStep();
    void EnableSpeedModifier();
    void EnableLightBits();
    void EnableTrails();
    void EnableRibbonGroupId();
    void EnableCustomData(int channel);
    // Adds zero-filled streams up to count (0 to 2); the count is set either way.
    void SetSubEmitterAccumulatorCount(int count);
    // Enabling sizes the bits to the particle count, all clear; disabling frees them.
    void SetTriggerInsideBitsEnabled(bool enabled);
    // The collision module's setting, each step; with bit 0 clear pending events are dropped.
    void SetCollisionMessages(uint8_t value);
    uint8_t GetCollisionMessages() const { return m_CollisionMessages; }

    void AddReference() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    // True when this was the last reference; the owner then frees the store.
    bool RemoveReference() { return m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_relaxed); }

    // Bit p of a per-particle bit set.
    static bool TestBit(const dynamic_array<uint32_t>& bits, size_t p) { return (bits[p / 32] >> (p % 32)) & 1u; }
    static void SetBit(dynamic_array<uint32_t>& bits, size_t p, bool value);

    ParticleStreams<3> position;
    ParticleStreams<3> velocity;
    ParticleStreams<3> animatedVelocity;
    ParticleStreams<3> initialVelocity;
    ParticleStreams<3> axisOfRotation;
    ParticleStreams<3> rotation;
    ParticleStreams<3> angularVelocity;
    ParticleStreams<3> size;
    ParticleStreams<3> currentSize;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<uint32_t> ribbonGroupId;
    dynamic_array<float> agePercent;
    dynamic_array<float> inverseStartLifetime;
    ParticleStreams<3> noiseSum;
    ParticleStreams<3> noiseStep;
    dynamic_array<float> speedModifier;
    ParticleStreams<kMaxSubEmitterAccumulators> subEmitterAccumulators;
    dynamic_array<uint32_t> lightBits; // 32-bit blocks
    dynamic_array<CollisionEventRecord> collisionEvents;
    dynamic_array<uint32_t> triggerParticles[kParticleTriggerCategoryCount];
    dynamic_array<uint32_t> triggerInsideBits; // 32-bit blocks
    ParticleTrailRings trailRings;
    uint64_t trailVertexCount = 0;
    ParticleStreams<4> customData[2];

    bool hasAxisOfRotation = false;
    bool hasAngularVelocity = false;
    bool hasCurrentSize = false;
    bool has3DRotation = false;
    bool has3DSize = false;
    bool hasInitialVelocity = false;
    bool hasNoiseSum = false;
    bool hasNoiseStep = false;
    bool hasSpeedModifier = false;
    bool hasLightBits = false;
    bool hasTrails = false;
    bool hasCustomData1 = false;
    bool hasCustomData2 = false;
    bool hasTriggerInsideBits = false;
    bool hasRibbonGroupId = false;
    int32_t subEmitterAccumulatorCount = 0;

  private:
    // Calls f on every present per-particle stream except the custom data, the bit sets and the
    // trail rings, which have their own rules.
    template <typename F> void ForEachPresentStream(F&& f);
    template <typename F> void ForEachPresentCustomDataStream(F&& f);
    bool HasCustomData(int channel) const { return channel == 0 ? hasCustomData1 : hasCustomData2; }

    uint8_t m_CollisionMessages = 0;
    std::atomic<int32_t> m_ReferenceCount{1};
};
