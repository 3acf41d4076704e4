#pragma once
// Calling a delegate the way compiled code does for `callback(arguments…)`. A delegate is a
// method and the object it was bound to (null for a static method); a combined delegate lists
// its parts in `delegates`, in the order they were combined, and they run in that order. A
// managed exception thrown by a part unwinds to the caller and the later parts do not run.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>
#include <type_traits>

namespace Managed::System
{
// Arguments in the invoker's form (one pointer per parameter, TorvicInvoker); the result of the
// last part, value types boxed, null for void. A null delegate or part raises
// System.NullReferenceException, a part without a method System.MissingMethodException, an
// argument count that is not the method's System.ArgumentException.
TorvicObject* TorvicInvokeDelegateUntyped(Delegate* delegate, void** arguments, int32_t count);

// The argument slot of one parameter: a reference is passed as itself, a value by its address.
template <class A> void* TorvicDelegateArgument(A& argument)
{
    if constexpr (kTorvicIsReference<A>)
        return const_cast<void*>(static_cast<const void*>(argument));
    else
        return &argument;
}

// The typed call: `R result = callback(a, b)` is `TorvicInvokeDelegate<R>(callback, a, b)`.
template <class R = void, class... A> R TorvicInvokeDelegate(Delegate* delegate, A... arguments)
{
    void* slots[sizeof...(A) + 1] = {TorvicDelegateArgument(arguments)...};
    TorvicObject* result = TorvicInvokeDelegateUntyped(delegate, slots, static_cast<int32_t>(sizeof...(A)));
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (kTorvicIsReference<R>)
        return reinterpret_cast<R>(result);
    else
        return result != nullptr ? *static_cast<R*>(torvic_object_unbox(result)) : R{};
}
} // namespace Managed::System
