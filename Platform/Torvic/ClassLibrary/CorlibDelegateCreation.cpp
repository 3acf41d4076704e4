// System.Delegate's creation from a method record, with the signature check.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstring>

using namespace Managed::System;

namespace
{
// Returns the first non-static method called Invoke in the class's list, or null, which
// CreateDelegate treats as a failure to bind.
const TorvicMethod* InvokeMethodOf(const TorvicClass* klass)
{
    for (const TorvicMethod* method : klass->methods)
        if (std::strcmp(method->name, "Invoke") == 0 && (method->flags & kTorvicMethodStatic) == 0)
            return method;
    return nullptr;
}

// `wider` takes what `narrower` holds: the same class, or for references a base of it.
bool Accepts(const TorvicType* wider, const TorvicType* narrower)
{
    if (wider->byRef != narrower->byRef)
        return false;
    TorvicClass* to = torvic_class_from_type(wider);
    TorvicClass* from = torvic_class_from_type(narrower);
    if (to == nullptr || from == nullptr)
        return false;
    if (to == from)
        return true;
    // References may differ in class because the slot holds a pointer either way; value types must
    // match exactly, so an int never fits a float.
    return !to->valueType && !from->valueType && torvic_class_is_assignable_from(to, from);
}

// The two Accepts calls run in opposite directions: a method taking Object fits an Invoke that
// passes a string, and a method returning a string fits an Invoke that returns Object.
bool SignatureFits(const TorvicMethod& invoke, const TorvicMethod& method)
{
    if (method.isGenericDefinition || invoke.parameterCount != method.parameterCount)
        return false;
    for (size_t i = 0; i < method.parameters.size(); ++i)
        if (!Accepts(method.parameters[i], invoke.parameters[i]))
            return false;
    return Accepts(invoke.returnType, method.returnType);
}

// A static method binds only without a target, an instance method only to an object its own class
// can hold.
bool TargetFits(const TorvicMethod& method, const Object* target)
{
    if ((method.flags & kTorvicMethodStatic) != 0)
        return target == nullptr;
    return target != nullptr && torvic_class_is_assignable_from(method.klass, target->klass);
}
} // namespace

Delegate* Delegate::CreateDelegate(Type* type, Object* target, Reflection::MethodInfo* method, bool throwOnBindFailure)
{
    if (type == nullptr)
        TorvicRaiseArgumentNull("type");
    if (method == nullptr)
        TorvicRaiseArgumentNull("method");
    TorvicClass* klass = type->_impl;
    // This raises whatever `throwOnBindFailure` says; the flag governs only the mismatches found
    // below.
    if (!torvic_class_has_parent(klass, TorvicClassOf<MulticastDelegate>()))
        TorvicThrow(TorvicClassOf<ArgumentException>(), "Type must derive from Delegate.");
    const TorvicMethod* invoke = InvokeMethodOf(klass);
    // The null test has to come first, since SignatureFits takes the Invoke by reference.
    if (invoke == nullptr || !SignatureFits(*invoke, *method->_method) || !TargetFits(*method->_method, target))
    {
        if (throwOnBindFailure)
            TorvicThrow(TorvicClassOf<ArgumentException>(),
                        "Error binding to target method: the signature or target does not fit the delegate type.");
        return nullptr;
    }
    auto* created = reinterpret_cast<Delegate*>(torvic_object_new(klass));
    if (created == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    created->m_target = target;
    created->method = method->_method;
    created->method_ptr = method->_method->directCall;
    return created;
}

// Passes no target, so an instance method is refused here, and a mismatch raises instead of
// returning null.
Delegate* Delegate::CreateDelegate(Type* type, Reflection::MethodInfo* method)
{
    return CreateDelegate(type, nullptr, method, true);
}
