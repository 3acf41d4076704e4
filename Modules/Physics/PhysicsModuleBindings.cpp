// The physics module's internal calls: the three ray queries of VorunEngine.Physics, the kinematic
// switch and moves of VorunEngine.Rigidbody, the attached body of VorunEngine.Collider and the
// centre and size of VorunEngine.BoxCollider, registered once at start-up; and the module's class
// pairs. A null or destroyed `this` raises System.NullReferenceException with an empty message.
// Main thread.
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace
{
using Obj = ScriptingObjectPtr;

// Directions no longer than this cast nothing.
constexpr float kMinDirectionLength = 0.00001f;

static_assert(sizeof(RaycastHit) == 44, "the managed hit is copied as one block");

// The unit ray, or false for a degenerate direction; an infinite distance becomes the largest
// float.
bool PrepareRay(const Vector3f& direction, float& maxDistance, Vector3f& unit)
{
    const float length = Magnitude(direction);
    if (!(length > kMinDirectionLength))
        return false;
    unit = direction / length;
    if (maxDistance == std::numeric_limits<float>::infinity())
        maxDistance = std::numeric_limits<float>::max();
    return true;
}

ScriptingArrayPtr RaycastAllCall(Vector3f* origin, Vector3f* direction, float maxDistance, int32_t layerMask,
                                 int32_t triggerInteraction)
{
    const PhysicsScriptingClasses* classes = GetPhysicsScriptingClasses();
    ScriptingClassPtr hitClass = classes != nullptr ? classes->RaycastHit : nullptr;
    Vector3f unit;
    if (!PrepareRay(*direction, maxDistance, unit))
        return ScriptingArrayNew(hitClass, sizeof(RaycastHit), 0);
    const dynamic_array<RaycastHit>& hits = RaycastAll(*origin, unit, maxDistance, layerMask, triggerInteraction);
    // A new array every call: the manager's list is reused by the next query.
    ScriptingArrayPtr array = ScriptingArrayNew(hitClass, sizeof(RaycastHit), hits.size());
    if (!hits.empty())
        std::memcpy(ScriptingArrayElementPtr(array, 0, sizeof(RaycastHit)), hits.data(),
                    hits.size() * sizeof(RaycastHit));
    return array;
}

bool RaycastCall(Vector3f* origin, Vector3f* direction, RaycastHit* hit, float maxDistance, int32_t layerMask,
                 int32_t triggerInteraction)
{
    hit->collider = 0;
    Vector3f unit;
    if (!PrepareRay(*direction, maxDistance, unit))
        return false;
    return Raycast(*origin, unit, *hit, maxDistance, layerMask, triggerInteraction);
}

bool RaycastTestCall(Vector3f* origin, Vector3f* direction, float maxDistance, int32_t layerMask,
                     int32_t triggerInteraction)
{
    Vector3f unit;
    if (!PrepareRay(*direction, maxDistance, unit))
        return false;
    return RaycastTest(*origin, unit, maxDistance, layerMask, triggerInteraction);
}

bool GetIsKinematicCall(Obj self) { return GetNativeObjectOrRaise<Rigidbody>(self)->GetIsKinematic(); }

void SetIsKinematicCall(Obj self, bool value) { GetNativeObjectOrRaise<Rigidbody>(self)->SetIsKinematic(value); }

void MovePositionCall(Obj self, Vector3f* position)
{
    GetNativeObjectOrRaise<Rigidbody>(self)->MovePosition(*position);
}

void MoveRotationCall(Obj self, Quaternionf* rotation)
{
    GetNativeObjectOrRaise<Rigidbody>(self)->MoveRotation(*rotation);
}

Obj GetAttachedRigidbodyCall(Obj self)
{
    Rigidbody* body = GetNativeObjectOrRaise<Collider>(self)->GetRigidbody();
    return body != nullptr ? ScriptingWrapperForObject(body) : nullptr;
}

// A step is fetched before the step returns, so no physics work is pending here. The shape is
// updated even when the value is the stored one.
void SetCenterCall(Obj self, Vector3f* center) { GetNativeObjectOrRaise<BoxCollider>(self)->SetCenter(*center); }

void SetSizeCall(Obj self, Vector3f* size) { GetNativeObjectOrRaise<BoxCollider>(self)->SetSize(*size); }

const InternalCallDefinition kPhysicsCalls[] = {
    {"VorunEngine.Physics::INTERNAL_CALL_RaycastAll", reinterpret_cast<const void*>(&RaycastAllCall)},
    {"VorunEngine.Physics::INTERNAL_CALL_Internal_Raycast", reinterpret_cast<const void*>(&RaycastCall)},
    {"VorunEngine.Physics::INTERNAL_CALL_Internal_RaycastTest", reinterpret_cast<const void*>(&RaycastTestCall)},
    {"VorunEngine.Rigidbody::get_isKinematic", reinterpret_cast<const void*>(&GetIsKinematicCall)},
    {"VorunEngine.Rigidbody::set_isKinematic", reinterpret_cast<const void*>(&SetIsKinematicCall)},
    {"VorunEngine.Rigidbody::INTERNAL_CALL_MovePosition", reinterpret_cast<const void*>(&MovePositionCall)},
    {"VorunEngine.Rigidbody::INTERNAL_CALL_MoveRotation", reinterpret_cast<const void*>(&MoveRotationCall)},
    {"VorunEngine.Collider::get_attachedRigidbody", reinterpret_cast<const void*>(&GetAttachedRigidbodyCall)},
    {"VorunEngine.BoxCollider::INTERNAL_set_center", reinterpret_cast<const void*>(&SetCenterCall)},
    {"VorunEngine.BoxCollider::INTERNAL_set_size", reinterpret_cast<const void*>(&SetSizeCall)},
};
const InternalCallTable g_PhysicsCalls(0, kPhysicsCalls, std::size(kPhysicsCalls));
} // namespace

// Every physics component needs a transform on its game object.
const ModuleClassPairTable& GetPhysicsModuleClassPairTable()
{
    static const ModuleClassPair s_Pairs[] = {{&Collider::s_RuntimeType, &Transform::s_RuntimeType},
                                              {&BoxCollider::s_RuntimeType, &Transform::s_RuntimeType},
                                              {&MeshCollider::s_RuntimeType, &Transform::s_RuntimeType},
                                              {&Rigidbody::s_RuntimeType, &Transform::s_RuntimeType}};
    static const ModuleClassPairTable s_Table{s_Pairs, std::size(s_Pairs)};
    return s_Table;
}
