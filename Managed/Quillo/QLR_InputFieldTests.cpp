// The rich-text input field on a real object under a canvas, its label laid out by hand (one
// character record per unit of the label text, string index = record index unless a case moves
// them): the content kinds and set-if-changed rules, the code setter, the character rules, the
// limit, raw and laid-out deletes, the label text with mask, composition and end marker, the
// position conversions and word starts, the scrollbar range, page scrolls, the blink phase, and
// pointer presses, double clicks and drags past the viewport.
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/Quillo/QLR_CaretGraphic.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/Quillo/QLR_InputFieldBlink.h"
#include "Managed/Quillo/QLR_WordInfo.h"
#include "Managed/Quillo/QuilloLaidOutTextFixture.h"
#include "Managed/UI/TestSupport/UIInputFieldStandIns.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Input/GUIEventManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Managed::QuilloInputFieldTests
{
using InputFieldStandIns::StringOf;
using InputFieldStandIns::UnitsOf;

std::vector<std::u16string>& Edits()
{
    static std::vector<std::u16string> s_Edits;
    return s_Edits;
}
// What the replaced composition call reports. A test sets it to make the field believe that an
// input method is composing; SetUp and TearDown clear it.
inline std::u16string g_Composition;
// Builds a new managed string on each call, so a change of g_Composition shows at the field's next
// query.
TorvicString* Composition() { return StringOf(g_Composition); }

// Every event of the field in order: "edited:", "submit:" or "end:" and the text.
std::vector<std::u16string>& Log()
{
    static std::vector<std::u16string> s_Log;
    return s_Log;
}

// The handlers are static, so a delegate needs just the method and no target object. Edited writes
// to both lists: Edits lets a test count text changes alone, Log keeps their order among the
// submit, end and selection events.
struct EditRecorder : System::Object
{
    static void Edited(TorvicString* text)
    {
        Edits().push_back(UnitsOf(text));
        Log().push_back(u"edited:" + UnitsOf(text));
    }
    static void Submitted(TorvicString* text) { Log().push_back(u"submit:" + UnitsOf(text)); }
    static void Ended(TorvicString* text) { Log().push_back(u"end:" + UnitsOf(text)); }
    static void Selected(TorvicString* text, int32_t anchor, int32_t focus)
    {
        // std::to_string gives ASCII digits and a minus at most, so widening them one by one to
        // char16_t is exact.
        const std::string positions = std::to_string(anchor) + "," + std::to_string(focus);
        Log().push_back(u"selected:" + UnitsOf(text) + u":" + std::u16string(positions.begin(), positions.end()));
    }
    // The instance form of Selected, for a listener call that is bound to a target object.
    void SelectedOn(TorvicString* text, int32_t anchor, int32_t focus) { Selected(text, anchor, focus); }
    // A filter that turns every character into its successor and drops 'x'.
    static char16_t Shift(TorvicString*, int32_t, char16_t ch)
    {
        // A returned 0 means that nothing is inserted: "axb" gives 'b', then nothing, then 'c'.
        return ch == u'x' ? 0 : static_cast<char16_t>(ch + 1);
    }
};

// The tests allocate the recorder through its managed class and fetch its handlers through
// TorvicMethodOf, so a handler added for a listener is registered here as well.
TORVIC_CLASS("QuilloInputFieldTests.dll", EditRecorder, System::Object, "QuilloInputFieldTests", "EditRecorder",
             kTorvicTypePublic)
{
    Method<&EditRecorder::Edited>("Edited");
    Method<&EditRecorder::Submitted>("Submitted");
    Method<&EditRecorder::Ended>("Ended");
    Method<&EditRecorder::Selected>("Selected");
    Method<&EditRecorder::SelectedOn>("SelectedOn");
    Method<&EditRecorder::Shift>("Shift");
}

// Takes digits only, writing each one twice at the position it is given and moving past both;
// refuses the rest, leaving a '?' at the end of the text.
struct DoublingValidator : Quillo::QLR_InputValidator
{
    // Edits text and pos through the references, and the return value tells the field whether the
    // character was taken. pos must lie between 0 and the text's length, or insert throws. '7' at
    // 1 in "ab" gives "a77b" and pos 3.
    char16_t Validate(TorvicString*& text, int32_t& pos, char16_t ch)
    {
        std::u16string units = UnitsOf(text);
        if (ch < u'0' || ch > u'9')
        {
            // The text changes although the character is refused and pos stays, which lets a test
            // see that the field keeps the validator's text even then.
            text = StringOf(units + u"?");
            return 0;
        }
        units.insert(static_cast<size_t>(pos), 2, ch);
        text = StringOf(units);
        pos += 2;
        return ch;
    }
};

// Validate is registered as a virtual, so the field's call through its QLR_InputValidator pointer
// lands in this class.
TORVIC_CLASS("QuilloInputFieldTests.dll", DoublingValidator, Quillo::QLR_InputValidator, "QuilloInputFieldTests",
             "DoublingValidator", kTorvicTypePublic)
{
    Virtual<&DoublingValidator::Validate>("Validate");
}
} // namespace Managed::QuilloInputFieldTests

namespace
{
using namespace Managed::Quillo;
namespace Api = Managed::VorunEngine;
using Managed::InputFieldStandIns::g_Platform;
using Managed::InputFieldStandIns::StringOf;
using Managed::InputFieldStandIns::UnitsOf;
using Managed::QuilloInputFieldTests::EditRecorder;
using Managed::QuilloInputFieldTests::Edits;
using Managed::QuilloInputFieldTests::g_Composition;
using Kind = QLR_InputField::ContentKind;
using Rule = QLR_InputField::CharacterRule;
using Lines = QLR_InputField::LineMode;
using Entry = QLR_InputField::EntryMode;
using Layout = Api::TouchScreenKeyboardType;

// With this platform value typed characters go into the text directly.
constexpr int32_t kDesktop = 2;
// With this value the field takes its text from the on-screen keyboard and ignores typed input.
constexpr int32_t kThisPlayer = 8;
// The field ends the label's text with this zero width space. An empty field therefore still has
// one record, and the position after the last letter has a record of its own: "abc" has four.
constexpr char16_t kMarker = 0x200B;

// A field and its label under a canvas, with listeners on three of the field's events. Tests reach
// into the field's members directly, so a case starts from exact values without the clamps and
// events of the setters.
class QuilloInputFieldTest : public LaidOutTextTest
{
  protected:
    void SetUp() override
    {
        // Comes first because the label and the field are made under the canvas that the base
        // fixture holds.
        LaidOutTextTest::SetUp();
        Managed::InputFieldStandIns::Install(m_StandIns);
        m_StandIns.Add("VorunEngine.Input::get_compositionString()",
                       reinterpret_cast<const void*>(&Managed::QuilloInputFieldTests::Composition));
        g_Platform = kDesktop;
        g_Composition.clear();
        Edits().clear();
        m_Label = CanvasText();
        GameObject& object = MakeObject("Input Field", m_CanvasObject);
        m_Field = AddScript<QLR_InputField>(object);
        // The label is assigned after the script was added, so a test that needs the work of an
        // enable with a label in place runs the enable itself.
        m_Field->m_TextLabel = m_Label;
        m_Field->get_onTextEdited()->AddListener(Listener(TorvicMethodOf<&EditRecorder::Edited>()));
        m_Field->get_onSubmitText()->AddListener(Listener(TorvicMethodOf<&EditRecorder::Submitted>()));
        m_Field->get_onEditEnd()->AddListener(Listener(TorvicMethodOf<&EditRecorder::Ended>()));
        // Cleared once the field and its listeners are in place, so whatever building them logged
        // does not count against a test.
        Managed::QuilloInputFieldTests::Log().clear();
        Managed::InputFieldStandIns::g_CopyBuffer.clear();
        Managed::InputFieldStandIns::g_Keyboard = {};
        GetGUIEventManager().ClearEvents();
    }
    // Builds a listener for an event with one string argument: the generic delegate class is
    // inflated with String and allocated, then given its method. No target is set, so the method
    // has to be static.
    static Api::Events::ListenerDelegateOf<TorvicGenericParameter<0>*>* Listener(const TorvicMethod* method)
    {
        using Callback = Api::Events::ListenerDelegateOf<TorvicGenericParameter<0>*>;
        TorvicClass* argument = TorvicClassOf<Managed::System::String>();
        auto* callback = reinterpret_cast<Callback*>(
            torvic_object_new(torvic_class_inflate(TorvicClassOf<Callback>(), &argument, 1)));
        callback->method = method;
        return callback;
    }
    // Works from the field outwards: the queue and the field's own event object are dealt with
    // while the field still exists, then the base takes the scene down. The engine calls are
    // restored last, so the teardown still runs against the replaced ones.
    void TearDown() override
    {
        GetGUIEventManager().ClearEvents();
        // Its record goes with its finaliser, which a test does not wait for.
        m_Field->m_PendingEvent->Finalize();
        g_Platform = kDesktop;
        g_Composition.clear();
        LaidOutTextTest::TearDown();
        m_StandIns.Restore();
    }

    // The field holding text with both string positions at the anchor and the focus, the label
    // showing it laid out on one line.
    void Hold(const std::u16string& text, int32_t anchor, int32_t focus)
    {
        m_Field->m_Content = StringOf(text);
        m_Field->m_StringAnchor = anchor;
        m_Field->m_StringFocus = focus;
        // The refresh inside reads the text and puts a composition in at the string anchor, so
        // both are set before it. The character positions come after it, as they number the
        // records just laid out.
        LayLabel();
        m_Field->m_CharAnchor = anchor;
        m_Field->m_CharFocus = focus;
        // Drops anything recorded up to here, so a test counts just the edits of its own action.
        Edits().clear();
    }
    // The label's current text laid out on one line.
    void LayLabel()
    {
        m_Field->RefreshLabel();
        Lay(m_Label, {UnitsOf(m_Label->get_text())});
        m_Label->textInfo->characterCount = m_Label->characterCount;
    }
    std::u16string Text() { return UnitsOf(m_Field->get_text()); }
    std::u16string LabelText() { return UnitsOf(m_Label->get_text()); }

    QLR_CanvasText* m_Label = nullptr;
    QLR_InputField* m_Field = nullptr;
    // Holds the replaced engine calls until TearDown restores them.
    TorvicInternalCallStandIns m_StandIns;
};

TEST_F(QuilloInputFieldTest, ConstructionSetsTheDefaultsAndTheSevenEvents)
{
    QLR_InputField* f = m_Field;
    EXPECT_EQ(f->m_WheelSensitivity, 1.0f);
    EXPECT_EQ(f->m_MaskChar, u'*');
    EXPECT_EQ(f->m_FontSize, 14.0f);
    EXPECT_EQ(f->m_BlinkRate, 0.85f);
    EXPECT_EQ(f->m_CaretThickness, 1);
    EXPECT_EQ(f->m_DoubleClickWindow, 0.5f);
    EXPECT_TRUE(f->m_ParseTags && f->m_SelectAllOnFocus && f->m_ResetOnExit && f->m_RevertOnEscape &&
                f->m_RawIndexEditing);
    EXPECT_EQ(Text(), u"");
    EXPECT_EQ(UnitsOf(f->get_pattern()), u"");
    EXPECT_FLOAT_EQ(f->m_HighlightTint.g, 206.0f / 255.0f);
    // Seven of the pointers are events; the last is the object that queued keys are popped into,
    // which TearDown also needs.
    for (void* event : {static_cast<void*>(f->m_OnEditEnd), static_cast<void*>(f->m_OnSubmitText),
                        static_cast<void*>(f->m_OnFocusGained), static_cast<void*>(f->m_OnFocusLost),
                        static_cast<void*>(f->m_OnSelectionShown), static_cast<void*>(f->m_OnSelectionCleared),
                        static_cast<void*>(f->m_OnTextEdited), static_cast<void*>(f->m_PendingEvent)})
        EXPECT_NE(event, nullptr);
    EXPECT_EQ(TorvicArrayLength(QLR_InputField::s_WordSeparators), 6);
}

TEST_F(QuilloInputFieldTest, EnablingTheFieldKeepsItsLabelFromBeingCulledByMasks)
{
    // Both flags start false, so finding them true afterwards can be put down to OnEnable.
    m_Label->set_ignoreRectMaskCulling(false);
    m_Label->propertiesChanged = false;
    m_Field->OnEnable();
    EXPECT_TRUE(m_Label->ignoreMaskCulling);
    EXPECT_TRUE(m_Label->propertiesChanged);
    m_Field->OnDisable();
    // The caret the enable made for the label.
    if (m_Field->m_CaretRenderer != nullptr)
        Api::Object::DestroyImmediate(m_Field->m_CaretRenderer->get_gameObject(), false);
}

TEST_F(QuilloInputFieldTest, ContentKindsApplyTheirRowOfTheTable)
{
    const struct
    {
        // One row per preset kind: whether it forces a single line, and the entry mode, keyboard
        // layout and rule it brings.
        Kind kind;
        bool single;
        Entry entry;
        Layout layout;
        Rule rule;
    } cases[] = {
        {Kind::Plain, false, Entry::Standard, Layout::Default, Rule::None},
        {Kind::AutoCorrected, false, Entry::AutoCorrect, Layout::Default, Rule::None},
        {Kind::WholeNumber, true, Entry::Standard, Layout::NumberPad, Rule::WholeNumber},
        {Kind::DecimalNumber, true, Entry::Standard, Layout::NumbersAndPunctuation, Rule::DecimalNumber},
        {Kind::LettersAndDigits, true, Entry::Standard, Layout::ASCIICapable, Rule::LettersAndDigits},
        {Kind::PersonName, true, Entry::Standard, Layout::Default, Rule::PersonName},
        {Kind::EmailAddress, true, Entry::Standard, Layout::EmailAddress, Rule::EmailAddress},
        {Kind::Password, true, Entry::Secure, Layout::Default, Rule::None},
        {Kind::Pin, true, Entry::Secure, Layout::NumberPad, Rule::Digits},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // A multi-line field of the custom kind with every setting away from the row.
        m_Field->m_Kind = Kind::Custom;
        // Plain and AutoCorrected leave the line mode alone, so for them this starting mode, and
        // with it the wrapping, must survive the setter.
        m_Field->m_Lines = Lines::MultiNewline;
        // 99 stands in no row, so a member the setter forgot shows up as a mismatch.
        m_Field->m_Entry = static_cast<Entry>(99);
        m_Field->m_KeyboardLayout = static_cast<Layout>(99);
        m_Field->m_CharacterRule = static_cast<Rule>(99);
        m_Label->set_wordWrapping(true);
        m_Field->set_contentKind(c.kind);
        EXPECT_EQ(m_Field->get_contentKind(), c.kind);
        EXPECT_EQ(m_Field->get_lineMode(), c.single ? Lines::Single : Lines::MultiNewline);
        // Wrapping goes with the line mode: the seven kinds that force a single line switch it off
        // on the label.
        EXPECT_EQ(m_Label->get_wordWrapping(), !c.single);
        EXPECT_EQ(m_Field->get_entryMode(), c.entry);
        EXPECT_EQ(m_Field->get_keyboardLayout(), c.layout);
        EXPECT_EQ(m_Field->get_characterRule(), c.rule);
    }
    // Custom changes nothing.
    m_Field->set_contentKind(Kind::Custom);
    // These are still the settings of the last row, Pin, and Custom must leave them as they are.
    EXPECT_EQ(m_Field->get_lineMode(), Lines::Single);
    EXPECT_EQ(m_Field->get_entryMode(), Entry::Secure);
    EXPECT_EQ(m_Field->get_keyboardLayout(), Layout::NumberPad);
    EXPECT_EQ(m_Field->get_characterRule(), Rule::Digits);
}

TEST_F(QuilloInputFieldTest, ChangedSettingsTurnAPresetKindCustomAndTheSameValueDoesNot)
{
    using Setter = void (*)(QLR_InputField*, bool same);
    const struct
    {
        const char* name;
        // One setter, called with the current value when same is true and with a different one
        // otherwise. The lambdas capture nothing, so they convert to this plain function pointer.
        Setter set;
    } setters[] = {
        {"entry mode", [](QLR_InputField* f, bool same) { f->set_entryMode(same ? f->m_Entry : Entry::Secure); }},
        {"keyboard layout", [](QLR_InputField* f, bool same)
         { f->set_keyboardLayout(same ? f->m_KeyboardLayout : Layout::EmailAddress); }},
        {"character rule",
         [](QLR_InputField* f, bool same) { f->set_characterRule(same ? f->m_CharacterRule : Rule::Pattern); }},
    };
    for (const auto& s : setters)
    {
        SCOPED_TRACE(s.name);
        // This kind brings the standard entry mode, the number pad and its own rule, so Secure,
        // EmailAddress and Pattern are real changes. It is set again for each setter, since the
        // one before left the kind at Custom.
        m_Field->set_contentKind(Kind::WholeNumber);
        s.set(m_Field, true);
        EXPECT_EQ(m_Field->get_contentKind(), Kind::WholeNumber);
        s.set(m_Field, false);
        EXPECT_EQ(m_Field->get_contentKind(), Kind::Custom);
    }
    auto* validator = NewAsset<Managed::QuilloInputFieldTests::DoublingValidator>("validator");
    m_Field->set_contentKind(Kind::WholeNumber);
    // No validator has been set yet, so null is the current value and the kind stays.
    m_Field->set_validator(nullptr);
    EXPECT_EQ(m_Field->get_contentKind(), Kind::WholeNumber);
    m_Field->set_validator(validator);
    EXPECT_EQ(m_Field->get_contentKind(), Kind::Custom);
    // The line mode re-checks the kind even when it is set to the current one; plain and
    // auto-corrected kinds keep theirs.
    m_Field->set_contentKind(Kind::WholeNumber);
    // The field is on a single line already, yet the kind turns Custom: this setter does not stop
    // at an equal value as the others do.
    m_Field->set_lineMode(Lines::Single);
    EXPECT_EQ(m_Field->get_contentKind(), Kind::Custom);
    for (Kind kept : {Kind::Plain, Kind::AutoCorrected})
    {
        m_Field->set_contentKind(kept);
        m_Field->set_lineMode(Lines::MultiSubmit);
        EXPECT_EQ(m_Field->get_contentKind(), kept);
        // The label's wrapping follows the line mode both ways, on for MultiSubmit here and off
        // again for Single below.
        EXPECT_TRUE(m_Label->get_wordWrapping());
        EXPECT_TRUE(m_Field->get_isMultiLine());
        m_Field->set_lineMode(Lines::Single);
        EXPECT_FALSE(m_Label->get_wordWrapping());
    }
}

TEST_F(QuilloInputFieldTest, LimitsAndSizesAreNeverNegativeAndTheCaretFollowsTheLabelColour)
{
    // A negative limit is stored as 0, which other cases use as "no limit".
    m_Field->set_maxLength(-3);
    EXPECT_EQ(m_Field->get_maxLength(), 0);
    m_Field->set_maxLength(4);
    EXPECT_EQ(m_Field->get_maxLength(), 4);
    m_Field->set_fontSize(-2.0f);
    EXPECT_EQ(m_Field->get_fontSize(), 0.0f);
    EXPECT_EQ(m_Label->get_fontSize(), 0.0f);
    // NaN is not turned into 0 but kept as it is.
    m_Field->set_fontSize(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(m_Field->get_fontSize()));
    m_Field->set_fontSize(20.0f);
    EXPECT_EQ(m_Label->get_fontSize(), 20.0f);

    const Api::Color tint{0.1f, 0.2f, 0.3f, 1.0f};
    // The tint is stored but not used yet: until set_useCaretTint the getter reports the label's
    // colour, and afterwards the stored one with its green of 0.2.
    m_Field->set_caretTint(tint);
    const Api::Color label = m_Label->get_color();
    EXPECT_EQ(m_Field->get_caretTint().r, label.r);
    EXPECT_EQ(m_Field->get_caretTint().g, label.g);
    m_Field->set_useCaretTint(true);
    EXPECT_EQ(m_Field->get_caretTint().g, 0.2f);
}

TEST_F(QuilloInputFieldTest, TheNativeInputIsHiddenOffTheKeyboardPlatforms)
{
    const struct
    {
        int32_t platform;
        bool hidden;
    } cases[] = {{2, true}, {7, true}, {8, false}, {11, false}, {23, false}, {31, false}, {32, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.platform);
        g_Platform = c.platform;
        // Asking for a visible native input has an effect on some platforms alone. On the rows
        // marked hidden the getter still reports true, whatever was stored.
        m_Field->set_hidesNativeInput(false);
        EXPECT_EQ(m_Field->get_hidesNativeInput(), c.hidden);
        // Asking for a hidden input is honoured on each of the listed platforms.
        m_Field->set_hidesNativeInput(true);
        EXPECT_TRUE(m_Field->get_hidesNativeInput());
    }
}

TEST_F(QuilloInputFieldTest, TheCodeSetterSendsOneEventPerChangeAndClampsTheAnchor)
{
    Hold(u"hello", 5, 5);
    // Another string object with the same characters counts as no change, so no event follows.
    m_Field->set_text(StringOf(u"hello"));
    EXPECT_TRUE(Edits().empty());
    m_Field->set_text(StringOf(u"hi"));
    EXPECT_EQ(Edits(), std::vector<std::u16string>{u"hi"});
    // Both positions stood at 5 and are pulled back to the new length, 2.
    EXPECT_EQ(m_Field->m_StringAnchor, 2);
    EXPECT_EQ(m_Field->m_StringFocus, 2);
    EXPECT_EQ(LabelText(), std::u16string(u"hi") + kMarker);
    // Null is taken as an empty text. It sends one event, the second in total, and leaves the
    // label with the end marker alone.
    m_Field->set_text(nullptr);
    EXPECT_EQ(Text(), u"");
    EXPECT_EQ(Edits().size(), 2u);
    EXPECT_EQ(LabelText(), std::u16string(1, kMarker));
    // A focus past the shorter text is pulled back to its end with the anchor inside.
    Hold(u"hello", 1, 5);
    m_Field->set_text(StringOf(u"hi"));
    EXPECT_EQ(m_Field->m_StringAnchor, 1);
    EXPECT_EQ(m_Field->m_StringFocus, 2);
    // Neither the lock, the limit nor the rule applies to code.
    m_Field->set_locked(true);
    // Four letters over the limit and none of them a digit, in a locked field: the setter still
    // takes the whole text.
    m_Field->set_maxLength(2);
    m_Field->set_characterRule(Rule::Digits);
    m_Field->set_text(StringOf(u"abcdef"));
    EXPECT_EQ(Text(), u"abcdef");
}

TEST_F(QuilloInputFieldTest, CharacterRulesAcceptRefuseAndRecase)
{
    const struct
    {
        Rule rule;
        std::u16string text;
        // The position the character would go in at; expected is the character that comes back,
        // which may be recased, or 0 for a refusal.
        int32_t pos;
        char16_t ch;
        char16_t expected;
    } cases[] = {
        {Rule::Digits, u"", 0, u'7', u'7'},
        {Rule::Digits, u"", 0, u'a', 0},
        {Rule::Digits, u"", 0, u'-', 0},
        {Rule::Digits, u"", 0, 0x0663, 0}, // digits are ASCII ones
        {Rule::WholeNumber, u"12", 0, u'-', u'-'},
        {Rule::WholeNumber, u"-12", 0, u'5', 0}, // nothing before a leading minus
        {Rule::WholeNumber, u"-12", 3, u'5', u'5'},
        {Rule::WholeNumber, u"12", 2, u'.', 0},
        {Rule::WholeNumber, u"12", 2, u'-', 0},
        {Rule::DecimalNumber, u"12", 2, u'.', u'.'},
        {Rule::DecimalNumber, u"1.2", 3, u'.', 0},
        {Rule::DecimalNumber, u"12", 1, u'x', 0},
        {Rule::LettersAndDigits, u"", 0, u'Q', u'Q'},
        {Rule::LettersAndDigits, u"", 0, u'q', u'q'},
        {Rule::LettersAndDigits, u"", 0, 0x00E9, 0},
        {Rule::LettersAndDigits, u"", 0, u' ', 0},
        {Rule::PersonName, u"", 0, u'j', u'J'},        // prev defaults to a space
        {Rule::PersonName, u"ann ", 4, u'b', u'B'},    // at the end prev is the last character
        {Rule::PersonName, u"ann", 3, u'B', u'b'},     // upper after a letter
        {Rule::PersonName, u"o'", 2, u'N', u'N'},      // upper after an apostrophe stays
        {Rule::PersonName, u"ann", 3, 0x00C9, 0x00E9}, // any script's letters
        {Rule::PersonName, u"ann", 3, u' ', u' '},
        {Rule::PersonName, u"ann ", 4, u' ', 0},
        {Rule::PersonName, u"", 0, u' ', 0},
        {Rule::PersonName, u"ann", 3, u'\'', u'\''},
        {Rule::PersonName, u"o'n", 3, u'\'', 0}, // one apostrophe only
        {Rule::PersonName, u"ann", 3, u'3', 0},
        {Rule::EmailAddress, u"a", 1, u'@', u'@'},
        {Rule::EmailAddress, u"a@b", 3, u'@', 0},
        {Rule::EmailAddress, u"a", 1, u'.', u'.'},
        {Rule::EmailAddress, u"a.", 2, u'.', 0}, // no two periods in a row
        {Rule::EmailAddress, u"a", 1, u'_', u'_'},
        {Rule::EmailAddress, u"a", 1, u' ', 0},
        {Rule::EmailAddress, u"a", 1, u',', 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rule " << static_cast<int>(c.rule) << " length " << c.text.size() << " pos "
                                        << c.pos << " ch " << static_cast<int>(c.ch));
        // Written to the member, so the rule changes without the side effects of its setter.
        m_Field->m_CharacterRule = c.rule;
        // The string positions away from 0 so that only pos admits a minus.
        Hold(c.text, static_cast<int32_t>(c.text.size()), static_cast<int32_t>(c.text.size()));
        // For an empty text Hold has just put both positions at 0, where a minus is let in
        // whatever pos says, so they are moved to 1.
        if (c.text.empty())
            m_Field->m_StringAnchor = m_Field->m_StringFocus = 1;
        EXPECT_EQ(m_Field->CheckCharacter(StringOf(c.text), c.pos, c.ch), c.expected);
    }
    // A minus is also accepted where either effective position is 0.
    m_Field->m_CharacterRule = Rule::WholeNumber;
    // The anchor is at 0 while pos is 2, so here it is the anchor that lets the minus in.
    Hold(u"12", 0, 2);
    EXPECT_EQ(m_Field->CheckCharacter(m_Field->get_text(), 2, u'-'), u'-');
    // A disabled field checks nothing.
    m_Field->set_enabled(false);
    // 'x' would be refused by the whole number rule still set; on the disabled field it comes back
    // unchanged.
    EXPECT_EQ(m_Field->CheckCharacter(m_Field->get_text(), 2, u'x'), u'x');
}

TEST_F(QuilloInputFieldTest, ThePatternRuleMatchesEachCharacterAndABadPatternRaises)
{
    // The pattern is matched against the single character and not the whole text, so "[a-c]" takes
    // b and refuses d.
    m_Field->m_CharacterRule = Rule::Pattern;
    m_Field->set_pattern(StringOf(u"[a-c]"));
    EXPECT_EQ(m_Field->CheckCharacter(m_Field->get_text(), 0, u'b'), u'b');
    EXPECT_EQ(m_Field->CheckCharacter(m_Field->get_text(), 0, u'd'), 0);
    // The bracket is left open. Setting such a pattern raises nothing; the exception comes when a
    // character is first checked against it.
    m_Field->set_pattern(StringOf(u"[a-"));
    try
    {
        m_Field->CheckCharacter(m_Field->get_text(), 0, u'a');
        ADD_FAILURE() << "no exception";
    }
    catch (const TorvicManagedException& e)
    {
        // Compares the exact class, so an exception of a derived class would fail here.
        EXPECT_EQ(e.GetObject()->klass, TorvicClassOf<Managed::System::ArgumentException>());
    }
}

TEST_F(QuilloInputFieldTest, TypedCharactersGoThroughTheFilterTheRuleAndTheLimit)
{
    // Control characters other than tab, line feed and carriage return are dropped.
    Hold(u"", 0, 0);
    // The literal is split because a hex escape takes as many hex digits as follow: written in one
    // piece, \x01b would be the single character 0x1B.
    m_Field->AppendText(StringOf(u"a\x01"
                                 u"b\tc\x7F"));
    EXPECT_EQ(Text(), u"ab\tc\x7F");
    // Of the six units typed, \x01 is dropped and the tab and \x7F are kept, which leaves five and
    // the caret behind them.
    EXPECT_EQ(m_Field->m_StringAnchor, 5);

    // The rule: a whole number typed as 12a345 into a field of limit 4 holds 1234.
    m_Field->set_contentKind(Kind::WholeNumber);
    m_Field->set_maxLength(4);
    Hold(u"", 0, 0);
    m_Field->AppendText(StringOf(u"12a345"));
    EXPECT_EQ(Text(), u"1234");
    // One event for each accepted digit; the refused a, and the 5 that came over the limit, sent
    // none.
    EXPECT_EQ(Edits().size(), 4u);

    // A selection typed over is deleted first; a text still at the limit then (code may set a
    // longer one) takes nothing and sends no event.
    Hold(u"1234", 1, 3);
    // Deleting "23" leaves "14", which is below the limit of 4, so the 9 fits in at 1.
    m_Field->AppendCharacter(u'9');
    EXPECT_EQ(Text(), u"194");
    Hold(u"123456", 1, 2);
    // Deleting the 2 leaves five characters, still over the limit, so the 9 is refused. The
    // deletion itself stays and is not reported.
    m_Field->AppendCharacter(u'9');
    EXPECT_EQ(Text(), u"13456");
    EXPECT_TRUE(Edits().empty());

    // A filter replaces the rule.
    auto* filter = reinterpret_cast<QLR_InputFieldCharacterFilterHandler*>(
        torvic_object_new(TorvicClassOf<QLR_InputFieldCharacterFilterHandler>()));
    filter->method = TorvicMethodOf<&EditRecorder::Shift>();
    // The whole number rule is still in place, yet letters go in: with a filter set the rule is
    // not asked.
    m_Field->set_characterFilter(filter);
    // 0 lifts the limit of 4 set above.
    m_Field->set_maxLength(0);
    Hold(u"", 0, 0);
    m_Field->AppendText(StringOf(u"axb"));
    EXPECT_EQ(Text(), u"bc");
}

TEST_F(QuilloInputFieldTest, LockedFieldsAndKeyboardPlatformsRefuseTypedInput)
{
    Hold(u"ab", 1, 1);
    m_Field->set_locked(true);
    // Typing, inserting and deleting in both directions are tried in turn on the locked field,
    // each from the same caret at 1.
    m_Field->AppendText(StringOf(u"x"));
    m_Field->InsertCharacter(u'x');
    m_Field->DeleteBackward();
    m_Field->DeleteForward();
    EXPECT_EQ(Text(), u"ab");
    m_Field->set_locked(false);
    // The field is unlocked again, so now the platform alone keeps the typed characters out.
    g_Platform = kThisPlayer;
    m_Field->AppendText(StringOf(u"x"));
    m_Field->AppendCharacter(u'y');
    EXPECT_EQ(Text(), u"ab");
    EXPECT_TRUE(Edits().empty());
}

TEST_F(QuilloInputFieldTest, TheValidatorRuleLetsTheValidatorEditTheText)
{
    m_Field->set_validator(NewAsset<Managed::QuilloInputFieldTests::DoublingValidator>("validator"));
    m_Field->set_characterRule(Rule::Validator);
    Hold(u"ab", 1, 1);
    m_Field->AppendCharacter(u'7');
    EXPECT_EQ(Text(), u"a77b");
    // The caret takes the position the validator wrote back, 1 + 2 = 3.
    EXPECT_EQ(m_Field->m_StringAnchor, 3);
    // Two characters went in, but one was typed, so there is one event.
    EXPECT_EQ(Edits(), std::vector<std::u16string>{u"a77b"});
    EXPECT_EQ(LabelText(), std::u16string(u"a77b") + kMarker);
    // A refusal leaves the text as the validator left it, without an event.
    Edits().clear();
    m_Field->AppendCharacter(u'z');
    EXPECT_EQ(Text(), u"a77b?");
    EXPECT_TRUE(Edits().empty());
    // Without a validator the rule refuses everything.
    m_Field->m_Validator = nullptr;
    EXPECT_EQ(m_Field->CheckCharacter(m_Field->get_text(), 0, u'1'), 0);
}

TEST_F(QuilloInputFieldTest, DeletesInRawAndLaidOutMode)
{
    // The three ways to delete; the rows below pick one and the loop maps it to the field's
    // method.
    enum Op
    {
        Backward,
        Forward,
        Selection
    };
    const struct
    {
        // Raw deletes work on string units, laid-out ones on the label's character records. Hold
        // keeps both numberings equal here, so the rows can be compared.
        bool raw;
        Op op;
        std::u16string text;
        int32_t anchor;
        int32_t focus;
        std::u16string after;
        // Where both string positions must stand afterwards; a deleted selection collapses to its
        // lower end, whichever end the anchor was.
        int32_t position;
        // DeleteSelection sends no event of its own, whereas a backward or forward delete that
        // removes a selection sends one.
        size_t events;
    } cases[] = {
        {true, Backward, u"abc", 2, 2, u"ac", 1, 1},
        {true, Backward, u"abc", 0, 0, u"abc", 0, 0}, // nothing before: no event
        {false, Backward, u"abc", 2, 2, u"ac", 1, 1},
        {false, Backward, u"abc", 0, 0, u"abc", 0, 1}, // the event although nothing went
        {true, Forward, u"abc", 1, 1, u"ac", 1, 1},
        {true, Forward, u"abc", 3, 3, u"abc", 3, 0},
        {false, Forward, u"abc", 1, 1, u"ac", 1, 1},
        {false, Forward, u"abc", 3, 3, u"abc", 3, 0}, // the end marker stays
        {true, Backward, u"abcd", 3, 1, u"ad", 1, 1}, // a selection goes whole
        {false, Forward, u"abcd", 1, 3, u"ad", 1, 1},
        {true, Selection, u"abcd", 1, 3, u"ad", 1, 0},
        {false, Selection, u"abcd", 3, 1, u"ad", 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.raw ? "raw " : "laid-out ") << c.op << " at " << c.anchor << ","
                                        << c.focus);
        m_Field->set_rawIndexEditing(c.raw);
        Hold(c.text, c.anchor, c.focus);
        if (c.op == Backward)
            m_Field->DeleteBackward();
        else if (c.op == Forward)
            m_Field->DeleteForward();
        else
            m_Field->DeleteSelection();
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(m_Field->m_StringAnchor, c.position);
        EXPECT_EQ(m_Field->m_StringFocus, c.position);
        EXPECT_EQ(Edits().size(), c.events);
    }
}

TEST_F(QuilloInputFieldTest, LaidOutDeletesStepOverMarkupThatMakesNoCharacter)
{
    // "<b>ab</b>" shows two characters at string indices 3 and 4, then the marker at 9.
    m_Field->set_rawIndexEditing(false);
    Hold(u"<b>ab</b>", 0, 0);
    // Replaces the layout Hold made, in which the tags had records as well, with the two visible
    // letters and the marker.
    Lay(m_Label, {std::u16string(u"ab") + kMarker});
    m_Label->textInfo->characterCount = 3;
    TorvicArrayAt(m_Label->textInfo->characterInfo, 0).index = 3;
    TorvicArrayAt(m_Label->textInfo->characterInfo, 1).index = 4;
    TorvicArrayAt(m_Label->textInfo->characterInfo, 2).index = 9;
    // Characters are looked up by record, and an index out of range is clamped first: 7 reads the
    // marker's record and -2 the first one.
    EXPECT_EQ(m_Field->StringIndexFromChar(1), 4);
    EXPECT_EQ(m_Field->StringIndexFromChar(7), 9); // clamped to the marker
    EXPECT_EQ(m_Field->StringIndexFromChar(-2), 3);
    // String index 0 lies before the first tag and maps to the first record at or after it, a at
    // 3. Index 5 is past b and maps to the marker at 9.
    EXPECT_EQ(m_Field->CharIndexFromString(0), 0);
    EXPECT_EQ(m_Field->CharIndexFromString(5), 2);
    // No record reaches 10, so the result is the number of records, one more than the last.
    EXPECT_EQ(m_Field->CharIndexFromString(10), 3);

    // The caret stands at the marker, so the character before it is b at string index 4, and the
    // closing tag between them must stay.
    m_Field->m_CharAnchor = m_Field->m_CharFocus = 2;
    m_Field->DeleteBackward();
    EXPECT_EQ(Text(), u"<b>a</b>");
    EXPECT_EQ(m_Field->m_CharAnchor, 1);
    EXPECT_EQ(m_Field->m_StringAnchor, 4); // the record of character 1 still says 4
}

TEST_F(QuilloInputFieldTest, ALaidOutForwardDeleteUnderACompositionStaysWithinTheText)
{
    // The label shows "xyzab": its records count the composition, the text does not.
    m_Field->set_rawIndexEditing(false);
    Hold(u"ab", 0, 0);
    g_Composition = u"xyz";
    // Laid out a second time, since Hold made its records before the composition was there. The
    // label now has six: three for the composition, two for the text and the marker.
    LayLabel();
    m_Field->m_CharAnchor = m_Field->m_CharFocus = 1;
    m_Field->DeleteForward();
    // Tests just the bound: a position taken from the longer label must not end up beyond the
    // text.
    EXPECT_LE(m_Field->m_StringAnchor, m_Field->get_text()->length);
    EXPECT_LE(m_Field->m_StringFocus, m_Field->get_text()->length);
    g_Composition.clear();
}

TEST_F(QuilloInputFieldTest, SelectAllDeletesRawlyOnceInLaidOutMode)
{
    m_Field->set_rawIndexEditing(false);
    Hold(u"abc", 1, 1);
    m_Field->SelectAllText();
    EXPECT_EQ(UnitsOf(m_Field->get_selectedText()), u"abc");
    // Marks the whole text as selected, tags included, so the next typed character replaces the
    // text as a whole. Typing clears the mark again.
    EXPECT_TRUE(m_Field->m_AllSelected);
    m_Field->AppendCharacter(u'z');
    EXPECT_EQ(Text(), u"z");
    EXPECT_FALSE(m_Field->m_AllSelected);
    Hold(u"abcd", 3, 1);
    // The anchor may stand after the focus; the text between 1 and 3 is the same either way.
    EXPECT_EQ(UnitsOf(m_Field->get_selectedText()), u"bc");
    Hold(u"abcd", 2, 2);
    EXPECT_EQ(UnitsOf(m_Field->get_selectedText()), u"");
}

TEST_F(QuilloInputFieldTest, TheLabelShowsMaskCompositionAndTheEndMarker)
{
    const struct
    {
        // The label is expected to show the text with the composition put in at the anchor, masked
        // when the entry is secure, and then the end marker.
        Entry entry;
        std::u16string text;
        int32_t anchor;
        std::u16string composition;
        std::u16string shown;
        // The hint is visible when there is neither text nor a composition; the single k of the
        // last row already hides it.
        bool hint;
    } cases[] = {
        {Entry::Standard, u"ab", 1, u"", u"ab", false},   {Entry::Standard, u"ab", 1, u"xy", u"axyb", false},
        {Entry::Secure, u"ab", 1, u"xy", u"****", false}, // one mask per unit of text and composition
        {Entry::Secure, u"", 0, u"", u"", true},          {Entry::Standard, u"", 0, u"k", u"k", false},
    };
    Api::UI::Graphic* hint = MakeGraphic("hint");
    m_Field->set_hint(hint);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.entry) << " " << c.anchor);
        m_Field->m_Entry = c.entry;
        m_Field->m_Content = StringOf(c.text);
        // The focus is left alone, since the composition goes in at the anchor.
        m_Field->m_StringAnchor = c.anchor;
        g_Composition = c.composition;
        m_Field->RefreshLabel();
        EXPECT_EQ(LabelText(), c.shown + kMarker);
        EXPECT_EQ(hint->get_enabled(), c.hint);
    }
    // The composition moves every effective position and blocks position writes.
    g_Composition = u"xy";
    m_Field->m_StringAnchor = 1;
    // The stored anchor stays 1, and the two units of the composition are added on reading: 1 + 2
    // = 3.
    EXPECT_EQ(m_Field->get_stringAnchor(), 3);
    // While a composition runs the write is dropped as a whole and not kept for later.
    m_Field->set_stringIndex(0);
    EXPECT_EQ(m_Field->m_StringAnchor, 1);
    g_Composition.clear();
    m_Field->m_Content = StringOf(u"a");
    // With the composition gone writes count again, clamped into the range 0 to 1 of the
    // one-letter text.
    m_Field->set_stringIndex(-4);
    EXPECT_EQ(m_Field->m_StringAnchor, 0);
    m_Field->set_stringFocus(40);
    EXPECT_EQ(m_Field->m_StringFocus, 1);
    // Without a font the label is left alone.
    m_Label->fontAsset = nullptr;
    m_Field->m_Content = StringOf(u"zz");
    m_Field->RefreshLabel();
    // Still the label of the last row: without a font the refresh returned before it wrote "zz".
    EXPECT_EQ(LabelText(), std::u16string(u"k") + kMarker);
}

TEST_F(QuilloInputFieldTest, WordStartsFollowTheSeparators)
{
    const struct
    {
        std::u16string text;
        // From 9 in "one two three" the search forward starts at 10, finds no separator and gives
        // the length, 13. The search back starts at 7, on the space, and gives 8.
        int32_t focus;
        int32_t next;
        int32_t previous;
    } cases[] = {
        {u"one two three", 0, 4, 0},   {u"one two three", 4, 8, 0},
        {u"one two three", 5, 8, 4},   {u"one two three", 9, 13, 8},
        {u"one two three", 13, 13, 8}, {u"one", 1, 3, 0},
        {u"a.b,c", 0, 2, 0},           {u"", 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.focus);
        Hold(c.text, c.focus, c.focus);
        EXPECT_EQ(m_Field->NextWordStart(), c.next);
        EXPECT_EQ(m_Field->PreviousWordStart(), c.previous);
    }
}

TEST_F(QuilloInputFieldTest, CharacterPositionWritesClampAndMarkTheStringPositionsForUpdate)
{
    Hold(u"abc", 0, 0);
    // "abc" has four records with the marker, so 9 is clamped to 3, the position before the
    // marker.
    m_Field->set_caretIndex(9);
    EXPECT_EQ(m_Field->m_CharAnchor, 3);
    EXPECT_EQ(m_Field->m_CharFocus, 3);
    // The string positions have not moved yet; this flag makes the next build of the caret or
    // highlight derive them.
    EXPECT_TRUE(m_Field->m_CharPositionsChanged);
    m_Field->set_charAnchor(-1);
    EXPECT_EQ(m_Field->get_charAnchor(), 0);
}

TEST(QuilloInputFieldScrollbar, RangeFillsTheBarWhenNothingScrolls)
{
    const struct
    {
        // Size is the visible share of the text, value how far the label has moved through what
        // does not fit: 50 / 200 = 0.25 and 75 / (200 - 50) = 0.5.
        float preferred;
        float viewport;
        float anchoredY;
        float size;
        float value;
    } cases[] = {
        {0.0f, 50.0f, 0.0f, 1.0f, 0.0f},   // no height: no division by zero
        {50.0f, 50.0f, 10.0f, 1.0f, 0.0f}, // as tall as the viewport: no empty range
        {200.0f, 50.0f, 75.0f, 0.25f, 0.5f},
        {100.0f, 50.0f, 50.0f, 0.5f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.preferred);
        const Api::Vector2 range = QLR_InputField::ScrollbarRange(c.preferred, c.viewport, c.anchoredY);
        EXPECT_FLOAT_EQ(range.x, c.size);
        EXPECT_FLOAT_EQ(range.y, c.value);
    }
}

TEST(QuilloInputFieldBlink, ThePhaseIsShownInTheFirstHalfOfEachPeriod)
{
    const struct
    {
        // Blinks per second, so the period is 1 / rate and the caret shows for its first half: at
        // 0.85 that is 0.588 s, between the rows for 0.58 and 0.6.
        float rate;
        float since;
        bool shown;
    } cases[] = {
        {1.0f, 0.0f, true},   {1.0f, 0.49f, true},   {1.0f, 0.5f, false},  {1.0f, 0.99f, false},
        {1.0f, 1.0f, true},   {1.0f, 3.25f, true},   {0.85f, 0.58f, true}, // period 1 / 0.85 = 1.176 s
        {0.85f, 0.6f, false}, {0.85f, 1.17f, false}, {0.85f, 1.18f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " at " << c.since);
        // Starting at 10 and not 0 proves that the elapsed time counts. At rate 0.85, 10 s are 8.5
        // periods, so a phase taken from the clock itself would be reversed.
        EXPECT_EQ(QLR_InputFieldBlinkRoutine::PhaseShown(c.rate, 10.0f, 10.0f + c.since), c.shown);
    }
}
} // namespace

namespace
{
// "ab\ncdef\ng" on three lines and the end marker: records 0-2, 3-7 and 8-9, each character 10
// wide from x = 10 j on its line.
class QuilloInputFieldMoveTest : public QuilloInputFieldTest
{
  protected:
    // Hold lays the text out on one line, so the lines are laid again after it. String and record
    // indices stay equal: a b and a line feed at 0 to 2, c to f and a line feed at 3 to 7, g at 8
    // and the marker at 9.
    void HoldLines(int32_t anchor, int32_t focus)
    {
        Hold(u"ab\ncdef\ng", anchor, focus);
        Lay(m_Label, {u"ab\n", u"cdef\n", std::u16string(u"g") + kMarker});
        m_Label->textInfo->characterCount = 10;
        m_Label->textInfo->lineCount = 3;
    }
    void Expect(int32_t anchor, int32_t focus)
    {
        EXPECT_EQ(m_Field->m_StringAnchor, anchor);
        EXPECT_EQ(m_Field->m_StringFocus, focus);
    }
};

TEST_F(QuilloInputFieldMoveTest, LeftAndRightMoveByUnitWordAndCollapseSelections)
{
    using Move = void (*)(QLR_InputField*);
    const struct
    {
        const char* name;
        // Whether the move counts string units or character records. Both give the same numbers on
        // this text, which the last two rows rely on.
        bool raw;
        int32_t anchor;
        int32_t focus;
        // The two arguments of the moves are extending the selection and going by word. By word
        // from 3 the line feed at 7 gives 8; back from 6 the one at 2 gives 3.
        Move move;
        int32_t expectedAnchor;
        int32_t expectedFocus;
    } cases[] = {
        {"left collapses low", true, 4, 1, [](QLR_InputField* f) { f->MoveCaretLeft(false, false); }, 1, 1},
        {"right collapses high", true, 1, 4, [](QLR_InputField* f) { f->MoveCaretRight(false, false); }, 4, 4},
        {"left", true, 3, 3, [](QLR_InputField* f) { f->MoveCaretLeft(false, false); }, 2, 2},
        {"shift left", true, 3, 3, [](QLR_InputField* f) { f->MoveCaretLeft(true, false); }, 3, 2},
        {"shift right keeps extending", true, 1, 4, [](QLR_InputField* f) { f->MoveCaretRight(true, false); }, 1, 5},
        {"right at the end", true, 9, 9, [](QLR_InputField* f) { f->MoveCaretRight(false, false); }, 9, 9},
        {"left at the start", true, 0, 0, [](QLR_InputField* f) { f->MoveCaretLeft(false, false); }, 0, 0},
        {"word right in the last word", true, 8, 8, [](QLR_InputField* f) { f->MoveCaretRight(false, true); }, 9, 9},
        {"word right", true, 3, 3, [](QLR_InputField* f) { f->MoveCaretRight(false, true); }, 8, 8},
        {"word left from 1", true, 1, 1, [](QLR_InputField* f) { f->MoveCaretLeft(false, true); }, 0, 0},
        {"word left", true, 6, 6, [](QLR_InputField* f) { f->MoveCaretLeft(false, true); }, 3, 3},
        {"laid-out left", false, 4, 4, [](QLR_InputField* f) { f->MoveCaretLeft(false, false); }, 3, 3},
        {"laid-out right", false, 4, 4, [](QLR_InputField* f) { f->MoveCaretRight(false, false); }, 5, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Field->set_rawIndexEditing(c.raw);
        HoldLines(c.anchor, c.focus);
        // A plain left or right on a selection moves to its lower or higher end and goes no
        // further, as the first two rows show.
        c.move(m_Field);
        Expect(c.expectedAnchor, c.expectedFocus);
        EXPECT_EQ(m_Field->m_CharFocus, c.expectedFocus); // the records' string index is theirs
    }
}

TEST_F(QuilloInputFieldMoveTest, UpAndDownSearchTheNearestCharacterOnTheNextLine)
{
    using Move = void (*)(QLR_InputField*);
    const struct
    {
        const char* name;
        int32_t anchor;
        int32_t focus;
        Move move;
        // Both string positions afterwards. From e at 5, which starts at x = 20, going up finds
        // the line feed of the first line at the same x, position 2.
        int32_t expected;
    } cases[] = {
        {"over a left half lands before", 0, 0, [](QLR_InputField* f) { f->MoveCaretDown(false); }, 3},
        {"over a right edge lands after", 1, 1, [](QLR_InputField* f) { f->MoveCaretDown(false); }, 4},
        {"up", 5, 5, [](QLR_InputField* f) { f->MoveCaretUp(false); }, 2},
        {"up on the first line to the edge", 1, 1, [](QLR_InputField* f) { f->MoveCaretUp(false, true); }, 0},
        {"up on the first line stays", 1, 1, [](QLR_InputField* f) { f->MoveCaretUp(false, false); }, 1},
        {"down on the last line to the edge", 8, 8, [](QLR_InputField* f) { f->MoveCaretDown(false, true); }, 9},
        {"down on the last line stays", 8, 8, [](QLR_InputField* f) { f->MoveCaretDown(false, false); }, 8},
        // No box of the short last line spans x = 30: the nearest origin, g's, from its far side.
        {"nearest origin", 6, 6, [](QLR_InputField* f) { f->MoveCaretDown(false); }, 9},
        {"a selection collapses low first", 5, 1, [](QLR_InputField* f) { f->MoveCaretUp(false); }, 0},
        {"page down", 1, 1, [](QLR_InputField* f) { f->MoveCaretPageDown(false); }, 9},
        {"page up", 8, 8, [](QLR_InputField* f) { f->MoveCaretPageUp(false); }, 0},
    };
    // Up and down work by line on a field of several lines; the single-line behaviour is tried at
    // the end.
    m_Field->set_lineMode(Lines::MultiNewline);
    GameObject& viewport = MakeObject("Viewport", m_CanvasObject);
    RectOf(viewport).SetSizeDelta(Vector2f(200.0f, 150.0f));
    // The page moves measure against the viewport, so one of 150 height is set before the rows
    // run.
    m_Field->set_viewport(WrapperOf<Api::RectTransform>(RectOf(viewport)));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HoldLines(c.anchor, c.focus);
        c.move(m_Field);
        Expect(c.expected, c.expected);
        EXPECT_EQ(m_Field->m_CharAnchor, c.expected);
    }
    // A character position the text changed under is read at the last record.
    HoldLines(0, 0);
    // 40 is read as the marker, record 9, which starts at x = 10. On the line above that is the
    // right edge of c, so the caret lands after it, at 4.
    m_Field->m_CharFocus = m_Field->m_CharAnchor = 40;
    m_Field->MoveCaretUp(false);
    Expect(4, 4);
    // One line: up goes to the start, down to the marker.
    m_Field->set_lineMode(Lines::Single);
    // On one line there is nothing above or below, so up gives the start of the text and down
    // position 9, before the marker, although the label shows three lines.
    HoldLines(5, 5);
    m_Field->MoveCaretUp(false);
    Expect(0, 0);
    m_Field->MoveCaretDown(false);
    Expect(9, 9);
}

TEST_F(QuilloInputFieldMoveTest, PageMovesScrollTheLabelByAViewportOrToTheTextsEdge)
{
    // Six lines: text from 80 down to -520 about the label; the viewport 150 tall about the same
    // point, so its edges are at 75 and -75.
    const std::vector<std::u16string> lines = {u"a\n", u"b\n", u"c\n", u"d\n", u"e\n", std::u16string(u"f") + kMarker};
    const struct
    {
        const char* name;
        Lines lines;
        bool up;
        // Where the label stands before the move. At 0 the text reaches 445 below the viewport,
        // more than a page, so it moves up by 150. At 400 just 45 are left, so it moves to 445.
        float labelY;
        // The upward rows end at -5, where the top of the text, 80 above the label's point, meets
        // the viewport's top at 75.
        float expectedY;
    } cases[] = {
        {"down, more than a page below", Lines::MultiNewline, false, 0.0f, 150.0f},
        {"down, less than a page below: the bottom edges meet", Lines::MultiNewline, false, 400.0f, 445.0f},
        {"up: the top edges meet", Lines::MultiNewline, true, 300.0f, -5.0f},
        {"up, already at the top", Lines::MultiNewline, true, -5.0f, -5.0f},
        {"one line: no scroll", Lines::Single, false, 0.0f, 0.0f},
    };
    GameObject& viewport = MakeObject("Viewport", m_CanvasObject);
    RectOf(viewport).SetSizeDelta(Vector2f(200.0f, 150.0f));
    auto* view = WrapperOf<Api::RectTransform>(RectOf(viewport));
    // The label is put at 0 before the viewport is placed on it, so the expected values count from
    // one common origin.
    m_Label->get_rectTransform()->set_anchoredPosition({0.0f, 0.0f});
    view->set_position(m_Label->get_transform()->get_position());
    m_Field->set_viewport(view);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Field->m_Lines = c.lines;
        Hold(u"a\nb\nc\nd\ne\nf", 2, 2);
        // Replaces the one-line layout of Hold; the twelve records are six letters, five line
        // feeds and the marker.
        Lay(m_Label, lines);
        m_Label->textInfo->characterCount = 12;
        m_Label->textInfo->lineCount = 6;
        m_Label->get_rectTransform()->set_anchoredPosition({0.0f, c.labelY});
        // Cleared so that finding it set must come from the move. A one-line field neither scrolls
        // nor marks the scrollbar.
        m_Field->m_ScrollbarDirty = false;
        if (c.up)
            m_Field->MoveCaretPageUp(false);
        else
            m_Field->MoveCaretPageDown(false);
        EXPECT_FLOAT_EQ(m_Label->get_rectTransform()->get_anchoredPosition().y, c.expectedY);
        EXPECT_EQ(m_Field->m_ScrollbarDirty, c.lines != Lines::Single);
    }
}

TEST_F(QuilloInputFieldMoveTest, LineAndTextEdgesMoveTheStringPositions)
{
    using Move = void (*)(QLR_InputField*);
    const struct
    {
        const char* name;
        bool raw;
        // Anchor and focus both start here; a move that extends the selection leaves the anchor at
        // this value.
        int32_t at;
        // The second argument of the line moves takes them to the edge of the whole text. Without
        // it, from 4 on the second line, the end is 7, before the line feed, and from 5 the start
        // is 3.
        Move move;
        int32_t expectedAnchor;
        int32_t expectedFocus;
    } cases[] = {
        {"line end", true, 4, [](QLR_InputField* f) { f->MoveCaretToLineEnd(false, false); }, 7, 7},
        {"line start", true, 5, [](QLR_InputField* f) { f->MoveCaretToLineStart(false, false); }, 3, 3},
        {"shift line end", true, 4, [](QLR_InputField* f) { f->MoveCaretToLineEnd(true, false); }, 4, 7},
        {"home with mod", true, 5, [](QLR_InputField* f) { f->MoveCaretToLineStart(false, true); }, 0, 0},
        {"end with mod", true, 5, [](QLR_InputField* f) { f->MoveCaretToLineEnd(false, true); }, 9, 9},
        {"text end", true, 2, [](QLR_InputField* f) { f->MoveCaretToTextEnd(false); }, 9, 9},
        {"shift text start", true, 2, [](QLR_InputField* f) { f->MoveCaretToTextStart(true); }, 2, 0},
        {"laid-out text end", false, 2, [](QLR_InputField* f) { f->MoveCaretToTextEnd(false); }, 9, 9},
        {"laid-out shift text end", false, 2, [](QLR_InputField* f) { f->MoveCaretToTextEnd(true); }, 2, 9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Field->set_rawIndexEditing(c.raw);
        HoldLines(c.at, c.at);
        c.move(m_Field);
        Expect(c.expectedAnchor, c.expectedFocus);
    }
}
} // namespace

namespace
{
using Managed::InputFieldStandIns::g_CopyBuffer;
using Managed::InputFieldStandIns::g_Keyboard;
using Managed::QuilloInputFieldTests::Log;

// Bits of an event's modifiers, so they can be combined: control with shift is 3.
constexpr int32_t kShift = 1;
constexpr int32_t kControl = 2;
constexpr int32_t kCommand = 8;

// Puts the key into the event queue that the field itself reads, so a test goes through the same
// pop as a real key press. A key code of 0 stands for an event that carries a character alone, or
// nothing.
void QueueKey(int32_t keyCode, char16_t character, int32_t modifiers)
{
    GUIEvent key;
    key.type = GUIEvent::kKeyDown;
    key.keyCode = static_cast<uint16_t>(keyCode);
    key.character = character;
    key.modifiers = modifiers;
    GetGUIEventManager().QueueEvent(key);
}

TEST_F(QuilloInputFieldTest, TheKeyTableEditsMovesCopiesAndFinishes)
{
    const struct
    {
        const char* name;
        int32_t platform;
        Lines lines;
        Entry entry;
        int32_t key;
        // The character travels beside the key code, and on one line the rows differ by it: a tab
        // and a line feed are dropped there, while character 3 goes in as a line feed.
        char16_t character;
        int32_t modifiers;
        std::u16string after;
        // Expected clipboard afterwards. A secret text is not copied, but a cut still removes the
        // selected part.
        std::u16string clipboard;
        // What HandleKey returns: 1 when the key finishes the edit, as return and escape do, and 0
        // when editing goes on.
        int32_t result;
    } cases[] = {
        {"backspace", kDesktop, Lines::Single, Entry::Standard, 8, 0, 0, u"bb", u"", 0},
        {"delete", kDesktop, Lines::Single, Entry::Standard, 127, 0, 0, u"ab", u"", 0}, // the caret stands at 1
        {"return finishes", kDesktop, Lines::Single, Entry::Standard, 13, u'\n', 0, u"abb", u"", 1},
        {"return submits", kDesktop, Lines::MultiSubmit, Entry::Standard, 13, u'\n', 0, u"abb", u"", 1},
        {"keypad enter", kDesktop, Lines::Single, Entry::Standard, 271, u'\n', 0, u"abb", u"", 1},
        {"return breaks the line", kDesktop, Lines::MultiNewline, Entry::Standard, 13, u'\r', 0, u"a\nbb", u"", 0},
        {"escape", kDesktop, Lines::Single, Entry::Standard, 27, 0, 0, u"abb", u"", 1},
        {"copy", kDesktop, Lines::Single, Entry::Standard, 99, u'c', kControl, u"abb", u"b", 0},
        {"copy hides a secret", kDesktop, Lines::Single, Entry::Secure, 99, u'c', kControl, u"abb", u"", 0},
        {"cut", kDesktop, Lines::Single, Entry::Standard, 120, u'x', kControl, u"ab", u"b", 0},
        {"cut hides a secret", kDesktop, Lines::Single, Entry::Secure, 120, u'x', kControl, u"ab", u"", 0},
        {"shift with control types", kDesktop, Lines::Single, Entry::Standard, 97, u'a', kControl | kShift, u"aabb",
         u"", 0},
        {"command on platform 0", 0, Lines::Single, Entry::Standard, 99, u'c', kCommand, u"abb", u"b", 0},
        {"control on platform 0 types", 0, Lines::Single, Entry::Standard, 97, u'a', kControl, u"aabb", u"", 0},
        {"tab on one line", kDesktop, Lines::Single, Entry::Standard, 9, u'\t', 0, u"abb", u"", 0},
        {"line feed on one line", kDesktop, Lines::Single, Entry::Standard, 0, u'\n', 0, u"abb", u"", 0},
        {"end of text on one line", kDesktop, Lines::Single, Entry::Standard, 0, 3, 0, u"a\nbb", u"", 0},
        {"tab on many lines", kDesktop, Lines::MultiNewline, Entry::Standard, 9, u'\t', 0, u"a\tbb", u"", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Platform = c.platform;
        m_Field->m_Lines = c.lines;
        m_Field->m_Entry = c.entry;
        // The escape row sets this flag, and the check at the end of the loop expects it for that
        // row alone.
        m_Field->m_Cancelled = false;
        g_CopyBuffer.clear();
        // "abb" with the middle b selected (anchor 2, focus 1) for the clipboard keys, else the
        // caret after the a.
        const bool clipboardKey = c.key == 99 || c.key == 120;
        // The anchor is after the focus, so the clipboard keys are tested on a selection made
        // backwards. For the other keys backspace from 1 takes the a and delete takes the first b.
        Hold(u"abb", clipboardKey ? 2 : 1, 1);
        QueueKey(c.key, c.character, c.modifiers);
        // Ends the test at once if nothing was queued, as HandleKey would otherwise be given an
        // event that was not filled.
        ASSERT_TRUE(Api::Event::PopEvent(m_Field->m_PendingEvent));
        EXPECT_EQ(m_Field->HandleKey(m_Field->m_PendingEvent), c.result);
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(g_CopyBuffer, c.clipboard);
        EXPECT_EQ(m_Field->m_Cancelled, c.key == 27);
    }
}

TEST_F(QuilloInputFieldTest, SelectAllAndPasteKeysOnTheGuiEventPath)
{
    Hold(u"ab", 1, 1);
    // HandleSelectedUpdate reads the queue during an edit alone, so the state is set here without
    // going through an activation.
    m_Field->m_Editing = true;
    QueueKey(97, u'a', kControl);
    m_Field->HandleSelectedUpdate(nullptr);
    EXPECT_EQ(UnitsOf(m_Field->get_selectedText()), u"ab");
    // The control character in the clipboard must be dropped on pasting, just as it is when typed.
    // The paste replaces the whole text, which the key before has selected.
    g_CopyBuffer = u"ba\x01";
    QueueKey(118, u'v', kControl);
    m_Field->HandleSelectedUpdate(nullptr);
    EXPECT_EQ(Text(), u"ba");
    EXPECT_EQ(LabelText(), std::u16string(u"ba") + kMarker);
    // A key without a character while a composition runs shows the composition.
    g_Composition = u"b";
    QueueKey(0, 0, 0);
    m_Field->HandleSelectedUpdate(nullptr);
    // The caret is at 2, behind "ba", so the composed b follows the text in the label while the
    // text itself is unchanged.
    EXPECT_EQ(LabelText(), std::u16string(u"bab") + kMarker);
    g_Composition.clear();
    // Not editing: the queue stays.
    m_Field->m_Editing = false;
    QueueKey(8, 0, 0);
    m_Field->HandleSelectedUpdate(nullptr);
    EXPECT_EQ(Text(), u"ba");
    // The backspace is still in the queue, which shows that it was left there and not read and
    // ignored.
    EXPECT_TRUE(Api::Event::PopEvent(m_Field->m_PendingEvent));
}

TEST_F(QuilloInputFieldTest, EscapeSubmitsTheEditedTextThenRevertsThenEndsTheEdit)
{
    const struct
    {
        bool revert;
        // The submit event carries the edited text even when it is about to be reverted. The
        // revert then sends an edit event of its own, and the end event carries the text that
        // remains.
        std::vector<std::u16string> log;
        std::u16string after;
    } cases[] = {
        {true, {u"submit:abb", u"edited:ab", u"end:ab"}, u"ab"},
        {false, {u"submit:abb", u"end:abb"}, u"abb"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.revert);
        m_Field->set_revertOnEscape(c.revert);
        Hold(u"abb", 3, 3);
        m_Field->m_Editing = true;
        // The text an edit goes back to on escape; an activation would have stored it.
        m_Field->m_TextAtFocus = StringOf(u"ab");
        Log().clear();
        QueueKey(27, 0, 0);
        QueueKey(8, 0, 0); // after the finish: left in the queue
        m_Field->HandleSelectedUpdate(nullptr);
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(Text(), c.after);
        EXPECT_FALSE(m_Field->get_isEditing());
        EXPECT_TRUE(m_Field->get_wasCancelled());
        EXPECT_EQ(m_Field->m_StringAnchor, 0); // reset on exit
        // Shows that reading stopped at the escape, and takes the backspace out, so the next row
        // starts with an empty queue.
        EXPECT_TRUE(Api::Event::PopEvent(m_Field->m_PendingEvent));
    }
}

TEST_F(QuilloInputFieldTest, TheOnScreenKeyboardsTextPassesTheRulesIntoTheField)
{
    g_Platform = kThisPlayer;
    const struct
    {
        const char* name;
        Kind kind;
        Lines lines;
        int32_t limit;
        bool locked;
        // typed is what the user has entered on the keyboard, after what the field must hold, and
        // keyboard what must have been written back to it.
        std::u16string typed;
        std::u16string after;
        std::u16string keyboard;
        // Whether the edit still runs afterwards: in MultiSubmit a line feed submits and ends it,
        // and what follows the line feed is dropped.
        bool editing;
        std::vector<std::u16string> log;
    } cases[] = {
        {"whole number under a limit",
         Kind::WholeNumber,
         Lines::Single,
         4,
         false,
         u"12a345",
         u"1234",
         u"1234",
         true,
         {u"edited:1234"}},
        {"locked", Kind::Plain, Lines::Single, 0, true, u"xyz", u"", u"", true, {}},
        {"line feed submits",
         Kind::Plain,
         Lines::MultiSubmit,
         0,
         false,
         u"ab\ncd",
         u"ab",
         u"ab",
         false,
         {u"submit:ab", u"end:ab"}},
        {"line feed submits within the limit",
         Kind::Plain,
         Lines::MultiSubmit,
         3,
         false,
         u"abcde\nf",
         u"abc",
         u"abc",
         false,
         {u"submit:abc", u"end:abc"}},
        {"carriage return breaks a line",
         Kind::Plain,
         Lines::MultiNewline,
         0,
         false,
         u"a\rb",
         u"a\nb",
         u"a\nb",
         true,
         {u"edited:a\nb"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Field->set_contentKind(c.kind);
        // Follows the kind, because a preset may force a single line. For the whole number row it
        // turns the kind Custom, but the rule that the preset brought stays.
        m_Field->set_lineMode(c.lines);
        m_Field->set_maxLength(c.limit);
        m_Field->set_locked(c.locked);
        Hold(u"", 0, 0);
        m_Field->OpenKeyboard();
        m_Field->m_Editing = true;
        // Cleared after the keyboard was opened, so the log holds what the one late update sends.
        Log().clear();
        // Plays the user's typing: the field is not told and finds the difference at its next late
        // update.
        g_Keyboard.text = c.typed;
        m_Field->LateUpdate();
        EXPECT_EQ(Text(), c.after);
        // Corrections go back to the keyboard, so it shows 1234 after "12a345" and not what was
        // typed.
        EXPECT_EQ(g_Keyboard.text, c.keyboard);
        EXPECT_EQ(m_Field->get_isEditing(), c.editing);
        EXPECT_EQ(Log(), c.log);
        // Some rows end the edit themselves and some do not, so both members are reset by hand for
        // the next row.
        m_Field->m_Editing = false;
        m_Field->m_Keyboard = nullptr;
    }
    // Typed input through the key path is ignored on this platform.
    m_Field->set_locked(false);
    m_Field->AppendText(StringOf(u"ab"));
    // Still the text of the last row, although the lock is off.
    EXPECT_EQ(Text(), u"a\nb");

    // The validator's text is the field's and the keyboard's: each digit written twice at the end,
    // a refusal leaving its mark.
    m_Field->set_lineMode(Lines::Single);
    m_Field->set_maxLength(0);
    m_Field->set_validator(NewAsset<Managed::QuilloInputFieldTests::DoublingValidator>("validator"));
    m_Field->set_characterRule(Rule::Validator);
    Hold(u"", 0, 0);
    m_Field->OpenKeyboard();
    m_Field->m_Editing = true;
    g_Keyboard.text = u"1x2";
    m_Field->LateUpdate();
    // The characters go through the validator one at a time at the end of the text: 1 gives "11",
    // x is refused and leaves "11?", and 2 adds "22".
    EXPECT_EQ(Text(), u"11?22");
    EXPECT_EQ(g_Keyboard.text, u"11?22");
    m_Field->m_Editing = false;
    m_Field->m_Keyboard = nullptr;
}

TEST_F(QuilloInputFieldTest, AClosedKeyboardEndsTheEditKeepingItsText)
{
    g_Platform = kThisPlayer;
    Hold(u"", 0, 0);
    m_Field->OpenKeyboard();
    m_Field->m_Editing = true;
    Log().clear();
    g_Keyboard.text = u"ab";
    // The keyboard closed by itself in the same frame in which its text changed, so the late
    // update has to take over the text before it ends the edit.
    g_Keyboard.active = false;
    g_Keyboard.status = 1; // done
    m_Field->LateUpdate();
    EXPECT_EQ(Text(), u"ab");
    // The order matters to listeners: the change is reported before the submit, and the end comes
    // last.
    EXPECT_EQ(Log(), (std::vector<std::u16string>{u"edited:ab", u"submit:ab", u"end:ab"}));
    EXPECT_FALSE(m_Field->get_isEditing());
    EXPECT_FALSE(g_Keyboard.active);

    // Typed on the keyboard, its text keeps to the limit however the keyboard closed.
    m_Field->set_maxLength(3);
    Hold(u"", 0, 0);
    m_Field->OpenKeyboard();
    m_Field->m_Editing = true;
    g_Keyboard.text = u"abcdef";
    g_Keyboard.active = false;
    // With another status than done the text is still taken over and cut to the limit of 3.
    g_Keyboard.status = 3; // lost focus
    m_Field->LateUpdate();
    EXPECT_EQ(Text(), u"abc");
}

// Done and Return leave the keyboard active until its hide a moment later; a frame in between
// still submits once, and a cancelled or lost keyboard only ends the edit.
TEST_F(QuilloInputFieldTest, AFinishedKeyboardStillActiveSubmitsOnlyWhenDone)
{
    struct Case
    {
        const char* name;
        int32_t status;
        std::vector<std::u16string> log;
    };
    const Case cases[] = {
        {"done", 1, {u"submit:ab", u"end:ab"}},
        {"canceled", 2, {u"end:ab"}},
        {"lost focus", 3, {u"end:ab"}},
    };
    g_Platform = kThisPlayer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Hold(u"ab", 2, 2);
        m_Field->OpenKeyboard();
        m_Field->m_Editing = true;
        // The text at focus, the field and the keyboard agree, so no edit event can mix into the
        // log.
        m_Field->m_TextAtFocus = m_Field->m_Content;
        m_Field->m_Cancelled = false;
        Log().clear();
        g_Keyboard.text = u"ab";
        // Status and active disagree on purpose: the status says that the keyboard has finished
        // while it still counts as active.
        g_Keyboard.active = true;
        g_Keyboard.status = c.status;
        m_Field->LateUpdate();
        EXPECT_EQ(Log(), c.log);
        EXPECT_FALSE(m_Field->get_isEditing());
        // The next frame finds no keyboard and submits nothing more.
        m_Field->LateUpdate();
        EXPECT_EQ(Log(), c.log);
    }
}
} // namespace

namespace
{
using Managed::VorunEngine::UI::VertexHelper;

// The label and a viewport of 200 x 100 centred on the canvas: x from -100 to 100, y from -50 to 50.
class QuilloInputFieldCaretTest : public QuilloInputFieldMoveTest
{
  protected:
    // The viewport's edges are the numbers the expected positions are worked out from.
    // m_CaretShown is set by hand because no blink routine runs here, and without it BuildCaret
    // draws nothing.
    void SetUp() override
    {
        QuilloInputFieldMoveTest::SetUp();
        GameObject& viewport = MakeObject("Viewport", m_CanvasObject);
        RectOf(viewport).SetSizeDelta(Vector2f(200.0f, 100.0f));
        m_Field->set_viewport(WrapperOf<Api::RectTransform>(RectOf(viewport)));
        m_Field->m_CaretShown = true;
        m_Builder = VertexHelper::New();
    }
    // The builder is disposed of first, then the fixtures below take down the field and its scene.
    void TearDown() override
    {
        m_Builder->Dispose();
        QuilloInputFieldMoveTest::TearDown();
    }
    // Reads the positions back from the builder, in the order in which the field added the
    // vertices.
    std::vector<Api::Vector3> Positions()
    {
        std::vector<Api::Vector3> positions;
        for (int32_t i = 0; i < m_Builder->get_vertexCount(); ++i)
        {
            Api::UIVertex vertex{};
            m_Builder->ReadVertex(vertex, i);
            positions.push_back(vertex.position);
        }
        return positions;
    }
    // Takes each quad as left, bottom, right and top, and compares two opposite corners, vertices
    // 0 and 2 of its four. The size is asserted first, so a missing quad does not lead to reads
    // past the end.
    void ExpectQuads(const std::vector<std::array<float, 4>>& quads)
    {
        const std::vector<Api::Vector3> positions = Positions();
        ASSERT_EQ(positions.size(), 4 * quads.size());
        for (size_t q = 0; q < quads.size(); ++q)
        {
            SCOPED_TRACE(q);
            const auto [left, bottom, right, top] = quads[q];
            EXPECT_FLOAT_EQ(positions[4 * q].x, left);
            EXPECT_FLOAT_EQ(positions[4 * q].y, bottom);
            EXPECT_FLOAT_EQ(positions[4 * q + 2].x, right);
            EXPECT_FLOAT_EQ(positions[4 * q + 2].y, top);
        }
    }
    // How far the viewport fit has moved the label sideways.
    float LabelX() { return m_Label->get_rectTransform()->get_anchoredPosition().x; }

    VertexHelper* m_Builder = nullptr;
};

TEST_F(QuilloInputFieldCaretTest, TheCaretStandsAtTheAnchorsCharacter)
{
    const struct
    {
        const char* name;
        std::u16string text;
        int32_t anchor;
        std::u16string composition;
        // Left edge of the caret. Characters are 10 wide, so before character 1 it is 10 and
        // before the marker of "abc" it is 30.
        float x;
    } cases[] = {
        {"empty text: the marker's origin", u"", 0, u"", 0.0f},
        {"inside", u"abc", 1, u"", 10.0f},
        {"before the marker", u"abc", 3, u"", 30.0f},
        // The composition moves the effective anchor past the records: the last one's advance.
        {"past the records", u"ab", 2, u"x", 30.0f},
    };
    // A thickness other than the default of 1, so the expected width of 2 shows that the setting
    // is used.
    m_Field->set_caretThickness(2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Hold(c.text, c.anchor, c.anchor);
        // Set after Hold, so the label was laid out without it: "ab" has three records, while the
        // effective anchor is 2 + 1 = 3, one past the last.
        g_Composition = c.composition;
        // The builder adds to what it holds, so it is emptied before each build.
        m_Builder->Clear();
        m_Field->BuildCaret(m_Builder);
        ExpectQuads({{c.x, -20.0f, c.x + 2.0f, 80.0f}});
        // Cleared before the next row, whose Hold would otherwise lay the composition out as well.
        g_Composition.clear();
    }
    // Hidden by the blink: nothing.
    m_Field->m_CaretShown = false;
    m_Builder->Clear();
    m_Field->BuildCaret(m_Builder);
    EXPECT_EQ(m_Builder->get_vertexCount(), 0);
}

TEST_F(QuilloInputFieldCaretTest, ASelectionGivesOneQuadPerLine)
{
    // The focus, 9, is exclusive, so the last quad ends after g and leaves the marker out.
    HoldLines(1, 9);
    m_Field->BuildHighlight(m_Builder);
    // From b to the first line feed, the whole second line with its line feed, then g.
    ExpectQuads({{10.0f, -20.0f, 30.0f, 80.0f}, {0.0f, -120.0f, 50.0f, -20.0f}, {0.0f, -220.0f, 10.0f, -120.0f}});
    EXPECT_TRUE(m_Field->m_ScrollbarDirty);

    // A CRLF ends the quad at the carriage return's advance.
    Hold(u"a\r\nb", 0, 3);
    Lay(m_Label, {u"a\r\n", std::u16string(u"b") + kMarker});
    m_Label->textInfo->characterCount = 5;
    m_Label->textInfo->lineCount = 2;
    m_Builder->Clear();
    m_Field->BuildHighlight(m_Builder);
    ExpectQuads({{0.0f, -20.0f, 20.0f, 80.0f}});
}

TEST_F(QuilloInputFieldCaretTest, SelectionEventsPairUpAndNothingIsDrawnAfterEditing)
{
    using Definition = Api::Events::ListenerDelegateOf<TorvicGenericParameter<0>*, TorvicGenericParameter<1>*,
                                                       TorvicGenericParameter<2>*>;
    using Callback = Api::Events::ListenerDelegateOf<TorvicGenericParameter<0>*, int32_t, int32_t>;
    // The selection events carry three arguments, so the generic definition is inflated with one
    // class for each: the text and the two positions.
    TorvicClass* arguments[] = {TorvicClassOf<Managed::System::String>(), TorvicClassOf<int32_t>(),
                                TorvicClassOf<int32_t>()};
    auto* callback =
        reinterpret_cast<Callback*>(torvic_object_new(torvic_class_inflate(TorvicClassOf<Definition>(), arguments, 3)));
    callback->method = TorvicMethodOf<&EditRecorder::Selected>();
    // One static listener serves both events, and the log tells them apart by the positions.
    m_Field->get_onSelectionShown()->AddListener(callback);
    m_Field->get_onSelectionCleared()->AddListener(callback);
    // The call a stored listener of the shown event gets, made by the event's class.
    QLR_InputFieldSelectionEvent* shown = m_Field->get_onSelectionShown();
    // A stored call is bound to an object, so it needs a recorder instance and the instance
    // method, unlike the delegates above.
    auto* recorder = reinterpret_cast<EditRecorder*>(torvic_object_new(TorvicClassOf<EditRecorder>()));
    shown->AppendAddedCall(shown->CreateCall(
        recorder, Managed::System::Reflection::MethodInfo::New(TorvicMethodOf<&EditRecorder::SelectedOn>())));
    // Nonempty selection: the build raises the shown event, which reaches the delegate and the
    // stored call, hence two equal entries in the log.
    HoldLines(1, 4);
    m_Field->BuildCaretOrHighlight(m_Builder);
    EXPECT_TRUE(m_Field->m_SelectionEventSent);
    // With nothing selected the build raises the cleared event once, because the flag says that a
    // shown event went out before.
    HoldLines(2, 2);
    m_Field->BuildCaretOrHighlight(m_Builder);
    EXPECT_FALSE(m_Field->m_SelectionEventSent);
    // The listeners get the text and both string positions, shown then cleared.
    EXPECT_EQ(Managed::QuilloInputFieldTests::Log(),
              (std::vector<std::u16string>{u"selected:ab\ncdef\ng:1,4", u"selected:ab\ncdef\ng:1,4",
                                           u"selected:ab\ncdef\ng:2,2"}));

    // Positions set as characters lead the string positions at the next build.
    m_Field->set_caretIndex(5);
    m_Builder->Clear();
    m_Field->BuildCaretOrHighlight(m_Builder);
    EXPECT_EQ(m_Field->m_StringAnchor, 5);
    EXPECT_FALSE(m_Field->m_CharPositionsChanged);

    // Not editing with reset on exit: an empty mesh.
    auto* mesh = NewMesh();
    // The field is not editing and resets on exit by default, so the mesh gets neither caret nor
    // highlight.
    m_Field->FillCaretMesh(mesh);
    VertexHelper* read = VertexHelper::New();
    // Constructing a builder from the mesh reads its vertices back, so the test looks at what was
    // really written to it.
    read->Construct(mesh);
    EXPECT_EQ(read->get_vertexCount(), 0);
    read->Dispose();
    m_Field->m_Editing = true;
    m_Field->FillCaretMesh(mesh);
    read = VertexHelper::New();
    read->Construct(mesh);
    // Four vertices are one quad, the caret.
    EXPECT_EQ(read->get_vertexCount(), 4);
    read->Dispose();
    m_Field->m_Editing = false;
}

TEST_F(QuilloInputFieldCaretTest, TheViewportFitMovesTheLabelToShowTheCaret)
{
    const std::u16string alphabet = u"abcdefghijklmnopqrstuvwxyz";
    const struct
    {
        const char* name;
        Lines lines;
        std::u16string text;
        // The label's x afterwards. The caret at 250 is 1 wide, so its right side is 251, and 251
        // - 100 = 151 to the left brings it to the viewport's edge.
        float x;
    } cases[] = {
        // Caret at 250 with width 1 against the right edge at 100.
        {"one line", Lines::Single, alphabet, -151.0f},
        {"many lines, a visible character", Lines::MultiNewline, alphabet, -151.0f},
        {"many lines, an invisible character", Lines::MultiNewline, alphabet.substr(0, 25) + u" ", 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Field->m_Lines = c.lines;
        // A row may have moved the label, so each starts again from 0.
        m_Label->get_rectTransform()->set_anchoredPosition({0.0f, 0.0f});
        Hold(c.text, 25, 25);
        // Asks for one fit at the next build, which clears the request again.
        m_Field->m_ForceViewportFit = true;
        m_Builder->Clear();
        m_Field->BuildCaret(m_Builder);
        EXPECT_FLOAT_EQ(LabelX(), c.x);
        EXPECT_FALSE(m_Field->m_ForceViewportFit);
    }
}

TEST_F(QuilloInputFieldCaretTest, ABackspaceRefitPullsTheTextBackAtMostHalfAViewport)
{
    const struct
    {
        const char* name;
        // The text is 200 wide, just as the viewport is. From -151 a move of 51 brings its start
        // to -100 and its end from 49 to 100, so both limits are met at once.
        float labelX;
        float expected;
    } cases[] = {
        // Text from -151 to 49 with the caret inside: moved right until the first character
        // reaches the left edge or the last the right one.
        {"caret inside", -151.0f, -100.0f},
        // The caret at the left edge (200 - 300): half the viewport's width.
        {"caret at the left edge", -300.0f, -200.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Hold(u"abcdefghijklmnopqrst", 20, 20);
        m_Label->get_rectTransform()->set_anchoredPosition({c.labelX, 0.0f});
        // Tells the fit that characters were removed, so it may pull hidden text back into view.
        // The build clears it, so it holds for one fit.
        m_Field->m_BackspaceAdjust = true;
        m_Field->m_ForceViewportFit = true;
        m_Builder->Clear();
        m_Field->BuildCaret(m_Builder);
        EXPECT_FLOAT_EQ(LabelX(), c.expected);
        EXPECT_FALSE(m_Field->m_BackspaceAdjust);
    }
}
} // namespace

namespace
{
TEST_F(QuilloInputFieldTest, EnablingBuildsTheCaretObjectAndDisablingAnEditEndsIt)
{
    // Switched off and on so that the enable runs with the label in place, which SetUp assigns
    // after adding the script.
    m_Field->set_enabled(false);
    m_Field->set_enabled(true);
    ASSERT_FALSE(Api::Object::op_Equality(m_Field->m_CaretRenderer, nullptr));
    Api::GameObject* caret = m_Field->m_CaretRect->get_gameObject();
    EXPECT_EQ(UnitsOf(caret->get_name()), u"Input Field Caret");
    EXPECT_FALSE(Api::Object::op_Equality(caret->GetComponent<QLR_CaretGraphic>(), nullptr));
    // The caret object is a sibling of the label and not its child.
    EXPECT_EQ(m_Field->m_CaretRect->get_parent(), m_Label->get_transform()->get_parent());

    Hold(u"ab", 1, 1);
    m_Field->m_Editing = true;
    m_Field->m_TextAtFocus = StringOf(u"ab");
    // Asks for the mesh so that there is one to drop; disabling must leave the member null.
    m_Field->get_caretMesh();
    Log().clear();
    m_Field->set_enabled(false);
    // Disabling ends the edit without a submit.
    EXPECT_EQ(Log(), std::vector<std::u16string>{u"end:ab"});
    EXPECT_FALSE(m_Field->get_isEditing());
    EXPECT_EQ(m_Field->m_CaretMesh, nullptr);
    // The field's enable made this object, not the fixture's helpers, so the test destroys it
    // itself.
    Api::Object::DestroyImmediate(caret);
}

TEST_F(QuilloInputFieldTest, ActivationWaitsForTheLateUpdateAndSubmitRaisesTheText)
{
    Hold(u"ab", 0, 0);
    // Notes the request alone; the edit would begin in the next late update.
    m_Field->Activate();
    EXPECT_TRUE(m_Field->m_ActivatePending);
    // Without an event system the late update drops the request.
    m_Field->LateUpdate();
    EXPECT_FALSE(m_Field->m_ActivatePending);
    EXPECT_FALSE(m_Field->get_isEditing());
    Log().clear();
    m_Field->HandleSubmit(nullptr);
    // A submit raises the event with the text and also asks for an activation, so the field can be
    // edited again.
    EXPECT_TRUE(m_Field->m_ActivatePending);
    EXPECT_EQ(Log(), std::vector<std::u16string>{u"submit:ab"});
    // A label without a font cannot be activated.
    m_Field->m_ActivatePending = false;
    m_Label->fontAsset = nullptr;
    m_Field->Activate();
    EXPECT_FALSE(m_Field->m_ActivatePending);
}

TEST_F(QuilloInputFieldTest, AfterTheFirstPressTheFieldShowsHighlightedInsteadOfPressed)
{
    using State = Api::UI::VisualState;
    m_Field->ApplyStateTransition(State::Pressed, true);
    // Remembers that the pressed look was shown once, so further presses during the edit are shown
    // as highlighted. Ending the edit clears it.
    EXPECT_TRUE(m_Field->m_PressTransitionDone);
    m_Field->m_Editing = true;
    m_Field->Deactivate();
    EXPECT_FALSE(m_Field->m_PressTransitionDone);
}
} // namespace

namespace
{
TEST_F(QuilloInputFieldTest, TheDragGateRefusesWhileAKeyboardIsOpen)
{
    auto* info = reinterpret_cast<Api::UIEvents::PointerEventInfo*>(
        torvic_object_new(TorvicClassOf<Api::UIEvents::PointerEventInfo>()));
    info->Construct(nullptr);
    info->button = Api::UIEvents::PointerButton::Left;
    Hold(u"ab", 1, 1);
    EXPECT_TRUE(m_Field->CanDrag(info));
    // Begin and end of a drag switch m_Dragging, which the outside-drag routine needs to keep
    // going.
    m_Field->HandleBeginDrag(info);
    EXPECT_TRUE(m_Field->m_Dragging);
    m_Field->HandleEndDrag(info);
    EXPECT_FALSE(m_Field->m_Dragging);
    info->button = Api::UIEvents::PointerButton::Right;
    // Just the left button is let through; the right one is refused even with nothing else in the
    // way.
    EXPECT_FALSE(m_Field->CanDrag(info));

    g_Platform = kThisPlayer;
    info->button = Api::UIEvents::PointerButton::Left;
    // From here the open keyboard is the one thing that shuts the gate, as the button is the left
    // one again.
    m_Field->OpenKeyboard();
    EXPECT_FALSE(m_Field->CanDrag(info));
    // These three handlers ask the gate first, so none of them may move a position or begin a
    // drag.
    m_Field->HandlePointerDown(info);
    m_Field->HandleDrag(info);
    m_Field->HandleBeginDrag(info);
    EXPECT_FALSE(m_Field->m_Dragging);
    EXPECT_EQ(m_Field->m_StringAnchor, 2); // the keyboard moved it to the end, nothing else did
    EXPECT_EQ(m_Field->m_StringFocus, 2);
}
} // namespace

namespace
{
TEST_F(QuilloInputFieldCaretTest, TheScrollbarFollowsTheLabelAndAFittingLabelFillsIt)
{
    GameObject& barObject = MakeObject("Scrollbar", m_CanvasObject);
    auto* bar = AddScript<Api::UI::Scrollbar>(barObject);
    m_Field->set_scrollBar(bar);
    const struct
    {
        // The measured height of the text over a viewport 100 tall. With 300 the visible share is
        // 1 / 3 and the range beyond it 200, so a label at 100 is at 0.5.
        float preferred;
        float labelY;
        float size;
        float value;
    } cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f},   // a label of no height once gave NaN
        {100.0f, 0.0f, 1.0f, 0.0f}, // as tall as the viewport: 0 / 0 once
        {100.0f, 30.0f, 1.0f, 0.0f},
        {300.0f, 100.0f, 1.0f / 3.0f, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.preferred);
        // Written into the cache with the dirty flag off, so the field gets this height without a
        // real measurement of the text.
        m_Label->preferredHeightCache = c.preferred; // as a measure of the label's layout left it
        m_Label->preferredHeightDirty = false;
        m_Label->get_rectTransform()->set_anchoredPosition({0.0f, c.labelY});
        // The late update writes to the bar when this flag is set and clears it again.
        m_Field->m_ScrollbarDirty = true;
        m_Field->LateUpdate();
        EXPECT_FALSE(m_Field->m_ScrollbarDirty);
        EXPECT_FLOAT_EQ(bar->get_size(), c.size);
        EXPECT_FLOAT_EQ(bar->get_value(), c.value);
        EXPECT_FLOAT_EQ(m_Field->m_ScrollValue, c.value);
    }
    // A value from the bar scrolls the label over the range beyond the viewport, 200 here.
    Hold(u"ab", 0, 0);
    // New text makes the label ask for a new measure, so the flag is cleared again to keep the
    // height of 300.
    m_Label->preferredHeightDirty = false; // still the 300 measured last
    m_Label->textInfo->lineCount = 1;
    m_Field->m_SuppressScrollbarEvent = false;
    // A quarter of the 200 beyond the viewport moves the label to 50.
    m_Field->HandleScrollbarValue(0.25f);
    EXPECT_FLOAT_EQ(m_Label->get_rectTransform()->get_anchoredPosition().y, 50.0f);
    EXPECT_FLOAT_EQ(m_Field->m_ScrollValue, 0.25f);
    m_Field->HandleScrollbarValue(1.5f); // out of range: ignored
    EXPECT_FLOAT_EQ(m_Field->m_ScrollValue, 0.25f);
    // Takes the bar off the field while both still exist.
    m_Field->set_scrollBar(nullptr);
}

TEST_F(QuilloInputFieldCaretTest, TheScrollbarMeasuresTheLabelsTextAfterItChanged)
{
    GameObject& barObject = MakeObject("Scrollbar", m_CanvasObject);
    auto* bar = AddScript<Api::UI::Scrollbar>(barObject);
    m_Field->set_scrollBar(bar);
    m_Field->set_lineMode(Lines::MultiNewline);
    // Here the label measures its text for real, so it needs a material and a font size.
    m_Label->sharedMaterial = m_Font->material;
    m_Label->fontSize = 90.0f;
    // A height measured for an earlier, one-line text.
    m_Label->preferredHeightCache = 50.0f;
    m_Label->preferredHeightDirty = false;
    m_Field->set_text(StringOf(u"ab\nab\nab"));
    // Asserted first: without the request for a new measure the numbers below would come from the
    // old height.
    ASSERT_TRUE(m_Label->preferredHeightDirty) << "the new label text asks for a new measure";
    m_Label->get_rectTransform()->set_anchoredPosition({0.0f, 100.0f});
    m_Field->m_ScrollbarDirty = true;
    m_Field->LateUpdate();
    // The height comes from a real layout, so it is compared with a tolerance and not exactly.
    EXPECT_NEAR(bar->get_size(), 1.0f / 3.0f, 1e-3f) << "three lines of 100 over a 100 viewport";
    EXPECT_NEAR(bar->get_value(), 0.5f, 1e-3f) << "100 into a range of 200";
    m_Field->set_scrollBar(nullptr);
}
} // namespace

namespace Managed::QuilloInputFieldTests
{
// Whether the fake keyboard reports shift as held; set by a row and cleared by SetUp and TearDown.
inline bool g_Shift = false;
// Answers for the two key codes that the press handler asks about and reports any other key as up.
bool KeyHeld(int32_t key) { return g_Shift && (key == 304 || key == 303); }
} // namespace Managed::QuilloInputFieldTests

namespace
{
// Presses and drags at points of the laid-out label, with an event system that takes the
// selection and either shift key held or not.
class QuilloInputFieldPointerTest : public QuilloInputFieldMoveTest
{
  protected:
    // Replaces the key query, so a test decides about shift without a real keyboard. The event
    // system lets a press select the field, and the same event object then serves for the presses
    // and drags of a test.
    void SetUp() override
    {
        QuilloInputFieldMoveTest::SetUp();
        m_StandIns.Add("VorunEngine.Input::GetKeyInt(System.Int32)",
                       reinterpret_cast<const void*>(&Managed::QuilloInputFieldTests::KeyHeld));
        Managed::QuilloInputFieldTests::g_Shift = false;
        m_System = AddScript<Api::UIEvents::EventSystem>(MakeObject("system"));
        m_Info = reinterpret_cast<Api::UIEvents::PointerEventInfo*>(
            torvic_object_new(TorvicClassOf<Api::UIEvents::PointerEventInfo>()));
        m_Info->Construct(m_System);
        m_Info->button = Api::UIEvents::PointerButton::Left;
    }
    // The selection is dropped while the field still exists, then the event system is switched off
    // before the scene goes.
    void TearDown() override
    {
        Managed::QuilloInputFieldTests::g_Shift = false;
        m_System->SelectObject(nullptr);
        m_System->set_enabled(false);
        QuilloInputFieldMoveTest::TearDown();
    }
    // Four lines of two letters; words ab, cd, ef and gh.
    void HoldFourLines(int32_t anchor, int32_t focus)
    {
        // Eleven units and the marker make twelve records, with the lines starting at 0, 3, 6 and
        // 9.
        Hold(u"ab\ncd\nef\ngh", anchor, focus);
        Lay(m_Label, {u"ab\n", u"cd\n", u"ef\n", std::u16string(u"gh") + kMarker});
        QLR_TextInfo* info = m_Label->textInfo;
        info->characterCount = 12;
        info->lineCount = 4;
        // The hand-made layout has no words of its own, so they are filled in for the word query
        // of a double press.
        QLR_TextInfo::ResizeArray(info->wordInfo, 4);
        for (int32_t w = 0; w < 4; ++w)
        {
            QLR_WordInfo& word = TorvicArrayAt(info->wordInfo, w);
            // A line takes three records, two letters and a line feed, so word w covers 3w and 3w
            // + 1: ef is characters 6 and 7.
            word.firstCharacterIndex = 3 * w;
            word.characterCount = 2;
            word.lastCharacterIndex = 3 * w + 1;
        }
        info->wordCount = 4;
    }
    // The pointer over a point of the label's own space (boxes 10 wide, lines 100 apart).
    void PointAt(float x, float y)
    {
        // Given in the label's own space, so a row does not depend on where the label stands; the
        // world point is used as the pointer's position directly.
        const Api::Vector3 world = m_Label->get_transform()->TransformPoint({x, y, 0.0f});
        m_Info->position = {world.x, world.y};
    }
    void PressAt(float x, float y)
    {
        PointAt(x, y);
        m_Field->HandlePointerDown(m_Info);
    }
    // A viewport over the label's middle, 200 x 100: lines 0 and 1 show, partly.
    void ViewMiddle()
    {
        GameObject& viewport = MakeObject("Viewport", m_CanvasObject);
        RectOf(viewport).SetSizeDelta(Vector2f(200.0f, 100.0f));
        auto* view = WrapperOf<Api::RectTransform>(RectOf(viewport));
        view->set_position(m_Label->get_transform()->get_position());
        m_Field->set_viewport(view);
    }

    Api::UIEvents::EventSystem* m_System = nullptr;
    Api::UIEvents::PointerEventInfo* m_Info = nullptr;
};

TEST_F(QuilloInputFieldPointerTest, APressPlacesTheCaretOrSelectsByShiftAndDoubleClick)
{
    const struct
    {
        const char* name;
        bool shift;
        // Seconds since the previous press.
        float since;
        // A point in the label's space. The first line lies between y = 80 and -20, the second
        // reaches down to -120 and the third to -220.
        float x, y;
        // The caret starts at 7. With shift the anchor stays there and the focus goes to 4, before
        // d; without it the press moves both.
        int32_t anchor, focus;
    } cases[] = {
        {"left half of b: before it", false, 5.0f, 12.0f, 30.0f, 1, 1},
        {"right half of b: after it", false, 5.0f, 18.0f, 30.0f, 2, 2},
        {"shift moves only the focus", true, 5.0f, 12.0f, -70.0f, 7, 4},
        {"a second press within 0.5 s selects the word", false, 0.4f, 12.0f, -170.0f, 6, 8},
        {"away from any word: the one character after", false, 0.4f, 22.0f, 30.0f, 2, 3},
        {"0.6 s after is a single press", false, 0.6f, 12.0f, -170.0f, 7, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HoldFourLines(7, 7);
        // The field selects all on focus by default, so a press places a caret just when an edit
        // is already running.
        m_Field->m_Editing = true;
        Managed::QuilloInputFieldTests::g_Shift = c.shift;
        // Set back in time to imitate the previous press, so no test has to wait. The window is
        // 0.5 s: 0.4 counts as a double press and 0.6 does not.
        m_Field->m_LastClickTime = Api::Time::get_unscaledTime() - c.since;
        PressAt(c.x, c.y);
        EXPECT_EQ(m_Field->m_StringAnchor, c.anchor);
        EXPECT_EQ(m_Field->m_StringFocus, c.focus);
        EXPECT_TRUE(m_Info->get_used());
        EXPECT_EQ(m_System->get_selectedObject(), m_Field->get_gameObject());
        // Clears the used mark, so the check in the next row sees what its own press did.
        m_Info->Reset();
    }

    // The third press counts as another double click when within 0.5 s of the second.
    HoldFourLines(0, 0);
    // Makes the first press a single one, whatever the rows above left behind.
    m_Field->m_LastClickTime = Api::Time::get_unscaledTime() - 5.0f;
    PressAt(2.0f, -70.0f);
    EXPECT_EQ(m_Field->m_StringFocus, 3) << "single";
    // The two presses follow at once, so each falls within the window of the one before and
    // selects cd, from 3 to 5.
    for (int32_t press = 2; press <= 3; ++press)
    {
        PressAt(2.0f, -70.0f);
        EXPECT_EQ(m_Field->m_StringAnchor, 3) << press;
        EXPECT_EQ(m_Field->m_StringFocus, 5) << press;
    }
}

TEST_F(QuilloInputFieldPointerTest, AFirstPressWithSelectAllOnFocusLeavesTheSelectionToTheActivation)
{
    HoldFourLines(4, 4);
    m_Field->set_selectAllOnFocus(true);
    m_Field->m_Editing = false;
    // This point is on b and would place the caret at 1, so positions still at 4 mean that the
    // press left them alone.
    PressAt(12.0f, 30.0f);
    EXPECT_EQ(m_Field->m_StringAnchor, 4) << "no caret placed";
    EXPECT_EQ(m_Field->m_StringFocus, 4);
    EXPECT_EQ(m_System->get_selectedObject(), m_Field->get_gameObject());
    EXPECT_TRUE(m_Field->m_ActivatePending) << "the selection asks for an activation";
    // The activation waits for this call. It selects the whole text with the anchor at the end,
    // 11, and the focus at 0.
    m_Field->LateUpdate();
    EXPECT_TRUE(m_Field->get_isEditing());
    EXPECT_EQ(m_Field->m_StringAnchor, 11) << "the activation selected all";
    EXPECT_EQ(m_Field->m_StringFocus, 0);
}

TEST_F(QuilloInputFieldPointerTest, ADragOutsideTheViewportStepsTheFocusOneLineOrCharacterPerInterval)
{
    const struct
    {
        const char* name;
        Lines lines;
        float x, y;
        // The focus after the drag, and after each of two later steps.
        int32_t focus[3];
        // The wait after a step: the shorter one belongs to the one-line field, which moves by
        // single characters.
        float interval;
    } cases[] = {
        // The pointer below the viewport on c: then e, then g, one line a step.
        {"below, many lines", Lines::MultiNewline, 2.0f, -110.0f, {3, 6, 9}, 0.1f},
        // Above it on line 0: the first line already, then its start.
        {"above, many lines", Lines::MultiNewline, 12.0f, 70.0f, {1, 0, 0}, 0.1f},
        // Right of the viewport: one character a step.
        {"right, one line", Lines::Single, 105.0f, -110.0f, {5, 6, 7}, 0.05f},
    };
    ViewMiddle();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Field->m_Lines = c.lines;
        // Anchor 0 must still be there at the end, since drags and steps move the focus alone.
        HoldFourLines(0, 0);
        PointAt(c.x, c.y);
        m_Field->HandleBeginDrag(m_Info);
        EXPECT_TRUE(m_Field->m_Dragging);
        // A second routine object, made by the test and advanced by hand, so that steps do not
        // depend on frames or time. The one that the drag starts belongs to the engine.
        auto* routine = QLR_InputFieldOutsideDragRoutine::New(m_Field, m_Info);
        m_Field->HandleDrag(m_Info);
        EXPECT_TRUE(m_Field->m_DragOutside);
        EXPECT_NE(m_Field->m_DragRoutine, nullptr) << "the repeat started";
        Api::Coroutine* started = m_Field->m_DragRoutine;
        // Another drag event while outside must find the routine running and leave it be. It also
        // sets the focus from the pointer again, so the check below does not depend on a step made
        // in between.
        m_Field->HandleDrag(m_Info);
        EXPECT_EQ(m_Field->m_DragRoutine, started) << "one repeat per drag";
        EXPECT_EQ(m_Field->m_StringFocus, c.focus[0]);
        // Stops the engine's routine, so from here on just the one advanced by hand moves the
        // focus. The handle is cleared separately, because a stopped routine does not get to its
        // own cleanup.
        m_Field->StopAllCoroutines();
        m_Field->m_DragRoutine = nullptr;
        m_Field->m_StringFocus = c.focus[0];
        for (int32_t step = 1; step <= 2; ++step)
        {
            // A true result means that one step was made and a wait is handed out; asserted,
            // because get_Current is read next.
            ASSERT_TRUE(routine->MoveNext());
            EXPECT_EQ(m_Field->m_StringFocus, c.focus[step]) << step;
            EXPECT_EQ(m_Field->m_StringAnchor, 0) << "the anchor stays";
            auto* wait = reinterpret_cast<Api::WaitForSeconds*>(routine->get_Current());
            // The class is checked before the seconds are read, as the cast itself proves nothing.
            ASSERT_EQ(wait->klass, TorvicClassOf<Api::WaitForSeconds>());
            EXPECT_FLOAT_EQ(wait->seconds, c.interval);
        }
        // Back inside, the repeat ends.
        PointAt(0.0f, 0.0f);
        // The centre of the viewport is inside it, so the drag clears m_DragOutside, and the
        // routine stops at its next call although the button is still held.
        m_Field->HandleDrag(m_Info);
        EXPECT_FALSE(m_Field->m_DragOutside);
        EXPECT_FALSE(routine->MoveNext());
        m_Field->HandleEndDrag(m_Info);
        EXPECT_FALSE(m_Field->m_Dragging);
    }
}
} // namespace
