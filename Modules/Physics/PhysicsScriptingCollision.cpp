/*
 * Builds the managed Collision object for one side of a native contact report by writing straight
 * into the object's memory. The field offsets are looked up by name and cached with the two
 * managed classes, and nothing is written unless the whole layout was found to match.
 * CreateScriptingCollision then picks the other party from the side byte, turns velocity and
 * normals to the receiver's view and fills the contact array.
 */
#include "Modules/Physics/PhysicsScriptingCollision.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/Collision.h"
#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>

namespace
{
// The managed contact point, element by element in the array.
struct ManagedContactPoint
{
    // Order and types have to follow the managed struct, because elements are copied as raw bytes;
    // ContactLayoutMatches checks this at run time.
    Vector3f point;
    Vector3f normal;
    int32_t thisColliderInstanceID;
    int32_t otherColliderInstanceID;
    float separation;
};

// Field offsets of the managed Collision and ContactPoint, looked up once per class.
struct CollisionLayout
{
    // The two classes are the cache's key, and -1 marks a field that was not found.
    ScriptingClassPtr collisionClass = nullptr;
    ScriptingClassPtr contactClass = nullptr;
    int32_t rigidbody = -1;
    int32_t collider = -1;
    int32_t contacts = -1;
    int32_t impulse = -1;
    int32_t relativeVelocity = -1;
    bool valid = false;
};

int32_t OffsetOf(ScriptingClassPtr klass, const char* name)
{
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(klass, name);
    return field != nullptr ? ScriptingFieldGetOffset(field) : -1;
}

// A value type's field offsets count from where it would sit boxed: only their distances from the
// first field are compared.
bool ContactLayoutMatches(ScriptingClassPtr contactClass)
{
    // Taking the first field's offset off removes the boxed header, which offsetof doesn't count.
    // It also means m_Point has to exist before anything else can be compared.
    const int32_t first = OffsetOf(contactClass, "m_Point");
    if (first < 0)
        return false;
    const std::pair<const char*, size_t> fields[] = {
        {"m_Point", offsetof(ManagedContactPoint, point)},
        {"m_Normal", offsetof(ManagedContactPoint, normal)},
        {"m_ThisColliderInstanceID", offsetof(ManagedContactPoint, thisColliderInstanceID)},
        {"m_OtherColliderInstanceID", offsetof(ManagedContactPoint, otherColliderInstanceID)},
        {"m_Separation", offsetof(ManagedContactPoint, separation)}};
    for (const auto& [name, offset] : fields)
        if (OffsetOf(contactClass, name) - first != static_cast<int32_t>(offset))
            return false;
    // The size must agree too: with equal offsets but a different stride, every element after the
    // first would land in the wrong place.
    return ScriptingClassArrayElementSize(contactClass) == static_cast<int32_t>(sizeof(ManagedContactPoint));
}

const CollisionLayout& LayoutOf(ScriptingClassPtr collisionClass, ScriptingClassPtr contactClass)
{
    // Holds one pair of classes; other pointers cause a new lookup. Two null classes match the
    // initial state and get its invalid layout back.
    static CollisionLayout s_Layout;
    if (s_Layout.collisionClass == collisionClass && s_Layout.contactClass == contactClass)
        return s_Layout;
    CollisionLayout layout;
    layout.collisionClass = collisionClass;
    layout.contactClass = contactClass;
    if (collisionClass != nullptr && contactClass != nullptr)
    {
        layout.rigidbody = OffsetOf(collisionClass, "m_Rigidbody");
        layout.collider = OffsetOf(collisionClass, "m_Collider");
        layout.contacts = OffsetOf(collisionClass, "m_Contacts");
        layout.impulse = OffsetOf(collisionClass, "m_Impulse");
        layout.relativeVelocity = OffsetOf(collisionClass, "m_RelativeVelocity");
        // Offset 0 is refused along with -1, as an object begins with its header and no field can
        // sit there.
        layout.valid = layout.rigidbody > 0 && layout.collider > 0 && layout.contacts > 0 && layout.impulse > 0 &&
                       layout.relativeVelocity > 0 && ContactLayoutMatches(contactClass);
    }
    s_Layout = layout;
    return s_Layout;
}

// Writes without any check, so the offset must come from a valid layout and T must be exactly as
// the field is stored.
template <typename T> void Store(ScriptingObjectPtr object, int32_t offset, const T& value)
{
    std::memcpy(reinterpret_cast<uint8_t*>(object) + offset, &value, sizeof(T));
}

ScriptingObjectPtr WrapperOf(Object* object) { return object != nullptr ? ScriptingWrapperForObject(object) : nullptr; }

InstanceID IdOf(const Collider* collider) { return collider != nullptr ? collider->GetInstanceID() : kInstanceIDNone; }
} // namespace

ScriptingObjectPtr CreateScriptingCollision(const Collision& collision)
{
    const PhysicsScriptingClasses* classes = GetPhysicsScriptingClasses();
    if (classes == nullptr)
        return nullptr;
    const CollisionLayout& layout = LayoutOf(classes->Collision, classes->ContactPoint);
    if (!layout.valid)
        return nullptr;
    // The other party: side 1 is told about side 0 as stored, side 0 about side 1 negated.
    const int own = collision.side == 1 ? 1 : 0;
    // A side byte other than 1 counts as 0, so both indexes stay within the two-element arrays.
    const int other = 1 - own;
    // For a box falling at -5 onto static ground the stored value is 0 - (-5) = 5: the box as side
    // 1 gets 5, the ground as side 0 gets -5.
    const float sign = own == 1 ? 1.0f : -1.0f;
    ScriptingObjectPtr managed = ScriptingObjectNew(layout.collisionClass);
    if (managed == nullptr)
        return nullptr;
    Store(managed, layout.rigidbody, WrapperOf(collision.bodies[other]));
    Store(managed, layout.collider, WrapperOf(collision.colliders[other]));
    // The impulse goes to both sides as stored; only velocity and normals depend on the side.
    Store(managed, layout.impulse, collision.totalImpulse);
    Store(managed, layout.relativeVelocity, collision.relativeVelocity * sign);
    ScriptingArrayPtr contacts =
        ScriptingArrayNew(layout.contactClass, sizeof(ManagedContactPoint), collision.points.size());
    for (size_t i = 0; i < collision.points.size(); ++i)
    {
        const CollisionContactPoint& point = collision.points[i];
        // The stored normal points from collider 1 to collider 0: towards the side-0 receiver.
        const ManagedContactPoint element{point.point, own == 1 ? -point.normal : point.normal,
                                          IdOf(point.colliders[own]), IdOf(point.colliders[other]), point.separation};
        // Copies the element whole, which is right only because the layout check compared offsets
        // and size.
        std::memcpy(ScriptingArrayElementPtr(contacts, i, sizeof(ManagedContactPoint)), &element, sizeof(element));
    }
    Store(managed, layout.contacts, contacts);
    return managed;
}
