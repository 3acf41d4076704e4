// The input field's input while editing: key-down events drained from the GUI event queue through
// the key table and the character path where the platform has no on-screen keyboard, the
// keyboard's text copied in every late update where it has one, and the clipboard bridge.
#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/UI/UISelectAllCommand.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <string>

namespace Managed::Quillo
{
using VorunEngine::Application;
using VorunEngine::Event;
using VorunEngine::GUIUtility;
using VorunEngine::Input;
using VorunEngine::TouchScreenKeyboard;

namespace
{
constexpr int32_t kShiftBit = 1;
constexpr int32_t kControlBit = 2;
constexpr int32_t kAltBit = 4;
constexpr int32_t kCommandBit = 8;
constexpr int32_t kRawKeyDown = 4;
constexpr char16_t kEndOfText = 3;
constexpr int32_t kKeyboardStatusDone = 1;

enum Key : int32_t
{
    kBackspace = 8,
    kReturn = 13,
    kEscape = 27,
    kA = 97,
    kC = 99,
    kV = 118,
    kX = 120,
    kDelete = 127,
    kKeypadEnter = 271,
    kUp = 273,
    kDown = 274,
    kRight = 275,
    kLeft = 276,
    kHome = 278,
    kEnd = 279,
    kPageUp = 280,
    kPageDown = 281,
};
} // namespace

int32_t QLR_InputField::WordModifierBit()
{
    const int32_t platform = Application::get_platform();
    return platform == 0 || platform == 1 ? kCommandBit : kControlBit;
}

bool QLR_InputField::UsesDirectKeys() { return !TouchScreenKeyboard::get_isSupported(); }

TorvicString* QLR_InputField::get_clipboard() { return GUIUtility::get_systemCopyBuffer(); }

void QLR_InputField::set_clipboard(TorvicString* value) { GUIUtility::set_systemCopyBuffer(value); }

void QLR_InputField::RaiseSubmitText()
{
    if (m_OnSubmitText != nullptr)
        m_OnSubmitText->Invoke(m_Content);
}

void QLR_InputField::RaiseEditEnd()
{
    if (m_OnEditEnd != nullptr)
        m_OnEditEnd->Invoke(m_Content);
}

void QLR_InputField::CopySelection()
{
    set_clipboard(m_Entry == EntryMode::Secure ? torvic_string_empty() : get_selectedText());
}

int32_t QLR_InputField::HandleKey(Event* e)
{
    const auto modifiers = static_cast<int32_t>(e->get_modifiers());
    const bool shift = (modifiers & kShiftBit) != 0;
    const bool mod = (modifiers & WordModifierBit()) != 0;
    const bool plainMod = mod && (modifiers & (kShiftBit | kAltBit)) == 0;
    switch (static_cast<int32_t>(e->get_keyCode()))
    {
    case kBackspace: DeleteBackward(); return 0;
    case kReturn:
    case kKeypadEnter:
        if (m_Lines != LineMode::MultiNewline)
            return 1;
        break;
    case kEscape: m_Cancelled = true; return 1;
    case kA:
        if (!plainMod)
            break;
        SelectAllText();
        return 0;
    case kC:
        if (!plainMod)
            break;
        CopySelection();
        return 0;
    case kV:
        if (!plainMod)
            break;
        TorvicCallVirtual<&QLR_InputField::AppendText>(this, get_clipboard());
        return 0;
    case kX:
        if (!plainMod)
            break;
        CopySelection();
        DeleteSelection();
        NotifyTextEdited();
        return 0;
    case kDelete: DeleteForward(); return 0;
    case kUp: MoveCaretUp(shift, true); return 0;
    case kDown: MoveCaretDown(shift, true); return 0;
    case kRight: MoveCaretRight(shift, mod); return 0;
    case kLeft: MoveCaretLeft(shift, mod); return 0;
    case kHome: MoveCaretToLineStart(shift, mod); return 0;
    case kEnd: MoveCaretToLineEnd(shift, mod); return 0;
    case kPageUp: MoveCaretPageUp(shift, true); return 0;
    case kPageDown: MoveCaretPageDown(shift, true); return 0;
    default: break;
    }
    char16_t ch = e->get_character();
    if (m_Lines != LineMode::Single)
    {
        if (ch == u'\r' || ch == kEndOfText)
            ch = u'\n';
    }
    else if (ch == u'\t' || ch == u'\n' || ch == u'\r')
        return 0;
    else if (ch == kEndOfText)
        ch = u'\n';
    if (IsDisplayable(ch))
        TorvicCallVirtual<&QLR_InputField::AppendCharacter>(this, ch);
    if (ch == 0 && CompositionLength() != 0)
        RefreshLabel();
    return 0;
}

void QLR_InputField::HandleSelectedUpdate(VorunEngine::UIEvents::EventInfoBase* info)
{
    if (!m_Editing)
        return;
    bool consumed = false;
    while (Event::PopEvent(m_PendingEvent))
    {
        if (static_cast<int32_t>(m_PendingEvent->get_rawType()) == kRawKeyDown)
        {
            if (HandleKey(m_PendingEvent) == 1)
            {
                RaiseSubmitText();
                Deactivate();
                RefreshLabel();
                consumed = false;
                break;
            }
            consumed = true;
        }
        if (VorunEngine::UI::IsSelectAllCommand(m_PendingEvent))
        {
            SelectAllText();
            consumed = true;
        }
    }
    if (consumed)
        RefreshLabel();
    if (info != nullptr)
        info->Use();
}

void QLR_InputField::OpenKeyboard()
{
    if (Input::get_touchSupported())
        TouchScreenKeyboard::set_hideInput(get_hidesNativeInput());
    const bool multiLine = m_Lines != LineMode::Single;
    if (m_Entry == EntryMode::Secure)
        m_Keyboard = TouchScreenKeyboard::Show(m_Content, m_KeyboardLayout, false, multiLine, true);
    else
        m_Keyboard =
            TouchScreenKeyboard::Show(m_Content, m_KeyboardLayout, m_Entry == EntryMode::AutoCorrect, multiLine);
    MoveCaretToTextEnd(false);
}

void QLR_InputField::LateUpdate()
{
    if (m_ActivatePending)
    {
        const bool wasEditing = m_Editing;
        m_ActivatePending = false;
        if (!wasEditing)
        {
            ActivateNow();
            return;
        }
    }
    if (m_ScrollbarDirty)
    {
        SyncScrollbar();
        m_ScrollbarDirty = false;
    }
    if (UsesDirectKeys() || !m_Editing)
        return;
    CopyLabelPlacement();
    if (m_Keyboard == nullptr)
    {
        TorvicCallVirtual<&QLR_InputField::HandleDeselect>(this, nullptr);
        return;
    }
    if (!m_Keyboard->get_active())
    {
        // Typed on the keyboard, so the limit binds it as any typed text.
        if (!m_Locked)
            set_text(StringOf(WithinLimit(View(m_Keyboard->get_text()))));
        if (m_Keyboard->get_wasCanceled())
            m_Cancelled = true;
        if (m_Keyboard->get_done())
            TorvicCallVirtual<&QLR_InputField::HandleSubmit>(this, nullptr);
        TorvicCallVirtual<&QLR_InputField::HandleDeselect>(this, nullptr);
        return;
    }
    TorvicString* typed = m_Keyboard->get_text();
    if (View(typed) != View(m_Content))
    {
        if (m_Locked)
            m_Keyboard->set_text(m_Content);
        else if (!TakeKeyboardText(typed))
            return;
    }
    if (m_Keyboard != nullptr && m_Keyboard->get_done())
    {
        if (m_Keyboard->get_wasCanceled())
            m_Cancelled = true;
        // The keyboard stays active a moment after Done or Return; the deselect below drops it, so
        // the submit that its inactive frame would make is made here.
        if (m_Keyboard->get_status() == kKeyboardStatusDone)
            TorvicCallVirtual<&QLR_InputField::HandleSubmit>(this, nullptr);
        TorvicCallVirtual<&QLR_InputField::HandleDeselect>(this, nullptr);
    }
}

std::u16string_view QLR_InputField::WithinLimit(std::u16string_view text)
{
    if (m_MaxLength > 0 && static_cast<int32_t>(text.size()) > m_MaxLength)
        return text.substr(0, static_cast<size_t>(m_MaxLength));
    return text;
}

bool QLR_InputField::TakeKeyboardText(TorvicString* typed)
{
    const std::u16string source(View(typed));
    std::u16string built;
    for (char16_t ch : source)
    {
        if (ch == u'\r' || ch == kEndOfText)
            ch = u'\n';
        const auto length = static_cast<int32_t>(built.size());
        if (m_CharacterFilter != nullptr)
            ch = m_CharacterFilter->Invoke(StringOf(built), length, ch);
        else if (m_CharacterRule == CharacterRule::Validator && ch != u'\n')
        {
            // The validator hands back the whole text, as on the key path.
            CheckCharacter(StringOf(built), length, ch);
            built = std::u16string(View(m_Content));
            continue;
        }
        else if (m_CharacterRule != CharacterRule::None)
            ch = CheckCharacter(StringOf(built), length, ch);
        if (ch == u'\n' && m_Lines == LineMode::MultiSubmit)
        {
            // The text before the line feed is kept within the limit like any other.
            m_Content = StringOf(WithinLimit(built));
            m_Keyboard->set_text(m_Content);
            TorvicCallVirtual<&QLR_InputField::HandleSubmit>(this, nullptr);
            TorvicCallVirtual<&QLR_InputField::HandleDeselect>(this, nullptr);
            return false;
        }
        if (ch != 0)
            built.push_back(ch);
    }
    m_Content = StringOf(WithinLimit(built));
    PlaceStringPositions(TextLength());
    if (View(m_Content) != std::u16string_view(source))
        m_Keyboard->set_text(m_Content);
    NotifyTextEdited();
    return true;
}
} // namespace Managed::Quillo
