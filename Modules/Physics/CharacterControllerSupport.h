#pragma once
// What connects the kit's character controllers to the engine: the one controller manager of the
// physics scene, the hit report that collects hits for "OnControllerColliderHit", and the filter
// that decides whether two controllers collide. A controller's user data is the component that
// owns it. Main thread.
#include "Platform/PhysX/PxController.h"
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

namespace physx
{
class PxScene;
}

// The manager follows the physics scene: made at start-up, re-made when the scene is rebuilt (only
// when one exists), released at shutdown.
void CreateCharacterControllerManager(physx::PxScene& scene);
void RecreateCharacterControllerManager(physx::PxScene& scene);
void ReleaseCharacterControllerManager();
physx::PxControllerManager* GetCharacterControllerManager();

struct ControllerHitRecord
{
    // The hit `Collider`, or the other controller's user object.
    void* other = nullptr;
    float point[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 0.0f};
    float length = 0.0f;
};
static_assert(sizeof(ControllerHitRecord) == 48, "a hit record is 48 bytes");

class ControllerHitReport final : public physx::PxUserControllerHitReport
{
  public:
    void onShapeHit(const physx::PxControllerShapeHit& hit) override;
    void onControllerHit(const physx::PxControllersHit& hit) override;
    void onObstacleHit(const physx::PxControllerObstacleHit&) override {}

    // Appends a record only when the moving controller's owner's game object handles
    // "OnControllerColliderHit".
    void RecordHit(const physx::PxControllerHit& hit, void* other);
    const dynamic_array<ControllerHitRecord>& GetRecords() const { return m_Records; }
    void ClearRecords() { m_Records.clear_dealloc(); }

  private:
    dynamic_array<ControllerHitRecord> m_Records{kMemPhysics};
};
ControllerHitReport& GetControllerHitReport();

class ControllerFilterCallback final : public physx::PxControllerFilterCallback
{
  public:
    // False when the layer collision matrix keeps the owners' layers apart; else false when the
    // first shapes' query filter words name ignored layers or colliders that ignore each other.
    bool filter(const physx::PxController& a, const physx::PxController& b) override;
};
ControllerFilterCallback& GetControllerFilterCallback();
