/*
 * Runs a delegate by handing each single part's method record to its invoker.
 * TorvicInvokeDelegateUntyped finds out whether the delegate is combined and walks its parts,
 * while InvokeSingleDelegate checks one part and picks the target. The same argument slots go to
 * each part, and nothing is caught here, so an exception ends the walk.
 */
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

namespace Managed::System
{
namespace
{
TorvicObject* InvokeSingleDelegate(Delegate* part, void** arguments, int32_t count)
{
    if (part == nullptr)
        TorvicRaiseNullReference();
    const TorvicMethod* method = part->method;
    if (method == nullptr)
        TorvicRaiseMissingMethod(nullptr);
    // Checked before the call because the invoker expects one slot per parameter.
    if (method->parameterCount != count)
        TorvicRaiseParameterCountMismatch();
    void* target = nullptr;
    if ((method->flags & kTorvicMethodStatic) == 0)
    {
        // An instance method of a value type runs on the boxed value's bytes; a null target
        // reaches the invoker, which raises System.NullReferenceException.
        target = part->m_target;
        if (target != nullptr && method->klass->valueType)
            target = torvic_object_unbox(part->m_target);
    }
    return method->invoker(method, target, count != 0 ? arguments : nullptr);
}
} // namespace

TorvicObject* TorvicInvokeDelegateUntyped(Delegate* delegate, void** arguments, int32_t count)
{
    if (delegate == nullptr)
        TorvicRaiseNullReference();
    const bool combinable = torvic_class_has_parent(delegate->klass, TorvicClassOf<MulticastDelegate>());
    TorvicArrayOf<Delegate*>* parts = combinable ? static_cast<MulticastDelegate*>(delegate)->delegates : nullptr;
    if (parts == nullptr)
        return InvokeSingleDelegate(delegate, arguments, count);
    // Each pass overwrites the result, so the last part's remains; an array of length zero would
    // give null.
    TorvicObject* result = nullptr;
    const int32_t partCount = TorvicArrayLength(parts);
    for (int32_t i = 0; i < partCount; ++i)
        result = InvokeSingleDelegate(TorvicArrayAt(parts, i), arguments, count);
    return result;
}
} // namespace Managed::System
