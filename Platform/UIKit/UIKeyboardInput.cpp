#include "Platform/UIKit/UIKeyboardInput.h"

#include "Platform/UIKit/UITextInputView.h"
#include "Platform/UIKit/UIToolbar.h"

bool DeliverKeyboardEvent(const ShellEvent& event)
{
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
        UIView* bar = input->inputAccessoryView != nullptr ? input->inputAccessoryView : input->GetSuperview();
        auto* toolbar = dynamic_cast<UIToolbar*>(bar);
        return toolbar != nullptr &&
               toolbar->TapItem(event.element == "done" ? UIBarButtonSystemItemDone : UIBarButtonSystemItemCancel);
    }
    default: return false;
    }
}
