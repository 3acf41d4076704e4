/*
 * Connects a listener's handlers to the default notification centre. A table pairs each
 * notification name with a pointer to the matching handler member; adding walks it and stores a
 * token for each handler that is set, and removing uses those tokens to unregister. Tokens are
 * keyed by the listener's address and the callbacks hold a reference to it, so a listener must not
 * move while it is registered.
 */
#include "Classes/Video/ViewControllerNotifications.h"

#include <map>

namespace
{
struct ListenerName
{
    const char* name;
    VorunViewControllerListener::Handler VorunViewControllerListener::*handler;
};

const ListenerName kListenerNames[] = {
    {kVorunViewWillLayoutSubviews, &VorunViewControllerListener::viewWillLayoutSubviews},
    {kVorunViewDidLayoutSubviews, &VorunViewControllerListener::viewDidLayoutSubviews},
    {kVorunViewWillDisappear, &VorunViewControllerListener::viewWillDisappear},
    {kVorunViewDidDisappear, &VorunViewControllerListener::viewDidDisappear},
    {kVorunViewWillAppear, &VorunViewControllerListener::viewWillAppear},
    {kVorunViewDidAppear, &VorunViewControllerListener::viewDidAppear},
    {kVorunInterfaceWillChangeOrientation, &VorunViewControllerListener::interfaceWillChangeOrientation},
    {kVorunInterfaceDidChangeOrientation, &VorunViewControllerListener::interfaceDidChangeOrientation},
};

// The centre's tokens of each listener.
std::multimap<const VorunViewControllerListener*, int>& ListenerTokens()
{
    static std::multimap<const VorunViewControllerListener*, int> s_Tokens;
    return s_Tokens;
}
} // namespace

void AddViewControllerObserver(VorunViewControllerListener& listener)
{
    for (const ListenerName& entry : kListenerNames)
    {
        // Tested at registration, so a handler set later is not observed until the listener is
        // added again.
        if (!(listener.*entry.handler))
            continue;
        const int token = NSNotificationCenter::DefaultCenter().AddObserver(
            entry.name,
            [&listener, handler = entry.handler](const NSNotification& n)
            {
                // Looked up again on delivery: a replaced handler takes effect, and calling one
                // emptied since would throw.
                if (listener.*handler)
                    (listener.*handler)(n);
            });
        ListenerTokens().emplace(&listener, token);
    }
}

void RemoveViewControllerObserver(VorunViewControllerListener& listener)
{
    // For a listener that was never added the range is empty, and nothing happens.
    const auto [first, last] = ListenerTokens().equal_range(&listener);
    for (auto it = first; it != last; ++it)
        NSNotificationCenter::DefaultCenter().RemoveObserver(it->second);
    ListenerTokens().erase(first, last);
}
