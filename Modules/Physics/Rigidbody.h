#pragma once
// The component that makes a game object a simulated body: one dynamic kit actor, on which the
// colliders of the game object and its descendants place their shapes. Its properties, mass and
// inertia, kinematic switching, contact reporting and interpolation registration; moving it and
// exchanging its pose with the transform are in RigidbodyMotion.cpp. Main thread.
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

namespace physx
{
class PxRigidDynamic;
}

// Wakes a dynamic, non-kinematic actor that is in a scene and asleep.
void WakeUpActor(physx::PxRigidDynamic& actor);
// All four components finite and ||q| - 1| < 0.01.
bool IsUnitQuaternion(const Quaternionf& q);

// The kit vector and mode of a managed force mode: 1 impulse, 2 velocity change (an impulse of
// f x mass), 5 acceleration (a force of f x mass), anything else a force.
struct KitForce
{
    Vector3f force;
    uint32_t mode;
};
KitForce ConvertForceMode(const Vector3f& force, int32_t managedMode, float mass);

class MeshCollider;
struct RootMotionData;

class Rigidbody : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody)
  public:
    static constexpr PersistentTypeID kClassID = 54;
    static constexpr int32_t kVersion = 2;
    static constexpr float kMinMass = 1e-7f;
    static constexpr float kMaxMass = 1e9f;

    Rigidbody(MemLabelId label, ObjectCreationMode mode);
    ~Rigidbody() override;
    DECLARE_TRANSFER_FIELDS();

    // Class initialisation: the root-motion message.
    static void InitializeClass();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void OnHandledMessagesChanged(uint32_t mask) override;
    void Deactivate(int32_t deactivationMode) override;

    // Makes the actor when missing (carrying an old actor's state over) and puts it in or out
    // of the scene.
    void CreateActor(bool inScene);
    void ReleaseActor(bool recreateColliders);
    void UpdateMassProperties();
    physx::PxRigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int32_t mode);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetConstraints(int32_t constraints);
    uint8_t GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(uint8_t mode);
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetCenterOfMass() const;
    // Every component above the float epsilon; otherwise an error and nothing set.
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    void SetSolverIterations(int32_t iterations);
    void SetSolverVelocityIterations(int32_t iterations);
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    bool IsSleeping() const;
    bool IsKinematicTargetPending() const { return m_KinematicTargetPending; }
    InterpolationRecord* GetInterpolationRecord() const { return m_InterpolationRecord; }
    void UpdateInterpolationNode();
    void RegisterTransformChanges();

    // Motion and pose exchange (RigidbodyMotion.cpp).
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    void SetPosition(const Vector3f& position) { SetPositionInternal(position, true); }
    void SetRotation(const Quaternionf& rotation) { SetRotationInternal(rotation, true); }
    void SetPositionInternal(const Vector3f& position, bool updatePose);
    void SetRotationInternal(const Quaternionf& rotation, bool updatePose);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    PhysicsPose GetPoseFromKit() const;
    void SetKinematicTarget(const PhysicsPose& pose);
    void SetKinematicTargetPosition(const Vector3f& position);
    void SetKinematicTargetRotation(const Quaternionf& rotation);
    void SyncPoseFromTransform();
    void SyncTransformToKit(bool setPose);
    void SyncPositionToKit();
    void SyncRotationToKit();
    static bool PoseEqualsTransform(const PhysicsPose& transformPose, const PhysicsPose& pose);
    // The animator's root motion ("OnAnimatorMoveBuiltin"), unless already consumed: a kinematic
    // body moves by the delta and turns to the target; a dynamic one takes the delta over the
    // frame as its velocity, its vertical speed kept by the gravity weight and the rest of gravity
    // cancelled, and turns to the target. Marks the record consumed.
    void ApplyAnimatorMove(RootMotionData& motion);
    void AddForce(const Vector3f& force, int32_t managedMode);
    void ApplyConstraints();

    // The concave mesh colliders under this body: made anew whenever the body turns kinematic or
    // back, since only a kinematic body carries their shapes.
    void LinkConcaveCollider(MeshCollider& collider);
    void UnlinkConcaveCollider(MeshCollider& collider);
    size_t CountConcaveColliders() const;

  private:
    void RecreateConcaveColliders();

    template <typename TransferFunction> friend void TransferRigidbodyLayout(Rigidbody&, TransferFunction&);

    PhysicsPose GetTransformPose() const;
    // The actor's kinematic target, or its pose without one.
    PhysicsPose CurrentKinematicTarget() const;
    void SetKinematicTargetPositionOf(const PhysicsPose& pose) { SetKinematicTargetPosition(pose.position); }
    void SetKinematicTargetRotationOf(const PhysicsPose& pose) { SetKinematicTargetRotation(pose.rotation); }
    // A kinematic body takes the changed part as its target; a dynamic one restarts its
    // interpolation. With updatePose the actor takes the pose.
    void ApplyPoseChange(const PhysicsPose& pose, bool updatePose,
                         void (Rigidbody::*setTargetPart)(const PhysicsPose&));
    bool IsActorKinematic() const;

    RigidbodyOrderNode m_OrderNode;
    ListElement m_ConcaveColliders;
    physx::PxRigidDynamic* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InScene = false;
    bool m_AutomaticInertiaTensor = true;
    bool m_AutomaticCenterOfMass = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int32_t m_Constraints = 0;
    int32_t m_CollisionDetection = 0;
    int32_t m_CollisionDetectionInUse = 0;
    bool m_DetectCollisions = true;
    bool m_DetectCollisionsInUse = true;
    bool m_KinematicTargetPending = false;
    uint8_t m_Interpolate = 0;
    InterpolationRecord* m_InterpolationRecord = nullptr;
};

void RegisterRigidbodyClass(TypeRegistry& registry);
