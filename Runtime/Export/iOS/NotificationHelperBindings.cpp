// The native side of the managed VorunEngine.iOS.NotificationHelper: frees the native records of
// local and remote notifications (null is accepted). Main thread.
#include "Classes/Services/NotificationRecords.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
void DestroyLocal(void* record) { DestroyLocalNotificationRecord(static_cast<LocalNotificationRecord*>(record)); }
void DestroyRemote(void* record) { DestroyRemoteNotificationRecord(static_cast<RemoteNotificationRecord*>(record)); }

const InternalCallDefinition kNotificationHelperCalls[] = {
    {"VorunEngine.iOS.NotificationHelper::DestroyLocal", reinterpret_cast<const void*>(&DestroyLocal)},
    {"VorunEngine.iOS.NotificationHelper::DestroyRemote", reinterpret_cast<const void*>(&DestroyRemote)},
};
const InternalCallTable g_NotificationHelperCalls(0, kNotificationHelperCalls, std::size(kNotificationHelperCalls));
} // namespace
