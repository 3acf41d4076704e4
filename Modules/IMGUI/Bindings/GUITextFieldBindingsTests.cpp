// The text editor and the GUI's text fields with the module loaded: index rules around surrogate
// pairs, the editing commands at the text's ends, pastes, word boundaries, focus, the unhandled
// commands, the cut to a maximum length, and both event paths of a field (desktop keys and mouse
// clicks, the on-screen keyboard of the shell).
//
// The platform code, the input method's composition string and the font's character test are
// stand-ins registered before the first call resolves them (ctest runs each test in its own
// process); a test whose stand-in did not take is skipped.
#include "Classes/EngineHooks/ShellScreenHooks.h"
#include "Classes/Services/Keyboard.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Managed/EngineApi/imgui/IMGUINewObject.h"
#include "Managed/EngineApi/imgui/IMGUITextEditor.h"
#include "Modules/IMGUI/Bindings/GUIBindingTestSupport.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/State/ControlIDList.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Api = Managed::VorunEngine;
namespace System = Managed::System;

namespace
{
using Command = Api::TextEditCommand;

// Passed to the field directly instead of being allocated by the GUI, so the tests can find the
// field's editor under the same ID.
constexpr int32_t kFieldId = 7;
constexpr int32_t kDesktopPlatform = 2;
constexpr int32_t kThisPlayer = 8;

// Read by Platform() on each call. SetUp puts it back to kThisPlayer, and UseDesktop changes it
// for the rest of the test.
int32_t g_Platform = kThisPlayer;
// The stand-in font has the lower-case letters a to p only.
bool HasCharacter(Api::Font*, char16_t c) { return c >= u'a' && c <= u'p'; }
int32_t Platform() { return g_Platform; }
// The length is counted in UTF-16 units, so a surrogate pair counts as two, the same as in the
// editor's indices.
TorvicString* String(const std::u16string& units)
{
    return torvic_string_new_utf16(units.data(), static_cast<int32_t>(units.size()));
}

// Null gets a text of its own, so a missing string doesn't compare equal to an empty one.
std::u16string Units(TorvicString* s)
{
    return s == nullptr ? std::u16string(u"<null>") : std::u16string(s->chars, static_cast<size_t>(s->length));
}

std::string Narrow(const std::u16string& units)
{
    std::string out;
    for (char16_t c : units)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

class GUITextFieldBindingsTest : public GUIBindingTest
{
  protected:
    void SetUp() override
    {
        GUIBindingTest::SetUp();
        InstallShellScreenHooks();
        // A test that chose the desktop must not decide the path of the next one.
        g_Platform = kThisPlayer;
        torvic_add_internal_call("VorunEngine.Application::get_platform", reinterpret_cast<const void*>(&Platform));
        torvic_add_internal_call("VorunEngine.Font::HasCharacter", reinterpret_cast<const void*>(&HasCharacter));
        m_Style = Api::GUIStyle::New();
        Api::GUIUtility::set_systemCopyBuffer(String(u""));
        // A focused field marks text input on it.
        SetManagerPtrInContext(kInputManager, &Make<InputManager>());
    }
    void TearDown() override
    {
        // The statics would otherwise keep a skin whose font points at this fixture's
        // m_FontRecord, which is gone after the test.
        Api::GUI::s_Skin = nullptr;
        Api::GUISkin::current = nullptr;
        m_Style->Finalize();
        // A list of shared styles with one entry so far. The style may not have been created,
        // hence the null check; the static is cleared after Finalize so that nothing finds a
        // wrapper without a record.
        for (Api::GUIStyle** shared : {&Api::GUIStyle::s_None})
        {
            if (*shared != nullptr)
                (*shared)->Finalize();
            *shared = nullptr;
        }
        Api::GUIUtility::set_systemCopyBuffer(String(u""));
        VorunKeyboardDestroyView();
        // The manager was made by the fixture, so the context lets go of it before the base
        // TearDown.
        SetManagerPtrInContext(kInputManager, nullptr);
        GUIBindingTest::TearDown();
    }

    // Builds an editor outside any field. An anchor of -1 means the same place as the caret, that
    // is, no selection; with caret 1 and anchor 4, units 1 to 3 are selected.
    static Api::TextEditor* Editor(const std::u16string& text, int32_t caret = 0, int32_t anchor = -1)
    {
        auto* editor = Api::NewIMGUIObject<Api::TextEditor>();
        editor->Construct();
        // Not the keyboard control, which is 0 outside a field's tests.
        editor->controlId = -5;
        // The text comes first because the index setters work against it: a caret set on the low
        // half of a pair is moved.
        editor->set_text(String(text));
        editor->set_caretIndex(caret);
        editor->set_anchorIndex(anchor < 0 ? caret : anchor);
        return editor;
    }

    // The current event of display 0, of the given type, inside a GUI pass.
    GUIEvent& BeginEvent(int32_t type)
    {
        Api::Event::Internal_MakeMasterEventCurrent(0);
        DisplayGUIState& state = *GetDisplayGUIState(0);
        GUIEvent& event = state.CurrentEvent();
        // Assigned through the reference, so the current event stays the same object and only its
        // contents start afresh. The caller gets this reference and fills in keys or the mouse
        // afterwards.
        event = GUIEvent(0);
        event.type = type;
        state.clip.BeginOnGUI(event);
        state.BeginOnGUI(m_List);
        return event;
    }
    // The mouse position and the event's type as the event has them when the pass ends.
    void EndEvent()
    {
        // Closes in the opposite order to BeginEvent: the state first, then the clip.
        DisplayGUIState& state = *GetDisplayGUIState(0);
        state.EndOnGUI();
        state.clip.EndOnGUI(state.CurrentEvent());
    }
    // After the event's fields are set: the clip reads the mouse.
    static void ClipMouse()
    {
        DisplayGUIState& state = *GetDisplayGUIState(0);
        state.clip.BeginOnGUI(state.CurrentEvent());
    }
    // Lets tests read or reset the changed flag that a field sets.
    static DisplayGUIState& State() { return *GetDisplayGUIState(0); }

    // A skin whose font is the stand-in font, current for the GUI.
    Api::GUISkin* UseSkin()
    {
        // Call this before a field runs on the desktop path: typed characters are tested against
        // the skin's font, and clicks read the skin's settings.
        auto* skin = Api::ScriptableObject::CreateInstance<Api::GUISkin>();
        // Hands the native object behind the skin to the fixture, which then looks after it.
        Adopt(*static_cast<Object*>(skin->m_CachedPtr));
        // Only allocated, with no constructor run, so no native font is made and m_CachedPtr has
        // to be filled in by hand.
        auto* font = reinterpret_cast<Api::Font*>(torvic_object_new(TorvicClassOf<Api::Font>()));
        // Only the character test reads the font; it never reaches a record.
        font->m_CachedPtr = &m_FontRecord;
        skin->font = font;
        // The class's first use would clear the skin.
        torvic_class_init(TorvicClassOf<Api::GUI>());
        Api::GUI::s_Skin = skin;
        return skin;
    }

    // One call of the field with the content's text in an event of the given type; the edited
    // text comes back.
    std::u16string Field(const std::u16string& text, bool multiline = false, int32_t maxLength = -1)
    {
        // The field edits the content it is given, so the result is read back from the same
        // object.
        Api::GUIContent* content = Api::GUIContent::New(String(text));
        Api::GUI::DoTextField(Api::Rect{0.0f, 0.0f, 200.0f, 20.0f}, kFieldId, content, multiline, maxLength, m_Style);
        return Units(content->get_text());
    }
    static Api::TextEditor* FieldEditor()
    {
        // State objects are kept by type and control ID. This returns the editor DoTextField
        // itself uses, which lets a test set the caret or the focus before the call and inspect it
        // after.
        auto* type = reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<Api::TextEditor>()));
        return reinterpret_cast<Api::TextEditor*>(Api::GUIUtility::GetStateObject(type, kFieldId));
    }
    // Whether the desktop path is reachable: the platform stand-in took.
    bool UseDesktop()
    {
        g_Platform = kDesktopPlatform;
        return !Api::TouchScreenKeyboard::get_isSupported();
    }

    // Repaints draw the fields.
    ScopedMainRecordingDevice m_Device;
    Api::GUIStyle* m_Style = nullptr;
    // Handed to the state at the start of each pass, and the same list for every pass of a test.
    ControlIDList m_List;
    // Just an address that is not null for the font's m_CachedPtr; its value isn't read.
    int m_FontRecord = 0;
};

TEST_F(GUITextFieldBindingsTest, IndicesAndEditsNeverSplitASurrogatePair)
{
    const std::u16string pair = u"\U0001F600";
    // In units: a at 0, the pair at 1 and 2, b at 3. The caret may stand at 0, 1, 3 or 4, but not
    // at 2, which lies between the halves.
    const std::u16string text = u"a" + pair + u"b";
    struct Case
    {
        const char* what;
        int32_t caret;
        // A std::function rather than a plain pointer, because one of the actions captures pair.
        std::function<void(Api::TextEditor*)> act;
        int32_t expectedCaret;
        std::u16string expectedText;
    };
    // From 1, a move right skips 2 and lands on 3; from 3, a move left lands on 1. Backspace and
    // Delete remove both halves at once, which leaves "ab" with the caret at 1. A caret set on 2
    // goes forward to 3, not back.
    const Case cases[] = {
        {"move right from before the pair", 1, [](Api::TextEditor* e) { e->ExecuteCommand(Command::MoveRight); }, 3,
         text},
        {"move left from after the pair", 3, [](Api::TextEditor* e) { e->ExecuteCommand(Command::MoveLeft); }, 1, text},
        {"backspace after the pair", 3, [](Api::TextEditor* e) { e->ExecuteCommand(Command::Backspace); }, 1, u"ab"},
        {"delete before the pair", 1, [](Api::TextEditor* e) { e->ExecuteCommand(Command::Delete); }, 1, u"ab"},
        {"a caret set on the low half", 0, [](Api::TextEditor* e) { e->set_caretIndex(2); }, 3, text},
        {"select left over the pair", 3, [](Api::TextEditor* e) { e->ExecuteCommand(Command::SelectLeft); }, 1, text},
        {"a text cut to end on the low half", 3, [pair](Api::TextEditor* e) { e->set_text(String(u"x" + pair)); }, 3,
         u"x" + pair},
    };
    for (const Case& test : cases)
    {
        // The anchor equals the caret, so Backspace and Delete act on a character and not on a
        // selection.
        Api::TextEditor* editor = Editor(text, test.caret);
        test.act(editor);
        EXPECT_EQ(editor->caretIndex, test.expectedCaret) << test.what;
        EXPECT_EQ(Units(editor->get_text()), test.expectedText) << test.what;
    }
    // Word ends step over pairs whole.
    Api::TextEditor* editor = Editor(u"ab" + pair + pair, 6);
    // The text is six units: two letters, then two pairs. Searching with 1 goes back from 6 over
    // both pairs to 2; searching with 0 goes forward from 2 to 6. An odd index would mean a pair
    // was entered halfway.
    EXPECT_EQ(editor->FindEndOfClass(6, 1), 2);
    EXPECT_EQ(editor->FindEndOfClass(2, 0), 6);
}

TEST_F(GUITextFieldBindingsTest, EditsAtTheEndsAndInPasswordFieldsChangeNothing)
{
    Api::TextEditor* start = Editor(u"abc", 0);
    // The return value says whether the text changed, and there is nothing before index 0 to
    // remove.
    EXPECT_FALSE(start->ExecuteCommand(Command::Backspace));
    Api::TextEditor* end = Editor(u"abc", 3);
    EXPECT_FALSE(end->ExecuteCommand(Command::Delete));
    EXPECT_FALSE(Editor(u"", 0)->ExecuteCommand(Command::DeleteWordForward));
    EXPECT_EQ(Units(start->get_text()), u"abc");
    EXPECT_EQ(Units(end->get_text()), u"abc");

    // A marker in the buffer: if a cut or copy from the password field got through, it would be
    // overwritten.
    Api::GUIUtility::set_systemCopyBuffer(String(u"kept"));
    // All six units are selected, so the refusal comes from isPassword and not from an empty
    // selection.
    Api::TextEditor* password = Editor(u"secret", 0, 6);
    password->isPassword = true;
    EXPECT_FALSE(password->ExecuteCommand(Command::Cut));
    EXPECT_EQ(Units(password->get_text()), u"secret");
    password->ExecuteCommand(Command::Copy);
    EXPECT_EQ(Units(Api::GUIUtility::get_systemCopyBuffer()), u"kept");

    // Outside a password field a cut moves the selection to the buffer.
    Api::TextEditor* plain = Editor(u"secret", 1, 4);
    EXPECT_TRUE(plain->ExecuteCommand(Command::Cut));
    EXPECT_EQ(Units(plain->get_text()), u"set");
    EXPECT_EQ(Units(Api::GUIUtility::get_systemCopyBuffer()), u"ecr");
}

TEST_F(GUITextFieldBindingsTest, PastesTurnLineBreaksIntoSpacesOnlyOnOneLine)
{
    // On one line "\r\n" counts as a single break and gives one space, as do a lone "\r" and a
    // lone "\n", even at the end: "a\rb\n" becomes "a b ". A multiline editor keeps the breaks as
    // they are.
    const struct
    {
        std::u16string pasted;
        bool multiline;
        std::u16string expected;
    } cases[] = {
        {u"a\nb", false, u"<a b>"},     {u"a\r\nb", false, u"<a b>"}, {u"a\rb\n", false, u"<a b >"},
        {u"a\r\nb", true, u"<a\r\nb>"}, {u"", false, u"<>"},
    };
    for (const auto& test : cases)
    {
        Api::GUIUtility::set_systemCopyBuffer(String(test.pasted));
        // The caret stands between the brackets, so the expected text shows both what was inserted
        // and where.
        Api::TextEditor* editor = Editor(u"<>", 1);
        editor->isMultiline = test.multiline;
        // Pasting an empty buffer reports no change.
        EXPECT_EQ(editor->ExecuteCommand(Command::Paste), !test.pasted.empty()) << Narrow(test.expected);
        EXPECT_EQ(Units(editor->get_text()), test.expected);
        // The caret ends behind the pasted text, just before '>'. For "<a b>" that is 5 - 1 = 4;
        // for the empty paste 2 - 1 = 1, where it began.
        EXPECT_EQ(editor->caretIndex, static_cast<int32_t>(test.expected.size()) - 1) << Narrow(test.expected);
    }
}

TEST_F(GUITextFieldBindingsTest, WordAndParagraphMovesStopAtTheirBoundaries)
{
    // A tab is stepped over (2 to 3) but a carriage return is not (2 stays 2). Both spaces of "ab
    // cd" are skipped at once, 0 to 4, while the full stop in "ab.cd" starts a word of its own at
    // 2. The apostrophe belongs to its word, so "it's" runs from 0 to 4. In "one\ntwo\nsix" the
    // second line takes units 4 to 6 with its break at 7, which is where MoveLineEnd and
    // MoveParagraphForward stop.
    const struct
    {
        const char16_t* text;
        int32_t caret;
        Command command;
        int32_t expected;
    } cases[] = {
        {u"ab\rcd", 2, Command::MoveToStartOfNextWord, 2},
        {u"ab\tcd", 2, Command::MoveToStartOfNextWord, 3},
        {u"ab  cd", 0, Command::MoveToStartOfNextWord, 4},
        {u"ab.cd", 0, Command::MoveToStartOfNextWord, 2},
        {u"ab  cd", 6, Command::MoveToEndOfPreviousWord, 4},
        {u"ab  cd", 4, Command::MoveToEndOfPreviousWord, 0},
        {u"it's here", 9, Command::MoveWordLeft, 5},
        {u"it's here", 0, Command::MoveWordRight, 4},
        {u"one\ntwo\nsix", 5, Command::MoveParagraphForward, 7},
        {u"one\ntwo\nsix", 9, Command::MoveParagraphBackward, 8},
        {u"one\ntwo\nsix", 5, Command::MoveLineStart, 4},
        {u"one\ntwo\nsix", 5, Command::MoveLineEnd, 7},
    };
    for (const auto& test : cases)
    {
        Api::TextEditor* editor = Editor(test.text, test.caret);
        editor->ExecuteCommand(test.command);
        EXPECT_EQ(editor->caretIndex, test.expected)
            << Narrow(test.text) << " from " << test.caret << " by " << static_cast<int>(test.command);
        // A plain move leaves no selection behind: the anchor follows the caret.
        EXPECT_EQ(editor->anchorIndex, editor->caretIndex);
    }
    Api::TextEditor* words = Editor(u"ab  cd", 6);
    // Removes "cd", units 4 and 5, and leaves the spaces in front of it.
    EXPECT_TRUE(words->ExecuteCommand(Command::DeleteWordBack));
    EXPECT_EQ(Units(words->get_text()), u"ab  ");
    Api::TextEditor* lines = Editor(u"one\ntwo", 6);
    // Deletes from the caret back to the start of its line, 6 to 4. The "tw" goes, while the break
    // at 3 and the first line stay.
    EXPECT_TRUE(lines->ExecuteCommand(Command::DeleteLineBack));
    EXPECT_EQ(Units(lines->get_text()), u"one\no");
    EXPECT_EQ(lines->caretIndex, 4);
}

TEST_F(GUITextFieldBindingsTest, SelectingLeftAfterSelectingTheWordGrowsFromTheWordStart)
{
    Api::TextEditor* editor = Editor(u"one two six", 5);
    // The caret at 5 is inside "two", units 4 to 6, so the selection runs from anchor 4 to caret
    // 7.
    editor->SelectCurrentWord();
    EXPECT_EQ(editor->caretIndex, 7);
    EXPECT_EQ(editor->anchorIndex, 4);
    // Without a swap the caret would go from 7 to 6 and shrink the word. Instead the ends change
    // places first, anchor 7 and caret 4, and then the caret moves left to 3.
    editor->ExecuteCommand(Command::SelectLeft);
    EXPECT_EQ(editor->anchorIndex, 7) << "the ends swapped";
    EXPECT_EQ(editor->caretIndex, 3);
    // The swap belongs to the first step after selecting a word; from here on the caret just
    // moves, 3 to 2.
    editor->ExecuteCommand(Command::SelectLeft);
    EXPECT_EQ(editor->anchorIndex, 7) << "no second swap";
    EXPECT_EQ(editor->caretIndex, 2);
}

TEST_F(GUITextFieldBindingsTest, FirstFocusSelectsAllOnOneLineAndPutsTheCaretFirstOnMany)
{
    BeginEvent(8);
    // CheckFocusChange goes by whether the keyboard control is the editor's controlId, so focus is
    // given and taken through this value.
    Api::GUIUtility::set_keyboardControl(kFieldId);
    for (const bool multiline : {false, true})
    {
        // The caret starts at 3, neither of the expected results, so an editor that did nothing on
        // focus would fail.
        Api::TextEditor* editor = Editor(u"hello", 3);
        // Replaces the -5 from Editor(), which is there so that other tests' editors never have
        // the focus.
        editor->controlId = kFieldId;
        editor->isMultiline = multiline;
        editor->CheckFocusChange();
        EXPECT_TRUE(editor->isFocused);
        EXPECT_EQ(editor->caretIndex, 0) << multiline;
        // On one line the anchor goes to 5, the length of "hello", and everything is selected. On
        // many lines both ends are at 0 and nothing is.
        EXPECT_EQ(editor->anchorIndex, multiline ? 0 : 5) << multiline;
        // Losing the focus scrolls back to the start.
        editor->textScroll = Api::Vector2{9.0f, 4.0f};
        Api::GUIUtility::set_keyboardControl(kFieldId + 1);
        editor->CheckFocusChange();
        EXPECT_FALSE(editor->isFocused);
        EXPECT_EQ(editor->textScroll.x, 0.0f);
        // Gives the focus ID back for the second round of the loop.
        Api::GUIUtility::set_keyboardControl(kFieldId);
    }
    // A short text never scrolls across, wherever the caret is.
    Api::TextEditor* editor = Editor(u"hi", 2);
    // Placing the rect needs a style, which Editor() doesn't set.
    editor->style = m_Style;
    editor->textScroll = Api::Vector2{30.0f, 0.0f};
    // Setting the rect is what brings the scroll up to date: the 30 set before it has to become 0.
    editor->set_editRect(Api::Rect{0.0f, 0.0f, 100.0f, 20.0f});
    EXPECT_EQ(editor->textScroll.x, 0.0f);
    EndEvent();
}

TEST_F(GUITextFieldBindingsTest, CommandsWithoutAHandlerLogOneMessageEach)
{
    // Values of the command enum that the editor has no action for.
    for (const int32_t value : {8, 9, 24, 25})
    {
        // A new capture in each round, so the count covers one command only.
        LogCapture log;
        Api::TextEditor* editor = Editor(u"abc", 1);
        EXPECT_FALSE(editor->ExecuteCommand(static_cast<Command>(value)));
        ASSERT_EQ(log.GetCount(), 1u) << value;
        // The message has to name the command by its number.
        EXPECT_NE(log.GetEntries()[0].message.find(std::to_string(value)), std::string::npos)
            << log.GetEntries()[0].message;
        EXPECT_EQ(editor->caretIndex, 1);
        EXPECT_EQ(Units(editor->get_text()), u"abc");
    }
}

// The cut to a maximum length moves before a low surrogate rather than keep half a pair.
TEST_F(GUITextFieldBindingsTest, CuttingToTheMaximumLengthNeverSplitsAPair)
{
    const std::u16string pair = u"\U0001F600";
    // A cut at n is wrong when unit n is a low half. Two pairs cut to 3 would keep units 0 to 2,
    // half of the second pair, so the cut moves to 2 and one pair remains. A single pair cut to 1
    // becomes empty for the same reason. A maximum of -1 means no limit, while 0 keeps nothing.
    const struct
    {
        std::u16string text;
        int32_t maxLength;
        std::u16string expected;
    } cases[] = {
        {u"abcdefgh", 5, u"abcde"},
        {u"abcd" + pair, 5, u"abcd"},
        {u"abcd" + pair, 6, u"abcd" + pair},
        {pair + pair, 3, pair},
        {u"abc", 3, u"abc"},
        {u"abc", -1, u"abc"},
        {pair, 1, u""},
        {u"abc", 0, u""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Units(Api::TextEditor::TruncateToLength(String(test.text), test.maxLength)), test.expected)
            << Narrow(test.text) << " to " << test.maxLength;
}

TEST_F(GUITextFieldBindingsTest, AFieldCutsItsTextToTheMaximumBeforeAndAfterAnEdit)
{
    if (!UseDesktop())
        GTEST_SKIP() << "the platform was resolved before the stand-in";
    UseSkin();
    BeginEvent(8);
    // The field has no focus and no key arrives: the cut is made even when nothing is edited.
    EXPECT_EQ(Field(u"abcdefgh", false, 5), u"abcde");
    EndEvent();

    // Typing into the full field is cut back after the change.
    GUIEvent& typed = BeginEvent(4);
    Api::GUIUtility::set_keyboardControl(kFieldId);
    Api::TextEditor* editor = FieldEditor();
    // Already focused, so the field doesn't treat this as a first focus and select everything,
    // which would make the 'f' replace the text.
    editor->isFocused = true;
    editor->set_caretIndex(5);
    editor->set_anchorIndex(5);
    typed.character = u'f';
    typed.keyCode = 'f';
    EXPECT_EQ(Field(u"abcde", false, 5), u"abcde");
    // The change is reported although the text ends up the same, because the cut comes after the
    // edit has been noted.
    EXPECT_EQ(State().changed, 1);
    EXPECT_EQ(typed.type, 12) << "used";
    EndEvent();

    // A paste through its key is cut the same way.
    Api::GUIUtility::set_systemCopyBuffer(String(u"0123456789"));
    // Focus comes again, selecting all, so the paste replaces the text.
    FieldEditor()->isFocused = false;
    GUIEvent& pasted = BeginEvent(4);
    // The paste comes from the key code and the modifier; the event carries no character.
    pasted.keyCode = 'v';
    pasted.modifiers = 2;
    EXPECT_EQ(Field(u"ab", false, 5), u"01234");
    EXPECT_EQ(pasted.type, 12) << "used";
    EndEvent();
}

TEST_F(GUITextFieldBindingsTest, KeysTheFieldTakesOrLeavesToNavigation)
{
    if (!UseDesktop())
        GTEST_SKIP() << "the platform was resolved before the stand-in";
    UseSkin();
    // The tab and the plain line feed on one line are left unused and don't mark text input, so
    // they stay available for navigation. Every other case marks it, even the letter the font
    // lacks, which inserts nothing and leaves the event unused. With alt, or on many lines, the
    // line feed goes in at the caret: "a\nb".
    const struct
    {
        const char* what;
        uint16_t character;
        uint16_t keyCode;
        int32_t modifiers;
        bool multiline;
        const char16_t* composition;
        // Whether the field consumes the event, which shows as its type turning into 12.
        bool used;
        std::u16string expected;
        // Whether the input manager is told that a text field is taking input.
        bool fieldInput;
    } cases[] = {
        {"a tab", u'\t', 9, 0, false, u"", false, u"ab", false},
        {"a line feed on one line", u'\n', 0, 0, false, u"", false, u"ab", false},
        {"a line feed with alt", u'\n', 0, 4, false, u"", true, u"a\nb", true},
        {"a line feed on many lines", u'\n', 0, 0, true, u"", true, u"a\nb", true},
        {"a letter the font has", u'c', 'c', 0, false, u"", true, u"acb", true},
        {"a letter the font lacks", u'z', 'z', 0, false, u"", false, u"ab", true},
        {"no character while composing", 0, 0, 0, false, u"ka", true, u"ab", true},
        {"no character otherwise", 0, 0, 0, false, u"", true, u"ab", true},
    };
    for (const auto& test : cases)
    {
        SetTestCompositionString(test.composition);
        GUIEvent& event = BeginEvent(4);
        Api::GUIUtility::set_keyboardControl(kFieldId);
        // Cleared for each case, since the previous one may have left it set.
        GetInputManager().SetTextFieldInput(false);
        State().changed = 0;
        Api::TextEditor* editor = FieldEditor();
        // Keeps the first-focus selection away, so the caret set below is the one the key acts on.
        editor->isFocused = true;
        editor->set_text(String(u"ab"));
        editor->set_caretIndex(1);
        // While composing, "b" is selected, from 1 to 2, to show that the composition takes the
        // place of the selection.
        editor->set_anchorIndex(test.composition[0] != 0 ? 2 : 1);
        event.character = test.character;
        event.keyCode = test.keyCode;
        event.modifiers = test.modifiers;
        const std::u16string edited = Field(u"ab", test.multiline);
        // For the composing case this overrides the "ab" in the table: the selected "b" is removed
        // and "a" remains.
        const std::u16string expected =
            test.composition[0] != 0 ? std::u16string(u"a") : test.expected; // the selection went
        EXPECT_EQ(edited, expected) << test.what;
        EXPECT_EQ(event.type == 12, test.used) << test.what;
        EXPECT_EQ(GetInputManager().GetTextFieldInput(), test.fieldInput) << test.what;
        // The changed flag has to follow the text: 1 if it differs from the "ab" passed in,
        // otherwise 0.
        EXPECT_EQ(State().changed, edited != u"ab" ? 1 : 0) << test.what;
        EndEvent();
    }
}

TEST_F(GUITextFieldBindingsTest, ClicksSelectWordsAndParagraphsAsTheSkinAllows)
{
    if (!UseDesktop())
        GTEST_SKIP() << "the platform was resolved before the stand-in";
    Api::GUISkin* skin = UseSkin();
    // A double click at index 0 selects "one", anchor 0 to caret 3. A triple click selects the
    // first paragraph with its line break, 0 to 8. Where the skin forbids it, both act like a
    // single click and leave the caret and anchor at 0.
    const struct
    {
        int32_t clicks;
        bool allowed;
        int32_t caret;
        int32_t anchor;
        bool wholeUnits;
        Api::TextDragUnit unit;
    } cases[] = {
        {1, true, 0, 0, false, Api::TextDragUnit::Words},  {2, true, 3, 0, true, Api::TextDragUnit::Words},
        {2, false, 0, 0, false, Api::TextDragUnit::Words}, {3, true, 8, 0, true, Api::TextDragUnit::Paragraphs},
        {3, false, 0, 0, false, Api::TextDragUnit::Words},
    };
    for (const auto& test : cases)
    {
        // Both settings take the same value; the click count decides which of them matters.
        skin->settings->doubleClickSelectsWord = test.allowed;
        skin->settings->tripleClickSelectsLine = test.allowed;
        Api::TextEditor* editor = FieldEditor();
        // The editor is the field's stored state and lives on from case to case, so the drag
        // fields are reset here.
        editor->wholeUnitDrag = false;
        editor->dragUnit = Api::TextDragUnit::Words;
        GUIEvent& event = BeginEvent(0);
        // Without a font every point maps to index 0.
        event.mousePosition = Vector2f(5.0f, 5.0f);
        // Has to come after the position is set, since BeginEvent's clip pass read the mouse
        // before that.
        ClipMouse();
        event.clickCount = test.clicks;
        Field(u"one two\nsix");
        EXPECT_EQ(editor->caretIndex, test.caret) << test.clicks << " " << test.allowed;
        EXPECT_EQ(editor->anchorIndex, test.anchor) << test.clicks << " " << test.allowed;
        EXPECT_EQ(editor->wholeUnitDrag, test.wholeUnits) << test.clicks << " " << test.allowed;
        EXPECT_EQ(editor->dragUnit, test.unit) << test.clicks << " " << test.allowed;
        // The press takes both controls: the hot one for the drag that may follow and the keyboard
        // one for typing.
        EXPECT_EQ(Api::GUIUtility::get_hotControl(), kFieldId);
        EXPECT_EQ(Api::GUIUtility::get_keyboardControl(), kFieldId);
        EndEvent();
        // The release ends the drag and gives up the mouse.
        BeginEvent(1);
        Field(u"one two\nsix");
        EXPECT_FALSE(editor->wholeUnitDrag);
        EXPECT_EQ(Api::GUIUtility::get_hotControl(), 0);
        EndEvent();
    }
}

TEST_F(GUITextFieldBindingsTest, MaskedTextMasksOnlyWhenDrawnOrPressed)
{
    TorvicString* password = String(u"secret");
    for (const int32_t type : {0, 1, 3, 4, 7, 8})
    {
        BeginEvent(type);
        // Of the event types tried here, only 0 and 7 show the mask; during the others the real
        // text comes back, so editing never works on the mask characters.
        const bool masks = type == 0 || type == 7;
        // One mask character per unit: six for "secret".
        EXPECT_EQ(Units(Api::GUI::MaskedText(password, u'*')), masks ? u"******" : u"secret") << type;
        EndEvent();
    }
}

TEST_F(GUITextFieldBindingsTest, OnTheTouchPathOneFieldOwnsTheKeyboardAndShowsItsText)
{
    // SetUp's platform value leads to the touch path; if that didn't hold, the rest would test the
    // wrong branch.
    ASSERT_TRUE(Api::TouchScreenKeyboard::get_isSupported());
    const int32_t other = kFieldId + 1;
    // Presses inside a field. The rect starts 5 above y and is 20 high, so y = 45 gives 40 to 60
    // and the click falls within it; the two fields don't overlap.
    const auto press = [this](int32_t id, float y, const std::u16string& text)
    {
        GUIEvent& event = BeginEvent(0);
        event.mousePosition = Vector2f(5.0f, y);
        ClipMouse();
        Api::GUIContent* content = Api::GUIContent::New(String(text));
        Api::GUI::DoTextField(Api::Rect{0.0f, y - 5.0f, 200.0f, 20.0f}, id, content, false, -1, m_Style);
        EXPECT_EQ(event.type, 12) << "used";
        EndEvent();
    };
    // Draws a field once and returns its text together with whether that call reported a change.
    // The flag is cleared first and read before the pass ends.
    const auto repaint = [this](int32_t id, const std::u16string& text, int32_t maxLength = -1)
    {
        BeginEvent(7);
        State().changed = 0;
        Api::GUIContent* content = Api::GUIContent::New(String(text));
        Api::GUI::DoTextField(Api::Rect{0.0f, 0.0f, 200.0f, 20.0f}, id, content, false, maxLength, m_Style);
        const bool changed = State().changed != 0;
        EndEvent();
        return std::make_pair(Units(content->get_text()), changed);
    };
    auto* type = reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<Api::TextEditor>()));
    // Like FieldEditor(), but for either of the two fields.
    const auto editorOf = [type](int32_t id)
    { return reinterpret_cast<Api::TextEditor*>(Api::GUIUtility::GetStateObject(type, id)); };

    // The keyboards opened, destroyed at the end as their finalisers would.
    std::vector<Api::TouchScreenKeyboard*> opened;
    press(other, 45.0f, u"first");
    // Recorded at once, because the press on the second field clears this editor's
    // keyboardOnScreen.
    opened.push_back(editorOf(other)->keyboardOnScreen);
    EXPECT_NE(opened.back(), nullptr);
    press(kFieldId, 5.0f, u"hello");
    opened.push_back(editorOf(kFieldId)->keyboardOnScreen);
    EXPECT_EQ(editorOf(other)->keyboardOnScreen, nullptr) << "the keyboard moved to the second field";
    ASSERT_NE(editorOf(kFieldId)->keyboardOnScreen, nullptr);
    EXPECT_EQ(Api::GUI::hotTextField, kFieldId);
    EXPECT_EQ(Api::GUIUtility::get_keyboardControl(), kFieldId);
    // The keyboard opens with the text of the field that owns it now.
    EXPECT_STREQ(VorunKeyboardGetText(), "hello");

    VorunKeyboardSetText("hello world");
    // While the keyboard is open the field shows the keyboard's text instead of the "hello" passed
    // in, without reporting a change.
    EXPECT_EQ(repaint(kFieldId, u"hello"), std::make_pair(std::u16string(u"hello world"), false));
    // Seven units of "hello world" are "hello w". The cut applies to the field's content only: the
    // later repaint without a limit shows the full text again.
    EXPECT_EQ(repaint(kFieldId, u"hello", 7), std::make_pair(std::u16string(u"hello w"), false));
    EXPECT_EQ(repaint(other, u"first"), std::make_pair(std::u16string(u"first"), false)) << "no keyboard of its own";
    VorunKeyboardTextInputDone();
    // The first repaint after the keyboard is done delivers the final text, reports the change and
    // lets go of the keyboard.
    EXPECT_EQ(repaint(kFieldId, u"hello"), std::make_pair(std::u16string(u"hello world"), true)) << "closed once";
    EXPECT_EQ(editorOf(kFieldId)->keyboardOnScreen, nullptr);
    // With the keyboard gone the field shows what it is given, and the change isn't reported a
    // second time.
    EXPECT_EQ(repaint(kFieldId, u"hello world"), std::make_pair(std::u16string(u"hello world"), false));
    // An entry can be null, since the check after the first press doesn't end the test.
    for (Api::TouchScreenKeyboard* keyboard : opened)
        if (keyboard != nullptr)
            keyboard->Destroy();
}
} // namespace
