#pragma once
// VorunEngine.iOS.LocalNotification and RemoteNotification: wrappers of the platform's
// notification records, released by their finalisers through NotificationHelper. Finalisers run
// on the runtime's finaliser thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine::iOS
{
struct NotificationHelper : System::Object
{
    // The engine releases the record (null is accepted).
    static void DestroyLocal(void* target);
    static void DestroyRemote(void* target);
};

struct LocalNotification : System::Object
{
    void* notificationHandle;

    // Ticks of 2001-01-01 00:00:00 UTC, the reference date of the platform's dates.
    static inline int64_t s_ReferenceDateTicks = 0;

    static void InitializeStatics();
    void Finalize();
};

struct RemoteNotification : System::Object
{
    void* notificationHandle;

    void Finalize();
};
} // namespace Managed::VorunEngine::iOS
