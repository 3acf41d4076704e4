#pragma once
// The internal calls behind the managed CullingGroup's Dispose (main thread) and its
// finaliser's report (the runtime's finaliser thread).
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

void CullingGroupDispose(ScriptingObjectPtr self);
void CullingGroupFinalizerFailure(ScriptingObjectPtr self);
