/*
 * Decides whether two bindings share a slot, hashes them for lookup and orders the slots. The
 * three functions must agree on rotations: quaternion and Euler attributes fall into one group in
 * each of them.
 */
#include "Runtime/Animation/Assets/AnimationSetBindingOrder.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoScript.h"

#include <tuple>

namespace
{
// Rotations as quaternions and as Euler angles count as one attribute.
uint32_t AttributeGroup(uint32_t attribute) { return IsRotationAttribute(attribute) ? 2u : attribute; }

// Null for id 0, for an id that does not resolve and for an object that is not a script, so the
// cast is made on a checked type.
const MonoScript* ScriptOf(int32_t id)
{
    Object* object = id != 0 ? ResolvePPtr(InstanceID(id)) : nullptr;
    return object != nullptr && object->GetTypeDescriptor()->IsDerivedFrom(MonoScript::GetClassType())
               ? static_cast<const MonoScript*>(object)
               : nullptr;
}

// Different ids still match when both scripts resolve to the same class. A script without a class
// matches nothing but its own id.
bool SameScript(int32_t a, int32_t b)
{
    if (a == b)
        return true;
    const MonoScript* first = ScriptOf(a);
    const MonoScript* second = ScriptOf(b);
    return first != nullptr && second != nullptr && first->GetClass() != nullptr &&
           first->GetClass() == second->GetClass();
}
} // namespace

bool IsRotationAttribute(uint32_t attribute) { return attribute == 2 || attribute == 4; }

bool SameSetBinding(const GenericBinding& a, const GenericBinding& b)
{
    // The custom type of an Euler binding is its rotation order, which may differ between clips
    // without splitting the slot.
    const bool rotations = IsRotationAttribute(a.attribute) && IsRotationAttribute(b.attribute);
    return a.path == b.path && AttributeGroup(a.attribute) == AttributeGroup(b.attribute) && a.typeID == b.typeID &&
           (rotations || a.customType == b.customType) && a.isPPtrCurve == b.isPPtrCurve &&
           SameScript(a.script, b.script);
}

// Equal bindings must hash alike, so attribute 4 uses the value of attribute 2: 2 * 0x10001 =
// 0x20002. Class and script are left out, so unequal bindings can collide and SameSetBinding has
// to decide.
uint32_t SetBindingHash(const GenericBinding& binding)
{
    return IsRotationAttribute(binding.attribute) ? binding.path ^ 0x20002u
                                                  : binding.path ^ (binding.attribute * 0x10001u);
}

bool SetBindingPrecedes(const GenericBinding& a, int32_t stateA, const GenericBinding& b, int32_t stateB)
{
    // Varying is 3 and constant is 2, so the larger state goes first.
    if (stateA != stateB)
        return stateA > stateB;
    const bool transformA = a.typeID == kTransformClassID, transformB = b.typeID == kTransformClassID;
    if (transformA != transformB)
        return transformA;
    if (transformA)
        return std::make_tuple(AttributeGroup(a.attribute), a.path) <
               std::make_tuple(AttributeGroup(b.attribute), b.path);
    return std::make_tuple(a.typeID, a.isPPtrCurve, a.customType, a.path, a.script, AttributeGroup(a.attribute)) <
           std::make_tuple(b.typeID, b.isPPtrCurve, b.customType, b.path, b.script, AttributeGroup(b.attribute));
}
