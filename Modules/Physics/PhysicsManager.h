#pragma once
// The project's physics settings (context slot 9) and the owner of the player's one kit scene:
// its defaults and stored form, the layer collision matrix, the default material, the transform
// interest of colliders and bodies, the ordering and interpolation lists of the bodies, the
// queued collider warnings, and the fixed step (PhysicsSimulation.cpp). Main thread.
#include "Modules/Physics/Collision.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Platform/PhysX/PxShape.h"
#include "Platform/PhysX/PxSimulationEventCallback.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/ListElement.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

class Collider;
class PhysicMaterial;
class Rigidbody;
class Transform;

namespace physx
{
class PxCooking;
class PxScene;
} // namespace physx

// A collider's configuration problem, logged once at the next step (as a warning when `warning`
// is set, else as an error) with the collider's description, then unlinked.
struct PendingPhysicsWarning
{
    ListElement node;
    const char* message = nullptr;
    Collider* context = nullptr;
    bool warning = true;
};

// A body's place in the interpolation list and its pose before the last step.
struct InterpolationRecord
{
    ListElement node;
    Vector3f position{0.0f, 0.0f, 0.0f};
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Rigidbody* body = nullptr;
    // Set by a teleport; the next capture clears it.
    bool reset = true;
};

// A body's place in the ordering list of its transform depth.
struct RigidbodyOrderNode
{
    ListElement node;
    Rigidbody* body = nullptr;
};

class PhysicsManager : public GlobalGameManager, public physx::PxSimulationEventCallback
{
    DECLARE_OBJECT_CLASS(PhysicsManager)
  public:
    static constexpr PersistentTypeID kClassID = 55;
    static constexpr int32_t kVersion = 7;
    static constexpr int32_t kLayerCount = 32;
    static constexpr int32_t kOrderingDepths = 64;

    PhysicsManager(MemLabelId label, ObjectCreationMode mode);
    ~PhysicsManager() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void Reset() override;

    // Class initialisation: the former key names.
    static void InitializeClass();

    // Kit notifications during the step's fetch: recorded, dispatched after the step
    // (PhysicsReports.cpp).
    void onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs, uint32_t count) override
    {
        OnContactReport(header, pairs, count);
    }
    void onTrigger(physx::PxTriggerPair* pairs, uint32_t count) override { OnTriggerReport(pairs, count); }
    void onConstraintBreak(physx::PxConstraintInfo* constraints, uint32_t count) override
    {
        OnConstraintBreakReport(constraints, count);
    }
    void onWake(physx::PxRigidActor**, uint32_t) override {}
    void onSleep(physx::PxRigidActor**, uint32_t) override {}
    void OnContactReport(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs, uint32_t count);
    void OnTriggerReport(const physx::PxTriggerPair* pairs, uint32_t count);
    // A joint's external reference is the instance id of the engine object that owns it; broken
    // joints whose object is alive are recorded with the force they last applied.
    void OnConstraintBreakReport(const physx::PxConstraintInfo* constraints, uint32_t count);

    // The script messages of the recorded reports, with immediate destruction refused; then the
    // broken joints told of their break are destroyed.
    void ProcessRecordedReports();
    // The engine's high-level destroy sits above this module: start-up installs it here, and
    // broken joints are destroyed through it. Without one they are told and stay.
    using DestroyFunction = void (*)(Object* object, bool forceDestroy);
    static void SetBrokenJointDestroyFunction(DestroyFunction destroy);
    // Erases the trigger pairs marked removed.
    void PurgeRemovedTriggerPairs();
    // Overlapping pairs of the object that do not get "OnTriggerStay" yet are copied to those that do.
    void OnRigidbodyHandledMessagesChanged(Rigidbody& body);
    void OnColliderHandledMessagesChanged(Collider& collider);
    // Marks the object's trigger pairs removed (it is going away).
    void RemoveTriggerPairsOfRigidbody(Rigidbody& body);
    void RemoveTriggerPairsOfCollider(Collider& collider);
    // Both filter data name colliders and the first ignores the second.
    static bool AreCollisionsIgnored(const physx::PxFilterData& data0, const physx::PxFilterData& data1);
    // Overlapping trigger pairs that get "OnTriggerStay" and those that do not (unmarked ones).
    size_t CountTriggerStayPairs() const;
    size_t CountQuietTriggerPairs() const;

    // Settings. The setters need the kit; without it they do nothing.
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    // Zero or less is refused with an error; the old value stays.
    void SetDefaultContactOffset(float offset);
    float GetBounceThreshold() const { return m_BounceThreshold; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool value) { m_QueriesHitTriggers = value; }
    bool GetQueriesHitBackfaces() const { return m_QueriesHitBackfaces; }
    void SetQueriesHitBackfaces(bool value) { m_QueriesHitBackfaces = value; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    int32_t GetContactsGeneration() const { return m_ContactsGeneration; }
    int32_t GetDefaultSolverIterations() const { return m_DefaultSolverIterations; }
    int32_t GetDefaultSolverVelocityIterations() const { return m_DefaultSolverVelocityIterations; }
    bool GetAutoSimulation() const { return m_AutoSimulation; }
    void SetAutoSimulation(bool value) { m_AutoSimulation = value; }
    bool GetAutoSyncTransforms() const { return m_AutoSyncTransforms; }
    void SetAutoSyncTransforms(bool value) { m_AutoSyncTransforms = value; }
    int32_t GetContactPairsMode() const { return m_ContactPairsMode; }
    int32_t GetBroadphaseType() const { return m_BroadphaseType; }
    void SetBroadphaseType(int32_t type) { m_BroadphaseType = type; }
    const AABB& GetWorldBounds() const { return m_WorldBounds; }
    int32_t GetWorldSubdivisions() const { return m_WorldSubdivisions; }
    float GetClothInterCollisionDistance() const { return m_ClothInterCollisionDistance; }
    float GetClothInterCollisionStiffness() const { return m_ClothInterCollisionStiffness; }
    void SetClothInterCollisionDistance(float value);
    void SetClothInterCollisionStiffness(float value);

    // Layers a and b collide when bit b of entry a is set; rows a stored matrix lacks collide
    // with every layer. Outside 0..31: an error, and false.
    bool GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const;
    void SetIgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore);
    // The row the filter reads (all bits for a row the stored matrix lacks).
    uint32_t GetLayerCollisionMask(uint32_t layer) const;

    InstanceID GetDefaultMaterialID() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(InstanceID material) { m_DefaultMaterial = material; }
    PhysicMaterial* GetResolvedDefaultMaterial() const { return m_ResolvedDefaultMaterial; }
    // Copies the default material into the kit's first material, or friction 0.6/0.6 and
    // restitution 0 without one.
    void ApplyDefaultMaterial();

    // Registered once for the scene unloads of a level change; an empty scene is made anew
    // with the stored scene settings.
    static void RecreateSceneIfEmpty();

    // Transform interest: counted per game object for colliders.
    void SetColliderTransformInterest(Collider& collider, bool interested);
    void SetRigidbodyTransformInterest(Rigidbody& body, bool interested);
    // Depth 63 or more logs an error and files the node under 63.
    void SetRigidbodyDepth(RigidbodyOrderNode& node, int32_t depth);
    void LinkInterpolationRecord(InterpolationRecord& record) { m_InterpolationList.InsertBefore(record.node); }
    void LinkPendingWarning(PendingPhysicsWarning& warning);

    // The fixed step and the transform exchange (PhysicsSimulation.cpp).
    void Simulate(float step);
    void AutoSimulate(float step)
    {
        if (m_AutoSimulation)
            Simulate(step);
    }
    void SyncTransforms();
    void AutoSyncTransforms()
    {
        if (m_AutoSyncTransforms)
            SyncTransforms();
    }
    void UpdateInterpolation();
    void ResetInterpolatedTransforms();
    bool IsSimulating() const { return m_Simulating; }
    double GetStepStartTime() const { return m_StepStartTime; }
    float GetStepLength() const { return m_StepLength; }
    // Interpolation fraction and elapsed time as UpdateInterpolation computes them, for a frame
    // time (seconds).
    void ApplyInterpolation(double frameTime);

    physx::PxScene* GetScene() const;
    PhysicsQueryScratch& GetQueryScratch() { return m_QueryScratch; }

  private:
    // The messages, under the restriction; the joints told of their break go to `brokenJoints`.
    void DispatchRecordedReports(std::vector<InstanceID>& brokenJoints);
    // Keyed by (trigger shape, other shape); a marked entry waits on the removal list.
    struct TriggerPairEntry
    {
        bool removed = false;
        Collider* trigger = nullptr;
        Collider* other = nullptr;
    };
    struct TriggerPairKey
    {
        const physx::PxShape* trigger = nullptr;
        const physx::PxShape* other = nullptr;
        bool operator<(const TriggerPairKey& key) const
        {
            return trigger != key.trigger ? trigger < key.trigger : other < key.other;
        }
    };
    using TriggerPairMap = std::map<TriggerPairKey, TriggerPairEntry>;

    // Marks the key's unmarked entries in both maps; the colliders of the first found, or false.
    bool MarkTriggerPair(const TriggerPairKey& key, TriggerPairEntry* found);
    template <typename Predicate> void MarkTriggerPairsWhere(Predicate involved);
    template <typename Predicate> void CopyQuietTriggerPairsWhere(Predicate involved);
    void ClearReports();
    // Both maps of overlapping trigger pairs and their removal lists.
    void ClearTriggerPairs();

    template <typename TransferFunction> friend void TransferPhysicsManagerLayout(PhysicsManager&, TransferFunction&);

    void RestoreDefaults();
    void ClearRuntimeLists();
    void FlushPendingWarnings();
    void CaptureInterpolationPoses();
    void WriteBackBodies();
    void ClearWriteBackChanges();

    Vector3f m_Gravity{0.0f, -9.81f, 0.0f};
    float m_SleepThreshold = 0.005f;
    float m_DefaultContactOffset = 0.01f;
    float m_BounceThreshold = 2.0f;
    bool m_QueriesHitTriggers = true;
    bool m_EnableAdaptiveForce = false;
    InstanceID m_DefaultMaterial = kInstanceIDNone;
    PhysicMaterial* m_ResolvedDefaultMaterial = nullptr;
    int32_t m_DefaultSolverIterations = 6;
    int32_t m_DefaultSolverVelocityIterations = 1;
    dynamic_array<uint32_t> m_LayerCollisionMatrix{kMemDynamicArray};
    bool m_RigidbodiesPresent = true;
    int32_t m_ContactsGeneration = 1;
    bool m_QueriesHitBackfaces = false;
    bool m_AutoSimulation = true;
    double m_StepStartTime = 0.0;
    float m_StepLength = 0.0f;
    bool m_AutoSyncTransforms = true;
    bool m_Simulating = false;
    float m_ClothInterCollisionDistance = 0.0f;
    float m_ClothInterCollisionStiffness = 0.0f;
    bool m_ClothInterCollisionSettingsToggle = false;
    int32_t m_ContactPairsMode = 0;
    int32_t m_BroadphaseType = 0;
    AABB m_WorldBounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(250.0f, 250.0f, 250.0f)};
    int32_t m_WorldSubdivisions = 8;

    ListElement m_InterpolationList;
    ListElement m_OrderingLists[kOrderingDepths];
    ListElement m_PendingWarnings;
    // The fast cooker when this manager made it (the first one made while the kit is loaded).
    physx::PxCooking* m_MeshCooker = nullptr;
    EngineHashMap<InstanceID, int32_t> m_ColliderInterest{kMemPhysics};
    PhysicsQueryScratch m_QueryScratch;
    std::vector<TriggerReport> m_TriggerReports;
    std::vector<Collision> m_ContactReports;
    struct BrokenJointReport
    {
        InstanceID joint = kInstanceIDNone;
        float force = 0.0f;
    };
    std::vector<BrokenJointReport> m_BrokenJointReports;
    TriggerPairMap m_TriggerStayPairs;
    TriggerPairMap m_QuietTriggerPairs;
    dynamic_array<TriggerPairKey> m_RemovedStayPairs{kMemPhysics};
    dynamic_array<TriggerPairKey> m_RemovedQuietPairs{kMemPhysics};

    // Queued warning texts already logged: each distinct text is logged once.
    std::set<std::string> m_LoggedWarnings;
};

// Null before the global managers are loaded.
PhysicsManager* GetPhysicsManagerPtr();

// The stored subdivisions clamped to 1..16, and the stored bounds' extents with non-finite or
// negative components read as 0.
int32_t ClampWorldSubdivisions(int32_t subdivisions);
Vector3f SanitizeWorldExtent(const Vector3f& extent);

// The player-loop systems.
void PhysicsFixedUpdate();
void PhysicsUpdate();
void PhysicsResetInterpolatedTransformPosition();

// The six transform-change systems of the kit scene (-1 while no scene exists).
struct PhysicsTransformSystems
{
    int32_t colliderScale = -1;
    int32_t colliderPose = -1;
    int32_t rigidbodyPosition = -1;
    int32_t rigidbodyRotation = -1;
    int32_t rigidbodyDirectWrite = -1;
    int32_t hierarchy = -1;
    int32_t rigidbodyHierarchy = -1;
};
const PhysicsTransformSystems& GetPhysicsTransformSystems();
void RegisterPhysicsTransformSystems();
void UnregisterPhysicsTransformSystems();

void RegisterPhysicsManagerClass(TypeRegistry& registry);
