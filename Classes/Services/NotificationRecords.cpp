/*
 * Frees the notification records; a local one gives up its platform object before the record is
 * deleted.
 */
#include "Classes/Services/NotificationRecords.h"

void ReleaseNotificationRecord(LocalNotificationRecord& record)
{
    if (record.notification != nullptr && record.releaseNotification != nullptr)
        record.releaseNotification(record.notification);
    // Cleared so that a second release does nothing.
    record.notification = nullptr;
}

void DestroyLocalNotificationRecord(LocalNotificationRecord* record)
{
    if (record == nullptr)
        return;
    ReleaseNotificationRecord(*record);
    delete record;
}

void DestroyRemoteNotificationRecord(RemoteNotificationRecord* record) { delete record; }
