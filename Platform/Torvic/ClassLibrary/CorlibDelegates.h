#pragma once
// Calling a delegate the way compiled code does for `callback(arguments…)`. A delegate is a
// method and the object it was bound to (null for a static method); a combined delegate lists
// its parts in `delegates`, in the order they were combined, and they run in that order. A
// managed exception thrown by a part unwinds to the caller and the later parts do not run.
// `callback.BeginInvoke(arguments…, done, state)` runs the same call on a worker thread and
// `callback.EndInvoke(result)` waits for it.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibManualResetEvent.h"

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

// A call's result as the typed call returns it: a reference as itself, a value unboxed.
template <class R> R TorvicDelegateResult(TorvicObject* result)
{
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (kTorvicIsReference<R>)
        return reinterpret_cast<R>(result);
    else
        return result != nullptr ? *static_cast<R*>(torvic_object_unbox(result)) : R{};
}

// The typed call: `R result = callback(a, b)` is `TorvicInvokeDelegate<R>(callback, a, b)`.
template <class R = void, class... A> R TorvicInvokeDelegate(Delegate* delegate, A... arguments)
{
    void* slots[sizeof...(A) + 1] = {TorvicDelegateArgument(arguments)...};
    return TorvicDelegateResult<R>(TorvicInvokeDelegateUntyped(delegate, slots, static_cast<int32_t>(sizeof...(A))));
}

// System.IAsyncResult: an asynchronous call's state.
struct IAsyncResult : Object
{
    bool get_IsCompleted();
    // Set once the call has finished.
    Threading::ManualResetEvent* get_AsyncWaitHandle();
    Object* get_AsyncState();
};

// System.AsyncCallback: called on the worker thread once the call has finished.
struct AsyncCallback : MulticastDelegate
{
    void Invoke(IAsyncResult* result);
};

// The IAsyncResult of a delegate's asynchronous call.
struct AsyncResult : Object
{
    Delegate* async_delegate;
    // The arguments as objects, value types boxed.
    TorvicArrayOf<Object*>* arguments;
    AsyncCallback* callback;
    Object* state;
    // The call's result (boxed) or the exception it threw, once completed.
    Object* result;
    Object* exception;
    Threading::ManualResetEvent* handle;
    // 1 once the call has finished (written by the worker, read by any thread).
    int32_t completed;
    // 1 once EndInvoke has taken the result.
    int32_t ended;

    bool get_IsCompleted();
    Threading::ManualResetEvent* get_AsyncWaitHandle() { return handle; }
    Object* get_AsyncState() { return state; }
};

// The one BeginInvoke of every delegate type: starts the call on a new worker thread attached to
// the runtime and returns at once. Value-type arguments come boxed. A null delegate raises
// System.NullReferenceException.
IAsyncResult* TorvicBeginInvokeDelegateUntyped(Delegate* delegate, TorvicArrayOf<Object*>* arguments,
                                               AsyncCallback* callback, Object* state);
// The one EndInvoke: waits until the call has finished, then returns its result (value types
// boxed, null for void) or raises the exception the call threw. A null result raises
// System.ArgumentNullException, one of another delegate System.ArgumentException, a second end
// of the same call System.InvalidOperationException.
TorvicObject* TorvicEndInvokeDelegateUntyped(Delegate* delegate, IAsyncResult* result);

// An argument as an object: value types boxed.
template <class A> Object* TorvicDelegateArgumentObject(A& argument)
{
    if constexpr (kTorvicIsReference<A>)
        return reinterpret_cast<Object*>(argument);
    else
        return reinterpret_cast<Object*>(torvic_value_box(TorvicClassOf<A>(), &argument));
}

// The typed forms: `callback.BeginInvoke(a, b, done, state)` is
// `TorvicBeginInvokeDelegate(callback, done, state, a, b)`; `R r = callback.EndInvoke(result)` is
// `TorvicEndInvokeDelegate<R>(callback, result)`.
template <class... A>
IAsyncResult* TorvicBeginInvokeDelegate(Delegate* delegate, AsyncCallback* callback, Object* state, A... arguments)
{
    auto* objects = reinterpret_cast<TorvicArrayOf<Object*>*>(
        torvic_array_new(TorvicClassOf<Object>(), static_cast<uint64_t>(sizeof...(A))));
    int32_t i = 0;
    ((TorvicArrayAt(objects, i++) = TorvicDelegateArgumentObject(arguments)), ...);
    return TorvicBeginInvokeDelegateUntyped(delegate, objects, callback, state);
}

template <class R = void> R TorvicEndInvokeDelegate(Delegate* delegate, IAsyncResult* result)
{
    return TorvicDelegateResult<R>(TorvicEndInvokeDelegateUntyped(delegate, result));
}
} // namespace Managed::System
