/*
 * Keeps a body's serialized fields and its kit actor in step. Property setters such as SetDrag
 * store the value and pass it on when an actor exists, while velocities live on the actor alone
 * and are dropped without one. OnCreatedOrLoaded builds the actor through CreateActor and applies
 * the fields again; entering or leaving the scene replaces the actor and copies its state over, so
 * a pointer from GetActor must not be kept across CreateActor or ReleaseActor. Changes of mass,
 * center, constraints and kinematic state meet in UpdateMassProperties. The fields ending in InUse
 * hold the value last applied, which lets their setters skip repeated work.
 */
#include "Modules/Physics/Rigidbody.h"

#include "Modules/Animation/RootMotionData.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxRigidBodyExt.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace
{
constexpr float kMinInertiaComponent = 1.1920929e-7f;
// The three rotation bits together: 0x10, 0x20 and 0x40 for x, y and z, as SetAngularVelocity
// tests them.
constexpr int32_t kFreezeRotation = 0x70;

// The kit takes iteration counts from 1 to 255: 0 becomes 1 and 300 becomes 255. Clamping before
// the cast also keeps a negative count from turning into a huge unsigned one.
uint32_t ClampIterations(int32_t iterations) { return static_cast<uint32_t>(std::clamp(iterations, 1, 255)); }

// The colliders of an actor's shapes, gathered before any of them changes the actor.
std::vector<Collider*> ShapeColliders(const physx::PxRigidDynamic& actor)
{
    std::vector<Collider*> colliders;
    colliders.reserve(actor.getNbShapes());
    // Shapes without a collider in userData are skipped, so the result can be shorter than the
    // shape count.
    for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
        if (Collider* collider = static_cast<Collider*>(actor.getShape(i)->userData))
            colliders.push_back(collider);
    return colliders;
}

// Sends the message to the game object and then, depth first, to its descendants, because
// colliders anywhere below a body may place their shapes on it.
void BroadcastForceRecreateCollider(Transform& transform)
{
    MessageData data;
    GameObject::SendMessageAny(transform.GetGameObject(), kForceRecreateCollider, data);
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        BroadcastForceRecreateCollider(transform.GetChild(i));
}
} // namespace

void WakeUpActor(physx::PxRigidDynamic& actor)
{
    // The kit does not allow waking a kinematic actor or one outside a scene, so both are ruled
    // out before isSleeping is asked.
    if ((actor.getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) == 0 && actor.getScene() != nullptr &&
        actor.isSleeping())
        actor.wakeUp();
}

template <typename TransferFunction> void TransferRigidbodyLayout(Rigidbody& body, TransferFunction& transfer)
{
    // The layout holds plain values and no object references, so a remapping pass has nothing to
    // visit.
    if constexpr (!TransferFunction::IsRemapping())
    {
        transfer.SetVersion(Rigidbody::kVersion);
        transfer.Transfer("m_Mass", body.m_Mass);
        transfer.Transfer("m_Drag", body.m_Drag);
        transfer.Transfer("m_AngularDrag", body.m_AngularDrag);
        transfer.Transfer("m_UseGravity", body.m_UseGravity);
        transfer.Transfer("m_IsKinematic", body.m_IsKinematic);
        transfer.Transfer("m_Interpolate", body.m_Interpolate);
        // Three one-byte fields precede this point; the padding comes before the 32-bit fields
        // that follow. The order of the transfers is the stored layout and has to stay the same
        // for reading and writing.
        transfer.Align();
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            // Version 1 data stored one flag for rotation instead of a mask: true becomes 0x70,
            // all three rotation axes frozen, and false becomes 0. When the field is absent the
            // mask is left alone.
            if (transfer.StoredVersionEquals(1))
            {
                bool freezeRotation = false;
                if (transfer.Transfer("m_FreezeRotation", freezeRotation))
                    body.m_Constraints = freezeRotation ? kFreezeRotation : 0;
            }
        }
        transfer.Transfer("m_Constraints", body.m_Constraints, 0xc00001);
        transfer.Transfer("m_CollisionDetection", body.m_CollisionDetection, 0x800000);
    }
}

IMPLEMENT_OBJECT_CLASS_FULL(Rigidbody, Vorun::Component, "Rigidbody", "", "Physics", Rigidbody::kClassID,
                            kClassFlagsNone, (TypeCallbacks{&Rigidbody::InitializeClass, nullptr, nullptr}))
IMPLEMENT_TRANSFER_FIELDS(Rigidbody, Vorun::Component, TransferRigidbodyLayout)

void RegisterRigidbodyClass(TypeRegistry& registry) { REGISTER_CLASS(Rigidbody); }

namespace
{
void OnAnimatorMoveBuiltin(Object* receiver, int32_t, MessageData& data)
{
    // The message carries the record's address as an integer, which is cast back to a reference
    // below, so zero must not get through. The callback is registered with the RootMotionData type
    // to match.
    VORUN_ASSERT(data.data != 0, "the root-motion message carries its record");
    static_cast<Rigidbody*>(receiver)->ApplyAnimatorMove(*reinterpret_cast<RootMotionData*>(data.data));
}
} // namespace

void Rigidbody::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnAnimatorMoveBuiltin, &OnAnimatorMoveBuiltin,
                                           &BuiltinType::RootMotionData);
}

Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode)
{
    m_OrderNode.body = this;
    // The head is circular and stands for the end of the list: when empty its next element is
    // itself, which the loops over it test for.
    m_ConcaveColliders.MakeEmptyHead();
}

// Unhooks the body from the lists that point at it. The actor is not released here but in
// CleanupOnMainThread, which therefore has to run first.
Rigidbody::~Rigidbody()
{
    // The colliders forget this body; their nodes leave the list.
    while (m_ConcaveColliders.GetNext() != &m_ConcaveColliders)
    {
        // The cast from list element to ColliderListNode holds only while the element is the first
        // member of that struct. Taking the node out is also what moves the loop on, since it
        // reads the head's next element again each time.
        ColliderListNode& node = *reinterpret_cast<ColliderListNode*>(m_ConcaveColliders.GetNext());
        node.node.RemoveFromList();
        static_cast<MeshCollider*>(node.owner)->ClearConcaveBody();
    }
    m_OrderNode.node.RemoveFromList();
    VORUN_DELETE(m_InterpolationRecord, kMemPhysics);
}

bool Rigidbody::IsActorKinematic() const
{
    // Asks the actor and not m_IsKinematic, so SetIsKinematic can tell a stored wish from the
    // state the kit is in.
    return m_Actor != nullptr && (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) != 0;
}

void Rigidbody::Reset()
{
    Vorun::Component::Reset();
    // With an actor the defaults go through the setters so that the kit receives them too; without
    // one, writing the fields is enough, as CreateActor reads them later.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_Constraints = 0;
        m_CollisionDetection = 0;
        m_CollisionDetectionInUse = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_DetectCollisions = true;
        m_DetectCollisionsInUse = true;
    }
    m_Interpolate = 0;
}

void Rigidbody::CheckConsistency()
{
    Vorun::Component::CheckConsistency();
    // Also a NaN mass from outside data.
    if (!(m_Mass >= kMinMass))
        m_Mass = kMinMass;
}

// Ensures an actor in the wanted scene state. A first actor is filled from the fields; a change of
// scene state builds a second actor, moves the old one's state onto it and releases the old one.
// Without the kit or its scene nothing happens, and the fields wait for a later call.
void Rigidbody::CreateActor(bool inScene)
{
    if (m_Actor != nullptr && m_InScene == inScene)
        return;
    physx::PxPhysics* physics = GetPhysicsSDK();
    physx::PxScene* scene = GetPhysicsScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (physics == nullptr || scene == nullptr)
        return;
    physx::PxRigidDynamic* actor = physics->createRigidDynamic(physx::PxTransform{});
    if (actor == nullptr)
        return;
    const uint32_t positionIterations = ClampIterations(manager != nullptr ? manager->GetDefaultSolverIterations() : 6);
    const uint32_t velocityIterations =
        ClampIterations(manager != nullptr ? manager->GetDefaultSolverVelocityIterations() : 1);
    actor->setSolverIterationCounts(positionIterations, velocityIterations);
    actor->setSleepThreshold(manager != nullptr ? manager->GetSleepThreshold() : 0.005f);
    actor->userData = this;
    actor->setRigidBodyFlags(m_CollisionDetection != 0 ? physx::PxRigidBodyFlag::eENABLE_CCD : 0u);

    if (m_Actor != nullptr)
    {
        // Everything is read off the old actor before ReleaseActor, which hands the kit object
        // back.
        physx::PxRigidDynamic& old = *m_Actor;
        const physx::PxTransform centerOfMass = old.getCMassLocalPose();
        const physx::PxVec3 inertia = old.getMassSpaceInertiaTensor();
        const Vector3f velocity = FromPx(old.getLinearVelocity());
        const Vector3f angularVelocity = FromPx(old.getAngularVelocity());
        const uint32_t iterations = old.getPositionIterationCount();
        const float sleepThreshold = old.getSleepThreshold();
        const float maxAngularVelocity = old.getMaxAngularVelocity();
        const PhysicsPose pose = FromPx(old.getGlobalPose());
        ReleaseActor(true);
        m_Actor = actor;
        m_InScene = inScene;
        actor->setGlobalPose(ToPx(pose), false);
        // Overridden values are copied from the old actor, rotation and tensor both. An automatic
        // inertia is not copied: SetMass below computes it again from the shapes.
        if (!m_AutomaticInertiaTensor)
        {
            SetInertiaTensorRotation(FromPx(centerOfMass.q));
            SetInertiaTensor(FromPx(inertia));
        }
        if (!m_AutomaticCenterOfMass)
            SetCenterOfMass(FromPx(centerOfMass.p));
        // The velocities go in before SetIsKinematic, while the new actor is still dynamic,
        // because the kit does not accept velocities on a kinematic actor.
        SetVelocity(velocity);
        SetAngularVelocity(angularVelocity);
        actor->setSolverIterationCounts(iterations, velocityIterations);
        actor->setSleepThreshold(sleepThreshold);
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        // ReleaseActor has made the in-use values equal to the stored ones, so the setters would
        // return early and the new actor would miss them. A value that differs, -1 here and the
        // negated flag below, forces them through.
        m_CollisionDetectionInUse = -1;
        SetCollisionDetectionMode(m_CollisionDetection);
        m_DetectCollisionsInUse = !m_DetectCollisions;
        SetDetectCollisions(m_DetectCollisions);
        actor->setMaxAngularVelocity(maxAngularVelocity);
    }
    else
    {
        m_Actor = actor;
        m_InScene = inScene;
        // Unit inertia is the starting value, the same that UpdateMassProperties gives a body
        // without solid shapes.
        actor->setMassSpaceInertiaTensor(physx::PxVec3{1.0f, 1.0f, 1.0f});
        actor->setMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        actor->setActorFlags(m_UseGravity ? actor->getActorFlags() & ~uint32_t(physx::PxActorFlag::eDISABLE_GRAVITY)
                                          : actor->getActorFlags() | physx::PxActorFlag::eDISABLE_GRAVITY);
        actor->setRigidBodyFlags(actor->getRigidBodyFlags() |
                                 (m_IsKinematic ? physx::PxRigidBodyFlag::eKINEMATIC : 0u));
        m_CollisionDetectionInUse = m_CollisionDetection;
    }
    // An actor outside the scene keeps its properties but takes no part in the simulation. The
    // contact report bits are written to the shapes once it has been added.
    if (inScene)
    {
        scene->addActor(*actor);
        if (GetGameObjectPtr() != nullptr)
            OnHandledMessagesChanged(GetGameObject().GetSupportedMessages());
    }
    // Comes last because it depends on m_InScene, and because replacing an actor has deleted the
    // earlier interpolation record.
    UpdateInterpolationNode();
}

// Detaches the colliders' shapes, takes the actor out of its scene and gives it back to the kit.
// With recreateColliders the same colliders build their shapes again afterwards;
// CleanupOnMainThread passes false, since the body is going away.
void Rigidbody::ReleaseActor(bool recreateColliders)
{
    if (m_Actor != nullptr)
    {
        // A copy is needed twice: ReleaseShape alters the actor's shape array, and the list is
        // used again after the actor is gone.
        const std::vector<Collider*> colliders = ShapeColliders(*m_Actor);
        for (Collider* collider : colliders)
            collider->ReleaseShape();
        physx::PxRigidDynamic* actor = m_Actor;
        if (m_InScene && actor->getScene() != nullptr)
            actor->getScene()->removeActor(*actor);
        m_InScene = false;
        m_Actor = nullptr;
        actor->release();
        if (recreateColliders)
        {
            // Colliders that are disabled or on an inactive object stay without a shape.
            for (Collider* collider : colliders)
                if (collider->GetGameObject().IsActive() && collider->GetEnabled())
                    collider->Create(this);
        }
        if (m_InterpolationRecord != nullptr)
        {
            VORUN_DELETE(m_InterpolationRecord, kMemPhysics);
        }
        // With no actor nothing is waiting to be applied, so the in-use values fall back to the
        // stored ones.
        m_CollisionDetectionInUse = m_CollisionDetection;
        m_DetectCollisionsInUse = m_DetectCollisions;
    }
    m_OrderNode.node.RemoveFromList();
}

// Brings mass, center of mass and inertia on the actor in line with the fields and its shapes.
// Values set by hand survive: the kit helper computes everything, then the overridden parts are
// put back.
void Rigidbody::UpdateMassProperties()
{
    if (m_Actor == nullptr)
        return;
    // A kinematic body is not moved by forces, so its mass is stored and the inertia left alone.
    // SetIsKinematic calls again on the way back to dynamic, when the inertia is computed.
    if (IsActorKinematic())
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_AutomaticInertiaTensor && !m_AutomaticCenterOfMass)
        return;
    // Trigger shapes add no mass. The kit helper needs at least one solid shape to compute from,
    // so a body with none, or with triggers alone, takes the other branch.
    bool anySolid = false;
    for (uint32_t i = 0; i < m_Actor->getNbShapes() && !anySolid; ++i)
        anySolid = (m_Actor->getShape(i)->getFlags() & physx::PxShapeFlag::eTRIGGER_SHAPE) == 0;
    if (anySolid)
    {
        // Saved first because the helper overwrites center, rotation and tensor together. With an
        // automatic center and an overridden inertia, for example, the new position is kept while
        // the old rotation and tensor return.
        const physx::PxTransform savedCenter = m_Actor->getCMassLocalPose();
        const physx::PxVec3 savedInertia = m_Actor->getMassSpaceInertiaTensor();
        physx::PxRigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass);
        physx::PxTransform center = m_Actor->getCMassLocalPose();
        if (!m_AutomaticCenterOfMass)
            center.p = savedCenter.p;
        if (!m_AutomaticInertiaTensor)
        {
            // The tensor is a diagonal in the frame given by this rotation, so the two are
            // restored as a pair; one without the other would describe a different inertia.
            center.q = savedCenter.q;
            m_Actor->setMassSpaceInertiaTensor(savedInertia);
        }
        m_Actor->setCMassLocalPose(center);
    }
    else
    {
        // With no solid shapes the automatic center goes to the actor's origin and the automatic
        // inertia to one on each axis.
        if (m_AutomaticCenterOfMass)
        {
            physx::PxTransform center = m_Actor->getCMassLocalPose();
            center.p = physx::PxVec3{};
            m_Actor->setCMassLocalPose(center);
        }
        if (m_AutomaticInertiaTensor)
        {
            m_Actor->setMass(m_Mass);
            m_Actor->setMassSpaceInertiaTensor(physx::PxVec3{1.0f, 1.0f, 1.0f});
        }
    }
    // Follows the steps above so that the constraints work on the final mass properties, not on
    // values about to be replaced.
    if (m_Constraints != 0)
        ApplyConstraints();
}

void Rigidbody::SetMass(float mass)
{
    // A NaN from a script or file becomes the smallest mass, like any mass below it.
    m_Mass = mass >= kMinMass ? std::min(mass, kMaxMass) : kMinMass;
    // An automatic inertia depends on the mass and has to be computed again. An overridden one
    // stays as it is, so the mass alone is passed on.
    if (m_AutomaticInertiaTensor)
        UpdateMassProperties();
    else if (m_Actor != nullptr)
        m_Actor->setMass(m_Mass);
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    // The wish is stored even when the actor is missing or already in that state; the steps below
    // run for a real switch only.
    if (m_Actor == nullptr || IsActorKinematic() == kinematic)
        return;
    const uint32_t flags = m_Actor->getRigidBodyFlags();
    m_Actor->setRigidBodyFlags(kinematic ? flags | physx::PxRigidBodyFlag::eKINEMATIC
                                         : flags & ~uint32_t(physx::PxRigidBodyFlag::eKINEMATIC));
    UpdateInterpolationNode();
    // Needs the new flag in place, as UpdateMassProperties chooses its branch by the actor's
    // kinematic state.
    UpdateMassProperties();
    // Read back from the actor, so the field shows the state the kit actually holds.
    m_IsKinematic = IsActorKinematic();
    m_KinematicTargetPending = kinematic;
    // WakeUpActor ignores kinematic actors, so this works only after the flag has been cleared.
    if (!kinematic)
        WakeUpActor(*m_Actor);
    RecreateConcaveColliders();
}

void Rigidbody::LinkConcaveCollider(MeshCollider& collider)
{
    m_ConcaveColliders.InsertBefore(collider.m_ConcaveNode.node);
}

void Rigidbody::UnlinkConcaveCollider(MeshCollider& collider) { collider.m_ConcaveNode.node.RemoveFromList(); }

size_t Rigidbody::CountConcaveColliders() const
{
    size_t count = 0;
    // Walks the ring until it is back at the head; an empty list gives 0 without entering the
    // loop.
    for (const ListElement* at = m_ConcaveColliders.GetNext(); at != &m_ConcaveColliders; at = at->GetNext())
        ++count;
    return count;
}

void Rigidbody::RecreateConcaveColliders()
{
    // Creating a collider relinks it: the list is copied first.
    std::vector<Collider*> colliders;
    for (const ListElement* at = m_ConcaveColliders.GetNext(); at != &m_ConcaveColliders; at = at->GetNext())
        colliders.push_back(reinterpret_cast<const ColliderListNode*>(at)->owner);
    for (Collider* collider : colliders)
        if (collider->GetGameObjectPtr() != nullptr && collider->GetGameObject().IsActive() && collider->GetEnabled())
            collider->Create(nullptr);
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    if (m_Actor != nullptr)
    {
        const uint32_t flags = m_Actor->getActorFlags();
        const bool wasOff = (flags & physx::PxActorFlag::eDISABLE_GRAVITY) != 0;
        // A body that fell asleep without gravity would hang where it is, since clearing the flag
        // does not wake it. Turning gravity off, or on when it was on already, wakes nothing.
        if (useGravity && wasOff)
            WakeUpActor(*m_Actor);
        m_Actor->setActorFlags(useGravity ? flags & ~uint32_t(physx::PxActorFlag::eDISABLE_GRAVITY)
                                          : flags | physx::PxActorFlag::eDISABLE_GRAVITY);
    }
    m_UseGravity = useGravity;
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    // Compares with the applied mode and not the stored one, so a mode just read from data still
    // reaches an existing actor.
    if (mode == m_CollisionDetectionInUse)
        return;
    m_CollisionDetection = mode;
    m_CollisionDetectionInUse = mode;
    if (m_Actor == nullptr)
        return;
    const uint32_t flags = m_Actor->getRigidBodyFlags();
    // Any mode other than 0 switches on continuous detection for the actor; the exact mode goes to
    // each collider below.
    m_Actor->setRigidBodyFlags(mode != 0 ? flags | physx::PxRigidBodyFlag::eENABLE_CCD
                                         : flags & ~uint32_t(physx::PxRigidBodyFlag::eENABLE_CCD));
    for (Collider* collider : ShapeColliders(*m_Actor))
        collider->ApplyCollisionDetectionMode(mode);
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_DetectCollisionsInUse)
        return;
    m_DetectCollisions = detect;
    m_DetectCollisionsInUse = detect;
    if (m_Actor == nullptr)
        return;
    for (Collider* collider : ShapeColliders(*m_Actor))
        collider->ApplyDetectCollisions(!detect);
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    // Wakes the body only when an axis is set free. From 0x70 to 0x10, 0x70 & ~0x10 leaves 0x60
    // and the body wakes; from 0x10 to 0x70 nothing is left and it may sleep on.
    if ((m_Constraints & ~constraints) != 0 && m_Actor != nullptr)
        WakeUpActor(*m_Actor);
    m_Constraints = constraints;
    // Runs after the new mask is stored, because UpdateMassProperties and ApplyConstraints work
    // from m_Constraints.
    UpdateMassProperties();
}

void Rigidbody::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode;
    UpdateInterpolationNode();
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (m_Actor != nullptr)
    {
        // The pose is read, changed and written back so that the inertia rotation stored beside
        // the position is kept.
        physx::PxTransform pose = m_Actor->getCMassLocalPose();
        pose.p = ToPx(center);
        m_Actor->setCMassLocalPose(pose);
    }
    // Must be cleared before UpdateMassProperties, which would otherwise replace the center just
    // set with a computed one.
    m_AutomaticCenterOfMass = false;
    UpdateMassProperties();
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getCMassLocalPose().p) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_AutomaticInertiaTensor = false;
    // The strict comparisons also turn away NaN. A tensor of (1, 0, 1) fails on y and ends in the
    // error below.
    if (tensor.x > kMinInertiaComponent && tensor.y > kMinInertiaComponent && tensor.z > kMinInertiaComponent)
    {
        if (m_Actor != nullptr)
            m_Actor->setMassSpaceInertiaTensor(ToPx(tensor));
        return;
    }
    ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(1.0f, 1.0f, 1.0f);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_AutomaticInertiaTensor = false;
    if (m_Actor == nullptr)
        return;
    // Changes the rotation of the mass frame and leaves the center of mass where it is.
    physx::PxTransform pose = m_Actor->getCMassLocalPose();
    pose.q = ToPx(rotation);
    m_Actor->setCMassLocalPose(pose);
}

void Rigidbody::SetSolverIterations(int32_t iterations)
{
    if (m_Actor == nullptr)
        return;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    m_Actor->setSolverIterationCounts(
        ClampIterations(iterations),
        ClampIterations(manager != nullptr ? manager->GetDefaultSolverVelocityIterations() : 1));
}

void Rigidbody::SetSolverVelocityIterations(int32_t iterations)
{
    if (m_Actor != nullptr)
        m_Actor->setSolverIterationCounts(m_Actor->getPositionIterationCount(), ClampIterations(iterations));
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    Vector3f v = velocity;
    // Bits 2, 4 and 8 freeze movement along x, y and z. With constraints 4, only 2 << 1 matches,
    // so (3, 5, 7) reaches the kit as (3, 0, 7).
    for (int axis = 0; axis < 3; ++axis)
        if ((m_Constraints & (2 << axis)) != 0)
            v[axis] = 0.0f;
    m_Actor->setLinearVelocity(ToPx(v));
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    Vector3f w = velocity;
    // The same test for rotation with bits 0x10, 0x20 and 0x40: constraints 0x40 clear the z
    // component alone.
    for (int axis = 0; axis < 3; ++axis)
        if ((m_Constraints & (0x10 << axis)) != 0)
            w[axis] = 0.0f;
    m_Actor->setAngularVelocity(ToPx(w));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

bool Rigidbody::IsSleeping() const { return m_Actor != nullptr && m_Actor->isSleeping(); }

// Brings contact reporting in line with the messages the game object now handles. CreateActor also
// calls it for an actor just added to the scene, whose shapes need the bits.
void Rigidbody::OnHandledMessagesChanged(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && MaskHandlesTriggerStay(mask))
        manager->OnRigidbodyHandledMessagesChanged(*this);
    const uint32_t bits = ContactReportBits(mask);
    for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
    {
        physx::PxShape& shape = *m_Actor->getShape(i);
        physx::PxFilterData data = shape.getSimulationFilterData();
        // The low byte belongs to other data and is kept, while the bits above it are replaced. A
        // word of 0x1234 with report bits 0x100 becomes 0x134.
        data.word0 = bits | (data.word0 & 0xff);
        shape.setSimulationFilterData(data);
    }
}

// A record exists only while interpolation is on and the actor is in the scene, so this has to be
// called after a change to either.
void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate != 0 && m_InScene && manager != nullptr)
    {
        if (m_InterpolationRecord == nullptr)
        {
            m_InterpolationRecord = VORUN_NEW(InterpolationRecord, kMemPhysics)();
            m_InterpolationRecord->body = this;
        }
        manager->LinkInterpolationRecord(*m_InterpolationRecord);
        return;
    }
    if (m_InterpolationRecord != nullptr)
        VORUN_DELETE(m_InterpolationRecord, kMemPhysics);
    m_InterpolationRecord = nullptr;
}

void Rigidbody::RegisterTransformChanges()
{
    // Unlinked first in every case, so a body that is out of the scene ends up in no depth list
    // and one whose depth has changed is filed anew.
    m_OrderNode.node.RemoveFromList();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_InScene && manager != nullptr && GetGameObjectPtr() != nullptr)
        manager->SetRigidbodyDepth(m_OrderNode, static_cast<int32_t>(GetGameObject().QueryTransform()->GetDepth()));
}

// Runs after creation, loading and activation. An active object gets its actor in the scene; an
// inactive one gets it outside, so its properties can already be set.
void Rigidbody::OnCreatedOrLoaded(int32_t mode)
{
    Vorun::Component::OnCreatedOrLoaded(mode);
    const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SetRigidbodyTransformInterest(*this, active);
    CreateActor(active);
    // CreateActor returns early when the actor is already in the right scene state, so fields
    // freshly read from data would not reach it without these calls.
    if ((mode & 1) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
    }
    UpdateInterpolationNode();
    // The actor is created at a default pose, so an active body takes its place from the transform
    // here.
    if (active)
        SyncPoseFromTransform();
    if (!m_IsKinematic)
        m_KinematicTargetPending = false;
    // Comes after the actor exists, so that colliders on this object and below can find a body to
    // attach to.
    if ((mode & kActivateAwake) != 0 && GetGameObjectPtr() != nullptr)
        BroadcastForceRecreateCollider(*GetGameObject().QueryTransform());
    RegisterTransformChanges();
}

void Rigidbody::Deactivate(int32_t deactivationMode)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SetRigidbodyTransformInterest(*this, false);
    if (deactivationMode != 2)
        CreateActor(false);
    m_OrderNode.node.RemoveFromList();
}

void Rigidbody::CleanupOnMainThread()
{
    // The trigger pairs are dropped while the actor and its shapes still exist; ReleaseActor then
    // takes them away.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveTriggerPairsOfRigidbody(*this);
    ReleaseActor(false);
    Vorun::Component::CleanupOnMainThread();
}
