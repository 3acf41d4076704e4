#pragma once
// The managed reachability walk of the pass that unloads assets no longer referenced: from the
// objects and the static fields it is given, it follows the reference fields and arrays the
// class metadata describes, and reports the reached objects of the filter class in batches, each
// object once per walk. The managed collector stays off from Begin to End; main thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

struct TorvicLivenessState;

using ScriptingLivenessReport = void (*)(ScriptingObjectPtr* objects, int32_t count, void* userData);
using ScriptingWorldCallback = void (*)();

// The runtime's walk, one call each; batches hold at most maxObjects objects.
TorvicLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int32_t maxObjects,
                                            ScriptingLivenessReport report, void* userData,
                                            ScriptingWorldCallback stopWorld, ScriptingWorldCallback startWorld);
void ScriptingLivenessFromRoot(ScriptingObjectPtr root, TorvicLivenessState* state);
void ScriptingLivenessFromStatics(TorvicLivenessState* state);
void ScriptingLivenessEnd(TorvicLivenessState* state);

// Holds one walk's state for its owner.
class ScriptingReachabilityWalk
{
  public:
    using Report = ScriptingLivenessReport;
    using WorldCallback = ScriptingWorldCallback;

    ScriptingReachabilityWalk() = default;
    ScriptingReachabilityWalk(const ScriptingReachabilityWalk&) = delete;
    ScriptingReachabilityWalk& operator=(const ScriptingReachabilityWalk&) = delete;
    // Ends a walk still running.
    ~ScriptingReachabilityWalk() { End(); }

    // A null filter reports every object. stopWorld runs now, startWorld at End (either may be
    // null). Begin while running ends the running walk first.
    void Begin(ScriptingClassPtr filter, Report report, void* userData, WorldCallback stopWorld = nullptr,
               WorldCallback startWorld = nullptr);
    // Each reports what it reached before it returns. Nothing happens outside a walk.
    void WalkFromObject(ScriptingObjectPtr root);
    void WalkFromStaticFields();
    void End();
    bool IsRunning() const { return m_State != nullptr; }

  private:
    TorvicLivenessState* m_State = nullptr;
};
