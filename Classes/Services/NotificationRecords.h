#pragma once
// The native records behind the managed local and remote notifications. The notification
// services create them with new; the managed side frees them through its helper. Main thread.
#include <string>

struct LocalNotificationRecord
{
    // The platform notification object, released with the record; null once released.
    void* notification = nullptr;
    void (*releaseNotification)(void* notification) = nullptr;
};

struct RemoteNotificationRecord
{
    // The notification's payload text.
    std::string payload;
};

// Releases the platform notification object of a local record.
void ReleaseNotificationRecord(LocalNotificationRecord& record);
// Null is accepted by both.
void DestroyLocalNotificationRecord(LocalNotificationRecord* record);
void DestroyRemoteNotificationRecord(RemoteNotificationRecord* record);
