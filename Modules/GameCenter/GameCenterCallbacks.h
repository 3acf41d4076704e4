#pragma once
// Deliveries of Game Center results to the managed GameCenterPlatform class, by static method
// name: at once on the calling thread (attached to the runtime for the call), or queued from any
// thread and delivered on the main thread, one record per frame, by ExecuteGameCenterCallbacks (GameCenterModule.h).
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingArguments.h"

#include <cstdint>
#include <deque>
#include <memory>

struct GameCenterScriptingClasses;

namespace GameCenter
{
struct PendingCallback
{
    // A static method of GameCenterPlatform; constant text.
    const char* methodName;
    // The record's own strong handle on its managed argument (the request's callback, or the
    // text's string), which it keeps alive until the delivery has run; else empty. Released by the
    // delivery alone.
    ScriptingGCHandle objectHandle;
    ScriptingArguments arguments;
};

// Filled from any thread, drained on the main thread; guarded by the recursive mutex, which a
// delivered method may take again to queue more.
extern std::deque<PendingCallback> s_PendingCallbacks;
extern Mutex s_PendingCallbacksMutex;

// Calls the static method of that name now, attaching this thread for the call. A managed
// exception is logged and goes no further.
void InvokeCallback(const char* methodName, ScriptingArguments& arguments);

// The record's arguments: the value and a new managed string of the text (null stays null),
// made with this thread attached.
void QueueCallback(const char* methodName, int32_t value, const char* text);
// The record takes a strong handle of its own on the handle's target and passes it first; the
// caller keeps its handle.
void QueueCallback(const char* methodName, const ScriptingGCHandle& callback);
void QueueCallback(const char* methodName, int32_t value);
void QueueCallback(const char* methodName, const ScriptingGCHandle& callback, int32_t value);

// A strong handle on a request's callback, released when the last copy goes (any thread).
std::shared_ptr<ScriptingGCHandle> HoldCallback(ScriptingObjectPtr callback);

// The module's class table: the platform class the deliveries call and the record classes.
const GameCenterScriptingClasses* GetClasses();
// Replaces the table (tests); null goes back to the module's own.
void SetClassesForTests(const GameCenterScriptingClasses* classes);
} // namespace GameCenter
