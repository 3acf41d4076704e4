// InputField's editing periods: requested by selection, a click or a submit, started one late
// update later, kept in step with the on-screen keyboard every frame where the platform has one,
// and ended by the keyboard closing, the Return and Escape keys, deselection or disabling.
#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Managed/UI/UIEvents/InputModuleBase.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UIObjectChecks.h"

#include <string>

namespace Managed::VorunEngine::UI
{
namespace
{
constexpr int32_t kImeOn = 1;
constexpr int32_t kImeAuto = 0;
// The late update takes every other status as a closed keyboard and ends the edit.
constexpr int32_t kStatusVisible = 0;
// The one closing status that also marks the edit cancelled, so that finishing it restores the
// earlier text.
constexpr int32_t kStatusCanceled = 2;
// Read as a line feed when the keyboard sends it, just like a carriage return.
constexpr char16_t kKeyboardEndOfText = 3;
using ObjectChecks::Present;

} // namespace

// Decides between the two ways of editing: key events and input composition on the field itself,
// or an on-screen keyboard polled in each late update.
bool InputField::EditsInPlace() { return !TouchScreenKeyboard::get_isSupported(); }

// Gives null when the event system, its active module or that module's input is absent. Starting
// an edit then gives up, while finishing one only skips the composition reset.
UIEvents::UIInputSource* InputField::get_inputSource()
{
    UIEvents::EventSystem* system = UIEvents::EventSystem::get_current();
    if (!Present(system))
        return nullptr;
    UIEvents::InputModuleBase* module = system->get_activeInputModule();
    if (!Present(module))
        return nullptr;
    UIEvents::UIInputSource* source = module->get_input();
    return Present(source) ? source : nullptr;
}

// Only files a request; LateUpdate opens the edit. A field without a text view or font, or one
// that is inactive or not interactable, files none.
void InputField::StartEditing()
{
    if (!Present(m_TextView) || !Present(m_TextView->get_font()) || !IsActive() || !AllowsInteraction())
        return;
    // An edit whose keyboard was put away is not started anew. The keyboard is shown again with
    // the current text, and the request set below is then just cleared by LateUpdate.
    if (editing && activeKeyboard != nullptr && !activeKeyboard->get_active())
    {
        activeKeyboard->set_active(true);
        activeKeyboard->set_text(m_Content);
    }
    activatePending = true;
}

void InputField::StartEditingNow()
{
    UIEvents::EventSystem* system = UIEvents::EventSystem::get_current();
    if (!Present(system))
        return;
    // Selecting the object calls HandleSelect, which can file another request while this one is
    // being carried out. LateUpdate therefore clears the request only after this method returns.
    if (system->get_selectedObject() != get_gameObject())
        system->SelectObject(get_gameObject());
    UIEvents::UIInputSource* source = get_inputSource();
    // Without an input source no edit begins, and the request is dropped rather than tried again
    // next frame.
    if (source == nullptr)
        return;
    if (!EditsInPlace())
    {
        if (source->get_touchSupported())
            TouchScreenKeyboard::set_hideInput(HidesNativeInput());
        // The keyboard's options come from the field's settings: correction for Autocorrect entry,
        // several lines for anything but one line, and hidden characters for Password entry.
        activeKeyboard = TouchScreenKeyboard::Show(
            m_Content, m_KeyboardKind, m_EntryMode == TextEntryMode::Autocorrect, m_LineMode != LineMode::OneLine,
            m_EntryMode == TextEntryMode::Password, false, torvic_string_empty(), m_MaxLength);
        MoveToEnd(false);
    }
    else
    {
        // FinishEditing sets the mode back to automatic, so composition is forced on only while a
        // field is edited in place.
        source->set_imeCompositionMode(static_cast<IMECompositionMode>(kImeOn));
        HandleFocusGained();
    }
    editing = true;
    // Kept for a cancel: FinishEditing stores this text again when cancelled is set.
    textBeforeEdit = m_Content;
    cancelled = false;
    ShowCaret();
    RefreshDisplay();
}

void InputField::FinishEditing()
{
    // An edit can end by itself and the field be deselected later, so a second call must do
    // nothing. Otherwise the end would be reported twice.
    if (!editing)
        return;
    focusTransitionDone = false;
    editing = false;
    if (Present(m_PlaceholderGraphic))
        m_PlaceholderGraphic->set_enabled(m_Content == nullptr || m_Content->length == 0);
    // Restoring the text, closing the keyboard, resetting the ends and reporting the end all
    // depend on a text view and an interactable field.
    if (Present(m_TextView) && get_interactable())
    {
        // Done before RaiseEditEnded, so that listeners receive the restored text. A field that
        // held "7" and is cancelled at "345" reports "7".
        if (cancelled)
            SetContent(textBeforeEdit);
        if (activeKeyboard != nullptr)
        {
            activeKeyboard->set_active(false);
            activeKeyboard = nullptr;
        }
        focusIndex = 0;
        anchorIndex = 0;
        RaiseEditEnded();
        if (UIEvents::UIInputSource* source = get_inputSource())
            source->set_imeCompositionMode(static_cast<IMECompositionMode>(kImeAuto));
    }
    RequestCaretRedraw();
}

void InputField::LateUpdate()
{
    if (activatePending)
    {
        // Remembered because StartEditingNow changes editing. The frame that starts an edit stops
        // here and leaves the keyboard to the next one; a request during a running edit goes on to
        // the synchronisation below.
        const bool wasEditing = editing;
        if (!wasEditing)
            StartEditingNow();
        activatePending = false;
        if (!wasEditing)
            return;
    }
    if (EditsInPlace() || !editing)
        return;
    SyncCaretTransform();
    if (activeKeyboard == nullptr)
    {
        HandleDeselect(nullptr);
        return;
    }
    if (activeKeyboard->get_status() != kStatusVisible)
    {
        // The keyboard may have closed with text not yet taken over. It is stored even for a
        // cancel, so listeners see that text first and the restored one after it.
        if (!m_IsReadOnly)
            SetContent(activeKeyboard->get_text());
        if (activeKeyboard->get_status() == kStatusCanceled)
            cancelled = true;
        HandleDeselect(nullptr);
        return;
    }
    TorvicString* typed = activeKeyboard->get_text();
    if (View(typed) != View(m_Content))
    {
        if (m_IsReadOnly)
        {
            activeKeyboard->set_text(m_Content);
        }
        else
        {
            const std::u16string source(View(typed));
            // The text is rebuilt from empty so that the filter judges each character against
            // those already accepted. With the Integer filter "1a2" keeps the 1, gets 0 for the a
            // and keeps the 2, giving "12".
            m_Content = torvic_string_empty();
            std::u16string built;
            bool submitted = false;
            for (char16_t ch : source)
            {
                // Both are turned into a line feed before the filter and the submit check, so that
                // neither needs to know the other forms.
                if (ch == u'\r' || ch == kKeyboardEndOfText)
                    ch = u'\n';
                if (m_CharValidator != nullptr || m_CharFilter != CharFilter::None)
                    ch = ValidateChar(m_Content, static_cast<int32_t>(built.size()), ch);
                if (ch == u'\n' && m_LineMode == LineMode::LinesSubmitOnEnter)
                {
                    submitted = true;
                    break;
                }
                // A zero is the filter's refusal. A NUL sent by the keyboard is dropped the same
                // way when no filter is set.
                if (ch == 0)
                    continue;
                built.push_back(ch);
                // Brought up to date after every character because the next ValidateChar call
                // reads m_Content.
                m_Content = StringOf(built);
            }
            // The cut comes after filtering, so only accepted characters count: "12ab34" as
            // Integer with a limit of 3 gives "123". LimitedLength may return less than the limit
            // to keep a pair whole.
            if (m_MaxLength >= 1 && static_cast<int32_t>(built.size()) > m_MaxLength)
            {
                built.resize(static_cast<size_t>(LimitedLength(built, m_MaxLength)));
                m_Content = StringOf(built);
            }
            // The ends may lie past the new text: the keyboard's selection moves them only where
            // it differs, and ending the edit resets them only for an interactable field with a
            // text view.
            anchorIndex = ClampIndex(anchorIndex);
            focusIndex = ClampIndex(focusIndex);
            if (submitted)
            {
                // The text before the line feed is kept, within the limit like any other.
                activeKeyboard->set_text(m_Content);
                HandleDeselect(nullptr);
                return;
            }
            if (activeKeyboard->get_canGetSelection())
                SyncCaretFromKeyboard();
            else
            {
                // A keyboard that cannot tell its selection gives no caret position, so the caret
                // goes to the end of the new text.
                focusIndex = ClampIndex(TextLength());
                anchorIndex = ClampIndex(TextLength());
            }
            // Written back only when filtering or cutting changed something, so a text accepted as
            // typed leaves the keyboard untouched.
            if (View(m_Content) != View(activeKeyboard->get_text()))
                activeKeyboard->set_text(m_Content);
            RaiseTextChanged();
            RefreshDisplay();
        }
    }
    else if (m_HideNativeInput)
    {
        if (activeKeyboard->get_canSetSelection())
        {
            IntRange selection{};
            // The range takes a start and a length, not two ends: an anchor of 1 and a focus of 4
            // become start 1 and length 3.
            selection.Construct(get_anchorPosition(), get_focusPosition() - get_anchorPosition());
            activeKeyboard->set_selection(selection);
        }
    }
    else if (activeKeyboard->get_canGetSelection())
    {
        SyncCaretFromKeyboard();
    }
    // Listeners told of the change above can end the edit, which leaves activeKeyboard null, so it
    // is checked again before its status is read.
    if (activeKeyboard != nullptr && activeKeyboard->get_status() != kStatusVisible)
    {
        if (activeKeyboard->get_status() == kStatusCanceled)
            cancelled = true;
        HandleDeselect(nullptr);
    }
}

// The start of the range becomes the anchor and start plus length the focus, both clamped to the
// text. Only a real change restarts the blink and redraws.
void InputField::SyncCaretFromKeyboard()
{
    const IntRange selection = activeKeyboard->get_selection();
    const int32_t start = selection.start;
    const int32_t end = selection.start + selection.length;
    bool changed = false;
    if (get_anchorPosition() != start)
    {
        anchorIndex = ClampIndex(start);
        changed = true;
    }
    if (get_focusPosition() != end)
    {
        focusIndex = ClampIndex(end);
        changed = true;
    }
    if (!changed)
        return;
    blinkStartTime = Time::get_unscaledTime();
    RefreshDisplay();
}

void InputField::HandleSelect(UIEvents::EventInfoBase* info)
{
    Selectable::HandleSelect(info);
    // On this one platform being selected requests no edit; a click or a submit still does.
    if (Application::get_platform() != 31)
        StartEditing();
}

void InputField::HandleDeselect(UIEvents::EventInfoBase* info)
{
    // The edit is finished while the field still counts as selected, before the base class handles
    // the deselection.
    FinishEditing();
    Selectable::HandleDeselect(info);
}

void InputField::HandleSubmit(UIEvents::EventInfoBase* info)
{
    // Unlike StartEditing, this ignores a field that is already being edited, so a submit does not
    // bring a closed keyboard back.
    if (IsActive() && AllowsInteraction() && !editing)
        activatePending = true;
}

void InputField::HandlePointerClick(UIEvents::PointerEventInfo* info)
{
    if (info->button == UIEvents::PointerButton::Left)
        StartEditing();
}

void InputField::ApplyStateTransition(VisualState state, bool instant)
{
    // The first press is drawn as pressed and sets the flag. From then on each requested state is
    // drawn as highlighted, until FinishEditing clears the flag.
    if (focusTransitionDone)
        state = VisualState::Highlighted;
    else if (state == VisualState::Pressed)
        focusTransitionDone = true;
    Selectable::ApplyStateTransition(state, instant);
}
} // namespace Managed::VorunEngine::UI
