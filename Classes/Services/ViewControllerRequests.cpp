/*
 * Forwards each request at once, on the caller's stack, to one receiver, which must be removed
 * before it is destroyed.
 */
#include "Classes/Services/ViewControllerRequests.h"

namespace
{
ViewControllerRequestReceiver* g_Receiver = nullptr;
}

void SetViewControllerRequestReceiver(ViewControllerRequestReceiver* receiver) { g_Receiver = receiver; }

void VorunNotifyHideHomeButtonChange()
{
    if (g_Receiver != nullptr)
        g_Receiver->NotifyHideHomeButtonChange();
}

void VorunNotifyDeferSystemGesturesChange()
{
    if (g_Receiver != nullptr)
        g_Receiver->NotifyDeferSystemGesturesChange();
}
