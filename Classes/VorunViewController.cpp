/*
 * Answers UIKit's queries about bars, gestures and orientations, and turns a size transition into
 * an orientation change. Status-bar answers share one cached read of the information dictionary,
 * while the player settings are looked up again at each query. A rotation runs in two halves: the
 * first at once, the second in the callback handed to the transition coordinator.
 */
#include "Classes/VorunViewController.h"

#include "Classes/OrientationSupport.h"
#include "Classes/Services/Keyboard.h"
#include "Classes/ShellApplicationInfo.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/Views/UIView.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"

#include <map>
#include <optional>

namespace
{
struct StatusBarPreferences
{
    bool hidden = true;
    int32_t style = 0;
};

// An empty optional means "not read yet"; resetting it makes the next StatusBar call read the
// dictionary again.
std::optional<StatusBarPreferences>& CachedStatusBarPreferences()
{
    static std::optional<StatusBarPreferences> preferences;
    return preferences;
}

const StatusBarPreferences& StatusBar()
{
    std::optional<StatusBarPreferences>& cached = CachedStatusBarPreferences();
    if (!cached)
    {
        // Starts from the defaults, so a missing dictionary or key leaves hidden true and style 0,
        // and that result is cached too.
        StatusBarPreferences read;
        if (const std::unique_ptr<NSPropertyList> info = ReadMainBundleInfoDictionary())
        {
            if (const NSPropertyList* hidden = info->Find("UIStatusBarHidden"))
                read.hidden = hidden->BoolValue();
            if (const NSPropertyList* style = info->Find("UIStatusBarStyle"))
                read.style = style->StringValue() == "UIStatusBarStyleLightContent" ? 1 : 0;
        }
        cached = read;
    }
    return *cached;
}
} // namespace

uint32_t VorunAutorotationMask()
{
    uint32_t mask = 0;
    // With orientations 1 and 3 allowed the bits are 2 and 8, so the mask is 10; with none allowed
    // it is 0.
    for (int32_t orientation = 1; orientation <= 4; ++orientation)
        if (VorunIsAutorotationAllowed(orientation))
            mask |= InterfaceOrientationMaskBit(orientation);
    return mask;
}

void ResetStatusBarPreferencesForTesting() { CachedStatusBarPreferences().reset(); }

bool VorunViewControllerBase::PrefersStatusBarHidden() const { return StatusBar().hidden; }

int32_t VorunViewControllerBase::PreferredStatusBarStyle() const { return StatusBar().style; }

bool VorunViewControllerBase::PrefersHomeIndicatorAutoHidden() const
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->hideHomeButton;
}

uint32_t VorunViewControllerBase::PreferredScreenEdgesDeferringSystemGestures() const
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Only the four low bits pass, one for each screen edge: 5 stays 5, while 16 becomes 0.
    return settings != nullptr ? static_cast<uint32_t>(settings->deferSystemGesturesMode) & 15u : 0u;
}

void VorunViewControllerBase::Post(const char* name) const
{
    // The sender is the handler's object, not this controller, so observers that filter by sender
    // must use that object.
    NSNotificationCenter::DefaultCenter().Post({name, m_Handler.NotificationObject(), {}});
}

void VorunViewControllerBase::ViewWillLayoutSubviews() { Post(kVorunViewWillLayoutSubviews); }
void VorunViewControllerBase::ViewDidLayoutSubviews() { Post(kVorunViewDidLayoutSubviews); }
void VorunViewControllerBase::ViewWillAppear(bool) { Post(kVorunViewWillAppear); }
void VorunViewControllerBase::ViewDidAppear(bool) { Post(kVorunViewDidAppear); }
void VorunViewControllerBase::ViewWillDisappear(bool) { Post(kVorunViewWillDisappear); }
void VorunViewControllerBase::ViewDidDisappear(bool) { Post(kVorunViewDidDisappear); }

void VorunViewControllerBase::ViewWillTransitionToSize(const CGSize&,
                                                       UIViewControllerTransitionCoordinator* coordinator)
{
    const int32_t from = InterfaceOrientation();
    const CGAffineTransform transform =
        coordinator != nullptr ? coordinator->TargetTransform() : CGAffineTransform{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const int32_t to = OrientationAfterTransform(from, transform);
    // Leaves before animations, keyboard or handler are touched. A portrait-only controller has
    // mask 2, and a turn to 3 has bit 8, so 2 & 8 is 0 and nobody is told.
    if ((SupportedInterfaceOrientations() & InterfaceOrientationMaskBit(to)) == 0)
        return;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    UIView::SetAnimationsEnabled(settings != nullptr && settings->useOSAutorotation);
    KeyboardDelegate::StartReorientation();
    m_Handler.InterfaceWillChangeOrientationTo(ClampScreenOrientation(to));
    // Keeps the old orientation by value, because the callback can run after this method has
    // returned and the interface has turned.
    auto finish = [this, from]
    {
        if (UIView* view = GetView())
            view->SetNeedsLayout();
        m_Handler.InterfaceDidChangeOrientationFrom(ClampScreenOrientation(from));
        KeyboardDelegate::FinishReorientation();
        // Switched on whatever the player settings chose above, so the choice lasts for this
        // rotation only.
        UIView::SetAnimationsEnabled(true);
    };
    if (coordinator != nullptr)
        coordinator->AnimateAlongsideTransition(std::move(finish));
}

uint32_t VorunDefaultViewController::SupportedInterfaceOrientations() const
{
    if (!VorunIsAutorotating())
        HandleAssertionFailure("SupportedInterfaceOrientations", __FILE__, __LINE__,
                               "VorunDefaultViewController should be used only if vorun is set to autorotate");
    return VorunAutorotationMask();
}

void VorunLockedViewController::ViewWillAppear(bool animated)
{
    // Comes before the base call, so observers of the notification find the application's
    // orientation already set.
    Handler().UpdateAppOrientation(m_Orientation);
    VorunViewControllerBase::ViewWillAppear(animated);
}
