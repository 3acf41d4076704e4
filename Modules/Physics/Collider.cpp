/*
 * Builds, updates and releases the kit shape behind a collider and packs into its filter words
 * what the collision code needs to know. A kind's Create hands geometry to CreateShape, which
 * finds the rigid body, picks the body's actor or makes a static one, and lets SetupShape fill in
 * flags, offsets and filter words. The actor's user data tells the two cases apart afterwards: the
 * body for a shared actor, null for a static actor owned by the collider. Setters store their
 * value first and touch the shape only when there is one, so a value set without a shape takes
 * effect when the next shape is made.
 */
#include "Modules/Physics/Collider.h"

#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxGeometryQuery.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HierarchyPath.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringComposition.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kInitialShapeFlags =
    physx::PxShapeFlag::eSIMULATION_SHAPE | physx::PxShapeFlag::eSCENE_QUERY_SHAPE | physx::PxShapeFlag::eVISUALIZATION;
// Word 2 of the simulation filter data holds the actor kind in bits 0 and 1, the continuous
// detection bits in 2 and 3, and the disabled bit in 4. The masks must not overlap, since each
// part is rewritten alone.
constexpr uint32_t kActorKindStatic = 1;
constexpr uint32_t kActorKindDynamic = 2;
constexpr uint32_t kCollisionsDisabledBit = 0x10;
constexpr uint32_t kCcdBits = 0x0c;
constexpr const char* kActorError =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

// Indices wrap at 32, so two messages whose indices differ by 32 share a bit.
uint32_t MessageBit(const MessageIdentifier& message) { return 1u << (message.GetMessageIndex() % 32); }

// Both results lie inside kCcdBits, which ApplyCollisionDetectionMode clears before it sets them.
// Any other mode gives no bits.
uint32_t CcdBitsOfMode(int32_t mode)
{
    if (mode == 1)
        return 0x04;
    if (mode == 2)
        return 0x0c;
    return 0;
}

// Words 0 and 2 are left alone, so the layer, report and kind bits survive a call.
void SetPointerWords(physx::PxFilterData& data, const Collider& collider)
{
    const uint64_t pointer = reinterpret_cast<uintptr_t>(&collider);
    data.word1 = static_cast<uint32_t>(pointer);
    data.word3 = static_cast<uint32_t>(pointer >> 32);
}

void OnForceRecreateCollider(Object* receiver, int32_t, MessageData&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    if (collider.GetGameObjectPtr() != nullptr && collider.GetGameObject().IsActive() && collider.GetEnabled())
        collider.Create(nullptr);
}

void OnLayersChanged(Object* receiver, int32_t, MessageData&) { static_cast<Collider*>(receiver)->ApplyLayer(); }

// Inserts or erases one pointer of a sorted list without duplicates; true when the list changed.
bool SetSortedMembership(dynamic_array<Collider*>& list, Collider* item, bool member)
{
    // The lower bound serves twice: it shows whether the item is present, and it is the place
    // where an insertion keeps the list sorted.
    Collider** position = std::lower_bound(list.begin(), list.end(), item);
    const bool present = position != list.end() && *position == item;
    if (member == present)
        return false;
    if (member)
        list.insert(position, item);
    else
        list.erase(position);
    return true;
}
} // namespace

// Stay is tested first because its value includes the other: 0x21c00 is 0x21400 plus 0x800. The
// low byte of each result is clear, so a layer can be combined with it.
uint32_t ContactReportBits(uint32_t handledMessageMask)
{
    if ((handledMessageMask & MessageBit(kOnCollisionStay)) != 0)
        return 0x21c00;
    if ((handledMessageMask & (MessageBit(kOnCollisionEnter) | MessageBit(kOnCollisionExit))) != 0)
        return 0x21400;
    return 0;
}

bool MaskHandlesTriggerStay(uint32_t handledMessageMask)
{
    return (handledMessageMask & MessageBit(kOnTriggerStay)) != 0;
}

// The high half is widened to 64 bits before the shift, as shifting a 32-bit value by 32 is
// undefined. Zero in both words gives null.
Collider* ColliderFromFilterData(const physx::PxFilterData& data)
{
    return reinterpret_cast<Collider*>(static_cast<uintptr_t>((static_cast<uint64_t>(data.word3) << 32) | data.word1));
}

template <typename TransferFunction> void TransferColliderLayout(Collider& collider, TransferFunction& transfer)
{
    if (collider.SupportsMaterial())
        transfer.TransferObjectReference("m_Material", "PPtr<PhysicMaterial>", collider.m_Material);
    // A remapping transfer is concerned with object references, so the plain values are left out
    // of it.
    if constexpr (!TransferFunction::IsRemapping())
    {
        if (collider.SupportsIsTrigger())
            transfer.Transfer("m_IsTrigger", collider.m_IsTrigger);
        transfer.Transfer("m_Enabled", collider.m_Enabled, 257);
        transfer.Align();
    }
}

IMPLEMENT_OBJECT_CLASS_FULL(Collider, Vorun::Component, "Collider", "", "Physics", Collider::kClassID, kClassAbstract,
                            (TypeCallbacks{&Collider::InitializeClass, nullptr, nullptr}))
IMPLEMENT_TRANSFER_FIELDS(Collider, Vorun::Component, TransferColliderLayout)

void RegisterColliderClass(TypeRegistry& registry) { REGISTER_CLASS(Collider); }

void Collider::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(GetClassType(), kForceRecreateCollider, &OnForceRecreateCollider, nullptr);
    handler.SetMessageCallback(GetClassType(), kOnLayersChanged, &OnLayersChanged, nullptr);
}

Collider::Collider(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode)
{
    // Read once, at construction: a later change of the manager's default does not reach this
    // collider here. Without a manager the offset stays 0.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

Collider::~Collider() = default;

void Collider::RegisterInterest()
{
    // The flag pairs each registration with one removal, so callers may repeat either call freely.
    if (m_Registered)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SetColliderTransformInterest(*this, true);
    m_Registered = true;
}

void Collider::UnregisterInterest()
{
    if (!m_Registered)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SetColliderTransformInterest(*this, false);
    m_Registered = false;
}

void Collider::OnCreatedOrLoaded(int32_t mode)
{
    Vorun::Component::OnCreatedOrLoaded(mode);
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive() || !m_Enabled)
    {
        ReleaseShape();
        return;
    }
    RegisterInterest();
    // A shape that is already there may predate the loaded fields, so material and trigger flag
    // are pushed into it again. A shape made below reads them itself.
    if (m_Shape != nullptr)
    {
        SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateShapeIfNeeded();
    UpdateAttachedBodyMass();
}

void Collider::CleanupOnMainThread()
{
    // Copied: each call below edits the lists being walked.
    const dynamic_array<Collider*> ignored = m_IgnoredColliders;
    for (Collider* other : ignored)
    {
        // Both directions are cut. The second call also takes this collider out of the other's
        // m_IgnoredBy.
        other->SetIgnoreCollision(*this, false);
        SetIgnoreCollision(*other, false);
    }
    const dynamic_array<Collider*> ignoredBy = m_IgnoredBy;
    // What remains are colliders that ignore this one without being ignored back; their lists
    // would otherwise keep a dangling pointer.
    for (Collider* other : ignoredBy)
        other->SetIgnoreCollision(*this, false);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveTriggerPairsOfCollider(*this);
    ReleaseShape();
    UnregisterInterest();
    Vorun::Component::CleanupOnMainThread();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Must be set before CreateShapeIfNeeded, which reads it: after disabling, the shape is
    // released below and none is made.
    m_Enabled = enabled;
    // Enabling on an inactive object takes neither branch, so no interest is registered for it
    // here.
    if (enabled && GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        RegisterInterest();
    else if (!enabled)
    {
        UnregisterInterest();
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemoveTriggerPairsOfCollider(*this);
    }
    ReleaseShape();
    CreateShapeIfNeeded();
}

// Leaves m_Enabled as it is, so the collider's own setting survives the deactivation of its
// object.
void Collider::Deactivate(int32_t deactivationMode)
{
    if (GetGameObjectPtr() != nullptr)
        UnregisterInterest();
    m_Registered = false;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveTriggerPairsOfCollider(*this);
    ReleaseShape();
}

Rigidbody* Collider::GetRigidbody() const
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return nullptr;
    // The cast relies on the rule that an actor's user data is either its Rigidbody or null.
    return static_cast<Rigidbody*>(m_Shape->getActor()->userData);
}

void Collider::ReleaseShape()
{
    if (m_Shape == nullptr)
        return;
    physx::PxRigidActor* actor = m_Shape->getActor();
    // A body's actor may carry other colliders' shapes, so only this shape goes. A static actor
    // was made for this shape alone and takes it along when released.
    if (actor->userData != nullptr)
        m_Shape->release();
    else
        actor->release();
    m_Shape = nullptr;
}

void Collider::ReCreate()
{
    // Without a shape nothing happens, so a disabled or inactive collider is not brought to life
    // by this call.
    if (m_Shape == nullptr)
        return;
    ReleaseShape();
    Create(nullptr);
}

void Collider::CreateShapeIfNeeded()
{
    if (m_Shape == nullptr && GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && m_Enabled)
        Create(nullptr);
}

void Collider::ReCreateIfAttachedRigidbodyChanged()
{
    // Compares the body the hierarchy gives now with the one whose actor holds the shape, so an
    // unchanged hierarchy costs no rebuild.
    if (m_Shape != nullptr && FindNewAttachedRigidbody(nullptr) != GetRigidbody())
        ReCreate();
}

// Position and rotation only; scale is not part of the pose.
PhysicsPose Collider::CalculateWorldPose(Transform& transform)
{
    PhysicsPose pose;
    transform.GetPositionAndRotation(pose.position, pose.rotation);
    return pose;
}

void Collider::UpdateStaticActorPose()
{
    if (m_Shape == nullptr)
        return;
    // Moves the whole actor, so it is meant for the collider's own static actor. On a shared actor
    // it would drag the body along; ApplyTransformChange tests for a body first.
    m_Shape->getActor()->setGlobalPose(ToPx(CalculateWorldPose(*GetGameObject().QueryTransform())));
}

// The nearest body wins, starting with the object's own, which counts only while the object is
// active; parents are not tested for that. The ignored body is stepped over and the search goes
// on: with bodies on the object and its parent, ignoring the object's own gives the parent's.
Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* ignoredBody) const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    Rigidbody* own = GetGameObject().QueryComponent<Rigidbody>();
    if (own != nullptr && own != ignoredBody && GetGameObject().IsActive())
        return own;
    for (Transform* parent = GetGameObject().QueryTransform()->GetParent(); parent != nullptr;
         parent = parent->GetParent())
    {
        Rigidbody* body = parent->GetGameObject().QueryComponent<Rigidbody>();
        if (body != nullptr && body != ignoredBody)
            return body;
    }
    return nullptr;
}

physx::PxMaterial* Collider::ResolveKitMaterial() const
{
    Object* object = ResolvePPtr(m_Material);
    if (object != nullptr && object->Is(PhysicMaterial::GetClassType()))
    {
        if (physx::PxMaterial* material = static_cast<PhysicMaterial*>(object)->GetKitMaterial())
            return material;
    }
    // Reached when the reference resolves to nothing, to an object of another class, or to a
    // material without a kit counterpart.
    return GetFirstKitMaterial();
}

// Undoes the trigger form: flags 0x0e become 0x0b, with simulation back on, trigger off and the
// visualization bit kept.
uint32_t Collider::NonTriggerFlags(uint32_t flags) const
{
    // Box shapes are never concave, so they always simulate.
    return (flags | physx::PxShapeFlag::eSIMULATION_SHAPE | physx::PxShapeFlag::eSCENE_QUERY_SHAPE) &
           ~static_cast<uint32_t>(physx::PxShapeFlag::eTRIGGER_SHAPE);
}

void Collider::CreateShape(const physx::PxGeometryHolder& geometry, Rigidbody* ignoredBody)
{
    physx::PxPhysics* physics = GetPhysicsSDK();
    physx::PxScene* scene = GetPhysicsScene();
    if (physics == nullptr || scene == nullptr)
        return;
    Rigidbody* body = FindNewAttachedRigidbody(ignoredBody);
    // Tested before anything is made: with 262142 shapes one more still succeeds, and the next is
    // refused.
    if (physics->getNbShapes() == kMaxShapes)
    {
        ErrorStringObject("Could not create Collider. You cannot have more than 262143 Colliders enabled in total, "
                          "including Tree Colliders. Try to disable some Colliders or merge adjacent Colliders "
                          "together.",
                          GetInstanceID());
        return;
    }
    if (body != nullptr)
    {
        // The actor must exist before a shape can be put on it, hence this call ahead of GetActor.
        body->CreateActor(true);
        physx::PxRigidDynamic* actor = body->GetActor();
        if (actor == nullptr)
        {
            ErrorStringObject(kActorError, GetInstanceID());
            return;
        }
        SetupShape(geometry, *actor, body->GetCollisionDetectionMode(), !body->GetDetectCollisions());
        PhysicsPose localPose;
        // When the pose is not finite, the shape stays on the body with the local pose it was
        // created with.
        if (CalculateLocalPoseInBody(*body->GetGameObject().QueryTransform(), localPose))
            ApplyLocalPose(localPose);
        // Comes last because the mass properties depend on the shape and on where it sits in the
        // body.
        body->UpdateMassProperties();
        return;
    }
    physx::PxRigidStatic* actor = physics->createRigidStatic(physx::PxTransform{});
    if (actor == nullptr)
    {
        ErrorStringObject(kActorError, GetInstanceID());
        return;
    }
    // Null marks the actor as the collider's own; GetRigidbody and ReleaseShape decide by it.
    actor->userData = nullptr;
    SetupShape(geometry, *actor, 0, false);
    // Posed before it joins the scene, so that it never appears there at the origin.
    UpdateStaticActorPose();
    scene->addActor(*actor);
    // Also tells the manager when the object handles "OnTriggerStay", which SetupShape does not
    // do.
    OnHandledMessagesChanged(GetGameObject().GetSupportedMessages());
}

void Collider::SetupShape(const physx::PxGeometryHolder& geometry, physx::PxRigidActor& actor,
                          int32_t collisionDetectionMode, bool collisionsDisabled)
{
    physx::PxMaterial* material = ResolveKitMaterial();
    if (material == nullptr)
        return;
    m_Shape = actor.createShape(geometry, *material, kInitialShapeFlags);
    if (m_Shape == nullptr)
        return;
    m_Shape->userData = this;

    // On a body, contacts are reported when either the collider's object or the body's object
    // handles the messages, so the two masks are joined.
    uint32_t reportMask = GetGameObject().GetSupportedMessages();
    Rigidbody* body = static_cast<Rigidbody*>(actor.userData);
    if (body != nullptr)
        reportMask |= body->GetGameObject().GetSupportedMessages();
    physx::PxFilterData simulation;
    // Layer 9 with "OnCollisionStay" handled gives 0x21c09.
    simulation.word0 = (GetGameObject().GetLayer() & 0xff) | ContactReportBits(reportMask);
    SetPointerWords(simulation, *this);
    simulation.word2 = body != nullptr ? kActorKindDynamic : kActorKindStatic;
    physx::PxFilterData query = simulation;
    // Queries get the same layer and pointer but no actor kind; the kind, detection and disabled
    // bits live in the simulation words alone.
    query.word2 = 0;
    // The trigger form clears the low three bits and sets scene query and trigger: 0x0b becomes
    // 0x0e. Simulation must be off, as the kit does not accept a shape that is both simulated and
    // a trigger.
    const uint32_t flags = m_IsTrigger ? (kInitialShapeFlags & 0xf8u) | 6u : NonTriggerFlags(kInitialShapeFlags);
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
    m_Shape->setFlags(flags);
    m_Shape->setRestOffset(0.0f);
    m_Shape->setContactOffset(m_ContactOffset);
    // These two read word 2 back from the shape and change their own bits, so they must follow
    // setSimulationFilterData.
    ApplyDetectCollisions(collisionsDisabled);
    ApplyCollisionDetectionMode(collisionDetectionMode);
}

void Collider::ApplyTransformChange(int32_t flags)
{
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
    {
        UpdateStaticActorPose();
        return;
    }
    PhysicsPose localPose;
    if (CalculateLocalPoseInBody(*body->GetGameObject().QueryTransform(), localPose))
        ApplyLocalPose(localPose);
    // A body on the same object moves together with the collider, so its mass needs work only when
    // the flags report a further change.
    if (body->GetGameObjectPtr() != GetGameObjectPtr() || flags != 0)
        UpdateAttachedBodyMass();
}

void Collider::OnHandledMessagesChanged(uint32_t mask)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && MaskHandlesTriggerStay(mask))
        manager->OnColliderHandledMessagesChanged(*this);
    // For a shape on a body the bits combine two objects' masks, so this one mask must not
    // overwrite them.
    if (m_Shape == nullptr || m_Shape->getActor()->userData != nullptr)
        return;
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    // The low byte is the layer and is carried over.
    data.word0 = ContactReportBits(mask) | (data.word0 & 0xff);
    m_Shape->setSimulationFilterData(data);
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    const uint32_t flags = m_Shape->getFlags();
    m_Shape->setFlags(trigger ? (flags & 0xf8u) | 6u : NonTriggerFlags(flags));
    // Whether a shape is a trigger can change what counts towards the body's mass, so it is
    // computed again.
    UpdateAttachedBodyMass();
}

void Collider::SetMaterial(InstanceID material)
{
    m_Material = material;
    if (m_Shape == nullptr)
        return;
    physx::PxMaterial* kitMaterial = ResolveKitMaterial();
    if (kitMaterial != nullptr)
        m_Shape->setMaterials(&kitMaterial, 1);
}

void Collider::SetIgnoreCollision(Collider& other, bool ignore)
{
    if (&other == this)
        return;
    // The words go back unchanged: the write itself makes the kit filter the shape's existing
    // pairs again, so a changed ignore list can affect colliders already touching.
    if (m_Shape != nullptr)
        m_Shape->setSimulationFilterData(m_Shape->getSimulationFilterData());
    // Keeps the two lists mirrored: a collider is in this one's m_IgnoredColliders exactly when
    // this one is in its m_IgnoredBy. The back list is touched only if the first list changed.
    if (SetSortedMembership(m_IgnoredColliders, &other, ignore))
        SetSortedMembership(other.m_IgnoredBy, this, ignore);
}

// Answers for one direction; the other collider may ignore this one without this returning true.
// The binary search relies on the sorted list.
bool Collider::IsIgnoringCollision(const Collider& other) const
{
    Collider* key = const_cast<Collider*>(&other);
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), key);
}

void Collider::ApplyDetectCollisions(bool disabled)
{
    if (m_Shape == nullptr)
        return;
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    data.word2 = disabled ? data.word2 | kCollisionsDisabledBit : data.word2 & ~kCollisionsDisabledBit;
    m_Shape->setSimulationFilterData(data);
}

void Collider::ApplyCollisionDetectionMode(int32_t mode)
{
    if (m_Shape == nullptr)
        return;
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    const bool dynamic = (data.word2 & 3u) == kActorKindDynamic;
    // Static shapes get no detection bits whatever the mode. A dynamic shape in mode 2 goes from
    // 0x02 to 0x0e, and the disabled bit is kept.
    data.word2 = (data.word2 & ~kCcdBits) | (dynamic ? CcdBitsOfMode(mode) : 0u);
    m_Shape->setSimulationFilterData(data);
}

void Collider::UpdateAttachedBodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassProperties();
}

bool Collider::CalculateLocalPoseInBody(Transform& bodyTransform, PhysicsPose& localPose)
{
    const PhysicsPose world = CalculateWorldPose(*GetGameObject().QueryTransform());
    PhysicsPose body;
    bodyTransform.GetPositionAndRotation(body.position, body.rotation);
    // Undoing the body's pose leaves the offset in its space: with no rotation, a body at x 10 and
    // a collider at x 12 give 2.
    localPose = InversePose(body) * world;
    if (IsFinitePose(localPose))
        return true;
    ErrorStringObject(Concat("Infinity or NaN floating point numbers appear when calculating the transform matrix "
                             "for a Collider. ",
                             GetHierarchyPathMessage(GetGameObjectPtr()).c_str())
                          .c_str(),
                      GetInstanceID());
    return false;
}

void Collider::ApplyLocalPose(const PhysicsPose& localPose)
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setLocalPose(ToPx(localPose));
    physx::PxRigidActor* actor = m_Shape->getActor();
    // A sleeping body would not react to its moved shape. Waking is limited to dynamic actors
    // already in a scene, since the kit allows it only there.
    if (actor->getType() == physx::PxActorType::eRIGID_DYNAMIC && actor->getScene() != nullptr)
        WakeUpActor(*static_cast<physx::PxRigidDynamic*>(actor));
}

void Collider::ApplyLayer()
{
    if (m_Shape == nullptr)
        return;
    const uint32_t layer = GetGameObject().GetLayer() & 0xff;
    physx::PxFilterData simulation = m_Shape->getSimulationFilterData();
    // Only the low byte is replaced: 0x21408 on a move to layer 9 becomes 0x21409.
    simulation.word0 = (simulation.word0 & ~0xffu) | layer;
    SetPointerWords(simulation, *this);
    m_Shape->setSimulationFilterData(simulation);
    physx::PxFilterData query = m_Shape->getQueryFilterData();
    query.word0 = (query.word0 & ~0xffu) | layer;
    SetPointerWords(query, *this);
    m_Shape->setQueryFilterData(query);
}

AABB Collider::GetBounds()
{
    // Without a shape the result is an empty box at the object's position, not an error.
    if (m_Shape == nullptr)
        return AABB(GetGameObject().QueryTransform()->GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    // Pending transform changes must reach the actor before its pose is read, or the bounds would
    // lag behind the object.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
    const PhysicsPose pose = FromPx(m_Shape->getActor()->getGlobalPose()) * FromPx(m_Shape->getLocalPose());
    // The kit's bounds of whatever geometry the kind gave the shape.
    const physx::PxBounds3 bounds = physx::PxGeometryQuery::getWorldBounds(m_Shape->getGeometry(), ToPx(pose), 1.0f);
    const Vector3f minimum = FromPx(bounds.minimum);
    const Vector3f maximum = FromPx(bounds.maximum);
    // The box is stored as centre and half size: from -1 to 3 on an axis gives centre 1 and extent
    // 2.
    return AABB((maximum + minimum) * 0.5f, (maximum - minimum) * 0.5f);
}
