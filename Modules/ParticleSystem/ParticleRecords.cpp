/*
 * Copies particles between an array of records and the parallel streams of the store, slot by
 * slot. The store's flags steer both directions: for an absent stream, reading fills in a fixed
 * value and writing drops the record's. Lifetimes change form on the way, since the store keeps an
 * age in percent and an inverse start lifetime where the record keeps two times. Neither direction
 * checks a range or resizes, so the slots from first to first + count - 1 must already exist.
 */
#include "Modules/ParticleSystem/ParticleRecord.h"

#include <cmath>

namespace
{
Vector3f Read(const ParticleStreams<3>& streams, size_t p)
{
    return Vector3f(streams[0][p], streams[1][p], streams[2][p]);
}

void Write(ParticleStreams<3>& streams, size_t p, const Vector3f& v)
{
    streams[0][p] = v.x;
    streams[1][p] = v.y;
    streams[2][p] = v.z;
}
} // namespace

void GetParticleRecords(const ParticleStore& store, ParticleRecord* records, size_t count, size_t first)
{
    for (size_t i = 0; i < count; ++i)
    {
        const size_t p = first + i;
        ParticleRecord& r = records[i];
        r.position = Read(store.position, p);
        r.velocity = Read(store.velocity, p);
        r.animatedVelocity = Read(store.animatedVelocity, p);
        r.initialVelocity = store.hasInitialVelocity ? Read(store.initialVelocity, p) : Vector3f(0.0f, 0.0f, 0.0f);
        r.axisOfRotation = store.hasAxisOfRotation ? Read(store.axisOfRotation, p) : Vector3f(0.0f, 0.0f, 1.0f);

        const bool rotation3D = store.has3DRotation;
        r.rotation = Vector3f(rotation3D ? store.rotation[0][p] : 0.0f, rotation3D ? store.rotation[1][p] : 0.0f,
                              store.rotation[2][p]);
        const bool spin = store.hasAngularVelocity;
        // The x and y spin need both flags, while z needs only hasAngularVelocity.
        const bool spin3D = spin && rotation3D;
        r.angularVelocity =
            Vector3f(spin3D ? store.angularVelocity[0][p] : 0.0f, spin3D ? store.angularVelocity[1][p] : 0.0f,
                     spin ? store.angularVelocity[2][p] : 0.0f);

        const float sizeX = store.size[0][p];
        r.startSize = store.has3DSize ? Read(store.size, p) : Vector3f(sizeX, sizeX, sizeX);
        r.startColor = store.color[p];
        r.randomSeed = store.randomSeed[p];
        r.startLifetime = 1.0f / store.inverseStartLifetime[p];
        // The start lifetime has to be restored first: 4 s at 75 percent gives 4 * (1 - 0.75) = 1
        // s left. An age above 100 percent gives a negative remainder.
        r.remainingLifetime = r.startLifetime * (1.0f - store.agePercent[p] * 0.01f);
        for (int a = 0; a < ParticleStore::kMaxSubEmitterAccumulators; ++a)
            r.subEmitterAccumulators[a] =
                a < store.subEmitterAccumulatorCount ? store.subEmitterAccumulators[static_cast<size_t>(a)][p] : 0.0f;
    }
}

void SetParticleRecords(ParticleStore& store, const ParticleRecord* records, size_t count, size_t first)
{
    for (size_t i = 0; i < count; ++i)
    {
        const size_t p = first + i;
        const ParticleRecord& r = records[i];
        Write(store.position, p, r.position);
        Write(store.velocity, p, r.velocity);
        Write(store.animatedVelocity, p, r.animatedVelocity);
        // Rotation z and size x are written without a test, just as GetParticleRecords reads them
        // without one.
        store.rotation[2][p] = r.rotation.z;
        store.size[0][p] = r.startSize.x;
        store.color[p] = r.startColor;
        store.randomSeed[p] = r.randomSeed;
        if (store.has3DRotation)
        {
            store.rotation[0][p] = r.rotation.x;
            store.rotation[1][p] = r.rotation.y;
        }
        if (store.hasAngularVelocity)
        {
            store.angularVelocity[2][p] = r.angularVelocity.z;
            if (store.has3DRotation)
            {
                store.angularVelocity[0][p] = r.angularVelocity.x;
                store.angularVelocity[1][p] = r.angularVelocity.y;
            }
        }
        if (store.hasAxisOfRotation)
            Write(store.axisOfRotation, p, r.axisOfRotation);
        if (store.hasInitialVelocity)
            Write(store.initialVelocity, p, r.initialVelocity);
        if (store.has3DSize)
        {
            store.size[1][p] = r.startSize.y;
            store.size[2][p] = r.startSize.z;
        }

        const float start = r.startLifetime;
        // Both cases would make the division below yield infinity or NaN, so the age is set to 0
        // and the record's remaining lifetime is not kept.
        const bool ageless = start == 0.0f || std::isinf(start);
        store.agePercent[p] = ageless ? 0.0f : (start - r.remainingLifetime) / start * 100.0f;
        // By float division a start lifetime of 0 stores infinity and an infinite one stores 0,
        // and reading inverts them back.
        store.inverseStartLifetime[p] = 1.0f / start;
        for (int a = 0; a < store.subEmitterAccumulatorCount; ++a)
            store.subEmitterAccumulators[static_cast<size_t>(a)][p] = r.subEmitterAccumulators[a];
        // Whatever the slot held before, the written particle starts as outside the triggers.
        if (store.hasTriggerInsideBits)
            ParticleStore::SetBit(store.triggerInsideBits, p, false);
    }
}
