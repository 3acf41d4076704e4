// The input field on real objects under an overlay canvas, with a text view over a fixed font that
// has the printable ASCII glyphs: the content presets, the stored text and its limit, the
// character filters, key events drained from the engine's GUI event queue, the shown slice and
// masking, and editing periods in place and on a stand-in on-screen keyboard.
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModulePolledYieldInstruction.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/UI/TestSupport/UIInputFieldFuzzSeed.h"
#include "Managed/UI/TestSupport/UIInputFieldStandIns.h"
#include "Managed/UI/UIEvents/InputTestSupport.h"
#include "Managed/UI/UIGraphicRaycaster.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UILayoutElement.h"
#include "Managed/UI/UISelectableTestFixture.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/FontCore.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/MonoManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Managed::InputFieldTests
{
using InputFieldStandIns::UnitsOf;

// Texts passed to the value-changed event, in order. The store is shared by all fields of a test,
// and set-up calls such as set_text add to it too, so a test clears it just before the step it
// checks.
std::vector<std::u16string>& Changes()
{
    static std::vector<std::u16string> s_Changes;
    return s_Changes;
}
// The same kind of store for the edit-ended event. Deselecting or disabling an editing field adds
// an entry as well, which matters when counting.
std::vector<std::u16string>& Ends()
{
    static std::vector<std::u16string> s_Ends;
    return s_Ends;
}

// The methods are static because the delegates built by Listener and AcceptEverything carry only a
// method and no target object. That is also why the records live in function statics and not in
// the recorder.
struct TextRecorder : System::Object
{
    static void Changed(TorvicString* text) { Changes().push_back(UnitsOf(text)); }
    static void Ended(TorvicString* text) { Ends().push_back(UnitsOf(text)); }
    // Accepts every character: makes the stored text go through the character path.
    static char16_t Accept(TorvicString* text, int32_t index, char16_t ch) { return ch; }
};

TORVIC_CLASS("InputFieldTests.dll", TextRecorder, System::Object, "InputFieldTests", "TextRecorder", kTorvicTypePublic)
{
    Method<&TextRecorder::Changed>("Changed");
    Method<&TextRecorder::Ended>("Ended");
    Method<&TextRecorder::Accept>("Accept");
}

// The input tests' scripted time and system family (not the desktop Apple one, so control is
// the control key), standing in for the engine's calls during each test.
float ScriptedNow() { return InputTestSupport::g_Now; }
// The input's composition cursor, held here so a test reads back what the field set.
inline VorunEngine::Vector2 g_CompositionCursor{0.0f, 0.0f};
// Takes a pointer because the engine call it replaces passes the vector by reference. Together
// with the setter below it makes the cursor readable and writable without a real input device.
void GetCompositionCursor(VorunEngine::Vector2* value) { *value = g_CompositionCursor; }
void SetCompositionCursor(VorunEngine::Vector2* value) { g_CompositionCursor = *value; }
int32_t ScriptedSystemFamily() { return InputTestSupport::g_SystemFamily; }

// Puts the replacements in place for one test. The signature strings are the keys by which the
// engine's calls are found, so they must match those calls exactly, parameter types included.
// InputFieldTest::TearDown undoes them through Restore.
void InstallStandIns(TorvicInternalCallStandIns& standIns)
{
    InputFieldStandIns::Install(standIns);
    standIns.Add("VorunEngine.Time::get_unscaledTime()", reinterpret_cast<const void*>(&ScriptedNow));
    standIns.Add("VorunEngine.Input::INTERNAL_get_compositionCursorPos(VorunEngine.Vector2&)",
                 reinterpret_cast<const void*>(&GetCompositionCursor));
    standIns.Add("VorunEngine.Input::INTERNAL_set_compositionCursorPos(VorunEngine.Vector2&)",
                 reinterpret_cast<const void*>(&SetCompositionCursor));
    // Unscaled time and real time both read g_Now, so a test that moves g_Now moves the two clocks
    // together: the caret's blink and the waits between drag steps follow the same scripted value.
    standIns.Add("VorunEngine.Time::get_realtimeSinceStartup()", reinterpret_cast<const void*>(&ScriptedNow));
    standIns.Add("VorunEngine.SystemInfo::GetOperatingSystemFamily()",
                 reinterpret_cast<const void*>(&ScriptedSystemFamily));
}
} // namespace Managed::InputFieldTests

namespace
{
namespace Api = Managed::VorunEngine;
using Api::UI::CharFilter;
using Api::UI::InputContentKind;
using Api::UI::InputField;
using Api::UI::LineMode;
using Api::UI::Text;
using Api::UI::TextEntryMode;
using Managed::InputFieldStandIns::g_CopyBuffer;
using Managed::InputFieldStandIns::g_Keyboard;
using Managed::InputFieldStandIns::g_Platform;
using Managed::InputFieldStandIns::StringOf;
using Managed::InputFieldStandIns::UnitsOf;
using Managed::InputFieldTests::Changes;
using Managed::InputFieldTests::Ends;
using Managed::InputFieldTests::TextRecorder;
using KeyboardType = Api::TouchScreenKeyboardType;

constexpr int32_t kDesktop = 2;
constexpr int32_t kThisPlayer = 8;
// Modifier bits of a key event. They are combined with a bitwise or, as in the control with shift
// press of the key test.
constexpr int32_t kControl = 2;
constexpr int32_t kShift = 1;
// One advance for all glyphs makes expected positions plain arithmetic: glyph n starts 10 * n
// units from the left edge, and a 100 wide view shows 10 glyphs.
constexpr float kGlyphAdvance = 10.0f;

// The script manager's lookup does not know fonts.
ScriptingClassPtr FontAwareClassOf(const RuntimeType* type)
{
    // MakeAsciiFont wraps a native font in its managed class, which needs this answer. All other
    // types go on to the script manager as usual.
    if (type == TextRendering::Font::GetClassType())
        return TorvicClassOf<Api::Font>();
    return GetMonoManager().GetScriptingClassForType(type);
}

class InputFieldTest : public SelectableTest
{
  protected:
    void SetUp() override
    {
        SelectableTest::SetUp();
        SetScriptingClassForNativeTypeLookup(&FontAwareClassOf);
        // The platform, copy buffer and keyboard are globals that outlive a test. Without this
        // reset a test that switched to kThisPlayer would leave the next one opening keyboards
        // instead of editing in place.
        g_Platform = kDesktop;
        g_CopyBuffer.clear();
        g_Keyboard = {};
        Changes().clear();
        Ends().clear();
        // Press pops the next event and expects it to be its own, so an event left in the queue
        // would be processed in its place.
        GetGUIEventManager().ClearEvents();
        Managed::InputFieldTests::InstallStandIns(m_StandIns);
        // An input module with its default input source, so editing can start.
        GameObject& systemObject = ObjectOf(m_System);
        AddScript<Api::UIEvents::UIInputSource>(systemObject);
        auto* module = AddScript<Managed::InputTestSupport::BarePointerModule>(systemObject);
        m_System->SwitchModule(module);
    }
    void TearDown() override
    {
        GetGUIEventManager().ClearEvents();
        for (InputField* field : m_Fields)
        {
            // Disabling ends an edit that a test left running, before the caret and the generator
            // it uses are released.
            field->set_enabled(false);
            // The caret object is made only when a rebuild needs it, so many fields reach this
            // point without one. The same holds for the display generator below.
            if (!Api::Object::op_Equality(field->caretTransform, nullptr))
                Api::Object::DestroyImmediate(field->caretTransform->get_gameObject());
            if (field->displayGenerator != nullptr)
                field->displayGenerator->Dispose();
            // Its record goes with its finaliser, which a test does not wait for.
            field->eventScratch->Finalize();
        }
        SelectableTest::TearDown();
        m_StandIns.Restore();
    }
    // A font of size 20 whose printable ASCII glyphs all advance kGlyphAdvance.
    Api::Font* MakeAsciiFont()
    {
        TextRendering::Font& font = Produce<TextRendering::Font>();
        font.Reset();
        font.SetFontSize(20);
        font.SetLineSpacing(20.0f);
        TextRendering::FontCore& core = font.GetCore();
        // The metrics agree with each other: ascent 15 less descent -5 is 20, the font size and
        // line spacing. A line is therefore 20 units high, which the point and drag tests count
        // on.
        core.m_Ascent = 15.0f;
        core.m_Descent = -5.0f;
        core.m_PixelScale = 1.0f;
        // Both ends are included, so space and tilde have glyphs. Line feeds and the halves of a
        // surrogate pair have none.
        for (char16_t c = u' '; c <= u'~'; ++c)
        {
            TextRendering::CharacterInfo glyph;
            glyph.index = c;
            glyph.advance = kGlyphAdvance;
            // The height is negative: the rectangle runs from 15 down to -5, the same span as the
            // ascent and descent.
            glyph.vert = Rectf(0.0f, 15.0f, kGlyphAdvance, -20.0f);
            glyph.uv = Rectf(0.0f, 0.0f, 0.1f, 0.1f);
            core.m_CharacterRects.push_back(glyph);
        }
        font.OnCreatedOrLoaded(1);
        return WrapperOf<Api::Font>(font);
    }
    // A field with its text view (viewWidth wide) and the two events recorded, under the parent
    // (the overlay canvas when null).
    InputField* MakeField(float viewWidth = 200.0f, float viewHeight = 30.0f, GameObject* parent = nullptr)
    {
        const Vector2f size(viewWidth, viewHeight);
        auto* field = MakeControl<InputField>({0.0f, 0.0f}, parent, size);
        auto* view = static_cast<Text*>(MakeGraphicOf(TorvicClassOf<Text>(), "view", &ObjectOf(field), size));
        view->set_font(MakeAsciiFont());
        // At the font's own size a generator pixel is a canvas unit.
        view->set_fontSize(20);
        TrackTexts(field->get_gameObject());
        // The view is attached before the listeners are added, so nothing that happens while the
        // field is put together is recorded.
        field->set_textView(view);
        field->get_onValueChanged()->AddListener(Listener(TorvicMethodOf<&TextRecorder::Changed>()));
        field->get_onEditEnded()->AddListener(Listener(TorvicMethodOf<&TextRecorder::Ended>()));
        // TearDown walks this list, so a field made in another way would keep its caret object,
        // generator and event record.
        m_Fields.push_back(field);
        return field;
    }
    // Builds a delegate of the one-argument generic type closed over String, the argument type of
    // both events. Only the method is set, so it must be a static one that takes a single string.
    static Api::Events::ListenerDelegateOf<TorvicGenericParameter<0>*>* Listener(const TorvicMethod* method)
    {
        using Callback = Api::Events::ListenerDelegateOf<TorvicGenericParameter<0>*>;
        TorvicClass* argument = TorvicClassOf<Managed::System::String>();
        auto* callback = reinterpret_cast<Callback*>(
            torvic_object_new(torvic_class_inflate(TorvicClassOf<Callback>(), &argument, 1)));
        callback->method = method;
        return callback;
    }
    static void AcceptEverything(InputField* field)
    {
        auto* validator =
            reinterpret_cast<Api::UI::CharValidator*>(torvic_object_new(TorvicClassOf<Api::UI::CharValidator>()));
        // Accept returns the character it is given, so the validator changes no text by itself. A
        // difference in the result then comes from the path taken and not from the validator.
        validator->method = TorvicMethodOf<&TextRecorder::Accept>();
        field->set_charValidator(validator);
    }
    // Queues a key-down event for the field's next selected update.
    static void QueueKey(int32_t keyCode, char16_t character = 0, int32_t modifiers = 0)
    {
        // A typed character has key code 0 and its character set, as Type sends it; an editing key
        // has its code and often no character. The code is narrowed to 16 bits here.
        GUIEvent key;
        key.type = GUIEvent::kKeyDown;
        key.keyCode = static_cast<uint16_t>(keyCode);
        key.character = character;
        key.modifiers = modifiers;
        GetGUIEventManager().QueueEvent(key);
    }
    // One key event through ProcessKeyEvent.
    static void Press(InputField* field, int32_t keyCode, char16_t character = 0, int32_t modifiers = 0)
    {
        // The event takes the engine's queue on its way into eventScratch, so the conversion to
        // the managed event is exercised too. A failed ASSERT returns from this helper only; the
        // calling test goes on.
        QueueKey(keyCode, character, modifiers);
        ASSERT_TRUE(Api::Event::PopEvent(field->eventScratch));
        field->ProcessKeyEvent(field->eventScratch);
    }
    // Sends one event per UTF-16 unit, so a character outside the basic plane would arrive as two
    // separate key events.
    static void Type(InputField* field, const std::u16string& typed)
    {
        for (const char16_t ch : typed)
            Press(field, 0, ch);
    }
    // Selected, then started on the next late update.
    void StartEditing(InputField* field)
    {
        m_System->SelectObject(field->get_gameObject());
        field->LateUpdate();
        // In place the whole text is now selected, with the origin at the end and the focus at 0.
        // A test that needs a plain caret must place it afterwards, otherwise the first typed
        // character replaces everything.
        ASSERT_TRUE(field->get_isEditing());
    }
    // What the text view displays, which can be masked or only a slice of the text. Use get_text
    // for the stored text.
    static std::u16string Shown(InputField* field) { return UnitsOf(field->get_textView()->get_text()); }

    std::vector<InputField*> m_Fields;
    TorvicInternalCallStandIns m_StandIns;
};

// Applies each preset and reads back its line mode, entry mode, keyboard and filter, then checks
// which single settings turn a preset into Custom. The keyboard column holds the enum's value as a
// number.
TEST_F(InputFieldTest, ContentKindsSetTheirPresetsAndOtherSettingsSwitchToCustom)
{
    const struct
    {
        InputContentKind kind;
        LineMode line;
        TextEntryMode entry;
        int32_t keyboard;
        CharFilter filter;
    } cases[] = {
        {InputContentKind::Plain, LineMode::LinesNewlineOnEnter, TextEntryMode::Regular, 0, CharFilter::None},
        {InputContentKind::Autocorrect, LineMode::LinesNewlineOnEnter, TextEntryMode::Autocorrect, 0, CharFilter::None},
        {InputContentKind::Integer, LineMode::OneLine, TextEntryMode::Regular, 4, CharFilter::Integer},
        {InputContentKind::Decimal, LineMode::OneLine, TextEntryMode::Regular, 2, CharFilter::Decimal},
        {InputContentKind::Alphanumeric, LineMode::OneLine, TextEntryMode::Regular, 1, CharFilter::Alphanumeric},
        {InputContentKind::PersonName, LineMode::OneLine, TextEntryMode::Regular, 6, CharFilter::PersonName},
        {InputContentKind::Email, LineMode::OneLine, TextEntryMode::Regular, 7, CharFilter::Email},
        {InputContentKind::Password, LineMode::OneLine, TextEntryMode::Password, 0, CharFilter::None},
        {InputContentKind::Pin, LineMode::OneLine, TextEntryMode::Password, 4, CharFilter::Integer},
    };
    InputField* field = MakeField();
    for (const auto& c : cases)
    {
        // Each round starts from Custom with several lines and password entry. A one-line mode or
        // regular entry seen afterwards must therefore come from the preset. Plain and Autocorrect
        // set no line mode of their own, so they keep the one given here.
        field->set_contentKind(InputContentKind::Custom);
        field->set_lineMode(LineMode::LinesNewlineOnEnter);
        field->set_entryMode(TextEntryMode::Password);
        field->set_contentKind(c.kind);
        const auto what = static_cast<int32_t>(c.kind);
        EXPECT_EQ(field->get_lineMode(), c.line) << what;
        EXPECT_EQ(field->get_entryMode(), c.entry) << what;
        EXPECT_EQ(static_cast<int32_t>(field->get_keyboardKind()), c.keyboard) << what;
        EXPECT_EQ(field->get_charFilter(), c.filter) << what;
        // Wrapping follows the line mode: a single line overflows and is scrolled by the field,
        // while several lines wrap at the view's width.
        EXPECT_EQ(field->get_textView()->get_horizontalWrap(),
                  c.line == LineMode::OneLine ? Api::UI::HorizontalWrap::Overflow : Api::UI::HorizontalWrap::Wrap)
            << what;
    }

    // A line mode keeps the plain kinds and turns a preset with its own line mode custom; any
    // other setting turns every preset custom and changes nothing else.
    field->set_contentKind(InputContentKind::Autocorrect);
    field->set_lineMode(LineMode::OneLine);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::Autocorrect);
    field->set_contentKind(InputContentKind::Integer);
    // Integer brings its own one-line mode, so another mode contradicts the preset and the kind
    // becomes Custom. The filter it had set stays in force.
    field->set_lineMode(LineMode::LinesSubmitOnEnter);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::Custom);
    EXPECT_EQ(field->get_charFilter(), CharFilter::Integer);
    field->set_contentKind(InputContentKind::Plain);
    field->set_keyboardKind(KeyboardType::EmailAddress);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::Custom);
    EXPECT_EQ(field->get_keyboardKind(), KeyboardType::EmailAddress);
}

// Checks set_text from raw value to stored text on two paths: the whole string at once, and
// character by character when a validator is set. It then checks the events and how the selection
// ends are kept in range.
TEST_F(InputFieldTest, StoredTextIsCleanedFilteredAndCutToTheLimit)
{
    enum Path
    {
        Whole,
        ByCharacter
    };
    // The limit counts UTF-16 units. In "ab", an emoji and "c" the emoji takes units 2 and 3, so a
    // limit of 3 falls inside it and leaves "ab", while 4 keeps it. With the Integer filter, a
    // limit of 3 covers 1, 2 and a of "12ab34", which leaves "12". The NUL case gives its length
    // because a plain literal would end at the NUL.
    const struct
    {
        const char* what;
        int32_t limit;
        CharFilter filter;
        Path path;
        LineMode line;
        std::u16string value;
        std::u16string stored;
    } cases[] = {
        {"cut to the limit", 3, CharFilter::None, Whole, LineMode::OneLine, u"abcdef", u"abc"},
        {"the limit counts the characters taken", 3, CharFilter::Integer, Whole, LineMode::OneLine, u"12ab34", u"12"},
        {"one line drops the line breaks", 0, CharFilter::None, Whole, LineMode::OneLine, u"a\nb\rc", u"abc"},
        {"lines keep them", 0, CharFilter::None, Whole, LineMode::LinesNewlineOnEnter, u"a\nb", u"a\nb"},
        {"a NUL is always dropped", 0, CharFilter::None, Whole, LineMode::LinesNewlineOnEnter,
         std::u16string(u"a\0b", 3), u"ab"},
        // A limit between the halves of a pair drops the pair whole, on both paths.
        {"a pair split by the limit", 3, CharFilter::None, Whole, LineMode::OneLine, u"ab\U0001F600c", u"ab"},
        {"a pair split by the limit, by character", 3, CharFilter::None, ByCharacter, LineMode::OneLine,
         u"ab\U0001F600c", u"ab"},
        {"a pair within the limit", 4, CharFilter::None, Whole, LineMode::OneLine, u"ab\U0001F600c", u"ab\U0001F600"},
        {"a pair within the limit, by character", 4, CharFilter::None, ByCharacter, LineMode::OneLine, u"ab\U0001F600c",
         u"ab\U0001F600"},
        {"a limit of one before a pair", 1, CharFilter::None, Whole, LineMode::OneLine, u"\U0001F600", u""},
    };
    for (const auto& c : cases)
    {
        InputField* field = MakeField();
        field->set_lineMode(c.line);
        field->set_maxLength(c.limit);
        field->set_charFilter(c.filter);
        if (c.path == ByCharacter)
            AcceptEverything(field);
        // Clears what the setters above may have recorded, so the check below sees the events of
        // set_text alone.
        Changes().clear();
        field->set_text(StringOf(c.value));
        EXPECT_EQ(UnitsOf(field->get_text()), c.stored) << c.what;
        // Exactly one event, carrying the cleaned text and not the value passed in. The last case
        // stores an empty string and still reports one change.
        EXPECT_EQ(Changes(), std::vector<std::u16string>{c.stored}) << c.what;
    }

    InputField* field = MakeField();
    field->set_text(StringOf(u"abc"));
    Changes().clear();
    // Storing a text equal to the current one returns without an event, so a listener that writes
    // the same text back does not loop.
    field->set_text(StringOf(u"abc"));
    EXPECT_TRUE(Changes().empty()) << "the same text";
    field->set_text(nullptr);
    EXPECT_EQ(UnitsOf(field->get_text()), u"");
    EXPECT_EQ(Changes(), std::vector<std::u16string>{u""}) << "null stores the empty string";

    // Both ends stay within a shorter text; a negative limit is no limit.
    field->set_text(StringOf(u"abcdef"));
    // The ends are 2 and 6. Shortening to four characters moves only the end that is out of range,
    // giving 2 and 4; shortening to one moves both to 1.
    field->set_selectionOrigin(2);
    field->set_selectionEnd(6);
    field->set_text(StringOf(u"abcd"));
    EXPECT_EQ(field->get_selectionOrigin(), 2);
    EXPECT_EQ(field->get_selectionEnd(), 4);
    field->set_text(StringOf(u"a"));
    EXPECT_EQ(field->get_selectionOrigin(), 1);
    EXPECT_EQ(field->get_selectionEnd(), 1);
    field->set_maxLength(-4);
    EXPECT_EQ(field->get_maxLength(), 0);
    // Positions are clamped to the text and not refused: with "a" stored, -3 becomes 0 and 9
    // becomes 1, the place after the last character.
    field->set_cursorIndex(-3);
    EXPECT_EQ(field->get_cursorIndex(), 0);
    field->set_cursorIndex(9);
    EXPECT_EQ(field->get_cursorIndex(), 1);
}

// Types strings one key at a time, so each character is judged against the text stored so far.
// This covers rules that depend on position, such as capitals at word starts or a single decimal
// point.
TEST_F(InputFieldTest, TypedCharactersPassTheFilters)
{
    // A refused character is skipped and typing goes on. In "-12-3" the second minus is dropped
    // and the 3 still lands, giving "-123". In "o'ne'x" only the first apostrophe is kept, and in
    // "a..b+x" the second of two dots in a row goes.
    const struct
    {
        CharFilter filter;
        std::u16string typed;
        std::u16string stored;
    } cases[] = {
        {CharFilter::PersonName, u"bLUE sKY", u"Blue Sky"},
        {CharFilter::PersonName, u"ann  lee", u"Ann Lee"},
        {CharFilter::PersonName, u"o'ne'x", u"O'nex"},
        {CharFilter::PersonName, u"a '", u"A "},
        {CharFilter::Integer, u"-12-3", u"-123"},
        {CharFilter::Integer, u"4.5x", u"45"},
        {CharFilter::Decimal, u"-1.2.3", u"-1.23"},
        {CharFilter::Alphanumeric, u"a-B_9 ", u"aB9"},
        {CharFilter::Email, u"a@b@c", u"a@bc"},
        {CharFilter::Email, u"a..b+x", u"a.b+x"},
        {CharFilter::Email, u".x y", u".xy"},
        {CharFilter::None, u"a-b c", u"a-b c"},
    };
    for (const auto& c : cases)
    {
        InputField* field = MakeField();
        field->set_charFilter(c.filter);
        Type(field, c.typed);
        EXPECT_EQ(UnitsOf(field->get_text()), c.stored)
            << static_cast<int32_t>(c.filter) << " " << std::string(c.typed.begin(), c.typed.end());
        // The caret sits after the last stored character, so refused characters must not have
        // moved it.
        EXPECT_EQ(field->get_cursorIndex(), static_cast<int32_t>(c.stored.size()));
    }

    // A digit in front of a leading minus is refused unless the minus is selected.
    InputField* field = MakeField();
    field->set_charFilter(CharFilter::Integer);
    field->set_text(StringOf(u"-5"));
    field->set_cursorIndex(0);
    Type(field, u"3");
    EXPECT_EQ(UnitsOf(field->get_text()), u"-5");
    // The selection now runs from 2 back to 0 and covers the minus. The digit replaces the whole
    // "-5", so no minus is left for it to stand in front of.
    field->set_selectionOrigin(2);
    field->set_selectionEnd(0);
    Type(field, u"3");
    EXPECT_EQ(UnitsOf(field->get_text()), u"3");
}

// One long sequence on a single field, where each step starts from the text and caret the previous
// one left. Inserting a step in the middle changes the indices expected after it.
TEST_F(InputFieldTest, KeysEditMoveAndUseTheCopyBuffer)
{
    InputField* field = MakeField();
    field->set_text(StringOf(u"one two"));

    field->set_cursorIndex(0);
    Changes().clear();
    Press(field, 8);
    EXPECT_TRUE(Changes().empty()) << "backspace at the start";
    Press(field, 127);
    EXPECT_EQ(UnitsOf(field->get_text()), u"ne two");
    // After the delete the text is "ne two" with the caret at 0. Shift keeps the origin there and
    // moves the other end to the length, 6, which the copy below then takes.
    Press(field, 279, 0, kShift);
    EXPECT_EQ(field->get_selectionOrigin(), 0);
    EXPECT_EQ(field->get_selectionEnd(), 6) << "shift+End extends";
    Press(field, 99, u'c', kControl);
    EXPECT_EQ(g_CopyBuffer, u"ne two");
    Press(field, 276);
    EXPECT_EQ(field->get_cursorIndex(), 0) << "left without shift collapses to the start";
    // In "ne two" the next word begins at index 3, after the space, and that is where the caret
    // stops. The move back to the left returns to 0.
    Press(field, 275, 0, kControl);
    EXPECT_EQ(field->get_cursorIndex(), 3) << "a word to the right";
    Press(field, 276, 0, kControl);
    EXPECT_EQ(field->get_cursorIndex(), 0) << "a word to the left";

    g_CopyBuffer = u"X\x01Y";
    Press(field, 118, u'v', kControl);
    EXPECT_EQ(UnitsOf(field->get_text()), u"XYne two") << "pasted without control characters";
    Press(field, 97, u'a', kControl);
    // The paste made the text 8 characters long. Select-all puts the origin at the end and the
    // focus at 0, the same direction as the selection made when an edit starts.
    EXPECT_EQ(field->get_selectionOrigin(), 8);
    EXPECT_EQ(field->get_selectionEnd(), 0);
    Press(field, 97, u'a', kControl | kShift);
    EXPECT_EQ(UnitsOf(field->get_text()), u"a") << "control with shift types the character";

    // A password field copies and cuts the empty string, and the cut still deletes.
    field->set_contentKind(InputContentKind::Password);
    field->set_text(StringOf(u"secret"));
    // The buffer is filled with a marker first, so an empty buffer afterwards proves that the copy
    // wrote to it and did not just skip the password.
    g_CopyBuffer = u"before";
    field->set_selectionOrigin(0);
    field->set_selectionEnd(3);
    Press(field, 99, u'c', kControl);
    EXPECT_EQ(g_CopyBuffer, u"");
    g_CopyBuffer = u"before";
    Press(field, 120, u'x', kControl);
    EXPECT_EQ(g_CopyBuffer, u"");
    EXPECT_EQ(UnitsOf(field->get_text()), u"ret");

    // One line ignores tabs and line feeds and types an end-of-text as a line feed.
    field->set_contentKind(InputContentKind::Plain);
    field->set_text(StringOf(u""));
    Type(field, u"\t\n\r");
    EXPECT_EQ(UnitsOf(field->get_text()), u"");
    Type(field, u"\x03");
    EXPECT_EQ(UnitsOf(field->get_text()), u"\n");

    // Read-only refuses every edit.
    field->set_isReadOnly(true);
    Type(field, u"z");
    Press(field, 8);
    EXPECT_EQ(UnitsOf(field->get_text()), u"\n");
}

// Lines here are separated by line feeds. In "ab", "cdef" and "g" the starts are 0, 3 and 8 and
// the end is 9. From 5, column 2 of the middle line, up gives 2 and down gives 9, because both
// neighbours are no longer than that column.
TEST_F(InputFieldTest, UpAndDownKeepTheColumnAcrossLines)
{
    const struct
    {
        LineMode line;
        int32_t key;
        int32_t from;
        int32_t to;
    } cases[] = {
        {LineMode::LinesNewlineOnEnter, 273, 5, 2}, // to the end of a shorter line above
        {LineMode::LinesNewlineOnEnter, 274, 5, 9}, // to the end of a shorter line below
        {LineMode::LinesNewlineOnEnter, 274, 1, 4}, // the same column
        {LineMode::LinesNewlineOnEnter, 273, 1, 0}, // the first line goes to the start
        {LineMode::LinesNewlineOnEnter, 274, 8, 9}, // the last line goes to the end
        {LineMode::OneLine, 273, 5, 0},
        {LineMode::OneLine, 274, 2, 7},
    };
    for (const auto& c : cases)
    {
        InputField* field = MakeField();
        field->set_lineMode(c.line);
        // In one-line mode there is no line to move to, so up goes to 0 and down to the length, 7.
        field->set_text(StringOf(c.line == LineMode::OneLine ? u"abcdefg" : u"ab\ncdef\ng"));
        field->set_cursorIndex(c.from);
        Press(field, c.key);
        EXPECT_EQ(field->get_cursorIndex(), c.to) << c.key << " from " << c.from;
        EXPECT_EQ(field->get_selectionOrigin(), c.to) << "without shift both ends move";
    }
}

// The shown lines start at 0, 3 and 6, three glyphs of 10 units in a 30 wide view. From 4, one
// glyph in, up gives 1 and down gives 7. The caret has to follow the generated lines here, since
// the text itself holds no line feed.
TEST_F(InputFieldTest, UpAndDownFollowTheWrappedLinesOfTheShownText)
{
    // Wrapped at 30 units, "ab cd ef" shows as "ab ", "cd ", "ef": no line feed separates them.
    const struct
    {
        int32_t key;
        int32_t modifiers;
        int32_t from;
        int32_t to;
        int32_t origin;
    } cases[] = {
        {273, 0, 4, 1, 1},      // the character at the same x on the line above
        {274, 0, 4, 7, 7},      // and below
        {273, 0, 6, 3, 3},      // from a line's start to the start of the one above
        {274, 0, 2, 5, 5},      // right of every character below: that line's end
        {273, 0, 8, 5, 5},      // from the end of the text
        {273, 0, 2, 0, 0},      // the first line goes to the start
        {274, 0, 7, 8, 8},      // the last line goes to the end
        {274, kShift, 1, 4, 1}, // shift moves the focus end only
        {273, kShift, 7, 4, 7},
    };
    for (const auto& c : cases)
    {
        InputField* field = MakeField(30.0f, 100.0f);
        field->set_lineMode(LineMode::LinesNewlineOnEnter);
        field->set_text(StringOf(u"ab cd ef"));
        // Guards the set-up: without the wrap the expected indices would be about a different
        // layout, and a failure below would mislead.
        ASSERT_EQ(field->displayGenerator->get_lineCount(), 3) << "the text did not wrap into three lines";
        field->set_cursorIndex(c.from);
        Press(field, c.key, 0, c.modifiers);
        EXPECT_EQ(field->get_cursorIndex(), c.to) << c.key << " from " << c.from;
        EXPECT_EQ(field->get_selectionOrigin(), c.origin) << c.key << " from " << c.from;
    }
}

// Two separate stops: a fixed cap on typing that applies even without a limit, and the field's own
// limit. Pasted characters are added one at a time, so a paste can be taken in part.
TEST_F(InputFieldTest, TypingStopsPastTheCapAndAtTheLimit)
{
    // Pasted, so no glyphs are asked for; without a view nothing is generated for the long text.
    InputField* field = MakeField();
    field->set_textView(nullptr);
    field->set_text(StringOf(std::u16string(InputField::kTypingCap, u'a')));
    field->MoveToEnd(false);
    g_CopyBuffer = u"bc";
    Press(field, 118, u'v', kControl);
    // At exactly the cap a character is still accepted, so b goes in. The text is then one longer
    // than the cap and c is refused.
    EXPECT_EQ(field->get_text()->length, InputField::kTypingCap + 1) << "typed while not longer than the cap";
    field->set_text(StringOf(u"ab"));
    // Two characters are stored and the limit is 3, so there is room for b and not for c.
    field->set_maxLength(3);
    field->MoveToEnd(false);
    Press(field, 118, u'v', kControl);
    EXPECT_EQ(UnitsOf(field->get_text()), u"abb");
}

// Runs return, keypad enter and escape through the event queue in each line mode. Only escape
// cancels, and it brings back the text from before the edit; a return in newline mode is stored
// and the edit goes on.
TEST_F(InputFieldTest, ReturnAndEscapeEndAnEditInPlace)
{
    const struct
    {
        LineMode line;
        int32_t key;
        bool ends;
        bool cancelled;
        std::u16string stored;
    } cases[] = {
        {LineMode::OneLine, 13, true, false, u"xy"},
        {LineMode::LinesSubmitOnEnter, 271, true, false, u"xy"},
        {LineMode::LinesNewlineOnEnter, 13, false, false, u"xy\n"},
        {LineMode::OneLine, 27, true, true, u"start"},
    };
    for (const auto& c : cases)
    {
        InputField* field = MakeField();
        field->set_text(StringOf(u"start"));
        field->set_lineMode(c.line);
        StartEditing(field);
        EXPECT_EQ(field->get_selectionOrigin(), 5) << "in place the whole text is selected";
        EXPECT_EQ(field->get_selectionEnd(), 0);
        Ends().clear();
        // The whole text is selected, so x replaces "start" and y follows it. The three events
        // wait in the queue until HandleSelectedUpdate drains them together in order.
        QueueKey(0, u'x');
        QueueKey(0, u'y');
        QueueKey(c.key, c.key == 27 ? 0 : u'\r');
        field->HandleSelectedUpdate(nullptr);
        EXPECT_EQ(field->get_isEditing(), !c.ends) << c.key;
        EXPECT_EQ(field->get_cancelled(), c.cancelled) << c.key;
        EXPECT_EQ(UnitsOf(field->get_text()), c.stored) << c.key;
        EXPECT_EQ(Ends().size(), c.ends ? 1u : 0u) << c.key;
        if (c.ends)
        {
            EXPECT_EQ(Ends().back(), c.stored);
        }
        // The newline case is still editing here. Deselecting ends it after its checks, and the
        // extra end event is cleared by the next round.
        m_System->SelectObject(nullptr);
    }
}

// Follows the text view through its states: placeholder, mask, and the slice that scrolls with the
// caret. The stored text is never shown directly in password entry.
TEST_F(InputFieldTest, ShownTextIsMaskedPlaceheldAndScrolledToTheCaret)
{
    // 10 glyphs fit the 100 wide view.
    InputField* field = MakeField(100.0f);
    auto* placeholder = static_cast<Api::UI::Graphic*>(
        MakeGraphicOf(TorvicClassOf<Text>(), "placeholder", &ObjectOf(field), Vector2f(100.0f, 30.0f)));
    TrackTexts(field->get_gameObject());
    field->set_placeholderGraphic(placeholder);
    field->RefreshDisplay();
    EXPECT_TRUE(placeholder->get_enabled()) << "an empty text";

    field->set_entryMode(TextEntryMode::Password);
    field->set_text(StringOf(u"abcde"));
    EXPECT_EQ(Shown(field), u"*****");
    EXPECT_FALSE(placeholder->get_enabled());
    field->set_maskChar(u'#');
    EXPECT_EQ(Shown(field), u"#####");

    field->set_entryMode(TextEntryMode::Regular);
    field->set_text(StringOf(u""));
    StartEditing(field);
    // Fifteen letters are typed into room for ten. With the caret after the last one the slice
    // starts at 5, so it shows f to o.
    Type(field, u"abcdefghijklmno");
    field->RefreshDisplay();
    EXPECT_EQ(Shown(field), u"fghijklmno") << "the caret at the right end";
    field->MoveToStart(false);
    EXPECT_EQ(Shown(field), u"abcdefghij") << "the caret the new start";
    // Ending the edit must not scroll the slice away from the start it had reached.
    m_System->SelectObject(nullptr);
    EXPECT_EQ(Shown(field), u"abcdefghij");
}

// The preferred width is that of the full text, 8 * 10 = 80, though the view is only 50 wide and
// shows five glyphs. Taking it from the shown slice would let the layout shrink the field to what
// it already displays.
TEST_F(InputFieldTest, LayoutSizesAreThoseOfTheWholeUnmaskedText)
{
    InputField* field = MakeField(50.0f);
    field->set_entryMode(TextEntryMode::Password);
    field->set_text(StringOf(u"abcdefgh"));
    EXPECT_FLOAT_EQ(field->get_preferredWidth(), 8 * kGlyphAdvance) << "wider than the view";
    EXPECT_GT(field->get_preferredHeight(), 0.0f);
    EXPECT_FLOAT_EQ(field->get_minWidth(), 0.0f);
    EXPECT_FLOAT_EQ(field->get_flexibleHeight(), -1.0f);
    EXPECT_EQ(field->get_sizePriority(), 1);
    // Without a view there is no font or size to measure with, so both preferred sizes fall back
    // to 0.
    field->set_textView(nullptr);
    EXPECT_FLOAT_EQ(field->get_preferredWidth(), 0.0f);
    EXPECT_FLOAT_EQ(field->get_preferredHeight(), 0.0f);
}

// The caret object is made during a rebuild, and only where the field draws its own caret: on the
// desktop platform, or on a keyboard platform once native input is hidden.
TEST_F(InputFieldTest, TheCaretObjectIsMadeWhereThePlatformHidesItsNativeInput)
{
    const struct
    {
        int32_t platform;
        bool hideNativeInput;
        bool made;
    } cases[] = {{kDesktop, false, true}, {kThisPlayer, false, false}, {kThisPlayer, true, true}};
    for (const auto& c : cases)
    {
        g_Platform = c.platform;
        InputField* field = MakeField();
        field->set_hideNativeInput(c.hideNativeInput);
        field->Rebuild(Api::UI::RebuildStage::LateBeforeRender);
        ASSERT_EQ(!Api::Object::op_Equality(field->caretRenderer, nullptr), c.made) << c.platform;
        if (!c.made)
            continue;
        Api::GameObject* caret = field->caretTransform->get_gameObject();
        EXPECT_EQ(UnitsOf(caret->get_name()), u"control Caret");
        EXPECT_EQ(static_cast<int32_t>(static_cast<Object*>(caret->m_CachedPtr)->GetHideFlags()), 52);
        Api::Transform* parent = field->get_textView()->get_transform()->get_parent();
        // The caret shares the text view's parent, so the two are positioned in the same space. It
        // must be left out of the layout, or a layout group on that parent would give it room.
        EXPECT_EQ(field->caretTransform->get_parent(), parent);
        EXPECT_EQ(parent->GetChild(0), field->caretTransform) << "the first child";
        EXPECT_TRUE(caret->GetComponent<Api::UI::LayoutElement>()->get_excludeFromLayout());
    }
}

// The mesh has four vertices per quad. Three selected lines give 3 * 4 = 12, a bare caret gives 4,
// and a field that is not editing gives none.
TEST_F(InputFieldTest, TheCaretMeshHoldsOneSelectionQuadPerLineOrTheCaret)
{
    // Three lines of 20 fit.
    InputField* field = MakeField(200.0f, 100.0f);
    field->set_lineMode(LineMode::LinesNewlineOnEnter);
    field->set_text(StringOf(u"ab\ncd\nef"));
    StartEditing(field);
    Run();
    // Reads caretMesh at each call and not when the lambda is made, so the null check below still
    // comes before its first use.
    auto vertices = [field] { return static_cast<Mesh*>(field->caretMesh->m_CachedPtr)->GetVertexCount(); };
    ASSERT_NE(field->caretMesh, nullptr);
    EXPECT_EQ(vertices(), 12u) << "the whole text selected over three lines";
    field->set_cursorIndex(2);
    // Setting the index alone is followed by an explicit redraw request here; Run then carries out
    // the rebuild that refills the mesh.
    field->RequestCaretRedraw();
    Run();
    EXPECT_EQ(vertices(), 4u) << "the caret";
    m_System->SelectObject(nullptr);
    Run();
    EXPECT_EQ(vertices(), 0u) << "not editing";
}

// Calls CharIndexAtPoint directly with points in the view's own space, with no event or screen
// conversion involved.
TEST_F(InputFieldTest, APointFindsTheCharacterWhoseLeftEdgeIsNearer)
{
    // The 200 wide view is centred: its glyphs start at x -100, 10 apart, on lines 20 high (the
    // wrapped text's lines, whose extents are the view's).
    InputField* field = MakeField(200.0f, 100.0f);
    field->set_lineMode(LineMode::LinesNewlineOnEnter);
    field->set_text(StringOf(u"abcde\nfg"));
    Run();
    // The first line holds 0 to 4 with its line feed at 5, and the second starts at 6. At -54 the
    // point is nearer the right edge of glyph 4, so the line's end, 5, is returned. At y 25, -94
    // picks g at 7. Below both lines the visible count, 8, comes back.
    const struct
    {
        float x;
        float y;
        int32_t index;
    } cases[] = {{-120.0f, 45.0f, 0}, {-96.0f, 45.0f, 0}, {-94.0f, 45.0f, 1}, {-76.0f, 45.0f, 2},
                 {-54.0f, 45.0f, 5},  {50.0f, 45.0f, 5},  {-94.0f, 25.0f, 7}, {0.0f, -40.0f, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(field->CharIndexAtPoint({c.x, c.y}), c.index) << c.x << ", " << c.y;
}

// Steps the blink routine by hand against the scripted clock. The rate is in blinks per second, so
// 0.85 gives a period of about 1.18 seconds, with the caret on for the first half and off for the
// second.
TEST_F(InputFieldTest, TheCaretBlinksOverItsPeriodWhileEditing)
{
    using Managed::InputTestSupport::g_Now;
    InputField* field = MakeField();
    field->set_blinkRate(0.85f);
    const float period = 1.0f / 0.85f;
    EXPECT_NEAR(period, 1.18f, 0.01f);
    // The clock is set before the edit starts because the phase is counted from that moment; the
    // frames below are offsets from 10.
    g_Now = 10.0f;
    StartEditing(field);
    Api::UI::CaretBlinkRoutine* blink = field->blinkRoutine;
    ASSERT_NE(blink, nullptr);
    EXPECT_TRUE(blink->MoveNext()) << "shown for the first frame";
    EXPECT_TRUE(field->caretShown);
    const struct
    {
        // Fractions of a period just either side of each switch: off between 0.49 and 0.51, and on
        // again between 0.99 and 1.01.
        float at;
        bool shown;
    } frames[] = {{0.49f, true}, {0.51f, false}, {0.99f, false}, {1.01f, true}};
    for (const auto& frame : frames)
    {
        g_Now = 10.0f + period * frame.at;
        EXPECT_TRUE(blink->MoveNext());
        EXPECT_EQ(field->caretShown, frame.shown) << frame.at;
    }
    EXPECT_STREQ(reinterpret_cast<TorvicObject*>(blink)->klass->name, "<BlinkLoop>d__0")
        << "the routine is the field's BlinkLoop";
    // A rate of 0 means a steady caret. The routine ends and leaves the field's slot empty, and
    // the phase at 0.51, hidden a moment ago, now counts as on.
    field->set_blinkRate(0.0f);
    EXPECT_FALSE(blink->MoveNext()) << "no blinking: the routine ends";
    EXPECT_EQ(field->blinkRoutine, nullptr);
    EXPECT_TRUE(field->CaretPhaseOn(10.0f + period * 0.51f)) << "the caret stays on";
}

// The caret's coroutines and vertices are members of the field under their own names, as
// compiled code names them: the loops give enumerators, the vertices four plain ones.
TEST(InputFieldMembers, TheCaretLoopsAndVerticesAreNamedMembersOfTheField)
{
    // Uses the runtime's class data instead of calling the field, so a loop that works but is no
    // longer registered under its name fails here.
    TorvicClass* field = TorvicClassOf<InputField>();
    // Returns the first method of that name, or null when the class has none; callers assert on
    // the result before reading from it.
    const auto named = [field](const char* name) -> const TorvicMethod*
    {
        for (const TorvicMethod* method : field->methods)
            if (std::string(method->name) == name)
                return method;
        return nullptr;
    };
    for (const char* loop : {"BlinkLoop", "DragOutsideLoop"})
    {
        const TorvicMethod* method = named(loop);
        ASSERT_NE(method, nullptr) << loop;
        EXPECT_EQ(torvic_class_from_type(method->returnType),
                  TorvicClassOf<Managed::System::Collections::IEnumerator>())
            << loop;
    }
    // The number in the routine's class name is its place among the loops: BlinkLoop is 0, as the
    // blink test checks, and this one is 1.
    EXPECT_STREQ(TorvicClassOf<Api::UI::DragOutsideRoutine>()->name, "<DragOutsideLoop>d__1");
    ASSERT_NE(named("MakeCaretVertices"), nullptr);
    // Called without a field, since it is static. The four vertices start from the simple vertex,
    // so the colour and normal match it, and their texture coordinates are zero.
    TorvicArrayOf<Api::UIVertex>* vertices = InputField::MakeCaretVertices();
    ASSERT_EQ(TorvicArrayLength(vertices), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        const Api::UIVertex vertex = TorvicArrayAt(vertices, i);
        EXPECT_EQ(vertex.uv0.x, 0.0f);
        EXPECT_EQ(vertex.uv0.y, 0.0f);
        EXPECT_EQ(vertex.color.r, Api::UIVertex::s_SimpleVertex.color.r);
        EXPECT_EQ(vertex.normal.z, Api::UIVertex::s_SimpleVertex.normal.z);
    }
}

// A screen point at an offset from the view's centre (an overlay canvas maps screen to world).
Api::Vector2 ScreenPointAt(Text* view, float dx, float dy)
{
    // Adds the offset in world units, which equal screen pixels only under an overlay canvas. The
    // camera test projects its points itself for that reason.
    const Api::Vector3 centre = view->get_transform()->get_position();
    return {centre.x + dx, centre.y + dy};
}

// Drives a drag held outside the view: the first step happens inside HandleDrag, and later ones
// are made by calling MoveNext by hand. Each step is checked for the new focus end, the unmoved
// anchor and the length of the wait it returns.
TEST_F(InputFieldTest, ADragOutsideExtendsTheSelectionOnceEachRealTimeInterval)
{
    using Managed::InputTestSupport::g_Now;
    using Managed::VorunEngine::WaitForRealSeconds;
    const struct
    {
        LineMode mode;
        const char16_t* text;
        // The caret placed at the end, else at the start, before the drag.
        bool fromEnd;
        // The pointer's offset from the view's centre, outside it.
        float dx;
        float dy;
        // The focus end after the drag and after each of two repeats a frame apart.
        int32_t focus[3];
        float interval;
    } cases[] = {
        // Ten glyphs fit: the caret at the end shows from 5, the drag lands on that start (or on
        // the shown end, 10) and the routine takes its first step at once.
        {LineMode::OneLine, u"abcdefghijklmno", true, -80.0f, 0.0f, {4, 3, 2}, 0.05f},
        {LineMode::OneLine, u"abcdefghijklmno", false, 80.0f, 0.0f, {11, 12, 13}, 0.05f},
        // Two of the four lines fit: the drag lands on the first shown line's start (6) or the
        // last shown line's end (5), and each step moves a line, stopping at either end.
        {LineMode::LinesNewlineOnEnter, u"ab\ncd\nef\ngh", true, -40.0f, 60.0f, {3, 0, 0}, 0.1f},
        {LineMode::LinesNewlineOnEnter, u"ab\ncd\nef\ngh", false, -40.0f, -60.0f, {8, 11, 11}, 0.1f},
    };
    for (const auto& c : cases)
    {
        g_Now = 100.0f;
        // A height of 45 holds two lines of 20 and not a third, so the four-line text has to
        // scroll.
        InputField* field = MakeField(100.0f, c.mode == LineMode::OneLine ? 30.0f : 45.0f);
        field->set_lineMode(c.mode);
        field->set_text(StringOf(c.text));
        StartEditing(field);
        if (c.fromEnd)
            field->MoveToEnd(false);
        else
            field->MoveToStart(false);
        const int32_t anchor = field->get_anchorPosition();
        Run();
        Api::UIEvents::PointerEventInfo* info = Pointer();
        info->position = ScreenPointAt(field->get_textView(), c.dx, c.dy);
        field->HandleBeginDrag(info);
        field->HandleDrag(info);
        Api::UI::DragOutsideRoutine* drag = field->dragRoutine;
        ASSERT_NE(drag, nullptr) << c.dx << ", " << c.dy;
        EXPECT_EQ(field->get_focusPosition(), c.focus[0]);
        // A second drag event at the same point must not step again. It lands on the shown edge,
        // which the first step has already scrolled to the focus end, so the focus stays equal to
        // focus[0].
        field->HandleDrag(info);
        EXPECT_EQ(field->dragRoutine, drag) << "one routine per drag";
        EXPECT_EQ(field->get_focusPosition(), c.focus[0]);
        for (int32_t repeat = 1; repeat <= 2; ++repeat)
        {
            Run();
            ASSERT_TRUE(drag->MoveNext());
            EXPECT_EQ(field->get_focusPosition(), c.focus[repeat]) << c.dx << ", " << c.dy << " repeat " << repeat;
            EXPECT_EQ(field->get_anchorPosition(), anchor) << "the anchor stays";
            auto* wait = reinterpret_cast<WaitForRealSeconds*>(drag->get_Current());
            ASSERT_NE(wait, nullptr);
            // The cast above is unchecked, so the class is confirmed before a member of the wait
            // is used.
            ASSERT_EQ(wait->klass, TorvicClassOf<WaitForRealSeconds>());
            // 0.9 of the interval is too early and 0.9 + 0.2 = 1.1 is past it. The pair brackets
            // the wait without depending on exact float equality.
            g_Now += c.interval * 0.9f;
            EXPECT_TRUE(wait->get_stillWaiting());
            g_Now += c.interval * 0.2f;
            EXPECT_FALSE(wait->get_stillWaiting());
        }
        // Back inside the view: the repeat ends.
        info->position = ScreenPointAt(field->get_textView(), 0.0f, 0.0f);
        // The pointer is inside now, so HandleDrag clears dragOutside. The routine is not stopped
        // from there; it notices on its next MoveNext.
        field->HandleDrag(info);
        EXPECT_FALSE(drag->MoveNext());
        EXPECT_EQ(field->dragRoutine, nullptr);
        const int32_t settled = field->get_focusPosition();
        // The finished routine has state -1 and returns before it reads the field, so a stray
        // extra call cannot move the selection.
        EXPECT_FALSE(drag->MoveNext()) << "finished for good";
        EXPECT_EQ(field->get_focusPosition(), settled);
    }
}

// Covers the other way out of the repeat: the pointer stays outside and only dragActive is
// cleared. It also checks that a finished routine holds no wait as its current value.
TEST_F(InputFieldTest, ADragOutsideRepeatStopsWhenTheDragEnds)
{
    InputField* field = MakeField(100.0f);
    field->set_text(StringOf(u"abcdefghijklmno"));
    StartEditing(field);
    field->MoveToEnd(false);
    Run();
    Api::UIEvents::PointerEventInfo* info = Pointer();
    info->position = ScreenPointAt(field->get_textView(), -80.0f, 0.0f);
    field->HandleBeginDrag(info);
    field->HandleDrag(info);
    Api::UI::DragOutsideRoutine* drag = field->dragRoutine;
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(field->get_focusPosition(), 4) << "the first step";
    // The position is still left of the view, so dragOutside remains set. The end of the drag
    // alone has to stop the routine.
    field->HandleEndDrag(info);
    EXPECT_FALSE(drag->MoveNext());
    EXPECT_EQ(field->get_focusPosition(), 4) << "no step after the drag ended";
    EXPECT_EQ(field->dragRoutine, nullptr);
    EXPECT_EQ(drag->get_Current(), nullptr);

    // With the slot empty again a new drag could start a routine; with the pointer inside it has
    // no reason to.
    Api::UIEvents::PointerEventInfo* inside = Pointer();
    inside->position = ScreenPointAt(field->get_textView(), 0.0f, 0.0f);
    field->HandleBeginDrag(inside);
    field->HandleDrag(inside);
    EXPECT_EQ(field->dragRoutine, nullptr) << "no repeat inside the view";
}

// Runs HandlePointerDown through each of its exits. A caret of 8 means that the press did not move
// it, and used tells whether the handler reached its last line.
TEST_F(InputFieldTest, APressPlacesTheCaretAtTheScreenPointOnlyInAnEditInPlace)
{
    // The 200 wide view is centred: its glyphs start at x -100, 10 apart; -74 is nearer the left
    // edge of 'd' (3) than of 'c'.
    const struct
    {
        const char* what;
        int32_t platform;
        bool editing;
        Api::UIEvents::PointerButton button;
        bool groupsAllow;
        int32_t caret;
        bool used;
        bool selected;
    } cases[] = {
        {"editing in place", kDesktop, true, Api::UIEvents::PointerButton::Left, true, 3, true, true},
        {"not yet editing", kDesktop, false, Api::UIEvents::PointerButton::Left, true, 8, true, true},
        {"a right press", kDesktop, false, Api::UIEvents::PointerButton::Right, true, 8, false, false},
        {"on a keyboard platform", kThisPlayer, false, Api::UIEvents::PointerButton::Left, true, 8, false, true},
        {"under a group that forbids interaction", kDesktop, false, Api::UIEvents::PointerButton::Left, false, 8, false,
         false},
    };
    for (const auto& c : cases)
    {
        g_Platform = c.platform;
        InputField* field = MakeField();
        field->set_text(StringOf(u"abcdefgh"));
        if (c.editing)
        {
            StartEditing(field);
            field->MoveToEnd(false);
        }
        else
        {
            // An idle field gets its caret at the end by hand, so a press that wrongly placed it
            // would show 3 instead of 8.
            m_System->SelectObject(nullptr);
            field->set_cursorIndex(8);
        }
        Run();
        field->parentGroupsAllow = c.groupsAllow;
        Api::UIEvents::PointerEventInfo* info = Pointer(c.button);
        info->position = ScreenPointAt(field->get_textView(), -74.0f, 0.0f);
        field->HandlePointerDown(info);
        EXPECT_EQ(field->get_cursorIndex(), c.caret) << c.what;
        EXPECT_EQ(field->get_selectionOrigin(), c.caret) << c.what;
        EXPECT_EQ(info->get_used(), c.used) << c.what;
        EXPECT_EQ(m_System->get_selectedObject() == field->get_gameObject(), c.selected) << c.what;
        m_System->SelectObject(nullptr);
    }

    // Without an event system the press raises what managed code gets for a missing object.
    g_Platform = kDesktop;
    InputField* field = MakeField();
    Run();
    // With the event system disabled there is no current one. The press passes CanDrag first, so
    // the field must be active and the button the left one for the exception to be reached.
    m_System->set_enabled(false);
    EXPECT_EQ(CorlibRaisedClassName([&] { field->HandlePointerDown(Pointer(Api::UIEvents::PointerButton::Left)); }),
              "NullReferenceException");
    // Enabled again so that the shared fixture can take the scene down with its event system
    // working.
    m_System->set_enabled(true);
}

// Tests both conversions on a tilted canvas: presses and drags use the event's press camera, while
// ScreenToTextSpace uses the canvas's own world camera.
TEST_F(InputFieldTest, APressAndDragOnACameraCanvasMapThroughThePressCamera)
{
    // A world canvas turned about y, seen by a perspective camera: a screen point maps to the
    // view's plane along the camera's ray, not by the view's transform alone.
    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -300.0f));
    GameObject& canvasObject = MakeObject("world");
    UI::Canvas& canvas = AddCanvas(canvasObject, UI::Canvas::kWorldSpace);
    canvas.SetWorldCamera(camera.GetInstanceID());
    RectOf(canvasObject).SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 0.5f, 0.0f)));
    auto* raycaster = AddScript<Api::UI::GraphicRaycaster>(canvasObject);
    auto* apiCamera = WrapperOf<Api::Camera>(camera);

    InputField* field = MakeField(200.0f, 30.0f, &canvasObject);
    field->set_text(StringOf(u"abcdefgh"));
    StartEditing(field);
    Run();
    Text* view = field->get_textView();
    // Goes the opposite way to the code under test, from view space to world to screen, so each
    // expected index can be worked out in plain view units.
    const auto screenOf = [&](float x, float y)
    {
        const Api::Vector3 world = view->get_transform()->TransformPoint({x, y, 0.0f});
        const Api::Vector3 screen = apiCamera->WorldToScreenPoint(world);
        return Api::Vector2{screen.x, screen.y};
    };

    Api::UIEvents::PointerEventInfo* info = Pointer();
    // The press camera comes from the raycaster that the press hit, so the event needs one; the
    // assertion below makes sure that the camera really is found through it.
    info->pointerPressRaycast.raycaster = raycaster;
    ASSERT_EQ(info->get_pressCamera(), apiCamera);
    info->position = screenOf(-74.0f, 5.0f);
    field->HandlePointerDown(info);
    EXPECT_EQ(field->get_selectionOrigin(), 3);
    EXPECT_EQ(field->get_cursorIndex(), 3);

    // At -44 the left edge of glyph 6, at -40, is nearer than that of glyph 5, at -50. The focus
    // goes to 6 while the press's index, 3, stays as the origin.
    info->position = screenOf(-44.0f, -5.0f);
    field->HandleBeginDrag(info);
    field->HandleDrag(info);
    EXPECT_EQ(field->get_cursorIndex(), 6) << "the drag moves the focus end";
    EXPECT_EQ(field->get_selectionOrigin(), 3);
    EXPECT_EQ(field->dragRoutine, nullptr) << "the point is inside the view";
    // The view ends at -100, so this point is outside it and the repeat begins.
    info->position = screenOf(-150.0f, 0.0f);
    field->HandleDrag(info);
    EXPECT_NE(field->dragRoutine, nullptr) << "left of the view";
    field->HandleEndDrag(info);

    const Api::Vector2 local = field->ScreenToTextSpace(screenOf(12.0f, -7.0f));
    // The tolerance is wider than on the overlay canvas because the point has gone through a
    // perspective projection and back.
    EXPECT_NEAR(local.x, 12.0f, 1e-2f);
    EXPECT_NEAR(local.y, -7.0f, 1e-2f);
    // A world canvas without a camera has no ray to cut the view's plane with, so the result is
    // zero and not the screen point.
    canvas.SetWorldCamera(kInstanceIDNone);
    const Api::Vector2 none = field->ScreenToTextSpace(screenOf(12.0f, -7.0f));
    EXPECT_FLOAT_EQ(none.x, 0.0f) << "without a world camera";
    EXPECT_FLOAT_EQ(none.y, 0.0f);
}

// The overlay case needs only the view's inverse transform. Without a view there is no space to
// convert into, and the caller gets its own point back.
TEST_F(InputFieldTest, ScreenToTextSpaceGivesThePointInTheTextViewOrItselfWithoutOne)
{
    InputField* field = MakeField(100.0f);
    const Api::Vector2 local = field->ScreenToTextSpace(ScreenPointAt(field->get_textView(), 12.0f, -7.0f));
    EXPECT_NEAR(local.x, 12.0f, 1e-3f);
    EXPECT_NEAR(local.y, -7.0f, 1e-3f);
    field->set_textView(nullptr);
    const Api::Vector2 same = field->ScreenToTextSpace({3.0f, 4.0f});
    EXPECT_FLOAT_EQ(same.x, 3.0f);
    EXPECT_FLOAT_EQ(same.y, 4.0f);
}

// Building the caret mesh also moves the input's composition cursor, so that text being composed
// appears at the caret.
TEST_F(InputFieldTest, TheCaretTellsTheInputSourceWhereTheCompositionGoes)
{
    InputField* field = MakeField(200.0f);
    field->set_text(StringOf(u"abcd"));
    StartEditing(field);
    field->set_cursorIndex(2);
    // A value that the field would not produce here, so the checks cannot pass on a cursor left
    // over from the start of the edit.
    Api::Input::set_compositionCursorPos({-1.0f, -1.0f});
    field->RequestCaretRedraw();
    Run();
    const Api::Vector2 placed = Api::Input::get_compositionCursorPos();
    // The centred 200 wide view starts its glyphs at -100.
    EXPECT_FLOAT_EQ(placed.x, -100.0f + 2 * kGlyphAdvance);
    const float top = field->get_textView()->get_generator()->get_lines()->get_Item(0).topY;
    // The input counts y from the other edge of the screen, so the line's top is taken from the
    // screen height.
    EXPECT_FLOAT_EQ(placed.y, static_cast<float>(Api::Screen::get_height()) - top);
    EXPECT_NE(top, 0.0f) << "the line's top is part of the result";
}

// Follows an edit on the on-screen keyboard. LateUpdate is where the field reads the keyboard, so
// a change made to g_Keyboard has no effect on the field until the next call.
TEST_F(InputFieldTest, KeyboardEditsAreFilteredAndEndTheEditWhenClosed)
{
    g_Platform = kThisPlayer;
    InputField* field = MakeField();
    field->set_contentKind(InputContentKind::Integer);
    field->set_text(StringOf(u"7"));
    m_System->SelectObject(field->get_gameObject());
    EXPECT_EQ(g_Keyboard.opened, 0) << "one frame later";
    field->LateUpdate();
    ASSERT_EQ(g_Keyboard.opened, 1);
    EXPECT_EQ(g_Keyboard.text, u"7");
    EXPECT_EQ(field->get_selectionOrigin(), 1) << "the caret at the end";
    EXPECT_EQ(field->get_selectionEnd(), 1);

    // In-place typing goes through the keyboard instead.
    Type(field, u"9");
    EXPECT_EQ(UnitsOf(field->get_text()), u"7");

    Changes().clear();
    // The filter removes the letter, and the result goes back to the keyboard so that the two
    // texts stay equal. The listener sees only the filtered text, once.
    g_Keyboard.text = u"1a2";
    field->LateUpdate();
    EXPECT_EQ(UnitsOf(field->get_text()), u"12");
    EXPECT_EQ(g_Keyboard.text, u"12") << "set back on the keyboard";
    EXPECT_EQ(Changes(), std::vector<std::u16string>{u"12"});

    // A cancel takes over the keyboard's text, then restores the text from before the edit.
    Changes().clear();
    // The text and the cancel arrive in the same update. Two changes are recorded: 345 taken over
    // and then 7, the text from when the edit began and not the 12 in between. The end event
    // carries the restored text.
    g_Keyboard.text = u"345";
    g_Keyboard.status = 2;
    field->LateUpdate();
    EXPECT_FALSE(field->get_isEditing());
    EXPECT_TRUE(field->get_cancelled());
    EXPECT_EQ(Changes(), (std::vector<std::u16string>{u"345", u"7"}));
    EXPECT_EQ(Ends(), std::vector<std::u16string>{u"7"});
    EXPECT_FALSE(g_Keyboard.active);
}

// The limit counts UTF-16 units on this path too. The first text has four and the cut at 3 would
// halve the emoji, so it goes whole; the second has exactly three and is kept.
TEST_F(InputFieldTest, KeyboardTextIsCutWithoutSplittingAPair)
{
    g_Platform = kThisPlayer;
    InputField* field = MakeField();
    field->set_maxLength(3);
    m_System->SelectObject(field->get_gameObject());
    field->LateUpdate();
    ASSERT_EQ(g_Keyboard.opened, 1);
    g_Keyboard.text = u"ab\U0001F600";
    field->LateUpdate();
    EXPECT_EQ(UnitsOf(field->get_text()), u"ab");
    EXPECT_EQ(g_Keyboard.text, u"ab");
    g_Keyboard.text = u"a\U0001F600";
    field->LateUpdate();
    EXPECT_EQ(UnitsOf(field->get_text()), u"a\U0001F600");
}

// The stored limit and the one handed to the keyboard can differ. The stored value never goes
// below 0, and the keyboard is told only when that stored value changes.
TEST_F(InputFieldTest, TheKeyboardIsGivenTheLimitAsSetOnlyWhenTheStoredLimitChanges)
{
    g_Platform = kThisPlayer;
    InputField* field = MakeField();
    m_System->SelectObject(field->get_gameObject());
    field->LateUpdate();
    ASSERT_EQ(g_Keyboard.opened, 1);
    ASSERT_EQ(g_Keyboard.characterLimit, 0);
    field->set_maxLength(-4);
    EXPECT_EQ(g_Keyboard.characterLimit, 0) << "a negative limit is no limit, which is no change";
    field->set_maxLength(5);
    EXPECT_EQ(g_Keyboard.characterLimit, 5);
    // From 5 to a stored 0 is a change, so the keyboard is told, unlike for the -4 above, which
    // left 0 at 0.
    field->set_maxLength(-2);
    EXPECT_EQ(field->get_maxLength(), 0);
    EXPECT_EQ(g_Keyboard.characterLimit, -2) << "the keyboard takes the value as set";
}

// Three ways for a keyboard edit to be settled: a line feed that submits, a read-only field that
// puts its text back, and disabling the field during the edit.
TEST_F(InputFieldTest, KeyboardLineFeedsReadOnlyAndDisablingEndOrRevert)
{
    g_Platform = kThisPlayer;
    InputField* field = MakeField();
    field->set_lineMode(LineMode::LinesSubmitOnEnter);
    m_System->SelectObject(field->get_gameObject());
    field->LateUpdate();
    field->set_maxLength(3);
    // The limit leaves "abc" before the line feed is reached, yet the line feed still ends the
    // edit. What follows it is dropped.
    g_Keyboard.text = u"abcd\nef";
    field->LateUpdate();
    EXPECT_FALSE(field->get_isEditing()) << "a line feed submits";
    EXPECT_EQ(g_Keyboard.text, u"abc") << "the text before it, within the limit";
    EXPECT_EQ(Ends(), std::vector<std::u16string>{u"abc"});

    InputField* readOnly = MakeField();
    readOnly->set_text(StringOf(u"fixed"));
    readOnly->set_isReadOnly(true);
    m_System->SelectObject(readOnly->get_gameObject());
    readOnly->LateUpdate();
    g_Keyboard.text = u"changed";
    readOnly->LateUpdate();
    EXPECT_EQ(g_Keyboard.text, u"fixed");
    EXPECT_EQ(UnitsOf(readOnly->get_text()), u"fixed");

    Ends().clear();
    // Disabling counts as the end of the edit, so the listener is called with the kept text.
    readOnly->set_enabled(false);
    EXPECT_FALSE(readOnly->get_isEditing());
    EXPECT_EQ(Ends(), std::vector<std::u16string>{u"fixed"});
}

// The ends start at 6, the length of the old text. The submitted text is only two long, so both
// must be pulled back to 2 even though the view that normally takes part in ending an edit is
// gone.
TEST_F(InputFieldTest, AKeyboardLineFeedLeavesBothEndsWithinTheShortenedText)
{
    // Without its text view the end of the edit does not reset the ends.
    g_Platform = kThisPlayer;
    InputField* field = MakeField();
    field->set_lineMode(LineMode::LinesSubmitOnEnter);
    field->set_text(StringOf(u"abcdef"));
    m_System->SelectObject(field->get_gameObject());
    field->LateUpdate();
    ASSERT_EQ(field->get_cursorIndex(), 6);
    // Destroyed while the edit is running, not merely unset through set_textView, so the field
    // still has to notice that the view is no longer there.
    Api::Object::DestroyImmediate(field->get_textView());
    g_Keyboard.text = u"ab\ncd";
    field->LateUpdate();
    EXPECT_FALSE(field->get_isEditing());
    EXPECT_EQ(UnitsOf(field->get_text()), u"ab");
    EXPECT_EQ(field->get_selectionOrigin(), 2);
    EXPECT_EQ(field->get_selectionEnd(), 2);
}

// The keyboard reports its selection at 4, where the caret already is, so following it changes
// nothing. The shorter text alone has to bring both ends from 4 to 1; otherwise they would point
// past the text.
TEST_F(InputFieldTest, AShorterKeyboardTextLeavesBothEndsWithinIt)
{
    // The keyboard's selection already reads where the ends are, so it moves neither.
    g_Platform = kThisPlayer;
    InputField* field = MakeField();
    field->set_text(StringOf(u"abcd"));
    m_System->SelectObject(field->get_gameObject());
    field->LateUpdate();
    g_Keyboard.canGetSelection = true;
    g_Keyboard.selectionStart = 4;
    g_Keyboard.selectionLength = 0;
    field->LateUpdate();
    ASSERT_EQ(field->get_cursorIndex(), 4);
    g_Keyboard.text = u"a";
    field->LateUpdate();
    EXPECT_EQ(UnitsOf(field->get_text()), u"a");
    EXPECT_EQ(field->get_selectionOrigin(), 1);
    EXPECT_EQ(field->get_selectionEnd(), 1);
}

// HandleSubmit only asks for an edit, and LateUpdate starts it. Code that submits and reads the
// editing state in the same frame still sees an idle field.
TEST_F(InputFieldTest, SubmitStartsAnIdleFieldOnTheNextFrame)
{
    InputField* field = MakeField();
    field->set_text(StringOf(u"abc"));
    field->HandleSubmit(nullptr);
    EXPECT_FALSE(field->get_isEditing());
    field->LateUpdate();
    EXPECT_TRUE(field->get_isEditing());
    // A restart would select the whole text and put the origin at 3, so an origin still at 1 shows
    // that the second submit was ignored.
    field->set_selectionOrigin(1);
    field->HandleSubmit(nullptr);
    field->LateUpdate();
    EXPECT_EQ(field->get_selectionOrigin(), 1) << "an editing field does not start again";

    // A field whose canvas groups forbid interaction starts no edit by submit or request.
    InputField* forbidden = MakeField();
    // Both ways of asking for an edit are tried before the update, so either one slipping past the
    // interaction check would show.
    forbidden->parentGroupsAllow = false;
    forbidden->HandleSubmit(nullptr);
    forbidden->StartEditing();
    forbidden->LateUpdate();
    EXPECT_FALSE(forbidden->get_isEditing());
}
// Runs named scripts through the same entry point as the fuzz target, so its rules are checked in
// an ordinary test run. The end of the test feeds broken states to the checks themselves.
TEST_F(InputFieldTest, FuzzSeedsRunWithinTheRules)
{
    using Managed::InputFieldFuzz::Script;
    namespace Fuzz = Managed::InputFieldFuzz;
    // Key indices into the fuzz target's key table.
    enum : uint16_t
    {
        kBackspaceKey = 0,
        kCopyKey = 5,
        kCutKey = 7,
        kUpKey = 10,
        kReturnKey = 12,
        kCharacter = 15,
    };
    const std::u16string pair = u"\U0001F600";
    const struct
    {
        const char* name;
        Script script;
    } seeds[] = {
        {"integer-typed", Script(2, 0, 0, 0, 0).Key(kCharacter, u'1').Key(kCharacter, u'a').Key(kCharacter, u'-')},
        {"limit-cuts-a-pair", Script(0, 0, 0, 3, 0).Text(u"ab" + pair + u"c")},
        {"by-character-limit", Script(9, 1, 0, 3, 0).Text(u"12ab34")},
        {"person-name-pasted", Script(5, 0, 0, 0, 0).Paste(u"bLUE  sKY'o'")},
        {"email-pasted", Script(6, 0, 0, 0, 0).Paste(u"a@b@c..d")},
        {"decimal-selection", Script(3, 0, 0, 0, 0).Text(u"-1.5").Select(0, 2).Key(kCharacter, u'.')},
        {"lines-up-and-back", Script(0, 0, 2, 0, 0).Text(u"ab\ncd").Select(4, 4).Key(kUpKey, 0).Key(kBackspaceKey, 0)},
        {"password-copy-cut",
         Script(7, 0, 0, 0, 0).Text(u"secret").Select(0, 3).Key(kCopyKey, u'c', 2).Key(kCutKey, u'x', 2)},
        {"queued-return", Script(0, 0, 0, 0, 0).Queued({{kCharacter, u'z'}, {kReturnKey, u'\r'}})},
        {"keyboard-integer", Script(2, 0, 0, 0, Fuzz::kOnKeyboard).KeyboardText(u"1a2")},
        {"keyboard-limit-cuts-a-pair", Script(0, 0, 0, 3, Fuzz::kOnKeyboard).KeyboardText(u"ab" + pair)},
        {"keyboard-cancel", Script(0, 0, 0, 0, Fuzz::kOnKeyboard).KeyboardText(u"x").KeyboardState(2, 0, 0)},
        {"keyboard-line-feed-submits", Script(0, 0, 1, 0, Fuzz::kOnKeyboard).KeyboardText(u"ab\ncd")},
        {"keyboard-read-only", Script(0, 0, 0, 0, Fuzz::kOnKeyboard | Fuzz::kReadOnly).KeyboardText(u"zz")},
        {"keyboard-selection",
         Script(0, 0, 0, 0, Fuzz::kOnKeyboard | Fuzz::kKeyboardSelection).KeyboardText(u"abc").KeyboardState(0, 1, -5)},
    };
    // When the variable is set, each script is also written to that folder under its seed name, as
    // starting input for the fuzzer. When it is unset the scripts are only run.
    const char* seedFolder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    for (const auto& seed : seeds)
    {
        if (seedFolder != nullptr)
            seed.script.Write(seedFolder, seed.name);
        InputField* field = MakeField();
        // Returns null when no rule was broken, otherwise the text of the rule. The message below
        // checks for null again because streaming a null string is not allowed.
        const char* fault = Fuzz::Run(field, seed.script.bytes.data(), seed.script.bytes.size());
        EXPECT_EQ(fault, nullptr) << seed.name << ": " << (fault != nullptr ? fault : "");
    }

    // The checks see a broken rule.
    InputField* field = MakeField();
    field->set_text(StringOf(u"abc"));
    // Written straight to the member, since the setters would clamp it. In "abc" the last valid
    // position is 3, so 4 is the smallest value out of range.
    field->focusIndex = 4;
    EXPECT_STREQ(Fuzz::Fault(field, 0, CharFilter::None), "a selection end outside the text");
    // Put back in range first, so the next two checks report the limit and the filter and not the
    // selection again.
    field->focusIndex = 0;
    EXPECT_STREQ(Fuzz::Fault(field, 2, CharFilter::None), "longer than the limit");
    EXPECT_STREQ(Fuzz::Fault(field, 0, CharFilter::Integer), "a character the filter refuses");
    // The first half of a surrogate pair with no second half after it, which is what a cut inside
    // a pair would leave behind.
    EXPECT_FALSE(Fuzz::WellFormed(u"a\xD83D"));
    EXPECT_TRUE(Fuzz::WellFormed(pair));
}
} // namespace
