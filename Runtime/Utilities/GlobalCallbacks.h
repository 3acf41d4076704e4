#pragma once
// The global record of engine event lists: one callback list per event, filled by the units that
// react to the event and invoked by the unit that owns it. Each event's owner documents its
// thread; lists invoked from any thread are LockedCallbackLists.
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/LockedCallbackList.h"
#include "Runtime/Utilities/LogAssert.h"

class GenericSlowGarbageCollector;

struct GlobalCallbacks
{
    // Log listeners, called by the log path on the posting thread with (entry, log type, whether
    // that thread is the main thread), in registration order.
    LockedCallbackList<const LogEntry&, LogType, bool> logMessage;
    // The script manager's load sequence, on the main thread, once the managed assemblies are
    // loaded and every class table is set up.
    FixedCallbackList<> didLoadScriptingAssemblies;
    // Main thread, before the managed domain unloads: managed classes and methods go away after
    // it, so everything that caches them lets go here.
    FixedCallbackList<> beforeDomainUnload;
    // Main thread, while the collector of unused assets marks: each entry marks what it keeps
    // loaded through MarkInstanceIDReachable (Runtime/Misc/GarbageCollectSharedAssets.h).
    FixedCallbackList<GenericSlowGarbageCollector&> extraUnusedAssetRoots;

    // Created on first use, also from static initialisers, and never destroyed, so logging during
    // process exit still finds the lists.
    static GlobalCallbacks& Get();
};
