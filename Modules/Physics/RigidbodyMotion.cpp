// Moving a rigid body, its kinematic targets, forces, the animator's root motion, freeze
// constraints and the exchange of its pose with its transform.
#include "Modules/Animation/RootMotionData.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

namespace
{
// Compared with squared distances, so it stands for a length of 1e-5: an offset of 1e-6 squares to
// 1e-12 and passes, one of 1e-4 squares to 1e-8 and does not.
constexpr float kPoseTolerance = 9.9999995e-11f;
// The bits 0x10, 0x20 and 0x40 together; ApplyConstraints tests them one at a time as 0x10 <<
// axis.
constexpr int32_t kFreezeRotationBits = 0x70;

void AutoSync()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
}

float SqrDistance(const Quaternionf& a, const Quaternionf& b)
{
    const Quaternionf d = a - b;
    return Dot(d, d);
}
} // namespace

// The tolerance is absolute: a magnitude of 1.005 passes and 1.02 does not. A quaternion that
// passes can still be slightly off unit length, so callers normalise it before handing it to the
// kit.
bool IsUnitQuaternion(const Quaternionf& q)
{
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return false;
    return std::fabs(Magnitude(q) - 1.0f) < 0.01f;
}

// Mass-independent modes are turned into their mass-scaled counterparts, so the result's mode is
// just force or impulse. With mass 4, a velocity change (mode 2) of (0, 1, 0) becomes an impulse
// of (0, 4, 0), and mode 5 becomes a force scaled by 4.
KitForce ConvertForceMode(const Vector3f& force, int32_t managedMode, float mass)
{
    static constexpr uint32_t kKitModes[5] = {1, 2, 0, 0, 3};
    // The range check guards the table index, which is one less than the mode; 0, -1 or 9 fall
    // back to a plain force.
    const uint32_t mode = managedMode >= 1 && managedMode <= 5 ? kKitModes[managedMode - 1] : 0u;
    if (mode == physx::PxForceMode::eVELOCITY_CHANGE)
        return KitForce{force * mass, physx::PxForceMode::eIMPULSE};
    if (mode == physx::PxForceMode::eACCELERATION)
        return KitForce{force * mass, physx::PxForceMode::eFORCE};
    return KitForce{force, mode};
}

PhysicsPose Rigidbody::GetTransformPose() const
{
    PhysicsPose pose;
    GetGameObject().QueryTransform()->GetPositionAndRotation(pose.position, pose.rotation);
    return pose;
}

// Reads the actor without syncing transforms first, unlike GetPosition and GetRotation; a body
// without an actor gives a default pose.
PhysicsPose Rigidbody::GetPoseFromKit() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getGlobalPose()) : PhysicsPose{};
}

Vector3f Rigidbody::GetPosition() const
{
    AutoSync();
    return GetPoseFromKit().position;
}

Quaternionf Rigidbody::GetRotation() const
{
    AutoSync();
    return GetPoseFromKit().rotation;
}

// A dynamic body is placed at once and keeps its rotation. A kinematic one just receives a target,
// which the next simulation step carries it to.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (IsActorKinematic())
    {
        SetKinematicTargetPosition(position);
        // Marks the target as given by the caller; the two sync methods that take a target from
        // the transform set this flag instead.
        m_KinematicTargetPending = false;
        return;
    }
    m_Actor->setGlobalPose(ToPx(position, GetPoseFromKit().rotation));
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    // Checked before the actor, so a bad rotation is reported even on a body that has none.
    if (!IsUnitQuaternion(rotation))
    {
        ErrorStringObject("Rotation quaternions must be unit length.", GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    // Within the engine's tolerance but maybe not the kit's: the kit gets it normalised.
    const Quaternionf unit = Normalize(rotation);
    if (IsActorKinematic())
    {
        SetKinematicTargetRotation(unit);
        m_KinematicTargetPending = false;
        return;
    }
    m_Actor->setGlobalPose(ToPx(GetPoseFromKit().position, unit));
}

// Shared end of the two internal setters, which have already checked the actor. The member pointer
// selects how the kinematic target is changed, and updatePose false leaves the actor's own pose as
// it is.
void Rigidbody::ApplyPoseChange(const PhysicsPose& pose, bool updatePose,
                                void (Rigidbody::*setTargetPart)(const PhysicsPose&))
{
    if (IsActorKinematic())
    {
        (this->*setTargetPart)(pose);
        m_KinematicTargetPending = false;
    }
    else if (m_InterpolationRecord != nullptr)
    {
        m_InterpolationRecord->reset = true;
    }
    if (updatePose)
        m_Actor->setGlobalPose(ToPx(pose));
}

void Rigidbody::SetPositionInternal(const Vector3f& position, bool updatePose)
{
    if (m_Actor == nullptr)
        return;
    PhysicsPose pose = GetPoseFromKit();
    pose.position = position;
    ApplyPoseChange(pose, updatePose, &Rigidbody::SetKinematicTargetPositionOf);
}

void Rigidbody::SetRotationInternal(const Quaternionf& rotation, bool updatePose)
{
    if (!IsUnitQuaternion(rotation))
    {
        ErrorStringObject("Rotation quaternions must be unit length.", GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    PhysicsPose pose = GetPoseFromKit();
    // The unit check lets a magnitude such as 1.005 through, so the rotation is normalised here.
    pose.rotation = Normalize(rotation);
    ApplyPoseChange(pose, updatePose, &Rigidbody::SetKinematicTargetRotationOf);
}

void Rigidbody::SetKinematicTarget(const PhysicsPose& pose)
{
    // PhysX accepts a kinematic target just for an actor that is in a scene, so the call is
    // dropped otherwise.
    if (m_Actor != nullptr && m_InScene)
        m_Actor->setKinematicTarget(ToPx(pose));
}

// Gives the setters below a full pose of which they replace one half. With no target set it falls
// back to the present pose, so MovePosition followed by MoveRotation before a step keeps both
// changes. The caller must have checked the actor.
PhysicsPose Rigidbody::CurrentKinematicTarget() const
{
    physx::PxTransform target;
    return m_Actor->getKinematicTarget(target) ? FromPx(target) : PhysicsPose{GetPosition(), GetRotation()};
}

void Rigidbody::SetKinematicTargetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr || !m_InScene)
        return;
    PhysicsPose pose = CurrentKinematicTarget();
    pose.position = position;
    m_Actor->setKinematicTarget(ToPx(pose));
}

void Rigidbody::SetKinematicTargetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr || !m_InScene)
        return;
    PhysicsPose pose = CurrentKinematicTarget();
    pose.rotation = rotation;
    m_Actor->setKinematicTarget(ToPx(pose));
}

// Takes over the transform's pose unconditionally, whereas SyncTransformToKit first compares and
// skips poses that already match.
void Rigidbody::SyncPoseFromTransform()
{
    if (m_Actor == nullptr)
        return;
    const PhysicsPose pose = GetTransformPose();
    if (IsActorKinematic())
    {
        SetKinematicTarget(pose);
        m_KinematicTargetPending = true;
    }
    // A kinematic body gets the pose as well as the target, so it stands at the transform without
    // waiting for a step.
    m_Actor->setGlobalPose(ToPx(pose));
}

bool Rigidbody::PoseEqualsTransform(const PhysicsPose& transformPose, const PhysicsPose& pose)
{
    const Vector3f d = transformPose.position - pose.position;
    if (Dot(d, d) > kPoseTolerance)
        return false;
    // A quaternion and its negation describe the same rotation, so either sign counts as equal.
    return SqrDistance(transformPose.rotation, pose.rotation) <= kPoseTolerance ||
           SqrDistance(transformPose.rotation, -pose.rotation) <= kPoseTolerance;
}

void Rigidbody::SyncTransformToKit(bool setPose)
{
    if (m_Actor == nullptr)
        return;
    const PhysicsPose transformPose = GetTransformPose();
    if (IsActorKinematic())
    {
        physx::PxTransform target;
        // The comparison is with where the body is heading, or with where it stands if no target
        // is set.
        const PhysicsPose current = m_Actor->getKinematicTarget(target) ? FromPx(target) : GetPoseFromKit();
        if (!PoseEqualsTransform(transformPose, current))
            SetKinematicTarget(transformPose);
        m_KinematicTargetPending = true;
    }
    else if (m_InterpolationRecord != nullptr)
    {
        m_InterpolationRecord->reset = true;
    }
    // Skipping an equal pose also avoids waking a sleeping body, which setGlobalPose does by
    // default.
    if (setPose && !PoseEqualsTransform(transformPose, GetPoseFromKit()))
        m_Actor->setGlobalPose(ToPx(transformPose));
}

void Rigidbody::SyncPositionToKit()
{
    if (m_Actor == nullptr)
        return;
    SetPositionInternal(GetGameObject().QueryTransform()->GetPosition(), true);
}

void Rigidbody::SyncRotationToKit()
{
    if (m_Actor == nullptr)
        return;
    SetRotationInternal(GetGameObject().QueryTransform()->GetRotation(), true);
}

void Rigidbody::AddForce(const Vector3f& force, int32_t managedMode)
{
    // PhysX takes forces just for actors in a scene, and it rejects them for kinematic ones, hence
    // the second check below.
    if (m_Actor == nullptr || !m_InScene || (force.x == 0.0f && force.y == 0.0f && force.z == 0.0f))
        return;
    if (IsActorKinematic())
        return;
    const KitForce kit = ConvertForceMode(force, managedMode, m_Mass);
    m_Actor->addForce(ToPx(kit.force), static_cast<physx::PxForceMode::Enum>(kit.mode));
}

// Applies one animator record at most once, guarded by its consumed flag. A kinematic body is
// moved by the delta directly; a dynamic one gets the velocity that would cover the delta in one
// frame, so it still collides on the way.
void Rigidbody::ApplyAnimatorMove(RootMotionData& motion)
{
    if (m_Actor == nullptr || motion.consumed)
        return;
    if (IsActorKinematic())
    {
        SetPositionInternal(GetPosition() + motion.deltaPosition, true);
        SetRotationInternal(motion.targetRotation, true);
    }
    else
    {
        const Quaternionf rotation = GetPoseFromKit().rotation;
        const Quaternionf inverse = Inverse(rotation);
        const TimeManager* time = GetTimeManagerIfExists();
        // Without a time manager the factor is 0, and the animation then contributes no velocity.
        const float inverseStep = time != nullptr ? time->GetActiveTime().invDeltaTime : 0.0f;
        const Vector3f animated = RotateVectorByQuat(inverse, motion.deltaPosition * inverseStep);
        const Vector3f current = RotateVectorByQuat(inverse, FromPx(m_Actor->getLinearVelocity()));
        const float weight = motion.gravityWeight;
        // The blend is done in the body's own frame: sideways motion comes from the animation,
        // while the vertical part is mixed. With weight 0.5, a current -3 and an animated 1 give
        // -1.
        const Vector3f blended(animated.x, current.y * weight + animated.y * (1.0f - weight), animated.z);
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && (m_Actor->getActorFlags() & physx::PxActorFlag::eDISABLE_GRAVITY) == 0)
            AddForce(manager->GetGravity() * -(1.0f - weight), 0);
        // Turned back with the rotation read above, before MoveRotation changes it.
        SetVelocity(RotateVectorByQuat(rotation, blended));
        MoveRotation(motion.targetRotation);
    }
    motion.consumed = true;
}

// Puts frozen position axes back to the transform's values and stops rotation about frozen axes.
// The transform is the reference, so this must run while it still holds the pose to keep.
void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const PhysicsPose transformPose = GetTransformPose();
    const PhysicsPose kitPose = GetPoseFromKit();
    const PhysicsPose massPose = FromPx(m_Actor->getCMassLocalPose());
    Vector3f velocity = FromPx(m_Actor->getLinearVelocity());
    // Centres of mass are compared rather than origins, because the linear velocity corrected
    // below is that of the centre of mass.
    const Vector3f fromTransform =
        transformPose.position + RotateVectorByQuat(transformPose.rotation, massPose.position);
    const Vector3f fromKit = kitPose.position + RotateVectorByQuat(kitPose.rotation, massPose.position);
    Vector3f center = fromKit;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Bits 2, 4 and 8 freeze x, y and z.
        if ((m_Constraints & (2 << axis)) != 0)
        {
            center[axis] = fromTransform[axis];
            velocity[axis] = 0.0f;
        }
    }
    const bool kinematic = IsActorKinematic();
    // PhysX rejects velocities on kinematic actors. The false argument keeps this correction from
    // waking a sleeping body.
    if (!kinematic)
        m_Actor->setLinearVelocity(ToPx(velocity), false);
    if ((m_Constraints & kFreezeRotationBits) != 0)
    {
        // The inertia tensor is given along the axes of the mass frame, so the angular velocity is
        // turned into that frame before single axes are cleared.
        const Quaternionf massFrame = kitPose.rotation * massPose.rotation;
        Vector3f angular = RotateVectorByQuat(Conjugate(massFrame), FromPx(m_Actor->getAngularVelocity()));
        physx::PxVec3 tensor = m_Actor->getMassSpaceInertiaTensor();
        float* components[3] = {&tensor.x, &tensor.y, &tensor.z};
        bool changed = false;
        for (int axis = 0; axis < 3; ++axis)
        {
            // PhysX reads a zero component as infinite inertia, so nothing can turn the body about
            // that axis. Components already at zero are skipped, which makes repeated calls write
            // nothing.
            if ((m_Constraints & (0x10 << axis)) != 0 && *components[axis] > 0.0f)
            {
                *components[axis] = 0.0f;
                angular[axis] = 0.0f;
                changed = true;
            }
        }
        if (changed)
        {
            m_Actor->setMassSpaceInertiaTensor(tensor);
            if (!kinematic)
                m_Actor->setAngularVelocity(ToPx(RotateVectorByQuat(massFrame, angular)));
        }
    }
    // Goes back from the centre of mass to the actor's origin: with a local centre of (0, 1, 0),
    // no rotation and a corrected centre at height 3, the origin lies at height 2.
    const Vector3f position = center - RotateVectorByQuat(kitPose.rotation, massPose.position);
    m_Actor->setGlobalPose(ToPx(position, kitPose.rotation), false);
}
