#pragma once
// The on-screen keyboard: one `KeyboardDelegate` for the process, with a one-line text field
// (inside a toolbar with Done and Cancel) and a multi-line text view (with its own toolbar). The
// engine's keyboard record drives it through the VorunKeyboard* functions; it places the visible
// input just above the keyboard, keeps the character limit (in UTF-16 code units, never cutting a
// surrogate pair) and the status the engine polls: 0 visible, 1 done, 2 canceled, 3 lost focus.
//
// This host has no system keyboard of its own: the delegate's input taking the focus brings up
// the host keyboard, which reports its frame (the bottom `kHostKeyboardHeight` points of the
// engine view) as the system's did-show notification would, and the input giving the focus up
// reports it hidden. The keyboard notifications' handlers are public for the shell's event lines
// and tests. Delayed hides go through the scheduler the shell sets (its run loop). Main thread.
#include "Platform/UIKit/Views/UITextInputView.h"
#include "Platform/UIKit/Views/UIToolbar.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

inline constexpr int32_t kKeyboardVisible = 0;
inline constexpr int32_t kKeyboardDone = 1;
inline constexpr int32_t kKeyboardCanceled = 2;
inline constexpr int32_t kKeyboardLostFocus = 3;

struct KeyboardShowParam
{
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    int64_t appearance = 0;
    bool multiline = false;
    bool secure = false;
    int32_t characterLimit = 0;
};

struct CreateToolbarResult
{
    std::unique_ptr<UIToolbar> toolbar;
    std::vector<UIBarButtonItem> items;
};

class KeyboardDelegate
{
  public:
    static constexpr double kHideDelay = 0.05;
    static constexpr double kHostKeyboardHeight = 216.0;

    // Runs a task after a delay on the main thread.
    using Scheduler = std::function<void(double delay, std::function<void()> task)>;
    // The shell's run loop; without one a delayed hide waits for RunScheduledTasks.
    static void SetScheduler(Scheduler scheduler);
    // Runs the delayed tasks of the built-in scheduler (no shell scheduler set).
    static void RunScheduledTasks();
    // The engine view the input is placed in; null leaves the input outside any view.
    static void SetEngineView(UIView* view);
    // The screen's dots per inch, for the text view's height; the device query by default.
    static void SetScreenDPIQuery(std::function<float()> query);
    // The shell's registration of views whose touches the engine ignores (mode 0) or treats as
    // by default (2): the toolbars are registered while they exist. None by default.
    using TouchProcessingRegistrar = std::function<void(UIView* view, int32_t mode)>;
    static void SetTouchProcessingRegistrar(TouchProcessingRegistrar registrar);

    static void Initialize();
    static KeyboardDelegate* Instance();
    static bool Exists();
    static void StartReorientation();
    static void FinishReorientation();
    // Drops the singleton (the shell's tear-down, and tests).
    static void Destroy();

    KeyboardDelegate();
    ~KeyboardDelegate();
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    CreateToolbarResult CreateToolbarWithView(UIView* view);
    void SetKeyboardParams(const KeyboardShowParam& param);
    void SetTextInputTraits(UITextInputView& view, const KeyboardShowParam& param, int64_t capitalization);
    void Show();
    void Hide();
    void HideUIDelayed();
    void SystemHideKeyboard();
    void PositionInput(const CGRect& keyboardRect, double x, double y);
    void UpdateInputHidden();
    void ShouldHideInput(bool requested);
    CGRect QueryArea() const;
    NSRange QuerySelection() const;
    void AssignSelection(NSRange range);
    std::string GetText() const;
    void SetText(const std::string& text);

    // Delegate and action methods.
    bool TextFieldShouldReturn();
    bool TextViewShouldBeginEditing();
    void TextInputDone();
    void TextInputCancel();
    void TextInputLostFocus();
    // The views' edit check: refuses a range past the end, then keeps the limit.
    bool ShouldChangeText(UITextInputView& view, NSRange range, const std::u16string& replacement);
    bool CurrentText(UITextInputView& view, NSRange range, const std::u16string& replacement);

    // Keyboard notifications; the frames are in window coordinates. A null frame is a
    // notification without user information.
    void KeyboardDidShow(const CGRect* endFrame);
    void KeyboardWillHide();
    void KeyboardDidChangeFrame(const CGRect& endFrame);

    bool Active() const { return m_Active; }
    int32_t Status() const { return m_Status; }
    int32_t CharacterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int32_t limit) { m_CharacterLimit = limit; }
    bool InputHidden() const { return m_InputHidden; }
    bool Rotating() const { return m_Rotating; }
    UITextView& TextView() { return *m_TextView; }
    UITextField& TextField() { return *m_TextField; }
    UIToolbar& FieldToolbar() { return *m_FieldToolbar; }
    UIToolbar& ViewToolbar() { return *m_ViewToolbar; }
    UITextInputView* InputView() const { return m_InputView; }
    UIView* EditView() const { return m_EditView; }
    // The constant of the text field's width constraint.
    double WidthConstraint() const { return m_WidthConstraint; }

  private:
    void ShowUI();
    void HideUI();
    void CancelPendingHide() { ++m_HideGeneration; }
    UITextInputView& ActiveView() const;
    CGRect ToEngineView(const CGRect& frame) const;

    std::unique_ptr<UITextView> m_TextView;
    std::unique_ptr<UIToolbar> m_ViewToolbar;
    std::vector<UIBarButtonItem> m_ViewToolbarItems;
    double m_WidthConstraint = 0.0;
    std::unique_ptr<UITextField> m_TextField;
    std::unique_ptr<UIToolbar> m_FieldToolbar;
    std::vector<UIBarButtonItem> m_FieldToolbarItems;
    UITextInputView* m_InputView = nullptr;
    UIView* m_EditView = nullptr;
    KeyboardShowParam m_CachedKeyboardParam;
    CGRect m_Area;
    std::u16string m_InitialText;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    int32_t m_Status = kKeyboardVisible;
    int32_t m_CharacterLimit = 0;
    bool m_Rotating = false;
    uint64_t m_HideGeneration = 0;
};

// The engine's calls.
void VorunKeyboardCreate(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                         const char* text, const char* placeholder, int32_t characterLimit);
void VorunKeyboardShow();
void VorunKeyboardHide();
void VorunKeyboardSetText(const char* text);
// The current UTF-8 text; valid until the next call.
const char* VorunKeyboardGetText();
bool VorunKeyboardIsActive();
// 2 without a keyboard.
int32_t VorunKeyboardGetStatus();
void VorunKeyboardSetInputHidden(bool hidden);
bool VorunKeyboardIsInputHidden();
void VorunKeyboardSetCharacterLimit(int32_t limit);
bool VorunKeyboardCanGetSelection();
bool VorunKeyboardCanSetSelection();
// Zeros without a keyboard.
void VorunKeyboardGetSelection(int32_t* start, int32_t* length);
void VorunKeyboardSetSelection(int32_t start, int32_t length);

// The toolbar's Done and Cancel buttons.
void VorunKeyboardTextInputDone();
void VorunKeyboardTextInputCancel();
// Forgets the keyboard (the shell's tear-down, and tests).
void VorunKeyboardDestroyView();
