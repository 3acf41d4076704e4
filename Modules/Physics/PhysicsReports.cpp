// The kit's contact and trigger reports: recorded while the main thread fetches a step, turned
// into script messages after it. The overlapping trigger pairs persist across steps so that
// "OnTriggerStay" is sent every step without the kit reporting it. Main thread.
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxFiltering.h"
#include "Platform/PhysX/PxJoint.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <cstring>

namespace
{
// Either bit means that a shape pointer in the pair may no longer be dereferenced. The two contact
// masks below play the same part for shapes and actors.
constexpr uint32_t kRemovedTriggerShapes =
    physx::PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER | physx::PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
constexpr uint32_t kRemovedContactShapes =
    physx::PxContactPairFlag::eREMOVED_SHAPE_0 | physx::PxContactPairFlag::eREMOVED_SHAPE_1;
constexpr uint32_t kRemovedContactActors =
    physx::PxContactPairHeaderFlag::eREMOVED_ACTOR_0 | physx::PxContactPairHeaderFlag::eREMOVED_ACTOR_1;

// The cast from the untyped user data is unchecked, so a shape's user data must hold exactly a
// Collider pointer or null.
Collider* ColliderOf(const physx::PxShape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

// As with shapes, the user data of an actor must be a Rigidbody pointer or null. Null is how an
// actor without a body component shows up in a report.
Rigidbody* BodyOf(const physx::PxRigidActor* actor)
{
    return actor != nullptr ? static_cast<Rigidbody*>(actor->userData) : nullptr;
}

// A missing actor, or one that is not a rigid dynamic, counts as standing still, so relative
// velocities can be subtracted without a special case.
Vector3f LinearVelocityOf(const physx::PxRigidActor* actor)
{
    if (actor == nullptr || actor->getType() != physx::PxActorType::eRIGID_DYNAMIC)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return FromPx(static_cast<const physx::PxRigidDynamic*>(actor)->getLinearVelocity());
}

// The object carrying the collider's body, which may be a parent of the collider's own object;
// null when there is no body.
GameObject* BodyObjectOf(const Collider& collider)
{
    Rigidbody* body = collider.GetRigidbody();
    return body != nullptr ? body->GetGameObjectPtr() : nullptr;
}

// Looks at both the collider's own object and its body's object, because trigger messages can go
// to either. The result decides which pair map a new overlap enters.
bool HandlesTriggerStay(const Collider& collider)
{
    if (collider.GetGameObjectPtr() != nullptr && collider.GetGameObject().WillHandleMessage(kOnTriggerStay))
        return true;
    GameObject* bodyObject = BodyObjectOf(collider);
    return bodyObject != nullptr && bodyObject->WillHandleMessage(kOnTriggerStay);
}

// A receiving game object and the collider it is given, by instance id: a receiver may destroy
// either before the next send.
struct TriggerDelivery
{
    InstanceID receiver = kInstanceIDNone;
    InstanceID argument = kInstanceIDNone;
};

// The trigger's object, the other's body object (or its own), the other's own object when it is
// a trigger under a body elsewhere, and the trigger's body object when it is elsewhere.
void SendTriggerMessage(Collider& trigger, Collider& other, const MessageIdentifier& message)
{
    const auto idOf = [](const Object* object)
    { return object != nullptr ? object->GetInstanceID() : kInstanceIDNone; };
    // Four is the most that can be filled. For a trigger on A under body D and another trigger on
    // B under body C, A and D receive the other collider, while C and B receive the trigger.
    // Without any bodies, only A and B are told.
    TriggerDelivery deliveries[4];
    size_t count = 0;
    // All ids are gathered before the first send, so neither collider reference is used once a
    // receiver has run.
    deliveries[count++] = {idOf(trigger.GetGameObjectPtr()), other.GetInstanceID()};
    GameObject* otherBodyObject = BodyObjectOf(other);
    deliveries[count++] = {idOf(otherBodyObject != nullptr ? otherBodyObject : other.GetGameObjectPtr()),
                           trigger.GetInstanceID()};
    if (otherBodyObject != nullptr && otherBodyObject != other.GetGameObjectPtr() && other.GetIsTrigger())
        deliveries[count++] = {idOf(other.GetGameObjectPtr()), trigger.GetInstanceID()};
    GameObject* triggerBodyObject = BodyObjectOf(trigger);
    if (triggerBodyObject != nullptr && triggerBodyObject != trigger.GetGameObjectPtr())
        deliveries[count++] = {triggerBodyObject->GetInstanceID(), other.GetInstanceID()};
    for (size_t i = 0; i < count; ++i)
    {
        // Looked up again for every delivery: if the first receiver destroys the other collider,
        // the deliveries that would pass it are dropped, while those still having both ends go
        // out.
        Object* receiver = LookUpRegistered(deliveries[i].receiver);
        Object* argument = LookUpRegistered(deliveries[i].argument);
        if (receiver == nullptr || argument == nullptr)
            continue;
        MessageData data;
        data.type = Collider::GetClassType();
        data.data = reinterpret_cast<intptr_t>(argument);
        GameObject::SendMessageAny(*static_cast<GameObject*>(receiver), message, data);
    }
}

// The parties of a report by instance id (none for a missing body): a receiver may destroy them.
struct CollisionParties
{
    InstanceID ids[4] = {kInstanceIDNone, kInstanceIDNone, kInstanceIDNone, kInstanceIDNone};

    explicit CollisionParties(const Collision& collision)
    {
        const Object* objects[4] = {collision.colliders[0], collision.colliders[1], collision.bodies[0],
                                    collision.bodies[1]};
        for (int i = 0; i < 4; ++i)
            ids[i] = objects[i] != nullptr ? objects[i]->GetInstanceID() : kInstanceIDNone;
    }
    // An id of none stands for a party that was missing from the start, such as the body of a
    // static collider, and does not count as dead.
    bool Alive() const
    {
        for (InstanceID id : ids)
            if (id != kInstanceIDNone && LookUpRegistered(id) == nullptr)
                return false;
        return true;
    }
};

// Tells both sides, preferring the body's object to the collider's own. Both colliders must be
// non-null, which the caller checks. The receivers share one record, and its side field is
// rewritten before each send, so it describes the current receiver only during that send.
void SendCollisionMessage(Collision& collision, const CollisionParties& parties, const MessageIdentifier& message)
{
    for (uint8_t side = 0; side < 2; ++side)
    {
        // Checked before each side, since the first receiver may destroy a party of the second.
        // One dead party ends the whole message, because the record still points to it.
        if (!parties.Alive())
            return;
        collision.side = side;
        GameObject* receiver = collision.bodies[side] != nullptr ? collision.bodies[side]->GetGameObjectPtr()
                                                                 : collision.colliders[side]->GetGameObjectPtr();
        if (receiver == nullptr)
            continue;
        MessageData data;
        data.type = &BuiltinType::Collision;
        data.data = reinterpret_cast<intptr_t>(&collision);
        GameObject::SendMessageAny(*receiver, message, data);
    }
}

PhysicsManager::DestroyFunction g_BrokenJointDestroyFunction = nullptr;
} // namespace

// A collider missing on either side means the pair is not ignored. Only the first collider is
// asked, so the answer relies on it knowing of the ignored pair.
bool PhysicsManager::AreCollisionsIgnored(const physx::PxFilterData& data0, const physx::PxFilterData& data1)
{
    const Collider* collider0 = ColliderFromFilterData(data0);
    const Collider* collider1 = ColliderFromFilterData(data1);
    return collider0 != nullptr && collider1 != nullptr && collider0->IsIgnoringCollision(*collider1);
}

// Marks the pair in both maps, as a quiet pair copied to the stay map lives in each. Returns
// whether a live entry was found; the optional output gets the first one, with the stay map
// searched first, and is left alone otherwise. Entries are only flagged here and erased by
// PurgeRemovedTriggerPairs, so a walk over the maps is not disturbed.
bool PhysicsManager::MarkTriggerPair(const TriggerPairKey& key, TriggerPairEntry* found)
{
    bool any = false;
    const std::pair<TriggerPairMap*, dynamic_array<TriggerPairKey>*> maps[] = {
        {&m_TriggerStayPairs, &m_RemovedStayPairs}, {&m_QuietTriggerPairs, &m_RemovedQuietPairs}};
    for (const auto& [map, removals] : maps)
    {
        const auto it = map->find(key);
        // An entry already marked is passed over, so its key is not queued twice and a second
        // removal report for the same pair finds nothing.
        if (it == map->end() || it->second.removed)
            continue;
        if (!any && found != nullptr)
            *found = it->second;
        it->second.removed = true;
        removals->push_back(key);
        any = true;
    }
    return any;
}

template <typename Predicate> void PhysicsManager::MarkTriggerPairsWhere(Predicate involved)
{
    const std::pair<TriggerPairMap*, dynamic_array<TriggerPairKey>*> maps[] = {
        {&m_TriggerStayPairs, &m_RemovedStayPairs}, {&m_QuietTriggerPairs, &m_RemovedQuietPairs}};
    for (const auto& [map, removals] : maps)
    {
        for (auto& [key, entry] : *map)
        {
            // The flag is tested before the predicate because some predicates dereference the
            // entry's colliders, which may be gone once the entry is marked.
            if (entry.removed || !involved(entry))
                continue;
            entry.removed = true;
            removals->push_back(key);
        }
    }
}

// Copies live quiet pairs into the stay map and leaves the originals where they are. Nothing moves
// back, so a pair may be in both maps from then on.
template <typename Predicate> void PhysicsManager::CopyQuietTriggerPairsWhere(Predicate involved)
{
    for (const auto& [key, entry] : m_QuietTriggerPairs)
    {
        if (entry.removed || !involved(entry))
            continue;
        // This also revives an entry that was marked removed. Its key may still be queued for
        // removal, but the purge checks the flag and keeps it.
        TriggerPairEntry& stay = m_TriggerStayPairs[key];
        stay = entry;
        stay.removed = false;
    }
}

// Stores colliders instead of shapes, as a shape may be gone by the time the reports are
// dispatched. Pairs without a collider on both sides are dropped.
void PhysicsManager::OnTriggerReport(const physx::PxTriggerPair* pairs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const physx::PxTriggerPair& pair = pairs[i];
        TriggerReport report;
        report.status = static_cast<int32_t>(pair.status);
        if ((pair.flags & kRemovedTriggerShapes) != 0)
        {
            // The shapes are gone: the colliders come from the overlapping pair, when known.
            TriggerPairEntry entry;
            // The shape pointers serve only as a lookup key and are not dereferenced. A pair that
            // was never recorded, or is already marked, yields no report.
            if (!MarkTriggerPair({pair.triggerShape, pair.otherShape}, &entry))
                continue;
            report.trigger = entry.trigger;
            report.other = entry.other;
        }
        else
        {
            report.trigger = ColliderOf(pair.triggerShape);
            report.other = ColliderOf(pair.otherShape);
        }
        if (report.trigger != nullptr && report.other != nullptr)
            m_TriggerReports.push_back(report);
    }
}

// Copies everything the messages need, because the kit's pair data is valid only during the
// callback. One report is made for each pair of shapes, so two bodies touching with several shapes
// give several reports.
void PhysicsManager::OnContactReport(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs,
                                     uint32_t count)
{
    if ((header.flags & kRemovedContactActors) != 0)
        return;
    // Shared by the pairs of this call, so it is reallocated only when a pair has more contacts
    // than those before it.
    std::vector<physx::PxContactPairPoint> buffer;
    for (uint32_t i = 0; i < count; ++i)
    {
        const physx::PxContactPair& pair = pairs[i];
        if ((pair.flags & kRemovedContactShapes) != 0)
            continue;
        Collision& report = m_ContactReports.emplace_back();
        report.events = static_cast<int32_t>(pair.events);
        report.bodies[0] = BodyOf(header.actors[0]);
        report.bodies[1] = BodyOf(header.actors[1]);
        report.colliders[0] = ColliderOf(pair.shapes[0]);
        report.colliders[1] = ColliderOf(pair.shapes[1]);
        if (pair.contactCount > 0)
        {
            // The buffer has to be sized first, as the kit writes up to the given number of
            // points. The returned number, not the announced one, bounds the loop.
            buffer.resize(pair.contactCount);
            const uint32_t extracted = pair.extractContacts(buffer.data(), pair.contactCount);
            report.points.reserve(extracted);
            for (uint32_t p = 0; p < extracted; ++p)
            {
                CollisionContactPoint& point = report.points.emplace_back();
                point.colliders[0] = report.colliders[0];
                point.colliders[1] = report.colliders[1];
                point.point = FromPx(buffer[p].position);
                point.normal = FromPx(buffer[p].normal);
                point.separation = buffer[p].separation;
                // The impulses of the contact points are summed as vectors: (0, 2, 0) and (0, 3,
                // 0) give (0, 5, 0), while opposite ones cancel.
                report.totalImpulse += FromPx(buffer[p].impulse);
            }
        }
        // First actor minus second: a body falling at (0, -5, 0) onto static ground gives (0, -5,
        // 0), and (0, 5, 0) if the ground is the first actor.
        report.relativeVelocity = LinearVelocityOf(header.actors[0]) - LinearVelocityOf(header.actors[1]);
    }
}

void PhysicsManager::OnConstraintBreakReport(const physx::PxConstraintInfo* constraints, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // The external reference is not a real pointer but carries the joint's instance id in its
        // value, so it must never be dereferenced.
        const InstanceID id = static_cast<InstanceID>(reinterpret_cast<intptr_t>(constraints[i].externalReference));
        if (id == kInstanceIDNone || ResolvePPtr(id) == nullptr || constraints[i].constraint == nullptr)
            continue;
        physx::PxVec3 force;
        physx::PxVec3 torque;
        // The force is read now, while the kit's constraint is at hand. The call yields the torque
        // too, but only the magnitude of the force is kept: (3, 0, 4) is stored as 5.
        constraints[i].constraint->getForce(force, torque);
        m_BrokenJointReports.push_back(BrokenJointReport{id, Magnitude(FromPx(force))});
    }
}

void PhysicsManager::SetBrokenJointDestroyFunction(DestroyFunction destroy) { g_BrokenJointDestroyFunction = destroy; }

void PhysicsManager::ProcessRecordedReports()
{
    // The joints told of their break, destroyed once the restriction is lifted.
    std::vector<InstanceID> brokenJoints;
    // Dispatching is a separate function so that its restriction on immediate destruction ends on
    // return, before the loop below destroys the joints.
    DispatchRecordedReports(brokenJoints);
    if (g_BrokenJointDestroyFunction == nullptr)
        return;
    for (InstanceID id : brokenJoints)
        g_BrokenJointDestroyFunction(LookUpRegistered(id), false);
}

// Sends trigger enters and exits first, then stays, then collisions, then joint breaks. Receivers
// run arbitrary script code, so each stage takes its reports out of the manager first and checks
// again before every send that the objects still exist.
void PhysicsManager::DispatchRecordedReports(std::vector<InstanceID>& brokenJoints)
{
    ExecutionRestrictionsScope restriction(kExecutionRestrictionNoImmediateDestroy);

    const std::vector<TriggerReport> triggers = std::move(m_TriggerReports);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly before new
    // reports are recorded into it.
    m_TriggerReports.clear();
    // Ids of all reports are taken before the first message. If the receiver of report 0 destroys
    // a collider of report 5, the lookup for report 5 fails and its stale pointer is not touched.
    std::vector<std::pair<InstanceID, InstanceID>> triggerIds;
    triggerIds.reserve(triggers.size());
    for (const TriggerReport& report : triggers)
        triggerIds.emplace_back(report.trigger->GetInstanceID(), report.other->GetInstanceID());
    for (size_t i = 0; i < triggers.size(); ++i)
    {
        // An earlier receiver may have destroyed either collider.
        if (LookUpRegistered(triggerIds[i].first) == nullptr || LookUpRegistered(triggerIds[i].second) == nullptr)
            continue;
        const TriggerReport& report = triggers[i];
        physx::PxShape* triggerShape = report.trigger->GetShape();
        physx::PxShape* otherShape = report.other->GetShape();
        if (triggerShape == nullptr || otherShape == nullptr)
            continue;
        // The key is built from the shapes the colliders have now, so a collider that lost its
        // shape since the report gets no message.
        const TriggerPairKey key{triggerShape, otherShape};
        // The status is compared as a whole, unlike the contact events below, which are a set of
        // bits that may be combined.
        if (report.status == static_cast<int32_t>(physx::PxPairFlag::eNOTIFY_TOUCH_LOST))
        {
            // Marked before the exit is sent, so the walk over the stays below passes this pair
            // over in the same dispatch.
            MarkTriggerPair(key, nullptr);
            SendTriggerMessage(*report.trigger, *report.other, kOnTriggerExit);
        }
        else if (report.status == static_cast<int32_t>(physx::PxPairFlag::eNOTIFY_TOUCH_FOUND))
        {
            // The map is chosen once, when the touch begins. Quiet pairs cost no work in the stay
            // walk; a later change of handled messages brings them over through
            // CopyQuietTriggerPairsWhere.
            TriggerPairMap& map = HandlesTriggerStay(*report.trigger) || HandlesTriggerStay(*report.other)
                                      ? m_TriggerStayPairs
                                      : m_QuietTriggerPairs;
            // Recorded before the enter is sent, so a receiver that removes the collider finds the
            // pair and can mark it. A pair placed in the stay map here gets its first stay in this
            // same dispatch, right after its enter.
            map[key] = TriggerPairEntry{false, report.trigger, report.other};
            SendTriggerMessage(*report.trigger, *report.other, kOnTriggerEnter);
        }
    }

    // Pairs a receiver starts to handle during the walk get their stays from the next step.
    std::vector<TriggerPairKey> stays;
    stays.reserve(m_TriggerStayPairs.size());
    for (const auto& [key, entry] : m_TriggerStayPairs)
        if (!entry.removed)
            stays.push_back(key);
    for (const TriggerPairKey& key : stays)
    {
        // Looked up again by key, since an earlier receiver may have marked or cleared the pair
        // after the list was made.
        const auto it = m_TriggerStayPairs.find(key);
        if (it == m_TriggerStayPairs.end() || it->second.removed)
            continue;
        TriggerPairEntry& entry = it->second;
        // A collider whose shape was replaced no longer matches the key, so the old pair ends here
        // without a stay. Reading the colliders requires that pairs are marked before their
        // collider goes away.
        if (entry.trigger->GetShape() != key.trigger || entry.other->GetShape() != key.other)
        {
            entry.removed = true;
            m_RemovedStayPairs.push_back(key);
            continue;
        }
        SendTriggerMessage(*entry.trigger, *entry.other, kOnTriggerStay);
    }

    std::vector<Collision> contacts = std::move(m_ContactReports);
    m_ContactReports.clear();
    // The table order is the send order: a contact carrying both the found and the lost bit sends
    // its enter before its exit.
    const std::pair<uint32_t, const MessageIdentifier*> events[] = {
        {physx::PxPairFlag::eNOTIFY_TOUCH_FOUND, &kOnCollisionEnter},
        {physx::PxPairFlag::eNOTIFY_TOUCH_LOST, &kOnCollisionExit},
        {physx::PxPairFlag::eNOTIFY_TOUCH_PERSISTS, &kOnCollisionStay}};
    // Ids are taken for all contacts before the first collision message and share the index of the
    // contact they belong to.
    std::vector<CollisionParties> parties;
    parties.reserve(contacts.size());
    for (const Collision& contact : contacts)
        parties.emplace_back(contact);
    for (size_t i = 0; i < contacts.size(); ++i)
    {
        Collision& contact = contacts[i];
        if (contact.colliders[0] == nullptr || contact.colliders[1] == nullptr)
            continue;
        for (const auto& [bit, message] : events)
            if ((static_cast<uint32_t>(contact.events) & bit) != 0)
                SendCollisionMessage(contact, parties[i], *message);
    }

    // Broken joints: the owners still alive and active are told with the force.
    const std::vector<BrokenJointReport> broken = std::move(m_BrokenJointReports);
    m_BrokenJointReports.clear();
    for (const BrokenJointReport& report : broken)
    {
        Object* object = LookUpRegistered(report.joint);
        auto* component = dynamic_cast<Vorun::Component*>(object);
        // A joint destroyed since the break, or one whose object is inactive, is neither told nor
        // added to the list for destruction.
        if (component == nullptr || component->GetGameObjectPtr() == nullptr || !component->GetGameObject().IsActive())
            continue;
        MessageData data;
        data.type = &BuiltinType::Float;
        uint32_t bits = 0;
        // The float travels as its raw bits in the integer field, not as a converted number: a
        // force of 1.0 arrives as 0x3F800000, and the receiver has to copy the bits back.
        std::memcpy(&bits, &report.force, sizeof(bits));
        data.data = static_cast<intptr_t>(bits);
        GameObject::SendMessageAny(component->GetGameObject(), kOnJointBreak, data);
        brokenJoints.push_back(report.joint);
    }
}

// Erases the marked pairs and must not run while either map is being walked.
void PhysicsManager::PurgeRemovedTriggerPairs()
{
    const std::pair<TriggerPairMap*, dynamic_array<TriggerPairKey>*> maps[] = {
        {&m_TriggerStayPairs, &m_RemovedStayPairs}, {&m_QuietTriggerPairs, &m_RemovedQuietPairs}};
    for (const auto& [map, removals] : maps)
    {
        for (const TriggerPairKey& key : *removals)
        {
            const auto it = map->find(key);
            // The flag decides, not the list. A pair that was marked and then touched again has
            // its flag reset while its key is still queued, and it has to survive. A key queued
            // twice finds nothing the second time.
            if (it != map->end() && it->second.removed)
                map->erase(it);
        }
        removals->clear();
    }
}

// Lets overlaps that began while nobody handled stays start receiving them, without waiting for
// the colliders to separate and touch again.
void PhysicsManager::OnColliderHandledMessagesChanged(Collider& collider)
{
    CopyQuietTriggerPairsWhere([&collider](const TriggerPairEntry& entry)
                               { return entry.trigger == &collider || entry.other == &collider; });
}

void PhysicsManager::OnRigidbodyHandledMessagesChanged(Rigidbody& body)
{
    CopyQuietTriggerPairsWhere(
        [&body](const TriggerPairEntry& entry)
        { return entry.trigger->GetRigidbody() == &body || entry.other->GetRigidbody() == &body; });
}

// The entries hold plain pointers, so this has to run before the collider is destroyed; afterwards
// the stay walk would read a dead object.
void PhysicsManager::RemoveTriggerPairsOfCollider(Collider& collider)
{
    MarkTriggerPairsWhere([&collider](const TriggerPairEntry& entry)
                          { return entry.trigger == &collider || entry.other == &collider; });
}

// Pairs are matched through the colliders' current body, so this must run while they still refer
// to it; once detached they would no longer match.
void PhysicsManager::RemoveTriggerPairsOfRigidbody(Rigidbody& body)
{
    MarkTriggerPairsWhere([&body](const TriggerPairEntry& entry)
                          { return entry.trigger->GetRigidbody() == &body || entry.other->GetRigidbody() == &body; });
}

// Marked entries stay in the map until the purge, so the map's own size could be too high.
size_t PhysicsManager::CountTriggerStayPairs() const
{
    size_t count = 0;
    for (const auto& entry : m_TriggerStayPairs)
        count += entry.second.removed ? 0 : 1;
    return count;
}

// A pair that was copied to the stay map is still counted here, so adding both counts can count it
// twice.
size_t PhysicsManager::CountQuietTriggerPairs() const
{
    size_t count = 0;
    for (const auto& entry : m_QuietTriggerPairs)
        count += entry.second.removed ? 0 : 1;
    return count;
}

// Drops recorded reports unsent, together with the persistent pairs, so no pointer to a collider
// or body remains in them.
void PhysicsManager::ClearReports()
{
    m_TriggerReports.clear();
    m_ContactReports.clear();
    m_BrokenJointReports.clear();
    ClearTriggerPairs();
}

// The removal lists are emptied with the maps, as their keys refer only to entries of those maps.
// No exit messages are sent for the dropped pairs.
void PhysicsManager::ClearTriggerPairs()
{
    m_TriggerStayPairs.clear();
    m_QuietTriggerPairs.clear();
    m_RemovedStayPairs.clear();
    m_RemovedQuietPairs.clear();
}
