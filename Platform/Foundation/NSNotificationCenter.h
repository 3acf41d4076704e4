#pragma once
// The default notification center: observers of a name receive each notification posted under it,
// in the order they were added, with its object and user info. Main thread.
#include <functional>
#include <map>
#include <string>
#include <vector>

struct NSNotification
{
    std::string name;
    const void* object = nullptr;
    std::map<std::string, std::string> userInfo;
};

class NSNotificationCenter
{
  public:
    using Observer = std::function<void(const NSNotification& notification)>;

    static NSNotificationCenter& DefaultCenter();
    // Returns a token for RemoveObserver.
    int AddObserver(const std::string& name, Observer observer);
    void RemoveObserver(int token);
    void Post(const NSNotification& notification);

  private:
    struct Entry
    {
        int token;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> m_Observers;
    int m_NextToken = 1;
};
