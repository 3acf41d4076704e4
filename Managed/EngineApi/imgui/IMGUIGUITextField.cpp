// VorunEngine.GUI's text fields: each call binds the field's editor to the control and hands the
// event to the desktop path (mouse selection and keys through the editor) or to the touch path
// (the on-screen keyboard edits a copy that the field shows at each repaint).
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"
#include "Managed/EngineApi/imgui/IMGUIControlSupport.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUISettings.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Managed/EngineApi/imgui/IMGUITextEditor.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <string>

namespace Managed::VorunEngine
{
namespace
{
using GUIControlSupport::Contains;
using GUIControlSupport::CurrentEvent;

// A missing skin raises as the managed member access would.
GUISkin* CurrentSkin()
{
    GUISkin* skin = GUI::get_skin();
    if (skin == nullptr)
        TorvicRaiseNullReference();
    return skin;
}

// Fetches the editor kept for this control id, so caret and selection survive from one event to
// the next. The state object comes back untyped: a different class raises an invalid cast before
// the pointer is reinterpreted, while null passes through.
TextEditor* EditorOf(int32_t id)
{
    auto* type = reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<TextEditor>()));
    System::Object* state = GUIUtility::GetStateObject(type, id);
    if (state != nullptr && state->klass != TorvicClassOf<TextEditor>())
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
    return reinterpret_cast<TextEditor*>(state);
}

// Shortens the text in place, so whoever holds the content object sees the cut text too.
void CutToLength(GUIContent* content, int32_t maxLength)
{
    content->set_text(TextEditor::TruncateToLength(content->get_text(), maxLength));
}

void DrawField(GUIStyle* style, Rect position, GUIContent* content, int32_t id)
{
    if (style == nullptr)
        TorvicRaiseNullReference();
    style->DrawWithControlID(position, content, id, false);
}
} // namespace

// The plain variant. A null secureText is what later turns off both masking and the secure
// keyboard.
void GUI::DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                      GUIStyle* style)
{
    DoTextFieldMasked(position, id, content, multiline, maxLength, style, nullptr, u'\0');
}

void GUI::DoTextFieldSecure(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                            GUIStyle* style, TorvicString* secureText)
{
    DoTextFieldMasked(position, id, content, multiline, maxLength, style, secureText, u'\0');
}

// The common route of the text field variants. The order matters: the text is cut first, then the
// editor receives text, rectangle, style and id, and only then may the focus check and the event
// handler use it.
void GUI::DoTextFieldMasked(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                            GUIStyle* style, TorvicString* secureText, char16_t maskChar)
{
    // Runs the class's static initialisation before the touch path relies on static state such as
    // hotTextField.
    torvic_class_init(TorvicClassOf<GUI>());
    GUIUtility::CheckOnGUI();
    if (content == nullptr)
        TorvicRaiseNullReference();
    // Cutting before the editor is loaded keeps it from starting this event with more text than
    // the field allows.
    CutToLength(content, maxLength);
    TextEditor* editor = EditorOf(id);
    editor->set_text(content->get_text());
    editor->set_editRect(position);
    editor->style = style;
    editor->isMultiline = multiline;
    editor->controlId = id;
    TorvicCallVirtual<&TextEditor::CheckFocusChange>(editor);
    if (TouchScreenKeyboard::get_isSupported())
        HandleTextFieldTouch(position, id, content, multiline, maxLength, style, secureText, maskChar, editor);
    else
        HandleTextFieldDesktop(position, id, content, multiline, maxLength, style, editor);
    // Comes last because the handler may have moved the caret or changed the text. The early
    // returns in the desktop handler still end up here.
    editor->UpdateScrollOffsetIfNeeded(CurrentEvent());
}

// Handles one event on the editor. Edits go to the editor first and are copied back to the content
// at the end, when change is set.
void GUI::HandleTextFieldDesktop(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                                 GUIStyle* style, TextEditor* editor)
{
    Event* event = CurrentEvent();
    bool change = false;
    switch (event->get_type())
    {
    case EventType::MouseDown:
        if (Contains(position, event->get_mousePosition()))
        {
            // Taking the hot control lets the later drag and release events reach this field even
            // when the pointer has left its rectangle.
            GUIUtility::set_hotControl(id);
            GUIUtility::set_keyboardControl(id);
            editor->isFocused = true;
            // The caret has to be placed before the word or paragraph selection below, which
            // starts from the caret.
            editor->MoveCursorToPosition(event->get_mousePosition());
            GUISettings* settings = CurrentSkin()->get_settings();
            if (event->get_clickCount() == 2 && settings->get_doubleClickSelectsWord())
            {
                editor->SelectCurrentWord();
                editor->set_dragUnit(TextDragUnit::Words);
                editor->SetWholeUnitDrag(true);
            }
            if (event->get_clickCount() == 3 && settings->get_tripleClickSelectsLine())
            {
                editor->SelectCurrentParagraph();
                editor->SetWholeUnitDrag(true);
                editor->set_dragUnit(TextDragUnit::Paragraphs);
            }
            event->Use();
        }
        break;
    case EventType::MouseDrag:
        if (GUIUtility::get_hotControl() == id)
        {
            // With shift held, a drag moves the caret; without it, the drag extends the selection
            // to the pointer.
            if (event->get_shift())
                editor->MoveCursorToPosition(event->get_mousePosition());
            else
                editor->SelectToPosition(event->get_mousePosition());
            event->Use();
        }
        break;
    case EventType::MouseUp:
        if (GUIUtility::get_hotControl() == id)
        {
            // Ends the whole-unit mode that a double or triple click switched on, so the next
            // plain drag does not inherit it.
            editor->SetWholeUnitDrag(false);
            GUIUtility::set_hotControl(0);
            event->Use();
        }
        break;
    case EventType::KeyDown:
    {
        if (GUIUtility::get_keyboardControl() != id)
            return;
        // The editor gets the key first; only keys it does not handle are considered as typed
        // characters below.
        if (editor->HandleKeyEvent(event))
        {
            event->Use();
            content->set_text(editor->get_text());
            change = true;
            break;
        }
        const char16_t character = event->get_character();
        // Tab, seen either as key code 9 or as a character, is not inserted. Returning without
        // using the event leaves it available to other code.
        if (static_cast<int32_t>(event->get_keyCode()) == 9 || character == u'\t')
            return;
        // A single-line field leaves the newline event unused as well, unless alt is held, in
        // which case it goes on to be inserted.
        if (character == u'\n' && !multiline && !event->get_alt())
            return;
        if (style == nullptr)
            TorvicRaiseNullReference();
        Font* font = style->get_font();
        // The style's own font takes precedence, and the skin's font fills in when the style has
        // none.
        if (!VorunEngine::Object::op_Implicit(font))
            font = CurrentSkin()->get_font();
        if (font == nullptr)
            TorvicRaiseNullReference();
        // Newline is let through separately, so inserting it does not depend on the font having a
        // glyph for it.
        if (font->HasCharacter(character) || character == u'\n')
        {
            editor->Insert(character);
            change = true;
        }
        else if (character == u'\0')
        {
            // A key event without a character may belong to an input method. While a composition
            // is under way, the selected text is removed; the event is used up either way.
            TorvicString* composition = Input::get_compositionString();
            if (composition != nullptr && composition->length > 0)
            {
                editor->ReplaceSelection(torvic_string_new_utf16(u"", 0));
                change = true;
            }
            event->Use();
        }
        break;
    }
    case EventType::Repaint:
        // With keyboard focus the editor draws the field, including caret and selection; otherwise
        // the style draws the plain content.
        if (GUIUtility::get_keyboardControl() == id)
            editor->DrawCursor(content->get_text());
        else
            DrawField(style, position, content, id);
        break;
    default: break;
    }
    if (GUIUtility::get_keyboardControl() == id)
        GUIUtility::set_textFieldInput(true);
    if (change)
    {
        set_changed(true);
        content->set_text(editor->get_text());
        // An insertion may have gone past the limit, so the text is cut again before the caller
        // sees it. With a limit of 5, typing into "abcde" gives six characters for a moment and
        // five in the content.
        CutToLength(content, maxLength);
        event->Use();
    }
}

void GUI::HandleTextFieldTouch(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                               GUIStyle* style, TorvicString* secureText, char16_t maskChar, TextEditor* editor)
{
    Event* event = CurrentEvent();
    switch (event->get_type())
    {
    case EventType::MouseDown:
        if (Contains(position, event->get_mousePosition()))
        {
            GUIUtility::set_hotControl(id);
            // Only one field may own the on-screen keyboard. The previous owner has to drop its
            // reference, or it would go on copying the new field's keyboard text at its repaints.
            // -1 means there is no previous owner.
            if (hotTextField != -1 && hotTextField != id)
                EditorOf(hotTextField)->keyboardOnScreen = nullptr;
            hotTextField = id;
            if (GUIUtility::get_keyboardControl() != id)
                GUIUtility::set_keyboardControl(id);
            editor->keyboardOnScreen =
                TouchScreenKeyboard::Show(secureText != nullptr ? secureText : content->get_text(),
                                          TouchScreenKeyboardType::Default, true, multiline, secureText != nullptr);
            event->Use();
        }
        break;
    case EventType::Repaint:
    {
        if (editor->keyboardOnScreen != nullptr)
        {
            content->set_text(editor->keyboardOnScreen->get_text());
            CutToLength(content, maxLength);
            // A non-zero status ends the editing session: the last text has already been copied
            // above, so the keyboard can be dropped and the change reported once.
            if (editor->keyboardOnScreen->get_status() != 0)
            {
                editor->keyboardOnScreen = nullptr;
                set_changed(true);
            }
        }
        // The mask is only for drawing. The real text is kept aside and put back afterwards, so
        // the caller never reads mask characters as the value.
        TorvicString* saved = content->get_text();
        if (secureText != nullptr)
            content->set_text(MaskedText(saved, maskChar));
        DrawField(style, position, content, id);
        content->set_text(saved);
        break;
    }
    default: break;
    }
}

// Gives one mask character for each UTF-16 unit, so "abc" masked with '*' becomes "***" and
// character indexes still line up. Events other than repaint and mouse down get the real text
// back.
TorvicString* GUI::MaskedText(TorvicString* password, char16_t maskChar)
{
    const EventType type = CurrentEvent()->get_type();
    if (type != EventType::Repaint && type != EventType::MouseDown)
        return password;
    if (password == nullptr)
        TorvicRaiseNullReference();
    const std::u16string masked(static_cast<size_t>(password->length), maskChar);
    return torvic_string_new_utf16(masked.data(), password->length);
}
} // namespace Managed::VorunEngine
