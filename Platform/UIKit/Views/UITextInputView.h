#pragma once
// A view that takes text from the keyboard: its text in UTF-16 code units, the selected range,
// the text input traits, a placeholder, and the first-responder state (one view of the process at
// a time holds the keyboard focus). Typed text replaces the selection after the delegate's
// should-change check, which may refuse it; a range outside the text is clamped to it. The
// one-line `UITextField` and the multi-line `UITextView` are this view. Main thread.
#include "Platform/UIKit/Views/UIView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

struct NSRange
{
    uint64_t location = 0;
    uint64_t length = 0;
    bool operator==(const NSRange&) const = default;
};

enum UIKeyboardType : int64_t
{
    UIKeyboardTypeDefault = 0,
    UIKeyboardTypeASCIICapable = 1,
    UIKeyboardTypeNumbersAndPunctuation = 2,
    UIKeyboardTypeURL = 3,
    UIKeyboardTypeNumberPad = 4,
    UIKeyboardTypePhonePad = 5,
    UIKeyboardTypeNamePhonePad = 6,
    UIKeyboardTypeEmailAddress = 7,
    UIKeyboardTypeDecimalPad = 8,
    UIKeyboardTypeTwitter = 9,
    UIKeyboardTypeWebSearch = 10,
};

struct UITextInputTraits
{
    int64_t keyboardType = UIKeyboardTypeDefault;
    // 0 default, 1 no, 2 yes.
    int64_t autocorrectionType = 0;
    // 0 default, 1 alert (dark before it).
    int64_t keyboardAppearance = 0;
    // 0 none, 1 words, 2 sentences, 3 all characters.
    int64_t autocapitalizationType = 2;
    // 0 default, 9 done.
    int64_t returnKeyType = 0;
    bool secureTextEntry = false;
};

// UTF-8 to UTF-16 and back; malformed UTF-8 and lone surrogates become U+FFFD.
std::u16string UTF16FromUTF8(const std::string& text);
std::string UTF8FromUTF16(const std::u16string& text);

class UITextInputView : public UIView
{
  public:
    // The delegate's check of an edit: true lets the view apply it.
    using ShouldChange = std::function<bool(UITextInputView& view, NSRange range, const std::u16string& replacement)>;

    explicit UITextInputView(const CGRect& frame, bool multiline) : UIView(frame), m_Multiline(multiline) {}
    ~UITextInputView() override;

    bool IsMultiline() const { return m_Multiline; }
    const std::u16string& GetText() const { return m_Text; }
    // Sets the text; the selection becomes an empty range at its end.
    void SetText(std::u16string text);
    const std::u16string& GetPlaceholder() const { return m_Placeholder; }
    void SetPlaceholder(std::u16string placeholder) { m_Placeholder = std::move(placeholder); }
    NSRange GetSelectedRange() const { return m_Selection; }
    // Clamped to the text.
    void SetSelectedRange(NSRange range);

    UITextInputTraits traits;
    ShouldChange shouldChange;
    // The one-line field's return key: the delegate's answer to textFieldShouldReturn.
    std::function<bool()> shouldReturn;
    double fontSize = 17.0;
    int64_t borderStyle = 0;
    int64_t clearButtonMode = 0;
    UIView* inputAccessoryView = nullptr;

    // Typing or pasting: the replacement for the selection, when the delegate allows it.
    // Returns whether the view applied it.
    bool InsertText(const std::u16string& text);
    // The same for any range (the keyboard's own edits: deleting, autocorrection).
    bool ReplaceRange(NSRange range, const std::u16string& replacement);

    bool IsFirstResponder() const { return s_FirstResponder == this; }
    // Takes the keyboard focus from any other view.
    bool BecomeFirstResponder();
    bool ResignFirstResponder();
    static UITextInputView* FirstResponder() { return s_FirstResponder; }
    // Told of each view that loses the keyboard focus, by resigning it or by another view taking
    // it, after it lost it; null tells nobody. The application framework announces the one-line
    // fields' end of editing through it.
    using EndEditing = std::function<void(UITextInputView& view)>;
    static void SetEndEditingHandler(EndEditing handler) { EndEditingHandler() = std::move(handler); }

  private:
    static EndEditing& EndEditingHandler();
    static void EndEditingOf(UITextInputView& view);
    static inline UITextInputView* s_FirstResponder = nullptr;
    bool m_Multiline;
    std::u16string m_Text;
    std::u16string m_Placeholder;
    NSRange m_Selection;
};

class UITextField : public UITextInputView
{
  public:
    explicit UITextField(const CGRect& frame) : UITextInputView(frame, false) {}
};

class UITextView : public UITextInputView
{
  public:
    explicit UITextView(const CGRect& frame) : UITextInputView(frame, true) {}
};
