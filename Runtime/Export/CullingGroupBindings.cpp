#include "Runtime/Export/CullingGroupBindings.h"

#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Utilities/LogAssert.h"

#include <iterator>

void CullingGroupDispose(ScriptingObjectPtr self)
{
    CullingGroup::Dispose(static_cast<CullingGroup*>(ScriptingObjectGetCachedPtr(self)));
    ScriptingObjectSetCachedPtr(self, nullptr);
}

// On the runtime's finaliser thread: the group list and the records belong to the main thread,
// so the group is only handed over there, to be destroyed before the next cull.
void CullingGroupFinalizerFailure(ScriptingObjectPtr self)
{
    if (auto* group = static_cast<CullingGroup*>(ScriptingObjectGetCachedPtr(self)))
    {
        ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This "
                    "will likely result in a crash.");
        CullingGroup::QueueDestruction(group);
    }
    ScriptingObjectSetCachedPtr(self, nullptr);
}

namespace
{
const InternalCallDefinition kCullingGroupCalls[] = {
    {"VorunEngine.CullingGroup::Dispose", reinterpret_cast<const void*>(&CullingGroupDispose)},
    {"VorunEngine.CullingGroup::FinalizerFailure", reinterpret_cast<const void*>(&CullingGroupFinalizerFailure)},
};
const InternalCallTable g_CullingGroupCalls(0, kCullingGroupCalls, std::size(kCullingGroupCalls));
} // namespace
