#include "Modules/GameCenter/GameCenterCallbacks.h"

#include "Modules/GameCenter/GameCenterModule.h"
#include "Modules/GameCenter/GameCenterScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <atomic>

namespace GameCenter
{
std::deque<PendingCallback> s_PendingCallbacks;
Mutex s_PendingCallbacksMutex;

namespace
{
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

PendingCallback CallbackRecord(const char* methodName, const ScriptingGCHandle& callback)
{
    PendingCallback record{methodName, callback, {}};
    record.arguments.AddObject(callback.Resolve());
    return record;
}
} // namespace

void InvokeCallback(const char* methodName, ScriptingArguments& arguments)
{
    ScopedScriptingThreadAttach attach(ScriptingDomainGet());
    const ScriptingClassPtr klass = PlatformClass();
    if (klass == nullptr)
        return;
    ScriptingInvocation invocation(klass, methodName);
    invocation.arguments = arguments;
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

void QueueCallback(const char* methodName, int32_t value, const char* text)
{
    PendingCallback record{methodName, {}, {}};
    record.arguments.AddInt(value);
    if (text != nullptr)
        record.arguments.AddString(text);
    else
        record.arguments.AddManagedString(nullptr);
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
    Mutex::AutoLock lock(s_PendingCallbacksMutex);
    if (s_PendingCallbacks.empty())
        return;
    // A copy: the method may queue more, which may move the front record.
    PendingCallback record = s_PendingCallbacks.front();
    InvokeCallback(record.methodName, record.arguments);
    record.callbackHandle.Release();
    s_PendingCallbacks.pop_front();
}
