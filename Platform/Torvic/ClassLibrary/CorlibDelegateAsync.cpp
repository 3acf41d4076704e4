/*
 * Runs a delegate on a thread of its own and hands the outcome back through an AsyncResult shared
 * by the two sides. The begin function fills that object and starts the worker, which invokes the
 * delegate, stores its result or managed exception, marks the call completed, sets the wait handle
 * and then runs the callback. The end function waits on the handle and returns the result or
 * raises the exception on its caller's thread. Each call can be ended once, and only with the
 * delegate that began it. The registrations at the bottom describe the types to the runtime.
 */
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <atomic>
#include <vector>

namespace Managed::System
{
namespace
{
constexpr char kOtherDelegate[] = "The IAsyncResult object was not returned from this delegate's BeginInvoke.";
constexpr char kEndedTwice[] = "EndInvoke can only be called once for each asynchronous operation.";

// The call's argument slots in the invoker's form: a value-type parameter by the boxed value's
// bytes, anything else as itself. All parts of a combined delegate share the signature.
std::vector<void*> ArgumentSlots(Delegate* delegate, TorvicArrayOf<Object*>* arguments)
{
    const bool combinable = torvic_class_has_parent(delegate->klass, TorvicClassOf<MulticastDelegate>());
    TorvicArrayOf<Delegate*>* parts = combinable ? static_cast<MulticastDelegate*>(delegate)->delegates : nullptr;
    // A combined delegate's signature is read from its first part; one without parts supplies its
    // own method.
    Delegate* first = parts != nullptr && TorvicArrayLength(parts) != 0 ? TorvicArrayAt(parts, 0) : delegate;
    const TorvicMethod* method = first != nullptr ? first->method : nullptr;
    const int32_t count = arguments != nullptr ? TorvicArrayLength(arguments) : 0;
    // One spare slot keeps data() pointing at real storage when there are no arguments. RunCall
    // takes it off again when it passes the count.
    std::vector<void*> slots(static_cast<size_t>(count) + 1, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        Object* argument = TorvicArrayAt(arguments, i);
        const TorvicType* type =
            method != nullptr && i < method->parameterCount ? method->parameters[static_cast<size_t>(i)] : nullptr;
        // A by-reference parameter is left as the object itself even if its type is a value type.
        // Unboxed slots point into the boxes, so the argument array held by the call has to stay
        // alive during the invocation.
        const bool byValue = type != nullptr && !type->byRef && type->klass != nullptr && type->klass->valueType;
        slots[static_cast<size_t>(i)] = byValue && argument != nullptr ? torvic_object_unbox(argument) : argument;
    }
    return slots;
}

// The worker's body: the call, its outcome stored, the handle set, then the callback.
void RunCall(AsyncResult* call)
{
    std::vector<void*> slots = ArgumentSlots(call->async_delegate, call->arguments);
    try
    {
        call->result = reinterpret_cast<Object*>(
            TorvicInvokeDelegateUntyped(call->async_delegate, slots.data(), static_cast<int32_t>(slots.size()) - 1));
    }
    catch (const TorvicManagedException& e)
    {
        // The exception is parked instead of leaving the thread; the end function raises it again.
        call->exception = reinterpret_cast<Object*>(e.GetObject());
    }
    // The release store comes after the result or exception is written, so a thread that sees
    // completed through the acquire load in get_IsCompleted sees the outcome too.
    std::atomic_ref(call->completed).store(1, std::memory_order_release);
    // Set before the callback runs, because a callback usually ends the call itself and would
    // otherwise wait forever on its own thread.
    call->handle->Set();
    if (call->callback == nullptr)
        return;
    // An exception of the callback has no caller to reach on this thread.
    try
    {
        call->callback->Invoke(reinterpret_cast<IAsyncResult*>(call));
    }
    catch (const TorvicManagedException&)
    {
    }
}
} // namespace

void AsyncCallback::Invoke(IAsyncResult* result) { TorvicInvokeDelegate(this, result); }

bool AsyncResult::get_IsCompleted() { return std::atomic_ref(completed).load(std::memory_order_acquire) != 0; }

IAsyncResult* TorvicBeginInvokeDelegateUntyped(Delegate* delegate, TorvicArrayOf<Object*>* arguments,
                                               AsyncCallback* callback, Object* state)
{
    if (delegate == nullptr)
        TorvicRaiseNullReference();
    auto* call = reinterpret_cast<AsyncResult*>(torvic_object_new(TorvicClassOf<AsyncResult>()));
    auto* handle =
        reinterpret_cast<Threading::ManualResetEvent*>(torvic_object_new(TorvicClassOf<Threading::ManualResetEvent>()));
    // Both objects are checked together, before either is used.
    if (call == nullptr || handle == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    handle->Construct(false);
    // Every field must be in place before the thread starts, as the worker reads them at once.
    call->async_delegate = delegate;
    call->arguments = arguments;
    call->callback = callback;
    call->state = state;
    call->handle = handle;
    // The worker keeps the call alive until it has finished with it; the runtime waits for the
    // worker at shutdown.
    const uint32_t keep = torvic_gchandle_new(reinterpret_cast<TorvicObject*>(call), false);
    torvic_thread_start(
        [](void* context)
        {
            // The handle number travels inside the context pointer, so nothing is allocated for
            // the thread. It is freed only after RunCall returns, which covers the callback as
            // well.
            const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
            RunCall(reinterpret_cast<AsyncResult*>(torvic_gchandle_get_target(handle)));
            torvic_gchandle_free(handle);
        },
        reinterpret_cast<void*>(static_cast<uintptr_t>(keep)));
    return reinterpret_cast<IAsyncResult*>(call);
}

TorvicObject* TorvicEndInvokeDelegateUntyped(Delegate* delegate, IAsyncResult* result)
{
    if (result == nullptr)
        TorvicRaiseArgumentNull("result");
    if (!torvic_class_is_assignable_from(TorvicClassOf<AsyncResult>(), result->klass))
        TorvicThrow(TorvicClassOf<ArgumentException>(), kOtherDelegate);
    auto* call = reinterpret_cast<AsyncResult*>(result);
    // Compared by identity: an equal but separate delegate object is refused.
    if (call->async_delegate != delegate)
        TorvicThrow(TorvicClassOf<ArgumentException>(), kOtherDelegate);
    // The exchange lets just one of several racing callers see 0. It follows the checks above, so
    // a call with the wrong delegate doesn't use up the single end.
    if (std::atomic_ref(call->ended).exchange(1) != 0)
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), kEndedTwice);
    // Returns at once if the worker has finished, otherwise blocks until it sets the handle. Only
    // after this may the outcome be read.
    call->handle->WaitOne();
    if (call->exception != nullptr)
        torvic_raise_exception(reinterpret_cast<TorvicObject*>(call->exception));
    return reinterpret_cast<TorvicObject*>(call->result);
}

TORVIC_CLASS(kTorvicCorlib, IAsyncResult, void, "System", "IAsyncResult",
             kTorvicTypePublic | kTorvicTypeInterface | kTorvicTypeAbstract)
{
    Abstract<&IAsyncResult::get_IsCompleted>("get_IsCompleted");
    Abstract<&IAsyncResult::get_AsyncWaitHandle>("get_AsyncWaitHandle");
    Abstract<&IAsyncResult::get_AsyncState>("get_AsyncState");
}
TORVIC_CLASS(kTorvicCorlib, AsyncCallback, MulticastDelegate, "System", "AsyncCallback",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Method<&AsyncCallback::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}
TORVIC_CLASS(kTorvicCorlib, AsyncResult, Object, "System.Runtime.Remoting.Messaging", "AsyncResult", kTorvicTypePublic)
{
    // The three virtuals below carry the same names as the abstract entries registered for
    // IAsyncResult.
    Implements<IAsyncResult>();
    Field("async_delegate", &AsyncResult::async_delegate, kTorvicFieldPrivate);
    Field("arguments", &AsyncResult::arguments, kTorvicFieldPrivate);
    Field("callback", &AsyncResult::callback, kTorvicFieldPrivate);
    Field("state", &AsyncResult::state, kTorvicFieldPrivate);
    Field("result", &AsyncResult::result, kTorvicFieldPrivate);
    Field("exception", &AsyncResult::exception, kTorvicFieldPrivate);
    Field("handle", &AsyncResult::handle, kTorvicFieldPrivate);
    Field("completed", &AsyncResult::completed, kTorvicFieldPrivate);
    Field("ended", &AsyncResult::ended, kTorvicFieldPrivate);
    Virtual<&AsyncResult::get_IsCompleted>("get_IsCompleted");
    Virtual<&AsyncResult::get_AsyncWaitHandle>("get_AsyncWaitHandle");
    Virtual<&AsyncResult::get_AsyncState>("get_AsyncState");
}
} // namespace Managed::System
