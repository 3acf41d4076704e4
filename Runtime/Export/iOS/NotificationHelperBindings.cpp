// The native side of the managed VorunEngine.iOS.NotificationHelper: frees the native records of
// local and remote notifications (null is accepted). Main thread.
#include "Runtime/Export/ScriptShellCalls.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
void DestroyLocal(void* record)
{
    if (GetScriptShellCalls().destroyLocalNotification != nullptr)
        GetScriptShellCalls().destroyLocalNotification(record);
}

void DestroyRemote(void* record)
{
    if (GetScriptShellCalls().destroyRemoteNotification != nullptr)
        GetScriptShellCalls().destroyRemoteNotification(record);
}

const InternalCallDefinition kNotificationHelperCalls[] = {
    {"VorunEngine.iOS.NotificationHelper::DestroyLocal", reinterpret_cast<const void*>(&DestroyLocal)},
    {"VorunEngine.iOS.NotificationHelper::DestroyRemote", reinterpret_cast<const void*>(&DestroyRemote)},
};
const InternalCallTable g_NotificationHelperCalls(0, kNotificationHelperCalls, std::size(kNotificationHelperCalls));
} // namespace
