/*
 * Holds the settings side of a text entry field and describes that field, its enums, events and
 * coroutines to the managed runtime. New text passes through SetContent, which cleans, filters and
 * cuts it, then updates the open keyboard, the selection ends, the listeners and the display, in
 * that order. The content kind is a preset over line mode, entry mode, keyboard kind and character
 * filter, and changing one of those four directly can turn the kind into Custom. Setters return
 * early when nothing changes, so a redundant call causes no redraw and leaves the preset alone.
 * The class blocks in the second half bind C++ members to runtime names, and mark which fields are
 * stored and which live only at run time.
 */
#include "Managed/UI/UIInputField.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Managed/EngineApi/ui/UIModuleProfilerApi.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIFormerName.h"
#include "Managed/UI/UILayoutInterfaces.h"
#include "Managed/UI/UIPropertySetter.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <string>

namespace Managed::VorunEngine::UI
{
namespace
{
constexpr char kTextChangedMarker[] = "InputField.onValueChanged";
constexpr char kEditEndedMarker[] = "InputField.onEndEdit";
// Removed from every stored text; in one-line mode the line breaks as well.
constexpr char16_t kAlwaysRemoved = u'\0';
// Both units are removed separately, so a Windows line break vanishes whole: "a\r\nb" becomes
// "ab", with no space put in its place.
constexpr char16_t kOneLineRemoved[] = {u'\n', u'\r'};

// Only allocates: the caller has to run Construct on the result before using it. A failed
// allocation ends in a thrown OutOfMemoryException, so callers need no null test.
template <class T> T* NewInputFieldObject()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return object;
}

// UTF-16 stores a character above U+FFFF as a high unit followed by a low one, for example U+1F600
// as D83D DE00. LimitedLength uses these two tests to avoid cutting between them.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
} // namespace

// Writes the fields directly instead of calling the setters, because a setter such as
// set_entryMode could switch the content kind to Custom and the redraw calls would run on a
// half-built object.
void InputField::Construct()
{
    // The base's defaults first: the scratch event below is backed by the engine's GUI events,
    // which a process without them (the data writer making its defaults) refuses, and what is set
    // before it is what a written field starts from.
    Selectable::Construct();
    m_ContentKind = InputContentKind::Plain;
    m_EntryMode = TextEntryMode::Regular;
    m_MaskChar = u'*';
    m_KeyboardKind = TouchScreenKeyboardType::Default;
    m_LineMode = LineMode::OneLine;
    m_CharFilter = CharFilter::None;
    m_MaxLength = 0;
    // Each event is constructed before it is stored, so the field never points to an event that is
    // still unbuilt.
    auto* ended = NewInputFieldObject<EditEndedEvent>();
    ended->Construct();
    m_OnEditEnded = ended;
    auto* changed = NewInputFieldObject<TextChangedEvent>();
    changed->Construct();
    m_TextChanged = changed;
    m_CaretTint = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    m_SelectionTint = {168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
    // The text starts as the empty string and not as null, because TextLength reads
    // m_Content->length without a null test.
    m_Content = torvic_string_empty();
    m_BlinkRate = 0.85f;
    m_CaretThickness = 1;
    textBeforeEdit = torvic_string_empty();
    auto* scratch = NewInputFieldObject<Event>();
    scratch->Construct();
    eventScratch = scratch;
    // Does nothing while no text view is assigned; set_textView applies the mode again when one
    // arrives.
    ApplyOverflowMode();
}

// The new rate is stored before the blink is restarted, so the restart works with it. Outside
// editing there is no blink to restart and the value simply waits for the next one.
void InputField::set_blinkRate(float value)
{
    if (m_BlinkRate == value)
        return;
    m_BlinkRate = value;
    if (editing)
        StartBlinking();
}

void InputField::set_caretThickness(int32_t value)
{
    if (m_CaretThickness == value)
        return;
    m_CaretThickness = value;
    RequestCaretRedraw();
}

// Moves the listeners from the old view to the new one. The old view must lose its listeners
// before m_TextView is overwritten, since afterwards nothing here refers to it and it would go on
// notifying this field.
void InputField::set_textView(Text* value)
{
    if (m_TextView == value)
        return;
    // The old view is touched only if it passes both the plain pointer test and the engine's own
    // comparison with null.
    if (m_TextView != nullptr && !VorunEngine::Object::op_Equality(m_TextView, nullptr))
        RemoveTextViewListeners(m_TextView);
    m_TextView = value;
    // The wrap mode belongs to the view, so a newly assigned one has to be given the mode that
    // matches the current line mode.
    ApplyOverflowMode();
    if (!VorunEngine::Object::op_Equality(m_TextView, nullptr))
        AddTextViewListeners(m_TextView);
}

// Without the custom tint switched on, the caret follows the text view's colour at the time of the
// call. The stored tint is also the fallback when there is no view to ask.
Color InputField::get_caretTint()
{
    if (m_UseCaretTint || VorunEngine::Object::op_Equality(m_TextView, nullptr))
        return m_CaretTint;
    return m_TextView->get_color();
}

// The tint is stored even while m_UseCaretTint is off; with a text view present, get_caretTint
// then keeps returning the view's colour until the flag is set.
void InputField::set_caretTint(Color value)
{
    if (PropertySetter::SetColorValue(m_CaretTint, value))
        RequestCaretRedraw();
}

void InputField::set_useCaretTint(bool value)
{
    if (m_UseCaretTint == value)
        return;
    m_UseCaretTint = value;
    RequestCaretRedraw();
}

void InputField::set_selectionTint(Color value)
{
    if (PropertySetter::SetColorValue(m_SelectionTint, value))
        RequestCaretRedraw();
}

// Zero means no limit, and -5 is stored as 0. The setter does not shorten m_Content itself; the
// limit is applied to text that later goes through SetContent.
void InputField::set_maxLength(int32_t value)
{
    // A negative limit is stored as no limit, so it is no change from no limit.
    const int32_t limit = value < 0 ? 0 : value;
    if (m_MaxLength == limit)
        return;
    m_MaxLength = limit;
    RefreshDisplay();
    if (activeKeyboard != nullptr)
        activeKeyboard->set_characterLimit(value);
}

void InputField::set_contentKind(InputContentKind value)
{
    if (m_ContentKind == value)
        return;
    // Stored before the preset is applied, because ApplyContentKind takes the kind from this
    // field.
    m_ContentKind = value;
    ApplyContentKind();
}

// Plain and Autocorrect leave the line mode open, so they survive this change. Any other preset
// implies one line and becomes Custom: a Password field set to LinesSubmitOnEnter ends as Custom,
// with its Password entry mode kept.
void InputField::set_lineMode(LineMode value)
{
    if (m_LineMode == value)
        return;
    m_LineMode = value;
    SwitchToCustomUnless(InputContentKind::Plain, InputContentKind::Autocorrect);
    // Needed even though a switch to Custom already applies the mode: with Plain or Autocorrect no
    // switch happens, and the view would keep its old wrapping.
    ApplyOverflowMode();
}

// A direct change leaves the preset but keeps its other settings. A Pin field set to Regular
// becomes Custom and still has the NumberPad keyboard and the Integer filter.
void InputField::set_entryMode(TextEntryMode value)
{
    if (m_EntryMode == value)
        return;
    m_EntryMode = value;
    SwitchToCustom();
}

void InputField::set_keyboardKind(TouchScreenKeyboardType value)
{
    if (m_KeyboardKind == value)
        return;
    m_KeyboardKind = value;
    SwitchToCustom();
}

// The new filter is not run over the text already present; SetContent applies it to the next text
// it takes in.
void InputField::set_charFilter(CharFilter value)
{
    if (m_CharFilter == value)
        return;
    m_CharFilter = value;
    SwitchToCustom();
}

void InputField::set_maskChar(char16_t value)
{
    if (m_MaskChar == value)
        return;
    m_MaskChar = value;
    // The mask affects only what is shown, so the display is redone while m_Content and its
    // listeners are left alone.
    RefreshDisplay();
}

// Puts both selection ends on the same index, which clears a selection. While a composition is
// pending both calls are ignored and the caret stays put.
void InputField::set_cursorIndex(int32_t value)
{
    set_selectionOrigin(value);
    set_selectionEnd(value);
}

// Ignored while a composition is pending. The getters add the composition's length to the stored
// index, so a position read from them and written back at that time would be shifted by that
// length.
void InputField::set_selectionOrigin(int32_t value)
{
    if (View(get_compositionText()).empty())
        anchorIndex = ClampIndex(value);
}

void InputField::set_selectionEnd(int32_t value)
{
    if (View(get_compositionText()).empty())
        focusIndex = ClampIndex(value);
}

// With a stored index of 3 and a composition of 2 units the result is 5. The focus end moves by
// the same amount, so a composition by itself never makes HasSelection true.
int32_t InputField::get_anchorPosition()
{
    return anchorIndex + static_cast<int32_t>(View(get_compositionText()).size());
}

int32_t InputField::get_focusPosition()
{
    return focusIndex + static_cast<int32_t>(View(get_compositionText()).size());
}

// The length itself is a valid index, meaning the caret stands after the last unit. For a text of
// 5 units, -1 gives 0, 9 gives 5 and 5 stays 5.
int32_t InputField::ClampIndex(int32_t index)
{
    if (index < 0)
        return 0;
    return index > TextLength() ? TextLength() : index;
}

int32_t InputField::LimitedLength(std::u16string_view text, int32_t maxLength)
{
    const auto length = static_cast<int32_t>(text.size());
    if (maxLength < 1 || length <= maxLength)
        return length;
    // Reading text[maxLength] is within bounds because the return above has handled every text not
    // longer than the limit. With "ab", a two-unit character and "c", and a limit of 3, units 2
    // and 3 are a pair, so the result is 2; a limit of 4 keeps the pair.
    const bool splitsPair = IsHighSurrogate(text[maxLength - 1]) && IsLowSurrogate(text[maxLength]);
    return splitsPair ? maxLength - 1 : maxLength;
}

// Takes in a whole new text: clean, filter, cut, then pass the result on. Null counts as empty
// text but skips the early return, so it raises the change event even when the field is already
// empty.
void InputField::SetContent(TorvicString* value)
{
    // Compares the units, not the pointers, and does so before cleaning. Setting "ab\n" on a
    // one-line field that holds "ab" therefore goes on and raises the event, although the result
    // is "ab" again. The return also ends the recursion when a listener sets the text it was just
    // given.
    if (value != nullptr && View(value) == View(m_Content))
        return;
    std::u16string cleaned(View(value));
    auto removeAll = [&cleaned](char16_t unit) { std::erase(cleaned, unit); };
    removeAll(kAlwaysRemoved);
    if (m_LineMode == LineMode::OneLine)
        for (const char16_t unit : kOneLineRemoved)
            removeAll(unit);
    // With a validator or filter the text is rebuilt unit by unit, as if typed; otherwise it is
    // only cut to the limit and the selection ends stay where they still fit.
    if (m_CharValidator != nullptr || m_CharFilter != CharFilter::None)
    {
        // ValidateChar is handed m_Content as the text so far, so it must start empty or the first
        // units would be judged against the old text.
        m_Content = torvic_string_empty();
        // Places both ends at or past the end of the result. If 1 of 5 units is rejected, the ends
        // start at 5 and the check after the loop brings them to 4.
        anchorIndex = focusIndex = static_cast<int32_t>(cleaned.size());
        // The limit counts units of the cleaned input, not units kept. With a limit of 3 and the
        // second unit rejected, 2 units remain; the fourth is not taken in to fill the gap.
        const int32_t taken = LimitedLength(cleaned, m_MaxLength);
        std::u16string kept;
        for (int32_t i = 0; i < taken; ++i)
        {
            // The index is the position in the kept text, not in the input. The returned unit is
            // the one stored, so a validator can replace a character as well as reject it with 0.
            const char16_t ch = ValidateChar(m_Content, static_cast<int32_t>(kept.size()), cleaned[i]);
            if (ch == 0)
                continue;
            kept.push_back(ch);
            // Refreshed after every kept unit so that the next call sees it. This creates a new
            // string each time, which makes long filtered texts costly.
            m_Content = StringOf(kept);
        }
    }
    else
    {
        cleaned.resize(static_cast<size_t>(LimitedLength(cleaned, m_MaxLength)));
        m_Content = StringOf(cleaned);
    }
    // The keyboard receives the cleaned text, so it does not go on showing units that were removed
    // here.
    if (activeKeyboard != nullptr)
        activeKeyboard->set_text(m_Content);
    // Keeps both ends inside the new text. An anchor past the end collapses the selection: with
    // length 4, anchor 6 and focus 2, both become 4. If only the focus is past the end, the anchor
    // stays and a shorter selection remains.
    if (TextLength() < anchorIndex)
        anchorIndex = focusIndex = TextLength();
    else if (TextLength() < focusIndex)
        focusIndex = TextLength();
    // Raised only once the text and both ends agree, since listeners may read them or set the text
    // again. The display comes last and so shows whatever text the listeners left.
    RaiseTextChanged();
    RefreshDisplay();
}

// Copies the preset of the current kind into the line, entry, keyboard and filter fields.
void InputField::ApplyContentKind()
{
    struct Preset
    {
        // False for Plain and Autocorrect, which keep the line mode they find. These are the same
        // two kinds that set_lineMode exempts, so the two places have to change together.
        bool setsLine;
        TextEntryMode entry;
        TouchScreenKeyboardType keyboard;
        CharFilter filter;
    };
    using K = TouchScreenKeyboardType;
    // Indexed by the numeric value of InputContentKind, so the rows must stay in enum order.
    // Custom has no row and must stay above the last one, or choosing it would overwrite the
    // user's settings.
    static constexpr Preset kPresets[] = {
        {false, TextEntryMode::Regular, K::Default, CharFilter::None},
        {false, TextEntryMode::Autocorrect, K::Default, CharFilter::None},
        {true, TextEntryMode::Regular, K::NumberPad, CharFilter::Integer},
        {true, TextEntryMode::Regular, K::NumbersAndPunctuation, CharFilter::Decimal},
        {true, TextEntryMode::Regular, K::ASCIICapable, CharFilter::Alphanumeric},
        {true, TextEntryMode::Regular, static_cast<K>(6), CharFilter::PersonName},
        {true, TextEntryMode::Regular, K::EmailAddress, CharFilter::Email},
        {true, TextEntryMode::Password, K::Default, CharFilter::None},
        {true, TextEntryMode::Password, K::NumberPad, CharFilter::Integer},
    };
    const auto kind = static_cast<int32_t>(m_ContentKind);
    // There are 9 rows, so Custom with its value 9 fails the test and the fields keep what they
    // hold. The lower bound matters because the kind is a stored field and might carry a number
    // outside the enum.
    if (kind >= 0 && kind < static_cast<int32_t>(std::size(kPresets)))
    {
        const Preset& preset = kPresets[kind];
        if (preset.setsLine)
            m_LineMode = LineMode::OneLine;
        // Direct writes are essential: set_entryMode and its siblings call SwitchToCustom, so
        // applying a preset through them would change the very kind being applied.
        m_EntryMode = preset.entry;
        m_KeyboardKind = preset.keyboard;
        m_CharFilter = preset.filter;
    }
    ApplyOverflowMode();
}

// One line runs on past the view's width, while the multi-line modes wrap. Whoever changes
// m_LineMode or m_TextView has to call this afterwards.
void InputField::ApplyOverflowMode()
{
    if (VorunEngine::Object::op_Equality(m_TextView, nullptr))
        return;
    m_TextView->set_horizontalWrap(m_LineMode == LineMode::OneLine ? HorizontalWrap::Overflow : HorizontalWrap::Wrap);
}

// Goes through set_contentKind, which finds no preset for Custom. The setting that the caller has
// just stored therefore survives.
void InputField::SwitchToCustom()
{
    if (m_ContentKind != InputContentKind::Custom)
        set_contentKind(InputContentKind::Custom);
}

// Keeps the kind when it is one of the two given, for settings those presets do not fix.
void InputField::SwitchToCustomUnless(InputContentKind first, InputContentKind second)
{
    if (m_ContentKind == InputContentKind::Custom || m_ContentKind == first || m_ContentKind == second)
        return;
    SwitchToCustom();
}

void InputField::RaiseTextChanged()
{
    // The length leaves out the terminating zero that sizeof counts: 25 characters from an array
    // of 26. The marker is added even when there is no event to invoke.
    UISystemProfilerApi::AddMarker(torvic_string_new_utf8(kTextChangedMarker, sizeof(kTextChangedMarker) - 1), this);
    if (m_TextChanged != nullptr)
        m_TextChanged->Invoke(m_Content);
}

// Hands listeners the text as it stands at the time of the call, so an edit that restores or
// alters the text has to do so first.
void InputField::RaiseEditEnded()
{
    UISystemProfilerApi::AddMarker(torvic_string_new_utf8(kEditEndedMarker, sizeof(kEditEndedMarker) - 1), this);
    if (m_OnEditEnded != nullptr)
        m_OnEditEnded->Invoke(m_Content);
}

// Keeps the order used by SetContent, listeners before display, so text changed by a listener is
// what gets drawn.
void InputField::RaiseTextChangedAndRefresh()
{
    RaiseTextChanged();
    RefreshDisplay();
}

// The clipboard is the system's, shared by all fields and by other programs, so its content can
// change between two calls.
TorvicString* InputField::get_clipboardText() { return GUIUtility::get_systemCopyBuffer(); }

void InputField::set_clipboardText(TorvicString* value) { GUIUtility::set_systemCopyBuffer(value); }

using StringEventBase = TorvicInstanceBase<Events::VorunEventOf<TorvicGenericParameter<0>*>, TorvicString*>;

// The quoted names are what the runtime knows the values by, and the numbers come from the C++
// enum. A new enumerator needs a line here too.
TORVIC_CLASS(kUIAssembly, InputContentKind, System::Enum, "", "InputContentKind",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<InputField>();
    Value("Plain", InputContentKind::Plain);
    Value("Autocorrect", InputContentKind::Autocorrect);
    Value("Integer", InputContentKind::Integer);
    Value("Decimal", InputContentKind::Decimal);
    Value("Alphanumeric", InputContentKind::Alphanumeric);
    Value("PersonName", InputContentKind::PersonName);
    Value("Email", InputContentKind::Email);
    Value("Password", InputContentKind::Password);
    Value("Pin", InputContentKind::Pin);
    Value("Custom", InputContentKind::Custom);
}

TORVIC_CLASS(kUIAssembly, TextEntryMode, System::Enum, "", "TextEntryMode", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<InputField>();
    Value("Regular", TextEntryMode::Regular);
    Value("Autocorrect", TextEntryMode::Autocorrect);
    Value("Password", TextEntryMode::Password);
}

TORVIC_CLASS(kUIAssembly, LineMode, System::Enum, "", "LineMode", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<InputField>();
    Value("OneLine", LineMode::OneLine);
    Value("LinesSubmitOnEnter", LineMode::LinesSubmitOnEnter);
    Value("LinesNewlineOnEnter", LineMode::LinesNewlineOnEnter);
}

TORVIC_CLASS(kUIAssembly, CharFilter, System::Enum, "", "CharFilter", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<InputField>();
    Value("None", CharFilter::None);
    Value("Integer", CharFilter::Integer);
    Value("Decimal", CharFilter::Decimal);
    Value("Alphanumeric", CharFilter::Alphanumeric);
    Value("PersonName", CharFilter::PersonName);
    Value("Email", CharFilter::Email);
}

// Private, unlike the enums above: it is the result of HandleKey, and the registered
// ProcessKeyEvent drops that result.
TORVIC_CLASS(kUIAssembly, KeyOutcome, System::Enum, "", "KeyOutcome", kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<InputField>();
    Value("KeepEditing", KeyOutcome::KeepEditing);
    Value("StopEditing", KeyOutcome::StopEditing);
}

// Registered on the event type closed over a string, while the C++ struct derives from the open
// definition and casts the text. It is serializable because the field m_OnEditEnded is stored.
TORVIC_CLASS(kUIAssembly, EditEndedEvent, StringEventBase, "", "EditEndedEvent",
             kTorvicTypeNestedPublic | kTorvicTypeSerializable)
{
    NestedIn<InputField>();
    Constructor<&EditEndedEvent::Construct>();
}

TORVIC_CLASS(kUIAssembly, TextChangedEvent, StringEventBase, "", "TextChangedEvent",
             kTorvicTypeNestedPublic | kTorvicTypeSerializable)
{
    NestedIn<InputField>();
    Constructor<&TextChangedEvent::Construct>();
}

TORVIC_CLASS(kUIAssembly, CharValidator, System::MulticastDelegate, "", "CharValidator",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<InputField>();
    Method<&CharValidator::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

// The coroutine's progress lives in state, and its current value is null at every step, so only
// the drag routine below needs a field for a pending wait.
TORVIC_CLASS(kUIAssembly, CaretBlinkRoutine, System::Object, "", "<BlinkLoop>d__0",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<InputField>();
    Implements<System::Collections::Generic::IEnumerator_1>();
    Implements<System::Collections::IEnumerator>();
    Implements<System::IDisposable>();
    Field("field", &CaretBlinkRoutine::field, kTorvicFieldPrivate);
    Field("state", &CaretBlinkRoutine::state, kTorvicFieldPrivate);
    Virtual<&CaretBlinkRoutine::MoveNext>("MoveNext");
    Virtual<&CaretBlinkRoutine::get_Current>("get_Current");
    Virtual<&CaretBlinkRoutine::Dispose>("Dispose");
    Virtual<&CaretBlinkRoutine::Reset>("Reset");
}

// Besides the field it keeps the drag's event, which lets each step read the pointer again, and
// the wait object that get_Current returns.
TORVIC_CLASS(kUIAssembly, DragOutsideRoutine, System::Object, "", "<DragOutsideLoop>d__1",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<InputField>();
    Implements<System::Collections::Generic::IEnumerator_1>();
    Implements<System::Collections::IEnumerator>();
    Implements<System::IDisposable>();
    Field("field", &DragOutsideRoutine::field, kTorvicFieldPrivate);
    Field("info", &DragOutsideRoutine::info, kTorvicFieldPrivate);
    Field("current", &DragOutsideRoutine::current, kTorvicFieldPrivate);
    Field("state", &DragOutsideRoutine::state, kTorvicFieldPrivate);
    Virtual<&DragOutsideRoutine::MoveNext>("MoveNext");
    Virtual<&DragOutsideRoutine::get_Current>("get_Current");
    Virtual<&DragOutsideRoutine::Dispose>("Dispose");
    Virtual<&DragOutsideRoutine::Reset>("Reset");
}

TORVIC_CLASS(kUIAssembly, InputField, Selectable, "VorunEngine.UI", "InputField", kUIClass)
{
    using T = InputField;
    // The 14 is the length of the menu path and has to change with the text.
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Input Field", 14), 31); });
    Implements<UIEvents::IBeginDragReceiver>();
    Implements<UIEvents::IDragReceiver>();
    Implements<UIEvents::IEndDragReceiver>();
    Implements<UIEvents::IPointerClickReceiver>();
    Implements<UIEvents::ISelectedUpdateReceiver>();
    Implements<UIEvents::ISubmitReceiver>();
    Implements<IRebuildTarget>();
    Implements<ILayoutSizeSource>();
    // Private fields are stored only because this adds SerializeField to them. A new setting
    // registered without it would not be marked for storing.
    auto serialized = [](TorvicMemberAttributes member) { return member.Attribute<SerializeField>(); };
    constexpr uint32_t kStored = kTorvicFieldPrivate;
    FormerName(serialized(Field("m_TextView", &T::m_TextView, kStored)), "text");
    serialized(Field("m_PlaceholderGraphic", &T::m_PlaceholderGraphic, kStored));
    serialized(Field("m_ContentKind", &T::m_ContentKind, kStored));
    FormerName(serialized(Field("m_EntryMode", &T::m_EntryMode, kStored)), "inputType");
    FormerName(serialized(Field("m_MaskChar", &T::m_MaskChar, kStored)), "asteriskChar");
    FormerName(serialized(Field("m_KeyboardKind", &T::m_KeyboardKind, kStored)), "keyboardType");
    serialized(Field("m_LineMode", &T::m_LineMode, kStored));
    FormerName(serialized(Field("m_HideNativeInput", &T::m_HideNativeInput, kStored)), "hideMobileInput");
    FormerName(serialized(Field("m_CharFilter", &T::m_CharFilter, kStored)), "validation");
    FormerName(serialized(Field("m_MaxLength", &T::m_MaxLength, kStored)), "characterLimit");
    // FormerName returns the member, so calls can be nested: this event carries three further
    // names, onSubmit, m_OnSubmit and m_EndEdit.
    FormerName(FormerName(FormerName(serialized(Field("m_OnEditEnded", &T::m_OnEditEnded, kStored)), "onSubmit"),
                          "m_OnSubmit"),
               "m_EndEdit");
    FormerName(FormerName(serialized(Field("m_TextChanged", &T::m_TextChanged, kStored)), "onValueChange"),
               "m_OnValueChange");
    FormerName(serialized(Field("m_CharValidator", &T::m_CharValidator, kStored)), "onValidateInput");
    serialized(Field("m_CaretTint", &T::m_CaretTint, kStored));
    serialized(Field("m_UseCaretTint", &T::m_UseCaretTint, kStored));
    FormerName(serialized(Field("m_SelectionTint", &T::m_SelectionTint, kStored)), "selectionColor");
    FormerName(serialized(Field("m_Content", &T::m_Content, kStored)), "mValue");
    serialized(Field("m_BlinkRate", &T::m_BlinkRate, kStored));
    serialized(Field("m_CaretThickness", &T::m_CaretThickness, kStored));
    serialized(Field("m_IsReadOnly", &T::m_IsReadOnly, kStored));
    // Editing state from here on is marked as not serialized, so no such field may be relied on to
    // come back with stored data. Construct fills textBeforeEdit and eventScratch for each new
    // object.
    constexpr uint32_t kRuntime = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Field("activeKeyboard", &T::activeKeyboard, kRuntime);
    Field("anchorIndex", &T::anchorIndex, kRuntime);
    Field("focusIndex", &T::focusIndex, kRuntime);
    Field("caretTransform", &T::caretTransform, kRuntime);
    Field("caretRenderer", &T::caretRenderer, kRuntime);
    Field("caretVertices", &T::caretVertices, kRuntime);
    Field("displayGenerator", &T::displayGenerator, kRuntime);
    Field("caretMesh", &T::caretMesh, kRuntime);
    Field("refreshGuard", &T::refreshGuard, kRuntime);
    Field("editing", &T::editing, kRuntime);
    Field("activatePending", &T::activatePending, kRuntime);
    Field("dragActive", &T::dragActive, kRuntime);
    Field("dragOutside", &T::dragOutside, kRuntime);
    Field("caretShown", &T::caretShown, kRuntime);
    Field("blinkRoutine", &T::blinkRoutine, kRuntime);
    Field("dragRoutine", &T::dragRoutine, kRuntime);
    Field("blinkStartTime", &T::blinkStartTime, kRuntime);
    Field("visibleStart", &T::visibleStart, kRuntime);
    Field("visibleEnd", &T::visibleEnd, kRuntime);
    Field("textBeforeEdit", &T::textBeforeEdit, kRuntime);
    Field("cancelled", &T::cancelled, kRuntime);
    Field("focusTransitionDone", &T::focusTransitionDone, kRuntime);
    Field("eventScratch", &T::eventScratch, kRuntime);
    // The runtime name differs from the C++ member's. StaticConstruct fills the array, which is
    // null until then.
    StaticField("wordSeparators", &T::s_WordSeparators, kTorvicFieldPrivate);
    StaticConstructor<&T::StaticConstruct>();
    Constructor<&T::Construct>();
    // SpecialName is the runtime's mark for property accessors, so the get_ and set_ methods below
    // are registered with it and plain methods such as StartEditing are not.
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    Method<&T::get_text>("get_text", kAccessor);
    Method<&T::set_text>("set_text", kAccessor);
    Method<&T::get_isEditing>("get_isEditing", kAccessor);
    Method<&T::get_blinkRate>("get_blinkRate", kAccessor);
    Method<&T::set_blinkRate>("set_blinkRate", kAccessor);
    Method<&T::get_caretThickness>("get_caretThickness", kAccessor);
    Method<&T::set_caretThickness>("set_caretThickness", kAccessor);
    Method<&T::get_textView>("get_textView", kAccessor);
    Method<&T::set_textView>("set_textView", kAccessor);
    Method<&T::get_placeholderGraphic>("get_placeholderGraphic", kAccessor);
    Method<&T::set_placeholderGraphic>("set_placeholderGraphic", kAccessor);
    Method<&T::get_caretTint>("get_caretTint", kAccessor);
    Method<&T::set_caretTint>("set_caretTint", kAccessor);
    Method<&T::get_useCaretTint>("get_useCaretTint", kAccessor);
    Method<&T::set_useCaretTint>("set_useCaretTint", kAccessor);
    Method<&T::get_selectionTint>("get_selectionTint", kAccessor);
    Method<&T::set_selectionTint>("set_selectionTint", kAccessor);
    Method<&T::get_onEditEnded>("get_onEditEnded", kAccessor);
    Method<&T::set_onEditEnded>("set_onEditEnded", kAccessor);
    Method<&T::get_onValueChanged>("get_onValueChanged", kAccessor);
    Method<&T::set_onValueChanged>("set_onValueChanged", kAccessor);
    // One notice serves both old accessors. They forward to the onValueChanged pair, so both names
    // reach the same event object.
    const System::ObsoleteAttribute::Notice renamed{"onValueChange has been renamed to onValueChanged"};
    Method<&T::get_onValueChange>("get_onValueChange", kAccessor).Attribute<System::ObsoleteAttribute>(renamed);
    Method<&T::set_onValueChange>("set_onValueChange", kAccessor).Attribute<System::ObsoleteAttribute>(renamed);
    Method<&T::get_charValidator>("get_charValidator", kAccessor);
    Method<&T::set_charValidator>("set_charValidator", kAccessor);
    Method<&T::get_maxLength>("get_maxLength", kAccessor);
    Method<&T::set_maxLength>("set_maxLength", kAccessor);
    Method<&T::get_contentKind>("get_contentKind", kAccessor);
    Method<&T::set_contentKind>("set_contentKind", kAccessor);
    Method<&T::get_lineMode>("get_lineMode", kAccessor);
    Method<&T::set_lineMode>("set_lineMode", kAccessor);
    Method<&T::get_entryMode>("get_entryMode", kAccessor);
    Method<&T::set_entryMode>("set_entryMode", kAccessor);
    Method<&T::get_keyboardKind>("get_keyboardKind", kAccessor);
    Method<&T::set_keyboardKind>("set_keyboardKind", kAccessor);
    Method<&T::get_charFilter>("get_charFilter", kAccessor);
    Method<&T::set_charFilter>("set_charFilter", kAccessor);
    Method<&T::get_keyboard>("get_keyboard", kAccessor);
    Method<&T::get_isReadOnly>("get_isReadOnly", kAccessor);
    Method<&T::set_isReadOnly>("set_isReadOnly", kAccessor);
    Method<&T::get_isMultiLine>("get_isMultiLine", kAccessor);
    Method<&T::get_maskChar>("get_maskChar", kAccessor);
    Method<&T::set_maskChar>("set_maskChar", kAccessor);
    Method<&T::set_hideNativeInput>("set_hideNativeInput", kAccessor);
    Method<&T::get_cancelled>("get_cancelled", kAccessor);
    Method<&T::get_cursorIndex>("get_cursorIndex", kAccessor);
    Method<&T::set_cursorIndex>("set_cursorIndex", kAccessor);
    Method<&T::get_selectionOrigin>("get_selectionOrigin", kAccessor);
    Method<&T::set_selectionOrigin>("set_selectionOrigin", kAccessor);
    Method<&T::get_selectionEnd>("get_selectionEnd", kAccessor);
    Method<&T::set_selectionEnd>("set_selectionEnd", kAccessor);
    Method<&T::ProcessKeyEvent>("ProcessKeyEvent", kTorvicMethodPublic);
    Method<&T::MoveToStart>("MoveToStart", kTorvicMethodPublic);
    Method<&T::MoveToEnd>("MoveToEnd", kTorvicMethodPublic);
    Method<&T::SelectWholeText>("SelectWholeText", kTorvicMethodPublic);
    Method<&T::StartEditing>("StartEditing", kTorvicMethodPublic);
    Method<&T::FinishEditing>("FinishEditing", kTorvicMethodPublic);
    Method<&T::ForceDisplayRefresh>("ForceDisplayRefresh", kTorvicMethodPublic);
    Method<&T::ScreenToTextSpace>("ScreenToTextSpace", kTorvicMethodPublic)
        .Attribute<System::ObsoleteAttribute>(
            System::ObsoleteAttribute::Notice{"This function is no longer used. Please use "
                                              "RectTransformUtility.ScreenPointToLocalPointInRectangle() instead."});
    Virtual<static_cast<void (T::*)(char16_t)>(&T::TypeChar)>("TypeChar", kTorvicMethodFamily);
    Virtual<&T::TypeString>("TypeString", kTorvicMethodFamily);
    // The receiver methods from here on are virtual, so a derived class can override how the field
    // reacts to input.
    Virtual<&T::HandleSelectedUpdate>("HandleSelectedUpdate");
    Virtual<&T::HandleSubmit>("HandleSubmit");
    Virtual<&T::HandlePointerClick>("HandlePointerClick");
    Virtual<&T::HandlePointerDown>("HandlePointerDown");
    Virtual<&T::HandleBeginDrag>("HandleBeginDrag");
    Virtual<&T::HandleDrag>("HandleDrag");
    Virtual<&T::HandleEndDrag>("HandleEndDrag");
    Virtual<&T::HandleSelect>("HandleSelect");
    Virtual<&T::HandleDeselect>("HandleDeselect");
    Virtual<&T::ApplyStateTransition>("ApplyStateTransition", kTorvicMethodFamily);
    Method<&T::RefreshDisplay>("RefreshDisplay", kTorvicMethodPrivate);
    Method<&T::RequestCaretRedraw>("RequestCaretRedraw", kTorvicMethodPrivate);
    Method<&T::BlinkLoop>("BlinkLoop", kTorvicMethodPrivate);
    Method<&T::DragOutsideLoop>("DragOutsideLoop", kTorvicMethodPrivate);
    Method<&T::MakeCaretVertices>("MakeCaretVertices", kTorvicMethodPrivate);
    Method<&T::RefreshCaretMaterial>("RefreshCaretMaterial", kTorvicMethodPrivate);
    // The late graphic stage of Rebuild remakes the caret mesh. The two notifications after it
    // have empty bodies.
    Virtual<&T::Rebuild>("Rebuild");
    Virtual<&T::OnLayoutRebuilt>("OnLayoutRebuilt");
    Virtual<&T::OnGraphicRebuilt>("OnGraphicRebuilt");
    Virtual<&T::get_transform>("get_transform");
    // Both compute calls are empty: the preferred sizes are worked out when their getters are
    // asked. The minimum sizes are 0 and the flexible ones -1.
    Virtual<&T::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    Virtual<&T::ComputeVerticalSizes>("ComputeVerticalSizes");
    Virtual<&T::get_minWidth>("get_minWidth");
    Virtual<&T::get_preferredWidth>("get_preferredWidth");
    Virtual<&T::get_flexibleWidth>("get_flexibleWidth");
    Virtual<&T::get_minHeight>("get_minHeight");
    Virtual<&T::get_preferredHeight>("get_preferredHeight");
    Virtual<&T::get_flexibleHeight>("get_flexibleHeight");
    Virtual<&T::get_sizePriority>("get_sizePriority");
    Virtual<&T::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&T::OnDisable>("OnDisable", kTorvicMethodFamily);
    // Registered as a plain method, unlike OnEnable and OnDisable, so it is not offered for
    // overriding.
    Method<&T::LateUpdate>("LateUpdate", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI
