/*
 * Implements the input field's property setters, the raising of its text and selection events, and
 * the registration of the component with its nested types. A setter stores its value, in most
 * cases only when it differs, and passes it on: to the label through the Apply methods, to the
 * caret through MarkCaretDirty, or to the content kind. A content kind is a preset for entry mode,
 * keyboard layout, character rule and, for most kinds, line mode. Changing one of these by hand
 * can turn the kind into Custom, which leaves the values as they are.
 */
#include "Managed/Quillo/QLR_InputField.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UINativeInput.h"
#include "Managed/UI/UIRebuildTarget.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cmath>

namespace Managed::Quillo
{
using VorunEngine::Color;
using VorunEngine::ComponentMenuAttribute;
using VorunEngine::Event;
using VorunEngine::RectTransform;
using VorunEngine::ScriptableObject;
using VorunEngine::SerializeField;
using VorunEngine::Time;
using VorunEngine::TouchScreenKeyboardType;
using VorunEngine::UI::CanvasRebuildRegistry;
using VorunEngine::UI::IRebuildTarget;

namespace
{
// The source of s_WordSeparators. Hyphens and apostrophes are not among the six characters.
constexpr char16_t kWordSeparators[] = {u' ', u'.', u',', u'\t', u'\r', u'\n'};

// Compares channels exactly: a colour that differs only in alpha counts as changed, and one with a
// NaN channel never equals itself.
bool SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Stores value when it differs; whether it did.
template <class T> bool SetIfChanged(T& field, T value)
{
    // For references this compares identity, so a different object with equal contents still
    // counts as a change.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void QLR_InputField::StaticConstruct()
{
    // The length comes from the table, so a separator added there needs no change here.
    s_WordSeparators = System::Collections::Generic::TorvicNewArrayOf<char16_t>(std::size(kWordSeparators));
    for (size_t i = 0; i < std::size(kWordSeparators); ++i)
        TorvicArrayAt(s_WordSeparators, static_cast<int32_t>(i)) = kWordSeparators[i];
}

void QLR_InputField::Construct()
{
    // The base first: the GUI event record below needs the engine's GUI events, which a process
    // without them (the data writer making its defaults) refuses, and what is set before it is
    // what a written field starts from.
    Selectable::Construct();
    // Class initialisation is where StaticConstruct fills s_WordSeparators, so it is asked for
    // before the instance gets its own values.
    torvic_class_init(TorvicClassOf<QLR_InputField>());
    m_WheelSensitivity = 1.0f;
    m_MaskChar = u'*';
    m_Pattern = torvic_string_empty();
    m_FontSize = 14.0f;
    // Every event starts with an object of its own. The events are also stored fields with public
    // setters, so the Raise methods still test for null before they invoke one.
    m_OnEditEnd = QuilloNew<QLR_InputFieldTextEvent>();
    m_OnSubmitText = QuilloNew<QLR_InputFieldTextEvent>();
    m_OnFocusGained = QuilloNew<QLR_InputFieldFocusEvent>();
    m_OnFocusLost = QuilloNew<QLR_InputFieldFocusEvent>();
    m_OnSelectionShown = QuilloNew<QLR_InputFieldSelectionEvent>();
    m_OnSelectionCleared = QuilloNew<QLR_InputFieldSelectionEvent>();
    m_OnTextEdited = QuilloNew<QLR_InputFieldChangeEvent>();
    // A dark grey, 50 / 255 or about 0.2 per channel. It shows only while m_UseCaretTint is set;
    // otherwise get_caretTint answers with the label's colour.
    m_CaretTint = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    // A light blue with an alpha of 192 / 255, about 0.75.
    m_HighlightTint = {168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
    m_Content = torvic_string_empty();
    m_BlinkRate = 0.85f;
    m_CaretThickness = 1;
    m_ParseTags = true;
    m_TextAtFocus = torvic_string_empty();
    m_DoubleClickWindow = 0.5f;
    m_SelectAllOnFocus = true;
    m_ResetOnExit = true;
    m_RevertOnEscape = true;
    m_RawIndexEditing = true;
    m_PendingEvent = QuilloNew<Event>();
}

void QLR_InputField::set_viewport(RectTransform* value) { m_Viewport = value; }

// Only the reference changes. Wrapping, tag parsing, font and size are not pushed to the new label
// here; each reaches it when its own Apply method next runs.
void QLR_InputField::set_textLabel(QLR_Text* value) { m_TextLabel = value; }

void QLR_InputField::set_hint(VorunEngine::UI::Graphic* value) { m_Hint = value; }

void QLR_InputField::set_wheelSensitivity(float value)
{
    if (SetIfChanged(m_WheelSensitivity, value))
        MarkCaretDirty();
}

// Applies the preset only on a change, so setting the current kind again does not restore values
// that were altered since.
void QLR_InputField::set_contentKind(ContentKind value)
{
    if (SetIfChanged(m_Kind, value))
        ApplyContentKind();
}

// On a Pin field, setting Standard stores the new entry mode and turns the kind into Custom; the
// number pad and the Digits rule from the Pin preset stay.
void QLR_InputField::set_entryMode(EntryMode value)
{
    if (SetIfChanged(m_Entry, value))
        MakeCustom();
}

void QLR_InputField::set_maskChar(char16_t value)
{
    if (SetIfChanged(m_MaskChar, value))
        RefreshLabel();
}

void QLR_InputField::set_keyboardLayout(TouchScreenKeyboardType value)
{
    if (SetIfChanged(m_KeyboardLayout, value))
        MakeCustom();
}

// The kind is looked at even when the mode did not change: setting Single on a WholeNumber field,
// which is Single already, still makes it Custom. Plain and AutoCorrected presets leave the line
// mode open, so they survive any choice.
void QLR_InputField::set_lineMode(LineMode value)
{
    if (SetIfChanged(m_Lines, value))
        ApplyWrapping();
    MakeCustomUnless({ContentKind::Plain, ContentKind::AutoCorrected});
}

// The answer is what NativeInputHidden makes of the stored flag, not the flag itself.
bool QLR_InputField::get_hidesNativeInput() { return VorunEngine::UI::NativeInputHidden(m_HideNativeInput); }

// Text already in the field is not checked again under the new rule here.
void QLR_InputField::set_characterRule(CharacterRule value)
{
    if (SetIfChanged(m_CharacterRule, value))
        MakeCustom();
}

void QLR_InputField::set_fontSize(float value)
{
    // NaN fails the comparison and stays NaN; the equality test then never sees a change skipped.
    if (value < 0.0f)
        value = 0.0f;
    // Compared after the clamp, so -3 on a field whose size is already 0 changes nothing and
    // refreshes nothing.
    if (!SetIfChanged(m_FontSize, value))
        return;
    // The label gets its new size before it is refreshed, so the refresh works with the new value.
    ApplyFontSize();
    RefreshLabel();
}

void QLR_InputField::set_fontAsset(QLR_FontAsset* value)
{
    if (!SetIfChanged(m_FontAsset, value))
        return;
    ApplyFontAsset();
    RefreshLabel();
}

void QLR_InputField::set_maxLength(int32_t value)
{
    // Negative lengths become 0 before the comparison, so -5 on a field at 0 is no change.
    // m_Content is not cut here.
    if (SetIfChanged(m_MaxLength, value < 0 ? 0 : value))
        RefreshLabel();
}

// Stores the validator and makes the kind Custom; m_CharacterRule is a separate setting and keeps
// its value.
void QLR_InputField::set_validator(QLR_InputValidator* value)
{
    if (SetIfChanged(m_Validator, value))
        MakeCustom();
}

// Without a tint of its own the caret follows the label's colour, so the label must be set in that
// case; a missing one raises System.NullReferenceException.
Color QLR_InputField::get_caretTint()
{
    if (m_UseCaretTint)
        return m_CaretTint;
    if (m_TextLabel == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    return m_TextLabel->get_color();
}

void QLR_InputField::set_caretTint(Color value)
{
    if (SameColor(m_CaretTint, value))
        return;
    m_CaretTint = value;
    // Asked for even while m_UseCaretTint is off and the caret takes the label's colour.
    MarkCaretDirty();
}

void QLR_InputField::set_useCaretTint(bool value)
{
    if (SetIfChanged(m_UseCaretTint, value))
        MarkCaretDirty();
}

void QLR_InputField::set_highlightTint(Color value)
{
    if (SameColor(m_HighlightTint, value))
        return;
    m_HighlightTint = value;
    MarkCaretDirty();
}

// The new rate is stored at any time, but the blink is restarted only while the field is being
// edited; otherwise the next StartBlink picks it up.
void QLR_InputField::set_blinkRate(float value)
{
    if (SetIfChanged(m_BlinkRate, value) && m_Editing)
        StartBlink();
}

void QLR_InputField::set_caretThickness(int32_t value)
{
    if (SetIfChanged(m_CaretThickness, value))
        MarkCaretDirty();
}

// Has no test for a change, unlike most setters here: setting the current value again pushes it to
// the label once more, which also brings a newly assigned label into line.
void QLR_InputField::set_parseTags(bool value)
{
    m_ParseTags = value;
    ApplyTagParsing();
}

// Uses the kind as an index into the table, so the rows must stay in the order of the enum.
// PersonName, value 5, picks the sixth row: single line, Standard entry, Default layout and the
// PersonName rule.
void QLR_InputField::ApplyContentKind()
{
    // Kinds 0 and 1 keep the line mode; 9 changes nothing.
    struct Preset
    {
        bool single;
        EntryMode entry;
        TouchScreenKeyboardType layout;
        CharacterRule rule;
    };
    using K = TouchScreenKeyboardType;
    using R = CharacterRule;
    static constexpr Preset kPresets[] = {
        {false, EntryMode::Standard, K::Default, R::None},
        {false, EntryMode::AutoCorrect, K::Default, R::None},
        {true, EntryMode::Standard, K::NumberPad, R::WholeNumber},
        {true, EntryMode::Standard, K::NumbersAndPunctuation, R::DecimalNumber},
        {true, EntryMode::Standard, K::ASCIICapable, R::LettersAndDigits},
        {true, EntryMode::Standard, K::Default, R::PersonName},
        {true, EntryMode::Standard, K::EmailAddress, R::EmailAddress},
        {true, EntryMode::Secure, K::Default, R::None},
        {true, EntryMode::Secure, K::NumberPad, R::Digits},
    };
    const auto kind = static_cast<int32_t>(m_Kind);
    // Nine rows cover 0 to 8, so Custom falls out here. The test also stops a number outside the
    // enum, which stored data could hold, from reading past the table.
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kPresets)))
        return;
    const Preset& preset = kPresets[kind];
    if (preset.single)
    {
        // Written straight to the field: set_lineMode would call MakeCustomUnless and turn the
        // kind being applied into Custom.
        m_Lines = LineMode::Single;
        // A field without a label still takes the preset; only the wrapping has nowhere to go.
        if (m_TextLabel != nullptr)
            m_TextLabel->set_wordWrapping(false);
    }
    // These bypass their setters for the same reason as the line mode, since each of those ends in
    // MakeCustom. They also overwrite whatever was set by hand before.
    m_Entry = preset.entry;
    m_KeyboardLayout = preset.layout;
    m_CharacterRule = preset.rule;
}

// Called after a setter has stored its value. Going through set_contentKind is harmless to that
// value, because ApplyContentKind returns at once for Custom.
void QLR_InputField::MakeCustom()
{
    if (m_Kind != ContentKind::Custom)
        set_contentKind(ContentKind::Custom);
}

// Keeps the current kind when it is in the list, for settings those presets leave open; any other
// kind becomes Custom.
void QLR_InputField::MakeCustomUnless(std::initializer_list<ContentKind> kinds)
{
    if (m_Kind == ContentKind::Custom)
        return;
    for (ContentKind kind : kinds)
        if (m_Kind == kind)
            return;
    MakeCustom();
}

void QLR_InputField::ApplyWrapping()
{
    // Both multi-line modes wrap; only Single does not. A missing label is passed over, and
    // m_Lines keeps the choice.
    if (m_TextLabel != nullptr)
        m_TextLabel->set_wordWrapping(m_Lines != LineMode::Single);
}

void QLR_InputField::ApplyTagParsing()
{
    if (m_TextLabel != nullptr)
        m_TextLabel->set_richText(m_ParseTags);
}

// The hint can be any Graphic, so it takes the size only when it is a QLR_Text. The label is
// required, in contrast to wrapping and tag parsing.
void QLR_InputField::ApplyFontSize()
{
    if (auto* hint = CastTo<QLR_Text>(m_Hint))
        hint->set_fontSize(m_FontSize);
    // The hint and m_FontSize have their new values by now, so the exception for a missing label
    // does not undo them, and the setter's refresh is not reached.
    if (m_TextLabel == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    m_TextLabel->set_fontSize(m_FontSize);
}

// Works as ApplyFontSize does: an optional text hint first, then the label, whose absence raises.
void QLR_InputField::ApplyFontAsset()
{
    if (auto* hint = CastTo<QLR_Text>(m_Hint))
        hint->set_font(m_FontAsset);
    if (m_TextLabel == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    m_TextLabel->set_font(m_FontAsset);
}

void QLR_InputField::RaiseTextEdited()
{
    if (m_OnTextEdited != nullptr)
        m_OnTextEdited->Invoke(m_Content);
}

// Listeners run before the refresh, so text they change in response is already in place when the
// label is refreshed.
void QLR_InputField::NotifyTextEdited()
{
    RaiseTextEdited();
    RefreshLabel();
}

// Together with RaiseSelectionCleared this keeps the two events paired: m_SelectionEventSent
// records that a selection was announced and its end is still owed.
void QLR_InputField::RaiseSelectionShown()
{
    if (m_OnSelectionShown == nullptr)
        return;
    // Set before the listeners run, so one that clears the selection from inside the event still
    // gets the cleared event raised.
    m_SelectionEventSent = true;
    m_OnSelectionShown->Invoke(m_Content, EffectiveStringAnchor(), EffectiveStringFocus());
}

void QLR_InputField::RaiseSelectionCleared()
{
    // Without an earlier shown event there is nothing to end, so clearing twice in a row raises
    // one event, not two.
    if (m_OnSelectionCleared == nullptr || !m_SelectionEventSent)
        return;
    // The flag drops only after the listeners return, so it is still true while they run.
    m_OnSelectionCleared->Invoke(m_Content, EffectiveStringAnchor(), EffectiveStringFocus());
    m_SelectionEventSent = false;
}

// Queues the field with the canvas registry instead of redrawing at once. The cast only
// reinterprets the pointer; the object counts as a rebuild target through
// Implements<IRebuildTarget> in its registration below.
void QLR_InputField::MarkCaretDirty()
{
    CanvasRebuildRegistry::QueueGraphicRebuild(reinterpret_cast<IRebuildTarget*>(this));
}

// Restarts the blink from its visible phase. It does nothing when the field is not being edited,
// so callers need not check.
void QLR_InputField::ShowCaretNow()
{
    if (!m_Editing)
        return;
    m_CaretShown = true;
    // Unscaled time keeps the blink going at its usual pace when the game's time scale is slowed
    // or set to zero. The origin is set before StartBlink so that the blink counts from now.
    m_BlinkOrigin = Time::get_unscaledTime();
    StartBlink();
}

using TextEventBase = TorvicInstanceBase<VorunEngine::Events::VorunEventOf<TorvicGenericParameter<0>*>, TorvicString*>;
using SelectionEventBase =
    TorvicInstanceBase<VorunEngine::Events::VorunEventOf<TorvicGenericParameter<0>*, int32_t, int32_t>, TorvicString*>;

// The numeric values serve as row numbers in ApplyContentKind's table, with Custom last and
// without a row. A kind inserted in the middle would shift the rows and change the meaning of
// stored data.
TORVIC_CLASS(kQuilloAssembly, QLR_InputFieldContentKind, System::Enum, "", "ContentKind",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    using K = QLR_InputFieldContentKind;
    // The registered name is short and the namespace empty because the outer class qualifies it;
    // the C++ name carries the class name instead.
    NestedIn<QLR_InputField>();
    Value("Plain", K::Plain);
    Value("AutoCorrected", K::AutoCorrected);
    Value("WholeNumber", K::WholeNumber);
    Value("DecimalNumber", K::DecimalNumber);
    Value("LettersAndDigits", K::LettersAndDigits);
    Value("PersonName", K::PersonName);
    Value("EmailAddress", K::EmailAddress);
    Value("Password", K::Password);
    Value("Pin", K::Pin);
    Value("Custom", K::Custom);
}

// Among the presets AutoCorrect comes only with AutoCorrected, and Secure only with Password and
// Pin.
TORVIC_CLASS(kQuilloAssembly, QLR_InputFieldEntryMode, System::Enum, "", "EntryMode",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<QLR_InputField>();
    Value("Standard", QLR_InputFieldEntryMode::Standard);
    Value("AutoCorrect", QLR_InputFieldEntryMode::AutoCorrect);
    Value("Secure", QLR_InputFieldEntryMode::Secure);
}

// MultiSubmit and MultiNewline look the same to ApplyWrapping; both turn word wrapping on.
TORVIC_CLASS(kQuilloAssembly, QLR_InputFieldLineMode, System::Enum, "", "LineMode",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<QLR_InputField>();
    Value("Single", QLR_InputFieldLineMode::Single);
    Value("MultiSubmit", QLR_InputFieldLineMode::MultiSubmit);
    Value("MultiNewline", QLR_InputFieldLineMode::MultiNewline);
}

// No content kind selects Pattern or Validator. They are set through characterRule, which makes
// the kind Custom, or come from stored data.
TORVIC_CLASS(kQuilloAssembly, QLR_InputFieldCharacterRule, System::Enum, "", "CharacterRule",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    using R = QLR_InputFieldCharacterRule;
    NestedIn<QLR_InputField>();
    Value("None", R::None);
    Value("Digits", R::Digits);
    Value("WholeNumber", R::WholeNumber);
    Value("DecimalNumber", R::DecimalNumber);
    Value("LettersAndDigits", R::LettersAndDigits);
    Value("PersonName", R::PersonName);
    Value("Pattern", R::Pattern);
    Value("EmailAddress", R::EmailAddress);
    Value("Validator", R::Validator);
}

// The text, focus and change events share one generic base, an event with a single string
// argument, but are separate types, so a field of one kind cannot hold another.
TORVIC_CLASS(kQuilloAssembly, QLR_InputFieldTextEvent, TextEventBase, "", "TextEvent",
             kTorvicTypeNestedPublic | kTorvicTypeSerializable)
{
    NestedIn<QLR_InputField>();
    Constructor<&QLR_InputFieldTextEvent::Construct>();
}

TORVIC_CLASS(kQuilloAssembly, QLR_InputFieldFocusEvent, TextEventBase, "", "FocusEvent",
             kTorvicTypeNestedPublic | kTorvicTypeSerializable)
{
    NestedIn<QLR_InputField>();
    Constructor<&QLR_InputFieldFocusEvent::Construct>();
}

TORVIC_CLASS(kQuilloAssembly, QLR_InputFieldChangeEvent, TextEventBase, "", "ChangeEvent",
             kTorvicTypeNestedPublic | kTorvicTypeSerializable)
{
    NestedIn<QLR_InputField>();
    Constructor<&QLR_InputFieldChangeEvent::Construct>();
}

// Carries the text and two integers, which the Raise methods fill with the string anchor and
// string focus, in that order.
TORVIC_CLASS(kQuilloAssembly, QLR_InputFieldSelectionEvent, SelectionEventBase, "", "SelectionEvent",
             kTorvicTypeNestedPublic | kTorvicTypeSerializable)
{
    NestedIn<QLR_InputField>();
    Constructor<&QLR_InputFieldSelectionEvent::Construct>();
}

TORVIC_CLASS(kQuilloAssembly, QLR_InputFieldCharacterFilterHandler, System::MulticastDelegate, "",
             "CharacterFilterHandler", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<QLR_InputField>();
    Method<&QLR_InputFieldCharacterFilterHandler::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

// Describes the component to the managed runtime: its menu entry, interfaces, fields and methods.
// A member left out here exists for C++ code only.
TORVIC_CLASS(kQuilloAssembly, QLR_InputField, VorunEngine::UI::Selectable, "Quillo", "QLR_InputField", kQuilloClass)
{
    using T = QLR_InputField;
    Attribute<ComponentMenuAttribute>(
        [](ComponentMenuAttribute* attribute)
        {
            static constexpr char kMenu[] = "UI/Quillar - Input Field";
            // The length leaves out the terminating zero that sizeof counts.
            attribute->Construct(torvic_string_new_utf8(kMenu, sizeof(kMenu) - 1), 11);
        });
    // The interfaces for drag, click, scroll, selected update and submit go with the Handle
    // methods registered below; IRebuildTarget goes with Rebuild and its two completion methods.
    Implements<VorunEngine::UIEvents::IBeginDragReceiver>();
    Implements<VorunEngine::UIEvents::IDragReceiver>();
    Implements<VorunEngine::UIEvents::IEndDragReceiver>();
    Implements<VorunEngine::UIEvents::IPointerClickReceiver>();
    Implements<VorunEngine::UIEvents::IScrollReceiver>();
    Implements<VorunEngine::UIEvents::ISelectedUpdateReceiver>();
    Implements<VorunEngine::UIEvents::ISubmitReceiver>();
    Implements<IRebuildTarget>();
    // Private fields that are saved need the SerializeField attribute, which this helper adds. A
    // new setting goes through serialized with kStored; state that lasts only while the component
    // runs takes kRuntime without it.
    auto serialized = [](TorvicMemberAttributes member) { return member.Attribute<SerializeField>(); };
    constexpr uint32_t kStored = kTorvicFieldPrivate;
    constexpr uint32_t kRuntime = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Field("m_Keyboard", &T::m_Keyboard, kRuntime);
    serialized(Field("m_Viewport", &T::m_Viewport, kStored));
    serialized(Field("m_TextLabel", &T::m_TextLabel, kStored));
    serialized(Field("m_Hint", &T::m_Hint, kStored));
    serialized(Field("m_ScrollBar", &T::m_ScrollBar, kStored));
    Field("m_ScrollValue", &T::m_ScrollValue, kRuntime);
    serialized(Field("m_WheelSensitivity", &T::m_WheelSensitivity, kStored));
    serialized(Field("m_Kind", &T::m_Kind, kStored));
    serialized(Field("m_Entry", &T::m_Entry, kStored));
    serialized(Field("m_MaskChar", &T::m_MaskChar, kStored));
    serialized(Field("m_KeyboardLayout", &T::m_KeyboardLayout, kStored));
    serialized(Field("m_Lines", &T::m_Lines, kStored));
    serialized(Field("m_HideNativeInput", &T::m_HideNativeInput, kStored));
    serialized(Field("m_CharacterRule", &T::m_CharacterRule, kStored));
    serialized(Field("m_Pattern", &T::m_Pattern, kStored));
    serialized(Field("m_FontSize", &T::m_FontSize, kStored));
    serialized(Field("m_MaxLength", &T::m_MaxLength, kStored));
    serialized(Field("m_OnEditEnd", &T::m_OnEditEnd, kStored));
    serialized(Field("m_OnSubmitText", &T::m_OnSubmitText, kStored));
    serialized(Field("m_OnFocusGained", &T::m_OnFocusGained, kStored));
    serialized(Field("m_OnFocusLost", &T::m_OnFocusLost, kStored));
    serialized(Field("m_OnSelectionShown", &T::m_OnSelectionShown, kStored));
    serialized(Field("m_OnSelectionCleared", &T::m_OnSelectionCleared, kStored));
    serialized(Field("m_OnTextEdited", &T::m_OnTextEdited, kStored));
    // Not saved, so code has to assign the filter again on each new instance.
    Field("m_CharacterFilter", &T::m_CharacterFilter, kRuntime);
    serialized(Field("m_CaretTint", &T::m_CaretTint, kStored));
    serialized(Field("m_UseCaretTint", &T::m_UseCaretTint, kStored));
    serialized(Field("m_HighlightTint", &T::m_HighlightTint, kStored));
    serialized(Field("m_Content", &T::m_Content, kStored));
    serialized(Field("m_BlinkRate", &T::m_BlinkRate, kStored));
    serialized(Field("m_CaretThickness", &T::m_CaretThickness, kStored));
    serialized(Field("m_Locked", &T::m_Locked, kStored));
    serialized(Field("m_ParseTags", &T::m_ParseTags, kStored));
    Field("m_StringAnchor", &T::m_StringAnchor, kRuntime);
    Field("m_StringFocus", &T::m_StringFocus, kRuntime);
    Field("m_CharAnchor", &T::m_CharAnchor, kRuntime);
    Field("m_CharFocus", &T::m_CharFocus, kRuntime);
    Field("m_CaretRect", &T::m_CaretRect, kRuntime);
    Field("m_CaretVertices", &T::m_CaretVertices, kRuntime);
    Field("m_CaretRenderer", &T::m_CaretRenderer, kRuntime);
    Field("m_LabelRestPosition", &T::m_LabelRestPosition, kRuntime);
    Field("m_LastCaretPoint", &T::m_LastCaretPoint, kRuntime);
    Field("m_CaretMesh", &T::m_CaretMesh, kRuntime);
    Field("m_Editing", &T::m_Editing, kRuntime);
    Field("m_ActivatePending", &T::m_ActivatePending, kRuntime);
    Field("m_Dragging", &T::m_Dragging, kRuntime);
    Field("m_DragOutside", &T::m_DragOutside, kRuntime);
    Field("m_CaretShown", &T::m_CaretShown, kRuntime);
    Field("m_BlinkRoutine", &T::m_BlinkRoutine, kRuntime);
    Field("m_BlinkOrigin", &T::m_BlinkOrigin, kRuntime);
    Field("m_DragRoutine", &T::m_DragRoutine, kRuntime);
    Field("m_TextAtFocus", &T::m_TextAtFocus, kRuntime);
    Field("m_Cancelled", &T::m_Cancelled, kRuntime);
    Field("m_PressTransitionDone", &T::m_PressTransitionDone, kRuntime);
    Field("m_ScrollbarDirty", &T::m_ScrollbarDirty, kRuntime);
    Field("m_SuppressScrollbarEvent", &T::m_SuppressScrollbarEvent, kRuntime);
    Field("m_BackspaceAdjust", &T::m_BackspaceAdjust, kRuntime);
    Field("m_LastClickTime", &T::m_LastClickTime, kRuntime);
    // Not saved either, so each instance starts from the 0.5 given in Construct.
    Field("m_DoubleClickWindow", &T::m_DoubleClickWindow, kRuntime);
    serialized(Field("m_FontAsset", &T::m_FontAsset, kStored));
    serialized(Field("m_SelectAllOnFocus", &T::m_SelectAllOnFocus, kStored));
    Field("m_AllSelected", &T::m_AllSelected, kRuntime);
    serialized(Field("m_ResetOnExit", &T::m_ResetOnExit, kStored));
    serialized(Field("m_RevertOnEscape", &T::m_RevertOnEscape, kStored));
    serialized(Field("m_RawIndexEditing", &T::m_RawIndexEditing, kStored));
    serialized(Field("m_Validator", &T::m_Validator, kStored));
    Field("m_SelectionEventSent", &T::m_SelectionEventSent, kRuntime);
    Field("m_CharPositionsChanged", &T::m_CharPositionsChanged, kRuntime);
    Field("m_ForceViewportFit", &T::m_ForceViewportFit, kRuntime);
    Field("m_PendingEvent", &T::m_PendingEvent, kRuntime);
    StaticField("s_WordSeparators", &T::s_WordSeparators);
    StaticConstructor<&T::StaticConstruct>();
    Constructor<&T::Construct>();
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
// Builds the accessor names from the property name, for example text into get_text and set_text.
// Both methods must exist, which is why the read-only properties further down are registered one
// by one.
#define QLR_INPUT_PROPERTY(name)                                                                                       \
    Method<&T::get_##name>("get_" #name, kAccessor);                                                                   \
    Method<&T::set_##name>("set_" #name, kAccessor)
    QLR_INPUT_PROPERTY(text);
    QLR_INPUT_PROPERTY(viewport);
    QLR_INPUT_PROPERTY(textLabel);
    QLR_INPUT_PROPERTY(hint);
    QLR_INPUT_PROPERTY(wheelSensitivity);
    QLR_INPUT_PROPERTY(contentKind);
    QLR_INPUT_PROPERTY(entryMode);
    QLR_INPUT_PROPERTY(maskChar);
    QLR_INPUT_PROPERTY(keyboardLayout);
    QLR_INPUT_PROPERTY(lineMode);
    QLR_INPUT_PROPERTY(hidesNativeInput);
    QLR_INPUT_PROPERTY(characterRule);
    QLR_INPUT_PROPERTY(pattern);
    QLR_INPUT_PROPERTY(fontSize);
    QLR_INPUT_PROPERTY(fontAsset);
    QLR_INPUT_PROPERTY(maxLength);
    QLR_INPUT_PROPERTY(onEditEnd);
    QLR_INPUT_PROPERTY(onSubmitText);
    QLR_INPUT_PROPERTY(onFocusGained);
    QLR_INPUT_PROPERTY(onFocusLost);
    QLR_INPUT_PROPERTY(onSelectionShown);
    QLR_INPUT_PROPERTY(onSelectionCleared);
    QLR_INPUT_PROPERTY(onTextEdited);
    QLR_INPUT_PROPERTY(characterFilter);
    QLR_INPUT_PROPERTY(validator);
    QLR_INPUT_PROPERTY(caretTint);
    QLR_INPUT_PROPERTY(useCaretTint);
    QLR_INPUT_PROPERTY(highlightTint);
    QLR_INPUT_PROPERTY(blinkRate);
    QLR_INPUT_PROPERTY(caretThickness);
    QLR_INPUT_PROPERTY(locked);
    QLR_INPUT_PROPERTY(parseTags);
    QLR_INPUT_PROPERTY(selectAllOnFocus);
    QLR_INPUT_PROPERTY(resetOnExit);
    QLR_INPUT_PROPERTY(revertOnEscape);
    QLR_INPUT_PROPERTY(rawIndexEditing);
    QLR_INPUT_PROPERTY(caretIndex);
    QLR_INPUT_PROPERTY(charAnchor);
    QLR_INPUT_PROPERTY(charFocus);
    QLR_INPUT_PROPERTY(stringIndex);
    QLR_INPUT_PROPERTY(stringAnchor);
    QLR_INPUT_PROPERTY(stringFocus);
#undef QLR_INPUT_PROPERTY
    Method<&T::get_isEditing>("get_isEditing", kAccessor);
    Method<&T::get_wasCancelled>("get_wasCancelled", kAccessor);
    Method<&T::get_isMultiLine>("get_isMultiLine", kAccessor);
    Method<&T::get_hasSelection>("get_hasSelection", kAccessor);
    Method<&T::get_selectedText>("get_selectedText", kAccessor);
    Method<&T::SelectAllText>("SelectAllText", kTorvicMethodPublic);
    Method<&T::MoveCaretToTextStart>("MoveCaretToTextStart", kTorvicMethodPublic);
    Method<&T::MoveCaretToTextEnd>("MoveCaretToTextEnd", kTorvicMethodPublic);
    // The casts pick the overload that takes a single bool; the bare name would be ambiguous
    // between overloads.
    Method<static_cast<void (T::*)(bool)>(&T::MoveCaretUp)>("MoveCaretUp", kTorvicMethodPublic);
    Method<static_cast<void (T::*)(bool)>(&T::MoveCaretDown)>("MoveCaretDown", kTorvicMethodPublic);
    Method<static_cast<void (T::*)(bool)>(&T::MoveCaretPageUp)>("MoveCaretPageUp", kTorvicMethodPublic);
    Method<static_cast<void (T::*)(bool)>(&T::MoveCaretPageDown)>("MoveCaretPageDown", kTorvicMethodPublic);
    Method<&T::OnLabelTextChanged>("OnLabelTextChanged", kTorvicMethodPrivate);
    // The clipboard accessors belong to the class, not to one field, so the static flag is added.
    Method<&T::get_clipboard>("get_clipboard", kAccessor | kTorvicMethodStatic);
    Method<&T::set_clipboard>("set_clipboard", kAccessor | kTorvicMethodStatic);
    Method<&T::ProcessKeyEvent>("ProcessKeyEvent", kTorvicMethodPublic);
    Method<&T::Activate>("Activate", kTorvicMethodPublic);
    Method<&T::Deactivate>("Deactivate", kTorvicMethodPublic);
    Method<&T::SelectAllOnFocusIfSet>("SelectAllOnFocusIfSet", kTorvicMethodPublic);
    Method<&T::LateUpdate>("LateUpdate", kTorvicMethodFamily);
    // Registered as protected, as are the state transition and the two Append methods; subclasses
    // can still override them.
    Virtual<&T::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&T::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&T::HandleSelectedUpdate>("HandleSelectedUpdate");
    Virtual<&T::HandleSubmit>("HandleSubmit");
    Virtual<&T::HandleScroll>("HandleScroll");
    Virtual<&T::HandlePointerClick>("HandlePointerClick");
    Virtual<&T::HandleBeginDrag>("HandleBeginDrag");
    Virtual<&T::HandleDrag>("HandleDrag");
    Virtual<&T::HandlePointerDown>("HandlePointerDown");
    Virtual<&T::HandleEndDrag>("HandleEndDrag");
    Virtual<&T::HandleSelect>("HandleSelect");
    Virtual<&T::HandleDeselect>("HandleDeselect");
    Virtual<&T::ApplyStateTransition>("ApplyStateTransition", kTorvicMethodFamily);
    Method<&T::ForceRefreshLabel>("ForceRefreshLabel", kTorvicMethodPublic);
    Method<&T::NotifyTextEdited>("NotifyTextEdited", kTorvicMethodPublic);
    Virtual<&T::AppendText>("AppendText", kTorvicMethodFamily);
    Virtual<&T::AppendCharacter>("AppendCharacter", kTorvicMethodFamily);
    // The registry works on the field through these once MarkCaretDirty has queued it.
    Virtual<&T::Rebuild>("Rebuild");
    Virtual<&T::OnLayoutRebuilt>("OnLayoutRebuilt");
    Virtual<&T::OnGraphicRebuilt>("OnGraphicRebuilt");
    Virtual<&T::get_transform>("get_transform");
    Method<&T::RefreshLabel>("RefreshLabel", kTorvicMethodPrivate);
    Method<&T::MarkCaretDirty>("MarkCaretDirty", kTorvicMethodPrivate);
    Method<&T::CopyLabelPlacement>("CopyLabelPlacement", kTorvicMethodPrivate);
    Method<&T::HandleScrollbarValue>("HandleScrollbarValue", kTorvicMethodPrivate);
}

// An asset type with no behaviour of its own: Validate is abstract, so m_Validator always refers
// to an instance of a concrete subclass.
TORVIC_CLASS(kQuilloAssembly, QLR_InputValidator, ScriptableObject, "Quillo", "QLR_InputValidator",
             kQuilloClass | kTorvicTypeAbstract)
{
    Abstract<&QLR_InputValidator::Validate>("Validate");
}
} // namespace Managed::Quillo
