/*
 * Implements the screen's geometry and a registry of live screen objects. The identity base adds
 * and removes its own address, so IsScreen can answer for any pointer by looking it up.
 */
#include "Platform/UIKit/Views/UIScreen.h"

#include <algorithm>
#include <vector>

namespace
{
// Main thread, as the screens. Never destroyed: screens held by other statics go after it.
std::vector<const UIScreenIdentity*>& LiveScreens()
{
    static auto* s_Screens = new std::vector<const UIScreenIdentity*>();
    return *s_Screens;
}
} // namespace

UIScreenIdentity::UIScreenIdentity() { LiveScreens().push_back(this); }

// A copy is an object of its own and needs its own entry, or its destructor would have none to
// remove.
UIScreenIdentity::UIScreenIdentity(const UIScreenIdentity&) { LiveScreens().push_back(this); }

UIScreenIdentity::~UIScreenIdentity() { std::erase(LiveScreens(), this); }

bool UIScreen::IsScreen(const void* object)
{
    const std::vector<const UIScreenIdentity*>& screens = LiveScreens();
    // Only addresses are compared and the object is never read, so the pointer may be of any type.
    // Each entry is cast to UIScreen first, to compare the address of the whole object.
    return object != nullptr && std::any_of(screens.begin(), screens.end(),
                                            [object](const UIScreenIdentity* identity)
                                            { return static_cast<const UIScreen*>(identity) == object; });
}

CGRect UIScreen::Bounds() const
{
    const bool landscape = interfaceOrientation == 3 || interfaceOrientation == 4;
    return CGRectMake(0.0, 0.0, landscape ? heightPoints : widthPoints, landscape ? widthPoints : heightPoints);
}

CGPoint UIScreen::ConvertPointToFixedCoordinateSpace(const CGPoint& point) const
{
    const double width = widthPoints;
    const double height = heightPoints;
    // On a 320 by 480 screen the point (10, 20) becomes (310, 460) for 2, (300, 10) for 3 and (20,
    // 470) for 4.
    switch (interfaceOrientation)
    {
    case 2: return {width - point.x, height - point.y};
    case 3: return {width - point.y, point.x};
    case 4: return {point.y, height - point.x};
    default: return point;
    }
}

UIScreenMode UIScreen::PreferredMode() const
{
    return UIScreenMode{CGSize{static_cast<double>(PixelWidth()), static_cast<double>(PixelHeight())}};
}

UIScreen& UIScreen::MainScreen()
{
    static UIScreen s_Main;
    return s_Main;
}
