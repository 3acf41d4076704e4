/*
 * Forwards four notifications of the default center to the KeyboardDelegate. Observing stores one
 * token per observer in a shared list, and stopping uses that list to remove them. The handlers
 * hold no delegate: each looks it up when its notification arrives, so the observers can be added
 * before a delegate exists.
 */
#include "Classes/KeyboardNotifications.h"

#include "Classes/Services/Keyboard.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIKeyboardInput.h"

#include <vector>

namespace
{
// Doubles as the state of the observation: a non-empty list means the observers are in place.
std::vector<int>& Tokens()
{
    static std::vector<int> tokens;
    return tokens;
}

// The notification's end frame; false without one.
bool EndFrame(const NSNotification& notification, CGRect& frame)
{
    // A missing key and a string that doesn't parse both give false; callers use the frame only on
    // true.
    const auto found = notification.userInfo.find(kUIKeyboardFrameEndUserInfoKey);
    return found != notification.userInfo.end() && ParseKeyboardFrameString(found->second, frame);
}
} // namespace

void VorunObserveKeyboardNotifications()
{
    // Without this a second call would add every handler again, and each notification would reach
    // the delegate twice.
    if (!Tokens().empty())
        return;
    NSNotificationCenter& center = NSNotificationCenter::DefaultCenter();
    Tokens().push_back(center.AddObserver(kUIKeyboardDidShowNotification,
                                          [](const NSNotification& notification)
                                          {
                                              if (!KeyboardDelegate::Exists())
                                                  return;
                                              CGRect frame;
                                              const bool hasFrame = EndFrame(notification, frame);
                                              // The show is passed on even without a frame, with
                                              // null saying so. The pointer refers to a local and
                                              // is good for the duration of the call.
                                              KeyboardDelegate::Instance()->KeyboardDidShow(hasFrame ? &frame
                                                                                                     : nullptr);
                                          }));
    Tokens().push_back(center.AddObserver(kUIKeyboardWillHideNotification,
                                          [](const NSNotification&)
                                          {
                                              if (KeyboardDelegate::Exists())
                                                  KeyboardDelegate::Instance()->KeyboardWillHide();
                                          }));
    Tokens().push_back(center.AddObserver(kUIKeyboardDidChangeFrameNotification,
                                          [](const NSNotification& notification)
                                          {
                                              CGRect frame;
                                              // Unlike the show, a frame change that carries no
                                              // usable frame is dropped.
                                              if (KeyboardDelegate::Exists() && EndFrame(notification, frame))
                                                  KeyboardDelegate::Instance()->KeyboardDidChangeFrame(frame);
                                          }));
    // Any field that stops editing ends the request as its Done would.
    Tokens().push_back(center.AddObserver(kUITextFieldTextDidEndEditingNotification,
                                          [](const NSNotification&)
                                          {
                                              if (KeyboardDelegate::Exists())
                                                  KeyboardDelegate::Instance()->TextInputDone();
                                          }));
}

void VorunStopObservingKeyboardNotifications()
{
    for (int token : Tokens())
        NSNotificationCenter::DefaultCenter().RemoveObserver(token);
    // The emptied list lets a later observe call register again.
    Tokens().clear();
}
