/*
 * Runs the one on-screen keyboard of the process and gives the engine its Vorun calls for it. A
 * request goes through SetKeyboardParams, which fills either the text view (multiline) or the
 * one-line field in its toolbar; Show then takes the focus and places the input above the
 * keyboard. Done, cancel and lost focus each settle the status and then ask for a delayed hide,
 * which a following show calls off. State that has to outlive a keyboard, such as the engine view,
 * scheduler and hide-input request, sits in one process-wide record. Create comes before Show,
 * which does nothing until a request has chosen the views.
 */
#include "Classes/Services/Keyboard.h"

#include "Classes/Services/DeviceQueries.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"

#include <algorithm>
#include <deque>

namespace
{
// Kept apart from KeyboardDelegate so that the hooks can be set before a keyboard exists and stay
// set after Destroy, which resets the instance, the queued tasks and the two hide-input flags but
// nothing else.
struct KeyboardProcessState
{
    std::unique_ptr<KeyboardDelegate> instance;
    // The requested hide-input flag and whether it changed since it was last applied.
    bool hideInputRequested = false;
    bool hideInputChanged = false;
    KeyboardDelegate::Scheduler scheduler;
    // Tasks waiting for RunScheduledTasks; used only while no scheduler is set.
    std::deque<std::function<void()>> scheduled;
    UIView* engineView = nullptr;
    std::function<float()> screenDPI = VorunGetScreenDPI;
    KeyboardDelegate::TouchProcessingRegistrar touchProcessing;
    // Owns the characters VorunKeyboardGetText hands out, so its pointer holds until the next call
    // of that function.
    std::string textCache;
};

// The record is built on first use, so callers do not depend on the order of static
// initialisation. Nothing here locks it.
KeyboardProcessState& Process()
{
    static KeyboardProcessState s_State;
    return s_State;
}

// Mode 0: the engine ignores the view's touches; 2: back to the default.
void RegisterTouchProcessing(UIView* view, int32_t mode)
{
    if (Process().touchProcessing)
        Process().touchProcessing(view, mode);
}

// Without a scheduler the delay is dropped: the task waits in the queue until RunScheduledTasks is
// called, however long that takes.
void PerformAfterDelay(double delay, std::function<void()> task)
{
    KeyboardProcessState& process = Process();
    if (process.scheduler)
        process.scheduler(delay, std::move(task));
    else
        process.scheduled.push_back(std::move(task));
}

// Names the settings that force a keyboard already up to go down first. Text, placeholder and
// character limit are left out, so a request that differs only in those does not hide it at once.
bool TraitsDiffer(const KeyboardShowParam& a, const KeyboardShowParam& b)
{
    return a.multiline != b.multiline || a.secure != b.secure || a.keyboardType != b.keyboardType ||
           a.autocorrectionType != b.autocorrectionType || a.appearance != b.appearance;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The first `count` code units of the text, one fewer when the last would split a pair.
std::u16string PrefixKeepingPairs(const std::u16string& text, uint64_t count)
{
    // Clamping keeps text[count] inside the text, and a count equal to the size cannot split
    // anything. Example: "a" followed by one surrogate pair is 3 units; a count of 2 ends between
    // the halves and drops to 1, giving "a".
    count = std::min<uint64_t>(count, text.size());
    if (count > 0 && count < text.size() && IsHighSurrogate(text[count - 1]) && IsLowSurrogate(text[count]))
        --count;
    return text.substr(0, count);
}

constexpr double kToolbarHeight = 40.0;
constexpr double kFieldToolbarMargin = 174.0;
} // namespace

void KeyboardDelegate::SetScheduler(Scheduler scheduler) { Process().scheduler = std::move(scheduler); }

void KeyboardDelegate::RunScheduledTasks()
{
    // The queue is swapped out before anything runs, so a task that schedules another does not
    // disturb this loop; the new task waits for the next call.
    std::deque<std::function<void()>> due;
    due.swap(Process().scheduled);
    for (std::function<void()>& task : due)
        task();
}

void KeyboardDelegate::SetEngineView(UIView* view) { Process().engineView = view; }

void KeyboardDelegate::SetScreenDPIQuery(std::function<float()> query)
{
    // An empty query restores the default, because PositionInput calls the stored function without
    // checking it.
    Process().screenDPI = query ? std::move(query) : VorunGetScreenDPI;
}

// Toolbars register while the keyboard is being constructed, so a registrar set later misses that
// registration. An empty one turns registration off.
void KeyboardDelegate::SetTouchProcessingRegistrar(TouchProcessingRegistrar registrar)
{
    Process().touchProcessing = std::move(registrar);
}

void KeyboardDelegate::Initialize()
{
    if (Exists())
    {
        HandleAssertionFailure("Initialize", __FILE__, __LINE__,
                               "[KeyboardDelegate Initialize] called after creating keyboard");
    }
    // The constructor runs before the pointer is stored, so its own Exists check still reads false
    // for a first keyboard.
    Process().instance = std::make_unique<KeyboardDelegate>();
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (!Exists())
        Process().instance = std::make_unique<KeyboardDelegate>();
    return Process().instance.get();
}

bool KeyboardDelegate::Exists() { return Process().instance != nullptr; }

// Marks a rotation only for an active keyboard. Until FinishReorientation, SystemHideKeyboard does
// nothing, so a hide reported during the turn leaves the active flag and the area alone.
void KeyboardDelegate::StartReorientation()
{
    if (Exists() && Process().instance->m_Active)
        Process().instance->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (Exists())
        Process().instance->m_Rotating = false;
}

// Also forgets the hide-input request, so the next keyboard starts with its input shown unless
// asked again.
void KeyboardDelegate::Destroy()
{
    KeyboardProcessState& process = Process();
    process.instance.reset();
    process.scheduled.clear();
    process.hideInputRequested = false;
    process.hideInputChanged = false;
}

KeyboardDelegate::KeyboardDelegate()
{
    if (Exists())
        HandleAssertionFailure("init", __FILE__, __LINE__, "You can have only one instance of KeyboardDelegate");
    m_TextView = std::make_unique<UITextView>(CGRect{{0, 480}, {480, 30}});
    m_TextView->fontSize = 18.0;
    m_TextView->hidden = true;
    // The callbacks capture this, which holds because the delegate owns both views. The field
    // shares this handler, so the character limit applies to both kinds of input.
    m_TextView->shouldChange = [this](UITextInputView& view, NSRange range, const std::u16string& text)
    { return ShouldChangeText(view, range, text); };
    m_TextField = std::make_unique<UITextField>(CGRect{{0, 0}, {120, 30}});
    m_TextField->borderStyle = 3;
    m_TextField->fontSize = 20.0;
    m_TextField->clearButtonMode = 1;
    m_TextField->shouldChange = m_TextView->shouldChange;
    m_TextField->shouldReturn = [this] { return TextFieldShouldReturn(); };
    m_WidthConstraint = m_TextField->GetFrame().size.width;
    CreateToolbarResult viewToolbar = CreateToolbarWithView(nullptr);
    m_ViewToolbar = std::move(viewToolbar.toolbar);
    m_ViewToolbarItems = std::move(viewToolbar.items);
    // The field has to exist by now, since its toolbar carries it as a custom item. The text
    // view's toolbar has only the done and cancel buttons.
    CreateToolbarResult fieldToolbar = CreateToolbarWithView(m_TextField.get());
    m_FieldToolbar = std::move(fieldToolbar.toolbar);
    m_FieldToolbarItems = std::move(fieldToolbar.items);
}

KeyboardDelegate::~KeyboardDelegate()
{
    m_TextView->ResignFirstResponder();
    m_TextField->ResignFirstResponder();
    m_TextView->RemoveFromSuperview();
    m_FieldToolbar->RemoveFromSuperview();
    // The field goes before its toolbar lets it go.
    m_TextField->RemoveFromSuperview();
    // Undoes the mode 0 registration of CreateToolbarWithView while the toolbars are still alive;
    // the members are destroyed only after this body.
    RegisterTouchProcessing(m_FieldToolbar.get(), 2);
    RegisterTouchProcessing(m_ViewToolbar.get(), 2);
}

CreateToolbarResult KeyboardDelegate::CreateToolbarWithView(UIView* view)
{
    CreateToolbarResult result;
    result.toolbar = std::make_unique<UIToolbar>(CGRect{{0, 160}, {320, 40}});
    result.toolbar->hidden = false;
    RegisterTouchProcessing(result.toolbar.get(), 0);
    if (view != nullptr)
        result.items.push_back({UIBarButtonSystemItemCustomView, view, {}});
    result.items.push_back({UIBarButtonSystemItemDone, nullptr, [this] { TextInputDone(); }});
    result.items.push_back({UIBarButtonSystemItemCancel, nullptr, [this] { TextInputCancel(); }});
    result.toolbar->SetItems(result.items);
    return result;
}

void KeyboardDelegate::SetTextInputTraits(UITextInputView& view, const KeyboardShowParam& param, int64_t capitalization)
{
    view.traits.keyboardType = param.keyboardType;
    view.traits.autocorrectionType = param.autocorrectionType;
    view.traits.secureTextEntry = param.secure;
    view.traits.keyboardAppearance = param.appearance;
    view.traits.autocapitalizationType = capitalization;
}

void KeyboardDelegate::SetKeyboardParams(const KeyboardShowParam& param)
{
    // A keyboard still showing goes down at once when its traits change. This must come before
    // m_InputView and m_EditView are reassigned below, as HideUIDelayed works on the views they
    // name.
    if (m_EditView != nullptr && !m_EditView->hidden)
    {
        CancelPendingHide();
        if (TraitsDiffer(param, m_CachedKeyboardParam))
            HideUIDelayed();
    }
    m_CachedKeyboardParam = param;
    // The two strings belong to the caller, so the cached copy keeps no pointer to them; the text
    // and placeholder are converted from param itself below.
    m_CachedKeyboardParam.text = nullptr;
    m_CachedKeyboardParam.placeholder = nullptr;
    // If still active, the keyboard gets a delayed hide. A Show before it is due cancels it, so
    // create followed by show keeps the keyboard up, while create alone lets it go down.
    if (m_Active)
        Hide();
    m_InitialText = UTF16FromUTF8(param.text != nullptr ? param.text : "");
    m_CharacterLimit = param.characterLimit;
    m_Multiline = param.multiline;
    const int64_t type = param.keyboardType;
    const int64_t capitalization =
        type == UIKeyboardTypeURL || type == UIKeyboardTypeEmailAddress || type == UIKeyboardTypeWebSearch ? 0 : 2;
    if (m_Multiline)
    {
        m_TextView->SetText(m_InitialText);
        SetTextInputTraits(*m_TextView, param, capitalization);
    }
    else
    {
        m_TextField->SetText(m_InitialText);
        SetTextInputTraits(*m_TextField, param, capitalization);
        m_TextField->SetPlaceholder(UTF16FromUTF8(param.placeholder != nullptr ? param.placeholder : ""));
    }
    m_InputView = m_Multiline ? static_cast<UITextInputView*>(m_TextView.get()) : m_TextField.get();
    m_EditView = m_Multiline ? static_cast<UIView*>(m_TextView.get()) : m_FieldToolbar.get();
    // Needs the new cached parameters, because the keyboard type decides whether the request to
    // hide the input is honoured.
    ShouldHideInput(Process().hideInputRequested);
    m_Status = kKeyboardVisible;
    m_Active = true;
}

void KeyboardDelegate::Show() { ShowUI(); }

void KeyboardDelegate::ShowUI()
{
    // Cancelling comes before the early return, so a show soon after a hide keeps a focused
    // keyboard up instead of letting the old hide take it down.
    CancelPendingHide();
    if (m_InputView == nullptr || m_InputView->IsFirstResponder())
        return;
    // Added hidden, so it is not seen at its old place; PositionInput sets the frame and then
    // UpdateInputHidden decides its visibility. With no engine view that step is not reached and
    // the view stays hidden.
    m_EditView->hidden = true;
    if (UIView* engineView = Process().engineView)
        engineView->AddSubview(m_EditView);
    m_InputView->BecomeFirstResponder();
    if (m_Multiline)
        TextViewShouldBeginEditing();
    // The host keyboard comes up at the bottom of the engine view.
    if (UIView* engineView = Process().engineView)
    {
        const CGRect bounds = engineView->GetBounds();
        const CGPoint origin = engineView->ConvertPointToWindow(
            {bounds.origin.x, bounds.origin.y + bounds.size.height - kHostKeyboardHeight});
        const CGRect frame{origin, {bounds.size.width, kHostKeyboardHeight}};
        KeyboardDidShow(&frame);
    }
}

void KeyboardDelegate::Hide() { HideUI(); }

// Each request captures the generation current after its cancel, and the task acts only if that
// number is unchanged. The task looks the keyboard up afresh rather than capturing this, so it
// does nothing when Destroy has left no instance.
void KeyboardDelegate::HideUI()
{
    CancelPendingHide();
    const uint64_t generation = m_HideGeneration;
    PerformAfterDelay(kHideDelay,
                      [generation]
                      {
                          KeyboardDelegate* keyboard = Process().instance.get();
                          if (keyboard != nullptr && keyboard->m_HideGeneration == generation)
                              keyboard->HideUIDelayed();
                      });
}

void KeyboardDelegate::HideUIDelayed()
{
    if (m_InputView == nullptr)
        return;
    // Read before resigning, as afterwards the answer would be lost. Without the focus the
    // keyboard is not reported as hidden, so m_Active and m_Area keep their values.
    const bool hadFocus = m_InputView->IsFirstResponder();
    m_InputView->ResignFirstResponder();
    m_EditView->RemoveFromSuperview();
    m_EditView->hidden = true;
    // The host keyboard goes down with the focus.
    if (hadFocus)
        KeyboardWillHide();
}

void KeyboardDelegate::SystemHideKeyboard()
{
    if (m_Rotating)
        return;
    // Only a text view edits in place: a one-line request's edit view is its toolbar, which never
    // holds the focus.
    m_Active = m_EditView != nullptr && m_EditView == UITextInputView::FirstResponder();
    if (m_EditView != nullptr)
        m_EditView->hidden = true;
    m_Area = CGRect();
}

CGRect KeyboardDelegate::ToEngineView(const CGRect& frame) const
{
    UIView* engineView = Process().engineView;
    if (engineView == nullptr)
        return frame;
    return {engineView->ConvertPointFromWindow(frame.origin), frame.size};
}

void KeyboardDelegate::KeyboardDidShow(const CGRect* endFrame)
{
    if (endFrame == nullptr || m_InputView == nullptr)
        return;
    const CGRect keyboard = ToEngineView(*endFrame);
    UIView* engineView = Process().engineView;
    // The keyboard is taken to sit at the bottom of the view, whatever vertical origin was
    // reported. Example: a view 800 high and a keyboard 300 high give y = 500. Without an engine
    // view, y is the reported origin.
    const double viewHeight =
        engineView != nullptr ? engineView->GetFrame().size.height : keyboard.origin.y + keyboard.size.height;
    const double y = viewHeight - keyboard.size.height;
    PositionInput({{keyboard.origin.x, y}, keyboard.size}, keyboard.origin.x, y);
    m_Active = true;
}

void KeyboardDelegate::KeyboardWillHide() { SystemHideKeyboard(); }

void KeyboardDelegate::KeyboardDidChangeFrame(const CGRect& endFrame)
{
    // Set before the off-screen test, since SystemHideKeyboard works the flag out again. During a
    // rotation that call returns early and the keyboard stays active.
    m_Active = true;
    const CGRect keyboard = ToEngineView(endFrame);
    UIView* engineView = Process().engineView;
    // A keyboard whose top is at or below this line has left the screen. Without an engine view
    // there is no edge to compare with, so the line is put 1 below the keyboard's top and the test
    // does not hold.
    const double bottom = engineView != nullptr ? CGRectGetMaxY(engineView->GetBounds()) : keyboard.origin.y + 1.0;
    if (keyboard.origin.y >= bottom)
    {
        SystemHideKeyboard();
        return;
    }
    const double viewHeight =
        engineView != nullptr ? engineView->GetFrame().size.height : keyboard.origin.y + keyboard.size.height;
    const double y = viewHeight - keyboard.size.height;
    PositionInput({{keyboard.origin.x, y}, keyboard.size}, keyboard.origin.x, y);
}

// The input is stacked directly above y. With y = 500, width 400 and no insets, the toolbar covers
// 460 to 500 and the field becomes 400 - 174 = 226 wide; a text view starts at 425 when the DPI is
// above 300, otherwise at 400. The text view and the field keep clear of the side insets, while
// the toolbar spans the full width.
void KeyboardDelegate::PositionInput(const CGRect& keyboardRect, double x, double y)
{
    UIView* engineView = Process().engineView;
    const UIEdgeInsets insets = engineView != nullptr ? engineView->GetSafeAreaInsets() : UIEdgeInsets();
    const double width = keyboardRect.size.width;
    if (m_Multiline)
    {
        const double height = Process().screenDPI() > 300.0f ? 75.0 : 100.0;
        m_TextView->SetFrame({{insets.left, y - height}, {width - insets.left - insets.right, height}});
    }
    else
    {
        m_FieldToolbar->SetFrame({{0, y - kToolbarHeight}, {width, kToolbarHeight}});
        CGRect field = m_TextField->GetFrame();
        field.size.width = width - insets.left - insets.right - kFieldToolbarMargin;
        m_TextField->SetFrame(field);
        m_WidthConstraint = field.size.width;
    }
    m_Area = {{x, y}, {width, keyboardRect.size.height}};
    UpdateInputHidden();
}

void KeyboardDelegate::UpdateInputHidden()
{
    KeyboardProcessState& process = Process();
    // Takes up a request made since the last update, once, before the flag is used below.
    if (process.hideInputChanged)
    {
        ShouldHideInput(process.hideInputRequested);
        process.hideInputChanged = false;
    }
    m_TextField->traits.returnKeyType = m_InputHidden ? 9 : 0;
    if (m_EditView != nullptr)
        m_EditView->hidden = m_InputHidden;
    if (m_InputView != nullptr)
        m_InputView->hidden = m_InputHidden;
}

// Returns nothing: it sets m_InputHidden. The input is hidden only for the listed types; a request
// with type 4 leaves it visible.
void KeyboardDelegate::ShouldHideInput(bool requested)
{
    const int64_t type = m_CachedKeyboardParam.keyboardType;
    const bool hideable = type == 0 || type == 1 || type == 2 || type == 3 || type == 7 || type == 9 || type == 10;
    m_InputHidden = requested && hideable;
}

// Covers the keyboard and, while it is visible, the input above it. A keyboard at y 500, 300 high,
// with a 40 high toolbar at 460 gives an area from 460, 340 high.
CGRect KeyboardDelegate::QueryArea() const
{
    if (m_EditView == nullptr || m_EditView->hidden)
        return m_Area;
    return CGRectUnion(m_Area, m_EditView->GetFrame());
}

UITextInputView& KeyboardDelegate::ActiveView() const
{
    return m_Multiline ? static_cast<UITextInputView&>(*m_TextView) : *m_TextField;
}

NSRange KeyboardDelegate::QuerySelection() const { return ActiveView().GetSelectedRange(); }

void KeyboardDelegate::AssignSelection(NSRange range) { ActiveView().SetSelectedRange(range); }

std::string KeyboardDelegate::GetText() const
{
    // After a cancel the text of the request is returned, whatever was typed; the view itself is
    // not changed back.
    return UTF8FromUTF16(m_Status == kKeyboardCanceled ? m_InitialText : ActiveView().GetText());
}

void KeyboardDelegate::SetText(const std::string& text) { ActiveView().SetText(UTF16FromUTF8(text)); }

bool KeyboardDelegate::TextFieldShouldReturn()
{
    TextInputDone();
    return true;
}

bool KeyboardDelegate::TextViewShouldBeginEditing()
{
    m_TextView->inputAccessoryView = m_ViewToolbar.get();
    return true;
}

void KeyboardDelegate::TextInputDone()
{
    // Only a visible keyboard becomes done, so an earlier cancel or lost focus stands.
    // TextInputCancel has no such test and overrides the others.
    if (m_Status == kKeyboardVisible)
        m_Status = kKeyboardDone;
    Hide();
}

void KeyboardDelegate::TextInputCancel()
{
    m_Status = kKeyboardCanceled;
    Hide();
}

void KeyboardDelegate::TextInputLostFocus()
{
    if (m_Status == kKeyboardVisible)
        m_Status = kKeyboardLostFocus;
    Hide();
}

bool KeyboardDelegate::ShouldChangeText(UITextInputView& view, NSRange range, const std::u16string& replacement)
{
    const uint64_t length = view.GetText().size();
    // The length is compared by subtraction, as location + length could overflow. With 5 units,
    // location 3 and length 3 are refused since only 2 remain. CurrentText relies on this check
    // for its own unsigned subtractions.
    if (range.location > length || range.length > length - range.location)
        return false;
    return CurrentText(view, range, replacement);
}

bool KeyboardDelegate::CurrentText(UITextInputView& view, NSRange range, const std::u16string& replacement)
{
    const std::u16string& current = view.GetText();
    const uint64_t currentLength = current.size();
    const uint64_t newLength = currentLength + replacement.size() - range.length;
    // A negative limit turns into a huge unsigned value here, so like 0 it allows any length.
    const uint64_t limit = static_cast<uint64_t>(static_cast<int64_t>(m_CharacterLimit));
    // True lets the view make the edit itself. A shortening edit passes even above the limit, so
    // text that was set too long can still be deleted piece by piece.
    if (m_CharacterLimit == 0 || newLength <= limit || newLength < currentLength)
        return true;
    std::u16string text = current;
    // What remains after the replaced range goes decides the room left. Limit 5, "abcd" with "xyz"
    // typed at the end: 4 are kept, 1 fits, the text becomes "abcdx" and the caret goes to 5.
    // False then stops the view from applying the full replacement as well.
    const uint64_t kept = currentLength - range.length;
    // Of the replacement, what fits; a pair that does not fit whole stays out.
    const std::u16string inserted = kept < limit ? PrefixKeepingPairs(replacement, limit - kept) : std::u16string();
    text.replace(range.location, range.length, inserted);
    view.SetText(std::move(text));
    view.SetSelectedRange({range.location + inserted.size(), 0});
    return false;
}

void VorunKeyboardCreate(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                         const char* text, const char* placeholder, int32_t characterLimit)
{
    KeyboardShowParam param;
    param.text = text;
    param.placeholder = placeholder;
    // A decimal pad request is served with the default keyboard type.
    param.keyboardType = keyboardType == UIKeyboardTypeDecimalPad ? int64_t{UIKeyboardTypeDefault} : keyboardType;
    param.autocorrectionType = autocorrection ? 0 : 1;
    param.appearance = alert ? 1 : 0;
    param.multiline = multiline;
    param.secure = secure;
    param.characterLimit = characterLimit;
    KeyboardDelegate::Instance()->SetKeyboardParams(param);
}

void VorunKeyboardShow()
{
    if (KeyboardDelegate::Exists())
        KeyboardDelegate::Instance()->Show();
}

void VorunKeyboardHide()
{
    // Goes through TextInputLostFocus rather than Hide, so a keyboard still visible ends with the
    // lost-focus status, while done or canceled is kept.
    if (KeyboardDelegate::Exists())
        KeyboardDelegate::Instance()->TextInputLostFocus();
}

// Makes the keyboard if there is none, as do reading the text and setting the limit; most other
// calls here check Exists first.
void VorunKeyboardSetText(const char* text) { KeyboardDelegate::Instance()->SetText(text != nullptr ? text : ""); }

const char* VorunKeyboardGetText()
{
    Process().textCache = KeyboardDelegate::Instance()->GetText();
    return Process().textCache.c_str();
}

bool VorunKeyboardIsActive() { return KeyboardDelegate::Exists() && KeyboardDelegate::Instance()->Active(); }

int32_t VorunKeyboardGetStatus()
{
    // With no keyboard, the status reads as canceled.
    return KeyboardDelegate::Exists() ? KeyboardDelegate::Instance()->Status() : kKeyboardCanceled;
}

void VorunKeyboardSetInputHidden(bool hidden)
{
    KeyboardProcessState& process = Process();
    // The request is recorded even without a keyboard. An active one takes it up now; otherwise
    // the next SetKeyboardParams reads it.
    process.hideInputRequested = hidden;
    process.hideInputChanged = true;
    if (KeyboardDelegate::Exists() && KeyboardDelegate::Instance()->Active())
        KeyboardDelegate::Instance()->UpdateInputHidden();
}

bool VorunKeyboardIsInputHidden() { return KeyboardDelegate::Exists() && KeyboardDelegate::Instance()->InputHidden(); }

void VorunKeyboardSetCharacterLimit(int32_t limit) { KeyboardDelegate::Instance()->SetCharacterLimit(limit); }

bool VorunKeyboardCanGetSelection() { return KeyboardDelegate::Exists(); }
bool VorunKeyboardCanSetSelection() { return KeyboardDelegate::Exists(); }

void VorunKeyboardGetSelection(int32_t* start, int32_t* length)
{
    const NSRange range = KeyboardDelegate::Exists() ? KeyboardDelegate::Instance()->QuerySelection() : NSRange();
    *start = static_cast<int32_t>(range.location);
    *length = static_cast<int32_t>(range.length);
}

void VorunKeyboardSetSelection(int32_t start, int32_t length)
{
    // Negative values become 0 before the cast, since -1 as unsigned would be an enormous position
    // or length.
    if (KeyboardDelegate::Exists())
        KeyboardDelegate::Instance()->AssignSelection(
            {static_cast<uint64_t>(std::max(start, 0)), static_cast<uint64_t>(std::max(length, 0))});
}

void VorunKeyboardTextInputDone()
{
    if (KeyboardDelegate::Exists())
        KeyboardDelegate::Instance()->TextInputDone();
}

void VorunKeyboardTextInputCancel()
{
    if (KeyboardDelegate::Exists())
        KeyboardDelegate::Instance()->TextInputCancel();
}

void VorunKeyboardDestroyView() { KeyboardDelegate::Destroy(); }
