#pragma once
// Kinematic capsule character controllers of one scene. A controller moves by sweeping its capsule
// against the scene's simulation shapes and the manager's other controllers, stopping a contact
// offset short of what it meets and sliding along it. Its actor, kept out of the scene, carries
// the filter data and user data of a controller; bodies do not collide with controllers. Used on
// the thread that steps the scene, never during a step; a manager is released before its scene.
#include "Platform/PhysX/PxMath.h"

#include <cstdint>
#include <vector>

class btCollisionWorld;

namespace physx
{
class PxController;
class PxMaterial;
class PxRigidActor;
class PxRigidDynamic;
class PxScene;
class PxShape;

// A world position in double precision, as controllers keep theirs.
struct PxExtendedVec3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct PxControllerHit
{
    PxController* controller = nullptr;
    PxExtendedVec3 worldPos;
    PxVec3 worldNormal;
    // The move's unit direction and length.
    PxVec3 dir;
    float length = 0.0f;
};

struct PxControllerShapeHit : PxControllerHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
    uint32_t triangleIndex = 0xffffffffu;
};

struct PxControllersHit : PxControllerHit
{
    PxController* other = nullptr;
};

struct PxControllerObstacleHit : PxControllerHit
{
    const void* userData = nullptr;
};

class PxUserControllerHitReport
{
  public:
    virtual void onShapeHit(const PxControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const PxControllersHit& hit) = 0;
    virtual void onObstacleHit(const PxControllerObstacleHit& hit) = 0;

  protected:
    virtual ~PxUserControllerHitReport() = default;
};

// Whether two controllers collide; asked for each other controller a move meets.
class PxControllerFilterCallback
{
  public:
    virtual bool filter(const PxController& a, const PxController& b) = 0;

  protected:
    virtual ~PxControllerFilterCallback() = default;
};

struct PxControllerFilters
{
    PxControllerFilterCallback* mCCTFilterCallback = nullptr;
};

namespace PxControllerCollisionFlag
{
enum Enum : uint32_t
{
    eCOLLISION_SIDES = 1,
    eCOLLISION_UP = 2,
    eCOLLISION_DOWN = 4
};
}

struct PxCapsuleControllerDesc
{
    PxExtendedVec3 position;
    float radius = 0.0f;
    // Between the centres of the two end spheres.
    float height = 0.0f;
    float contactOffset = 0.1f;
    PxMaterial* material = nullptr;
    PxUserControllerHitReport* reportCallback = nullptr;
    void* userData = nullptr;

    // A positive finite radius, a finite height of zero or more, a positive contact offset, a
    // finite position and a material.
    bool isValid() const;
};

class PxController
{
  public:
    PxController(const PxController&) = delete;
    PxController& operator=(const PxController&) = delete;

    // Up to four sweeps; a move shorter than minDist does nothing. Returns the collision flags of
    // the surfaces met (normal up: down, normal down: up, else sides).
    uint32_t move(const PxVec3& disp, float minDist, float elapsedTime, const PxControllerFilters& filters);
    PxExtendedVec3 getPosition() const { return mPosition; }
    // Teleports without sweeping; a non-finite position is reported with code 4 and ignored.
    bool setPosition(const PxExtendedVec3& position);
    float getRadius() const { return mRadius; }
    float getHeight() const { return mHeight; }
    float getContactOffset() const { return mContactOffset; }
    PxRigidDynamic* getActor() const { return mActor; }
    void* getUserData() const { return mUserData; }
    void setUserData(void* userData) { mUserData = userData; }

    // Removes the controller from its manager and frees it with its actor.
    void release();

    // Made by PxControllerManager::createController.
    PxController(class PxControllerManager& manager, const PxCapsuleControllerDesc& desc, PxRigidDynamic& actor);
    ~PxController();

  private:
    friend class PxControllerManager;
    struct Capsule;

    PxControllerManager& mManager;
    PxRigidDynamic* mActor;
    PxUserControllerHitReport* mReport;
    void* mUserData;
    PxExtendedVec3 mPosition;
    float mRadius;
    float mHeight;
    float mContactOffset;
    Capsule* mCapsule;
};

class PxControllerManager
{
  public:
    PxControllerManager(const PxControllerManager&) = delete;
    PxControllerManager& operator=(const PxControllerManager&) = delete;

    // Null with a code-4 report for an invalid description.
    PxController* createController(const PxCapsuleControllerDesc& desc);
    uint32_t getNbControllers() const { return static_cast<uint32_t>(mControllers.size()); }
    PxController* getController(uint32_t index) const { return mControllers[index]; }
    PxScene& getScene() const { return mScene; }
    void purgeControllers();
    // Frees the manager and its controllers.
    void release();

    // Internal.
    btCollisionWorld& getControllerWorld() const { return *mControllerWorld; }
    void controllerReleased(PxController& controller);

    explicit PxControllerManager(PxScene& scene);
    ~PxControllerManager();

  private:
    struct World;

    PxScene& mScene;
    World* mWorld;
    btCollisionWorld* mControllerWorld;
    std::vector<PxController*> mControllers;
};

PxControllerManager* PxCreateControllerManager(PxScene& scene);
} // namespace physx
