/*
 * Carries results to static methods of the managed platform class, at once or through a queue. The
 * `QueueCallback` overloads build a record that holds its managed object by a strong handle and
 * append it under the mutex; `ExecuteGameCenterCallbacks` takes one record per call, invokes it
 * and releases the handle. Both ways end in `InvokeCallback`, which attaches the calling thread
 * and looks up the class for each call.
 */
#include "Modules/GameCenter/GameCenterCallbacks.h"

#include "Modules/GameCenter/GameCenterModule.h"
#include "Modules/GameCenter/GameCenterScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <atomic>

namespace GameCenter
{
std::deque<PendingCallback> s_PendingCallbacks;
Mutex s_PendingCallbacksMutex;

namespace
{
// Atomic because deliveries on GameKit's threads read it without a lock.
std::atomic<const GameCenterScriptingClasses*> s_TestClasses{nullptr};

ScriptingClassPtr PlatformClass()
{
    const GameCenterScriptingClasses* classes = GetClasses();
    return classes != nullptr ? classes->GameCenterPlatform : nullptr;
}

void Queue(PendingCallback record)
{
    Mutex::AutoLock lock(s_PendingCallbacksMutex);
    s_PendingCallbacks.push_back(std::move(record));
}

// The record holds its object by a handle of its own: a record in native memory is not scanned
// by the collector.
PendingCallback RecordHolding(const char* methodName, ScriptingObjectPtr object)
{
    PendingCallback record{methodName, {}, {}};
    if (object != nullptr)
        record.objectHandle.AcquireStrong(object);
    return record;
}

PendingCallback CallbackRecord(const char* methodName, const ScriptingGCHandle& callback)
{
    PendingCallback record = RecordHolding(methodName, callback.Resolve());
    // Resolved from the record's own handle, which outlasts the caller's: that one may be released
    // as soon as the record is queued.
    record.arguments.AddObject(record.objectHandle.Resolve());
    return record;
}
} // namespace

void InvokeCallback(const char* methodName, ScriptingArguments& arguments)
{
    ScopedScriptingThreadAttach attach(ScriptingDomainGet());
    const ScriptingClassPtr klass = PlatformClass();
    // Without the class table the delivery is dropped silently.
    if (klass == nullptr)
        return;
    ScriptingInvocation invocation(klass, methodName);
    invocation.arguments = arguments;
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

void QueueCallback(const char* methodName, int32_t value, const char* text)
{
    // The kit's threads queue too: the string is a managed object.
    ScopedScriptingThreadAttach attach(ScriptingDomainGet());
    ScriptingStringPtr string = text != nullptr ? ScriptingStringNew(text) : nullptr;
    // The handle must be taken before the record is queued, since from then on nothing else keeps
    // the new string alive.
    PendingCallback record = RecordHolding(methodName, reinterpret_cast<ScriptingObjectPtr>(string));
    record.arguments.AddInt(value);
    record.arguments.AddManagedString(string);
    Queue(std::move(record));
}

void QueueCallback(const char* methodName, const ScriptingGCHandle& callback)
{
    Queue(CallbackRecord(methodName, callback));
}

void QueueCallback(const char* methodName, int32_t value)
{
    PendingCallback record{methodName, {}, {}};
    record.arguments.AddInt(value);
    Queue(std::move(record));
}

void QueueCallback(const char* methodName, const ScriptingGCHandle& callback, int32_t value)
{
    PendingCallback record = CallbackRecord(methodName, callback);
    record.arguments.AddInt(value);
    Queue(std::move(record));
}

std::shared_ptr<ScriptingGCHandle> HoldCallback(ScriptingObjectPtr callback)
{
    // The custom deleter releases the handle before freeing it; deleting it alone is not relied on
    // to let go of the callback.
    auto handle = std::shared_ptr<ScriptingGCHandle>(new ScriptingGCHandle(),
                                                     [](ScriptingGCHandle* held)
                                                     {
                                                         held->Release();
                                                         delete held;
                                                     });
    handle->AcquireStrong(callback);
    return handle;
}

const GameCenterScriptingClasses* GetClasses()
{
    const GameCenterScriptingClasses* classes = s_TestClasses.load();
    return classes != nullptr ? classes : GetGameCenterScriptingClasses();
}

void SetClassesForTests(const GameCenterScriptingClasses* classes) { s_TestClasses.store(classes); }
} // namespace GameCenter

void ExecuteGameCenterCallbacks()
{
    using namespace GameCenter;
    // Held during the delivery too, so other threads that queue wait until the managed method
    // returns.
    Mutex::AutoLock lock(s_PendingCallbacksMutex);
    if (s_PendingCallbacks.empty())
        return;
    // Taken out first: the method may queue more, and the record's handle then has one holder.
    PendingCallback record = std::move(s_PendingCallbacks.front());
    s_PendingCallbacks.pop_front();
    InvokeCallback(record.methodName, record.arguments);
    // Released only after the call, because the arguments refer to the object that the handle
    // keeps alive.
    record.objectHandle.Release();
}
