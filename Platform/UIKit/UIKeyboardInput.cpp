/*
 * Turns keyboard events into notifications or into edits of the focused text input.
 * DeliverKeyboardEvent handles frame and hide events first, through the default notification
 * center; what remains needs a first responder. A frame travels as text, written by
 * KeyboardFrameString and read back by ParseKeyboardFrameString. UIPostTextFieldEndEditing must
 * have run before a one-line field's end of editing is posted.
 */
#include "Platform/UIKit/UIKeyboardInput.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/Views/UITextInputView.h"
#include "Platform/UIKit/Views/UIToolbar.h"

#include <cmath>
#include <cstdio>

std::string KeyboardFrameString(const CGRect& frame)
{
    char text[160];
    // Seventeen significant digits bring a double back exactly. A number takes at most 24
    // characters, so four of them and the punctuation fit in 160.
    std::snprintf(text, sizeof(text), "{{%.17g, %.17g}, {%.17g, %.17g}}", frame.origin.x, frame.origin.y,
                  frame.size.width, frame.size.height);
    return text;
}

bool ParseKeyboardFrameString(const std::string& text, CGRect& frame)
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    int end = 0;
    // %n is not counted in the result, and end stays 0 unless both closing braces match, so "{{0,
    // 1}, {2, 3" converts four numbers but is refused. The finite checks are needed because %lf
    // also reads nan and inf.
    if (std::sscanf(text.c_str(), " {{%lf , %lf }, {%lf , %lf }}%n", &x, &y, &width, &height, &end) != 4 ||
        end != static_cast<int>(text.size()) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) ||
        !std::isfinite(height))
        return false;
    frame = {{x, y}, {width, height}};
    return true;
}

void UIPostTextFieldEndEditing()
{
    UITextInputView::SetEndEditingHandler(
        [](UITextInputView& view)
        {
            if (!view.IsMultiline())
                NSNotificationCenter::DefaultCenter().Post({kUITextFieldTextDidEndEditingNotification, &view, {}});
        });
}

namespace
{
void PostKeyboardNotification(const char* name, const CGRect* frame)
{
    NSNotification notification{name, nullptr, {}};
    if (frame != nullptr)
        notification.userInfo[kUIKeyboardFrameEndUserInfoKey] = KeyboardFrameString(*frame);
    NSNotificationCenter::DefaultCenter().Post(notification);
}
} // namespace

bool DeliverKeyboardEvent(const ShellEvent& event)
{
    if (event.kind == ShellEventKind::KeyboardFrame)
    {
        const CGRect frame{{event.x, event.y}, {event.width, event.height}};
        PostKeyboardNotification(kUIKeyboardDidChangeFrameNotification, &frame);
        PostKeyboardNotification(kUIKeyboardDidShowNotification, &frame);
        return true;
    }
    if (event.kind == ShellEventKind::KeyboardHide)
    {
        PostKeyboardNotification(kUIKeyboardWillHideNotification, nullptr);
        return true;
    }
    UITextInputView* input = UITextInputView::FirstResponder();
    if (input == nullptr)
        return false;
    switch (event.kind)
    {
    case ShellEventKind::KeyboardType: input->InsertText(UTF16FromUTF8(event.url)); return true;
    case ShellEventKind::KeyboardReturn:
        if (input->IsMultiline())
            input->InsertText(u"\n");
        else if (input->shouldReturn)
            input->shouldReturn();
        return true;
    case ShellEventKind::KeyboardToolbar:
    {
        // An accessory view that is no toolbar does not fall back to the superview: the cast gives
        // null and the event is not taken.
        UIView* bar = input->inputAccessoryView != nullptr ? input->inputAccessoryView : input->GetSuperview();
        auto* toolbar = dynamic_cast<UIToolbar*>(bar);
        return toolbar != nullptr &&
               toolbar->TapItem(event.element == "done" ? UIBarButtonSystemItemDone : UIBarButtonSystemItemCancel);
    }
    default: return false;
    }
}
