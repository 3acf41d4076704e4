/*
 * Turns raycast requests into engine calls and lets a hit answer for its collider, body and
 * transform. There are three engine entries: a yes-or-no test, a cast that fills one hit record
 * and a cast that returns an array of hits. Each takes its vectors by pointer and its distance,
 * mask and trigger mode by value. A hit stores the collider's instance id, so body and transform
 * start from a fresh lookup on each call. The Physics class block lists the Raycast and RaycastAll
 * overloads one at a time, since the name alone cannot tell them apart.
 */
#include "Managed/EngineApi/physics/PhysicsModuleRaycast.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/physics/PhysicsModuleAssembly.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/EngineApi/physics/PhysicsModuleLookup.h"

#include <atomic>

namespace Managed::VorunEngine
{
// Null when the id finds nothing or finds something that is not a Collider, so the accessors below
// test the result before using it.
Collider* RaycastHit::get_collider() { return FindObjectFromInstanceIDAs<Collider>(colliderInstanceId); }

Rigidbody* RaycastHit::get_rigidbody()
{
    if (Object::op_Equality(get_collider(), nullptr))
        return nullptr;
    // This looks the same id up a second time; a null from here means the collider has no attached
    // body.
    return get_collider()->get_attachedRigidbody();
}

// Tries the body, then the collider. With a live body this costs four id lookups, two in each
// get_rigidbody call. With a live collider and no body it is also four: two in get_rigidbody and
// one in each get_collider. With no collider it is two. Callers that need the transform repeatedly
// do better to keep it.
Transform* RaycastHit::get_transform()
{
    if (!Object::op_Equality(get_rigidbody(), nullptr))
        return get_rigidbody()->get_transform();
    if (!Object::op_Equality(get_collider(), nullptr))
        return get_collider()->get_transform();
    // A hit with nothing left gives null, unlike Collision::get_transform, which raises when
    // neither party is set.
    return nullptr;
}

bool Physics::INTERNAL_CALL_Internal_RaycastTest(Vector3& origin, Vector3& direction, float maxDistance,
                                                 int32_t layermask, QueryTriggerInteraction queryTriggerInteraction)
{
    // The parameter order has to match the signature text: two vectors, System.Single,
    // System.Int32, then the enum under its own type name. The compiler checks the slot against
    // the call below, but it cannot check either against the text.
    static std::atomic<bool (*)(Vector3*, Vector3*, float, int32_t, QueryTriggerInteraction)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Physics::INTERNAL_CALL_Internal_RaycastTest(VorunEngine.Vector3&,"
                                    "VorunEngine.Vector3&,System.Single,System.Int32,"
                                    "VorunEngine.QueryTriggerInteraction)")(&origin, &direction, maxDistance, layermask,
                                                                            queryTriggerInteraction);
}

bool Physics::INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo,
                                             float maxDistance, int32_t layermask,
                                             QueryTriggerInteraction queryTriggerInteraction)
{
    static std::atomic<bool (*)(Vector3*, Vector3*, RaycastHit*, float, int32_t, QueryTriggerInteraction)> slot;
    // hitInfo goes through as a pointer, so what the engine writes lands in the caller's record.
    // Nothing is cleared here first, so after a false result the record holds whatever was there
    // before or whatever the engine left.
    return TorvicInternalCall(slot, "VorunEngine.Physics::INTERNAL_CALL_Internal_Raycast(VorunEngine.Vector3&,"
                                    "VorunEngine.Vector3&,VorunEngine.RaycastHit&,System.Single,System.Int32,"
                                    "VorunEngine.QueryTriggerInteraction)")(&origin, &direction, &hitInfo, maxDistance,
                                                                            layermask, queryTriggerInteraction);
}

TorvicArrayOf<RaycastHit>* Physics::INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction, float maxDistance,
                                                             int32_t layermask,
                                                             QueryTriggerInteraction queryTriggerInteraction)
{
    static std::atomic<TorvicArrayOf<RaycastHit>* (*)(Vector3*, Vector3*, float, int32_t, QueryTriggerInteraction)>
        slot;
    // The array is handed on as the engine returns it; this wrapper neither sorts it by distance
    // nor tests it for null.
    return TorvicInternalCall(slot, "VorunEngine.Physics::INTERNAL_CALL_RaycastAll(VorunEngine.Vector3&,"
                                    "VorunEngine.Vector3&,System.Single,System.Int32,"
                                    "VorunEngine.QueryTriggerInteraction)")(&origin, &direction, maxDistance, layermask,
                                                                            queryTriggerInteraction);
}

TORVIC_CLASS(kPhysicsModuleAssembly, QueryTriggerInteraction, System::Enum, "VorunEngine", "QueryTriggerInteraction",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Value("UseGlobal", QueryTriggerInteraction::UseGlobal);
    Value("IgnoreTriggers", QueryTriggerInteraction::IgnoreTriggers);
    Value("HitTriggers", QueryTriggerInteraction::HitTriggers);
}

TORVIC_CLASS(kPhysicsModuleAssembly, RaycastHit, System::ValueType, "VorunEngine", "RaycastHit", kCoreModuleStruct)
{
    Field("point", &RaycastHit::point, kTorvicFieldPrivate);
    Field("normal", &RaycastHit::normal, kTorvicFieldPrivate);
    Field("faceIndex", &RaycastHit::faceIndex, kTorvicFieldPrivate);
    Field("distance", &RaycastHit::distance, kTorvicFieldPrivate);
    Field("textureCoord", &RaycastHit::textureCoord, kTorvicFieldPrivate);
    Field("colliderInstanceId", &RaycastHit::colliderInstanceId, kTorvicFieldPrivate);
    Method<&RaycastHit::get_point>("get_point", kCoreModuleAccessor);
    Method<&RaycastHit::get_normal>("get_normal", kCoreModuleAccessor);
    Method<&RaycastHit::get_distance>("get_distance", kCoreModuleAccessor);
    Method<&RaycastHit::get_collider>("get_collider", kCoreModuleAccessor);
    Method<&RaycastHit::get_rigidbody>("get_rigidbody", kCoreModuleAccessor);
    Method<&RaycastHit::get_transform>("get_transform", kCoreModuleAccessor);
}

namespace
{
using Trigger = QueryTriggerInteraction;
using Hits = TorvicArrayOf<RaycastHit>*;
} // namespace

TORVIC_CLASS(kPhysicsModuleAssembly, Physics, System::Object, "VorunEngine", "Physics", kCoreModuleClass)
{
    // The 2 is the zero-based index of the first optional parameter: the two vectors are 0 and 1,
    // the distance 2. The three texts then cover parameters 2, 3 and 4, the rest of the five. The
    // static_cast picks one overload, because the address of an overloaded function is ambiguous
    // without it.
    DefaultArguments(
        Method<static_cast<bool (*)(Vector3, Vector3, float, int32_t, Trigger)>(&Physics::Raycast)>("Raycast"), 2,
        {"Mathf.Infinity", "DefaultRaycastLayers", "QueryTriggerInteraction.UseGlobal"});
    // The shorter forms are methods of their own, each with one argument fewer, so a caller bound
    // to such a signature finds it without using the defaults.
    Method<static_cast<bool (*)(Vector3, Vector3, float, int32_t)>(&Physics::Raycast)>("Raycast");
    Method<static_cast<bool (*)(Vector3, Vector3, float)>(&Physics::Raycast)>("Raycast");
    Method<static_cast<bool (*)(Vector3, Vector3)>(&Physics::Raycast)>("Raycast");
    // The hit record takes index 2 here, so the defaults start at 3.
    DefaultArguments(
        Method<static_cast<bool (*)(Vector3, Vector3, RaycastHit&, float, int32_t, Trigger)>(&Physics::Raycast)>(
            "Raycast"),
        3, {"Mathf.Infinity", "DefaultRaycastLayers", "QueryTriggerInteraction.UseGlobal"});
    Method<static_cast<bool (*)(Vector3, Vector3, RaycastHit&, float, int32_t)>(&Physics::Raycast)>("Raycast");
    Method<static_cast<bool (*)(Vector3, Vector3, RaycastHit&, float)>(&Physics::Raycast)>("Raycast");
    Method<static_cast<bool (*)(Vector3, Vector3, RaycastHit&)>(&Physics::Raycast)>("Raycast");
    // One Ray replaces the two vectors, which moves the first default to 1.
    DefaultArguments(Method<static_cast<bool (*)(Ray, float, int32_t, Trigger)>(&Physics::Raycast)>("Raycast"), 1,
                     {"Mathf.Infinity", "DefaultRaycastLayers", "QueryTriggerInteraction.UseGlobal"});
    Method<static_cast<bool (*)(Ray, float, int32_t)>(&Physics::Raycast)>("Raycast");
    Method<static_cast<bool (*)(Ray, float)>(&Physics::Raycast)>("Raycast");
    Method<static_cast<bool (*)(Ray)>(&Physics::Raycast)>("Raycast");
    DefaultArguments(
        Method<static_cast<bool (*)(Ray, RaycastHit&, float, int32_t, Trigger)>(&Physics::Raycast)>("Raycast"), 2,
        {"Mathf.Infinity", "DefaultRaycastLayers", "QueryTriggerInteraction.UseGlobal"});
    Method<static_cast<bool (*)(Ray, RaycastHit&, float, int32_t)>(&Physics::Raycast)>("Raycast");
    Method<static_cast<bool (*)(Ray, RaycastHit&, float)>(&Physics::Raycast)>("Raycast");
    Method<static_cast<bool (*)(Ray, RaycastHit&)>(&Physics::Raycast)>("Raycast");
    // The parameters are those of the Ray form of Raycast, so the index is 1 again; the cast also
    // has to name the array return type to select the overload.
    DefaultArguments(Method<static_cast<Hits (*)(Ray, float, int32_t, Trigger)>(&Physics::RaycastAll)>("RaycastAll"), 1,
                     {"Mathf.Infinity", "DefaultRaycastLayers", "QueryTriggerInteraction.UseGlobal"});
    Method<static_cast<Hits (*)(Ray, float, int32_t)>(&Physics::RaycastAll)>("RaycastAll");
    Method<static_cast<Hits (*)(Ray, float)>(&Physics::RaycastAll)>("RaycastAll");
    Method<static_cast<Hits (*)(Ray)>(&Physics::RaycastAll)>("RaycastAll");
    DefaultArguments(
        Method<static_cast<Hits (*)(Vector3, Vector3, float, int32_t, Trigger)>(&Physics::RaycastAll)>("RaycastAll"), 2,
        {"Mathf.Infinity", "DefaultRaycastLayers", "QueryTriggerInteraction.UseGlobal"});
    Method<static_cast<Hits (*)(Vector3, Vector3, float, int32_t)>(&Physics::RaycastAll)>("RaycastAll");
    Method<static_cast<Hits (*)(Vector3, Vector3, float)>(&Physics::RaycastAll)>("RaycastAll");
    Method<static_cast<Hits (*)(Vector3, Vector3)>(&Physics::RaycastAll)>("RaycastAll");
    // The helpers and engine entries are registered as private, which keeps them findable by name
    // but apart from the public overloads.
    Method<&Physics::Internal_RaycastTest>("Internal_RaycastTest", kTorvicMethodPrivate);
    Method<&Physics::Internal_Raycast>("Internal_Raycast", kTorvicMethodPrivate);
    Method<&Physics::INTERNAL_CALL_Internal_RaycastTest>("INTERNAL_CALL_Internal_RaycastTest", kTorvicMethodPrivate);
    Method<&Physics::INTERNAL_CALL_Internal_Raycast>("INTERNAL_CALL_Internal_Raycast", kTorvicMethodPrivate);
    Method<&Physics::INTERNAL_CALL_RaycastAll>("INTERNAL_CALL_RaycastAll", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
