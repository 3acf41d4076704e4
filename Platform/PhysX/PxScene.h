#pragma once
// A scene over the library's discrete dynamics world. simulate hands the step to the engine's
// dispatcher as a task whose continuation is the caller's completion task; fetchResults waits
// for the step. Between simulate and fetchResults the scene and its actors are not touched.
#include "Platform/PhysX/PxFiltering.h"
#include "Platform/PhysX/PxMath.h"
#include "Platform/PhysX/PxTask.h"

#include "Platform/PhysX/PxQueryReport.h"
#include "Platform/PhysX/PxSimulationEventCallback.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

class btDiscreteDynamicsWorld;

namespace physx
{
class PxPhysics;
class PxRigidActor;
class PxRigidDynamic;
class PxSimulationEventCallback;
class PxCollisionWorld;
class PxFixedJoint;

struct PxBounds3
{
    PxVec3 minimum;
    PxVec3 maximum;
};

struct PxBroadPhaseRegion
{
    PxBounds3 bounds;
    void* userData = nullptr;
};

namespace PxActorTypeSelectionFlag
{
enum Enum : uint32_t
{
    eRIGID_STATIC = 1,
    eRIGID_DYNAMIC = 2
};
}

// Scene flags, fixed at creation. The pair flags let pairs of a kinematic body and a static or
// another kinematic body meet (reported, never solved); the others are only recorded.
namespace PxSceneFlag
{
enum Enum : uint32_t
{
    eENABLE_CCD = 1 << 2,
    eADAPTIVE_FORCE = 1 << 4,
    eENABLE_KINEMATIC_STATIC_PAIRS = 1 << 5,
    eENABLE_KINEMATIC_PAIRS = 1 << 6,
    eENABLE_PCM = 1 << 9
};
}

struct PxSceneDesc
{
    PxVec3 gravity;
    uint32_t flags = 0;
    PxSimulationFilterShader filterShader = nullptr;
    const void* filterShaderData = nullptr;
    uint32_t filterShaderDataSize = 0;
    PxSimulationEventCallback* simulationEventCallback = nullptr;
    PxCpuDispatcher* cpuDispatcher = nullptr;
    float bounceThresholdVelocity = 2.0f;
};

class PxScene
{
  public:
    PxScene(const PxScene&) = delete;
    PxScene& operator=(const PxScene&) = delete;

    // A non-finite or non-positive time is reported with code 4 and does not step.
    bool simulate(float elapsedTime, PxBaseTask* completionTask = nullptr);
    // False when no step was started; otherwise waits (block) or checks for its end.
    bool fetchResults(bool block = true);

    void addActor(PxRigidActor& actor);
    void removeActor(PxRigidActor& actor);
    uint32_t getNbActors(uint32_t typeSelection) const;

    void setGravity(const PxVec3& gravity);
    PxVec3 getGravity() const { return mGravity; }
    void setBounceThresholdVelocity(float velocity);
    float getBounceThresholdVelocity() const { return mBounceThreshold; }
    void setSimulationEventCallback(PxSimulationEventCallback* callback) { mEventCallback = callback; }
    PxSimulationEventCallback* getSimulationEventCallback() const { return mEventCallback; }
    PxCpuDispatcher* getCpuDispatcher() const { return mDispatcher; }
    uint32_t getFlags() const { return mFlags; }

    // Regions are kept for the caller; the library's broadphase needs none.
    uint32_t addBroadPhaseRegion(const PxBroadPhaseRegion& region);
    uint32_t getNbBroadPhaseRegions() const { return static_cast<uint32_t>(mRegions.size()); }
    void clearBroadPhaseRegions() { mRegions.clear(); }

    // Queries over the scene-query shapes of the actors the query flags select (kinematic ones
    // are dynamic), not during a step (PxSceneQuery.cpp). Without a pre-filter a hit blocks
    // (touches with eNO_BLOCK); the closest block is kept, touches go to the callback's buffer and
    // are handed over when it fills and at the end. True when any hit was kept.
    bool raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastCallback& hits,
                 uint32_t hitFlags = PxHitFlag::eDEFAULT, const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr) const;
    bool overlap(const PxBoxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits,
                 const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr) const;

    // Times the filter shader was asked (for tests of the once-per-pair rule).
    uint64_t getFilterShaderCallCount() const { return mFilterCalls; }

    void release();

    void* userData = nullptr;

    // Internal.
    void actorFilteringChanged(PxRigidActor& actor);
    bool pairNeedsCollision(PxRigidActor& a, PxRigidActor& b);
    // Statics never meet statics; a kinematic body meets a static or kinematic one only under the
    // scene's pair flags.
    bool actorKindsMeet(const PxRigidActor& a, const PxRigidActor& b) const;
    btDiscreteDynamicsWorld& getWorld() const;
    PxPhysics& getPhysics() const { return mPhysics; }
    void runStep();
    void stepFinished();
    // Pairs of a shape that goes away: touching ones are reported lost with the removed flags at
    // the next fetch.
    void shapeRemoved(PxShape& shape, bool actorRemoved);
    // Joints step with the scene; an actor leaving the scene takes its joints out of the step.
    void addJoint(PxFixedJoint& joint);
    void removeJoint(PxFixedJoint& joint);

    PxScene(PxPhysics& physics, const PxSceneDesc& desc);
    ~PxScene();

  private:
    class StepTask : public PxLightCpuTask
    {
      public:
        explicit StepTask(PxScene& scene) : mScene(scene) {}
        void run() override { mScene.runStep(); }
        const char* getName() const override { return "PxScene.step"; }
        void release() override;

      private:
        PxScene& mScene;
    };

    struct PairState
    {
        uint32_t revisionA;
        uint32_t revisionB;
        bool collide;
    };
    struct PairKeyHash
    {
        size_t operator()(const std::pair<uint64_t, uint64_t>& key) const
        {
            return std::hash<uint64_t>()(key.first * 0x9e3779b97f4a7c15ull ^ key.second);
        }
    };

    // Touch state of one pair of shapes, keyed by the shapes' ids (lower actor id first for
    // contacts, trigger shape first for triggers).
    struct ShapePairState
    {
        PxShape* shape0 = nullptr;
        PxShape* shape1 = nullptr;
        uint32_t revision0 = 0;
        uint32_t revision1 = 0;
        uint32_t pairFlags = 0;
        bool touching = false;
        bool visited = false;
    };
    using ShapePairKey = std::pair<uint64_t, uint64_t>;
    struct RemovedContact
    {
        PxContactPairHeader header;
        PxContactPair pair;
    };

    bool askFilterShader(PxRigidActor& a, PxRigidActor& b);
    // Keeps the count of contact pairs that ask for touch reports.
    void setContactPairFlags(ShapePairState& state, uint32_t pairFlags);
    // The pair flags the shader gives two shapes, 0 when it kills or suppresses the pair.
    uint32_t filterShapePair(PxRigidActor& a, PxShape& shapeA, PxRigidActor& b, PxShape& shapeB);
    void insertBody(PxRigidActor& actor);
    // On the fetching thread after a step (PxSceneEvents.cpp).
    void reportEvents();
    void reportContacts();
    void reportTriggers();
    void reportBrokenJoints();
    // The pair's new status (found, lost or 0).
    // The actors with scene-query shapes outside their compound, which the broadphase does not
    // know (PxSceneQuery.cpp).
    void refreshLooseQueryActors() const;
    // The actors with a trigger shape, in the order of the scene's actors.
    void refreshTriggerActors();
    uint32_t updateTriggerPair(PxRigidActor& triggerActor, PxShape& trigger, PxRigidActor& otherActor, PxShape& other);

    PxPhysics& mPhysics;
    PxCollisionWorld* mCollision;
    PxVec3 mGravity;
    float mBounceThreshold;
    uint32_t mFlags;
    PxSimulationFilterShader mFilterShader;
    std::vector<uint8_t> mFilterShaderData;
    PxSimulationEventCallback* mEventCallback;
    PxCpuDispatcher* mDispatcher;
    std::vector<PxRigidActor*> mActors;
    std::vector<PxRigidDynamic*> mDynamics;
    std::vector<PxFixedJoint*> mJoints;
    uint32_t mStaticCount = 0;
    std::vector<PxBroadPhaseRegion> mRegions;
    std::unordered_map<std::pair<uint64_t, uint64_t>, PairState, PairKeyHash> mPairs;
    uint64_t mFilterCalls = 0;
    std::map<ShapePairKey, ShapePairState> mContactPairs;
    size_t mReportingContactPairs = 0;
    std::map<ShapePairKey, ShapePairState> mTriggerPairs;
    mutable std::vector<PxRigidActor*> mLooseQueryActors;
    mutable bool mLooseQueryDirty = true;
    std::vector<PxRigidActor*> mTriggerActors;
    bool mTriggerActorsDirty = true;
    std::vector<RemovedContact> mRemovedContacts;
    std::vector<PxTriggerPair> mRemovedTriggers;

    StepTask mStepTask;
    float mStepLength = 0.0f;
    bool mSimulating = false;
    std::mutex mStepMutex;
    std::condition_variable mStepDone;
    bool mStepFinished = false;
};
} // namespace physx
