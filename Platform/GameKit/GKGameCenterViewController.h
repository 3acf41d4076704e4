#pragma once
// The Game Center screen: achievements (view state 1) or leaderboards (0), optionally one board
// and time scope. While it is presented and has a delegate, the event file's gamekit-dismiss line
// closes it: the delegate hears gameCenterViewControllerDidFinish. Main thread.
#include "Platform/UIKit/Views/UIViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class GKGameCenterViewController;

class GKGameCenterControllerDelegate
{
  public:
    virtual ~GKGameCenterControllerDelegate() = default;
    virtual void gameCenterViewControllerDidFinish(GKGameCenterViewController* controller) = 0;
};

class GKGameCenterViewController : public UIViewController
{
  public:
    GKGameCenterViewController() = default;
    ~GKGameCenterViewController() override;

    // Borrowed. Setting one makes the screen answer the event file's dismiss line.
    void setGameCenterDelegate(GKGameCenterControllerDelegate* delegate);
    GKGameCenterControllerDelegate* gameCenterDelegate() const { return m_Delegate; }
    void setViewState(int32_t state) { m_ViewState = state; }
    int32_t viewState() const { return m_ViewState; }
    // Missing on older systems (instancesRespondToSelector), which take the category instead.
    void setLeaderboardIdentifier(std::string identifier) { m_LeaderboardIdentifier = std::move(identifier); }
    const std::string& leaderboardIdentifier() const { return m_LeaderboardIdentifier; }
    void setLeaderboardCategory(std::string category) { m_LeaderboardCategory = std::move(category); }
    const std::string& leaderboardCategory() const { return m_LeaderboardCategory; }
    void setLeaderboardTimeScope(int32_t scope) { m_LeaderboardTimeScope = scope; }
    int32_t leaderboardTimeScope() const { return m_LeaderboardTimeScope; }

    // The player closes the screen: the delegate hears it when the screen is presented.
    void Finish();

  private:
    GKGameCenterControllerDelegate* m_Delegate = nullptr;
    int32_t m_ViewState = -1;
    std::string m_LeaderboardIdentifier;
    std::string m_LeaderboardCategory;
    // 1, this week, until set.
    int32_t m_LeaderboardTimeScope = 1;
    // Lets the event handler outlive the screen without reaching it.
    std::shared_ptr<GKGameCenterViewController*> m_Self = std::make_shared<GKGameCenterViewController*>(this);
};
