#include "Platform/Foundation/NSNotificationCenter.h"

NSNotificationCenter& NSNotificationCenter::DefaultCenter()
{
    static NSNotificationCenter s_Center;
    return s_Center;
}

int NSNotificationCenter::AddObserver(const std::string& name, Observer observer)
{
    m_Observers.push_back({m_NextToken, name, std::move(observer)});
    return m_NextToken++;
}

void NSNotificationCenter::RemoveObserver(int token)
{
    std::erase_if(m_Observers, [token](const Entry& entry) { return entry.token == token; });
}

void NSNotificationCenter::Post(const NSNotification& notification)
{
    // Observers may add or remove observers while they run: they see the list as it was.
    const std::vector<Entry> observers = m_Observers;
    for (const Entry& entry : observers)
        if (entry.name == notification.name)
            entry.observer(notification);
}
