// The Game Center screens over the running app: the achievements screen and the leaderboard
// screen, presented on the root view controller. While one is shown the player has no focus; its
// delegate's finish dismisses it, drops its wrapper and gives the focus back. Main thread.
#include "Modules/GameCenter/GameCenterAchievements.h"
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterLeaderboards.h"
#include "Modules/GameCenter/GameCenterLocalUser.h"
#include "Platform/GameKit/GKGameCenterViewController.h"
#include "Platform/GameKit/GameKitFramework.h"
#include "Platform/UIKit/Views/UIWindow.h"

#include <memory>
#include <string>

namespace GameCenter
{
namespace
{
constexpr int32_t kViewStateLeaderboards = 0;
constexpr int32_t kViewStateAchievements = 1;

// Null without GameKit.
std::unique_ptr<GKGameCenterViewController> NewController()
{
    if (GetGKGameCenterViewControllerClass() == nullptr)
        return nullptr;
    return std::make_unique<GKGameCenterViewController>();
}

// One wrapper per kind of screen; `slot` is the process-wide reference to it.
class ScreenWrapper : public UIViewController, public GKGameCenterControllerDelegate
{
  public:
    explicit ScreenWrapper(std::unique_ptr<ScreenWrapper>& slot) : m_Slot(slot) {}

    // Replaces the controller and presents it; false without GameKit.
    GKGameCenterViewController* Prepare(int32_t viewState)
    {
        m_Controller = NewController();
        if (m_Controller == nullptr)
            return nullptr;
        m_Controller->setGameCenterDelegate(this);
        m_Controller->setViewState(viewState);
        return m_Controller.get();
    }
    void Present()
    {
        UIWindow* window = UIWindow::KeyWindowOf(UIScreen::MainScreen());
        if (window != nullptr && window->GetRootViewController() != nullptr)
            window->GetRootViewController()->PresentViewController(m_Controller.get());
        GcLocalUser::SetFocus(false);
    }

    void gameCenterViewControllerDidFinish(GKGameCenterViewController* controller) override
    {
        // Goes with the last line here.
        const std::unique_ptr<ScreenWrapper> finished = std::move(m_Slot);
        controller->DismissViewController();
        GcLocalUser::SetFocus(true);
    }

  private:
    std::unique_ptr<ScreenWrapper>& m_Slot;
    std::unique_ptr<GKGameCenterViewController> m_Controller;
};

std::unique_ptr<ScreenWrapper> s_AchievementScreen;
std::unique_ptr<ScreenWrapper> s_LeaderboardScreen;

ScreenWrapper& Wrapper(std::unique_ptr<ScreenWrapper>& slot)
{
    if (slot == nullptr)
        slot = std::make_unique<ScreenWrapper>(slot);
    return *slot;
}

void ShowLeaderboard(const std::string* identifier, int32_t timeScope)
{
    ScreenWrapper& wrapper = Wrapper(s_LeaderboardScreen);
    GKGameCenterViewController* controller = wrapper.Prepare(kViewStateLeaderboards);
    if (controller == nullptr)
        return;
    if (identifier != nullptr)
    {
        if (GetGKGameCenterViewControllerClass()->instancesRespondToSelector("leaderboardIdentifier"))
            controller->setLeaderboardIdentifier(*identifier);
        else
            controller->setLeaderboardCategory(*identifier);
        controller->setLeaderboardTimeScope(timeScope);
    }
    wrapper.Present();
}
} // namespace

namespace GcAchievementDescription
{
void ShowAchievementsUI()
{
    ScreenWrapper& wrapper = Wrapper(s_AchievementScreen);
    if (wrapper.Prepare(kViewStateAchievements) != nullptr)
        wrapper.Present();
}
} // namespace GcAchievementDescription

void GcLeaderboard::ShowLeaderboardUI() { ShowLeaderboard(nullptr, 2); }

void GcLeaderboard::ShowLeaderboardUI(const char* identifier, int32_t timeScope)
{
    const std::string id = identifier != nullptr ? identifier : "";
    ShowLeaderboard(&id, timeScope);
}

void ResetScreensForTests()
{
    s_AchievementScreen.reset();
    s_LeaderboardScreen.reset();
}
} // namespace GameCenter
