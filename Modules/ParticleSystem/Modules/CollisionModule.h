#pragma once
// Collisions of particles with up to six planes given by transforms, or with the scene's
// colliders through the raycast interface. A collision puts the particle back on the contact,
// reflects its motion, applies bounce, dampen and lifetime loss, kills it outside the kill-speed
// range, fires the collision sub-emitters and records an event for the collision messages.
// Update runs in the system's update job; the rest on the main thread.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/BitFieldTransfer.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class IRaycast;
class ParticleCollisionCache;
class ParticleStore;
struct ParticleUpdateContext;

// A plane in the simulation's space: p is on it when normal · p + distance = 0, in front when
// positive.
struct CollisionPlane
{
    Vector3f normal;
    float distance;
    InstanceID transform;
};

// One collision of one particle in a step.
struct ParticleCollisionHit
{
    uint32_t particle;
    Vector3f rayOrigin;
    Vector3f rayDelta;
    Vector3f normal;
    Vector3f contact;
    InstanceID collider;
    InstanceID body; // the collider's rigid body, else the collider
};

class CollisionModule : public ParticleSystemModule
{
  public:
    static constexpr int32_t kCollisionTypePlanes = 0;
    static constexpr int32_t kCollisionTypeWorld = 1;
    static constexpr int kPlaneCount = 6;

    // The curves start as constant 1, the random state as Rand(0) in every lane.
    explicit CollisionModule(MemLabelId label);
    ~CollisionModule();
    CollisionModule(const CollisionModule&) = delete;
    CollisionModule& operator=(const CollisionModule&) = delete;
    static const char* GetTypeString() { return "CollisionModule"; }

    // The defaults of a new component; planes and random state are left as they are.
    void ResetToDefaults();
    void SeedRandom(uint32_t seed) { Rand4::SetSeed(m_Random, seed); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Creates the hit cache on the first need (world type, quality 1 or 2); fills the context's
    // plane list in world space from the plane transforms that resolve, then brings it into the
    // simulation's space. Main thread, before the update job.
    void PrepareUpdate(ParticleUpdateContext& context);
    // Collides the particles [first, count) after a step of dt seconds. Update job.
    void Update(ParticleUpdateContext& context, ParticleStore& store, size_t first, float dt);

    // The planes hit by the particles of [first, count) of the store, at most one per particle:
    // the first plane within the particle's radius that its motion is not parallel to.
    void FindPlaneCollisions(const dynamic_array<CollisionPlane>& planes, const ParticleStore& store, size_t first,
                             dynamic_array<ParticleCollisionHit>& hits) const;
    // The scene colliders hit by the particles of [first, count) through the raycast interface,
    // at most one per particle; pushes of rigid bodies go to the system's force list. With the
    // cache only a window of the step's ray budget is swept, its hits stored, and the other
    // particles take theirs from the cache.
    void FindWorldCollisions(ParticleUpdateContext& context, const ParticleStore& store, size_t first, float dt,
                             dynamic_array<ParticleCollisionHit>& hits);
    // The cached hits of the particles of [from, to).
    void FindCachedCollisions(const ParticleUpdateContext& context, const ParticleStore& store, size_t from, size_t to,
                              float dt, dynamic_array<ParticleCollisionHit>& hits) const;
    const ParticleCollisionCache* GetCache() const { return m_Cache; }
    // Applies the hits (last to first) to the store.
    void ApplyCollisions(ParticleUpdateContext& context, ParticleStore& store,
                         const dynamic_array<ParticleCollisionHit>& hits, float dt);

    int32_t type = kCollisionTypePlanes;
    // 0: 3D; 1 names the 2D query interface, which this system does not have.
    int32_t collisionMode = 0;
    float colliderForce = 0.0f;
    bool multiplyColliderForceByCollisionAngle = true;
    bool multiplyColliderForceByParticleSpeed = false;
    bool multiplyColliderForceByParticleSize = false;
    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
    float minKillSpeed = 0.0f;
    float maxKillSpeed = 10000.0f;
    float radiusScale = 1.0f;
    bool collidesWithDynamic = true;
    int32_t maxCollisionShapes = 256;
    bool interiorCollisions = false;
    BitField collidesWith;
    // 0 every particle queries every frame; 1 a ray budget with the cache; 2 the same on every
    // fifth frame.
    int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
    InstanceID planes[kPlaneCount] = {}; // PPtr<Transform>
    Rand4 m_Random;

    // Every range of the stored fields; transfers and property writes end with it.
    void ApplyClamps();

  private:
    // Rays for the particles of [first, end), their hits stored in the cache when there is one.
    void SweepWindow(IRaycast& raycast, ParticleUpdateContext& context, const ParticleStore& store, size_t first,
                     size_t end, float dt, ParticleCollisionCache* cache,
                     dynamic_array<ParticleCollisionHit>& hits) const;

    // Calls visit(apply), which hands each hit with its particle's position and total velocity and
    // its bounce, energy loss and dampen values to apply(hit, p, v, bounce, loss, dampen).
    template <typename Visit>
    void ApplyHits(ParticleUpdateContext& context, ParticleStore& store, float dt, const Visit& visit);
    // The plane hits applied as the particles are scanned, without a list: for updates that spawn
    // no sub-emitters and record no events, where the order of application shows nowhere.
    void CollideWithPlanes(ParticleUpdateContext& context, ParticleStore& store, size_t first, float dt);

    ParticleCollisionCache* m_Cache = nullptr; // kept until the module goes
};

template <typename TransferFunction> void CollisionModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer("type", type);
    transfer.Transfer("collisionMode", collisionMode);
    transfer.Transfer("colliderForce", colliderForce);
    transfer.Transfer("multiplyColliderForceByParticleSize", multiplyColliderForceByParticleSize);
    transfer.Transfer("multiplyColliderForceByParticleSpeed", multiplyColliderForceByParticleSpeed);
    transfer.Transfer("multiplyColliderForceByCollisionAngle", multiplyColliderForceByCollisionAngle);
    transfer.Align();
    static const char* const kPlaneNames[kPlaneCount] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    for (int i = 0; i < kPlaneCount; ++i)
        transfer.TransferObjectReference(kPlaneNames[i], "PPtr<Transform>", planes[i]);
    using ParticleModuleTransferDetail::TransferCurveThen;
    TransferCurveThen(transfer, "m_Dampen", m_Dampen, ClampMinMaxCurveUnit);
    TransferCurveThen(transfer, "m_Bounce", m_Bounce, ClampMinMaxCurveToTwo);
    TransferCurveThen(transfer, "m_EnergyLossOnCollision", m_EnergyLossOnCollision, ClampMinMaxCurveUnit);
    transfer.Transfer("minKillSpeed", minKillSpeed);
    transfer.Transfer("maxKillSpeed", maxKillSpeed);
    transfer.Transfer("radiusScale", radiusScale);
    transfer.Transfer("collidesWith", collidesWith);
    transfer.Transfer("maxCollisionShapes", maxCollisionShapes);
    transfer.Transfer("quality", quality);
    transfer.Transfer("voxelSize", voxelSize);
    transfer.Transfer("collisionMessages", collisionMessages);
    transfer.Transfer("collidesWithDynamic", collidesWithDynamic);
    transfer.Transfer("interiorCollisions", interiorCollisions);
    transfer.Align();
    if constexpr (TransferFunction::IsBuildingTypeTree())
        return;
    else
    {
        ApplyClamps();
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            // Version 1 held plain floats; they are used as stored, even outside the ranges.
            if (transfer.StoredVersionAtMost(1))
            {
                MinMaxCurve* curves[] = {&m_Dampen, &m_Bounce, &m_EnergyLossOnCollision};
                const char* names[] = {"dampen", "bounce", "energyLossOnCollision"};
                for (int i = 0; i < 3; ++i)
                {
                    float value = curves[i]->scalar; // a missing value keeps the curve as it is
                    transfer.Transfer(names[i], value);
                    curves[i]->scalar = value;
                    curves[i]->UpdatePolynomialFlag();
                }
            }
            if (transfer.StoredVersionAtMost(2) && type == kCollisionTypeWorld && collisionMode == 0)
                radiusScale = 0.01f;
        }
    }
}

class CollisionModulePropertyBindings final : public ModuleCurvePropertyBindings
{
  public:
    CollisionModulePropertyBindings();

  private:
    ModuleCurveProperties GetHead(ParticleSystem& system) const override;
    float GetTailValue(ParticleSystem& system, uint32_t index) const override;
    void SetTailValue(ParticleSystem& system, uint32_t index, float value) const override;
    void AfterWrite(ParticleSystem& system) const override;
};
