#pragma once
// VorunEngine.UI.InputField: the one- or multi-line text entry control. It owns the string and
// both selection ends, writes a masked and clipped copy of the string into a separate text view,
// and takes text either from key events (edited in place) or, where the platform has an
// on-screen keyboard, from that keyboard every frame. Content kinds are presets of the line mode,
// entry mode, keyboard type and character filter. Main thread.
#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/UI/UIEvents/UIInputSource.h"
#include "Managed/UI/UIRebuildTarget.h"
#include "Managed/UI/UISelectable.h"
#include "Managed/UI/UIText.h"
#include "Managed/UI/UIVertexHelper.h"

#include <string_view>

namespace Managed::VorunEngine::UI
{
enum class InputContentKind : int32_t
{
    Plain = 0,
    Autocorrect = 1,
    Integer = 2,
    Decimal = 3,
    Alphanumeric = 4,
    PersonName = 5,
    Email = 6,
    Password = 7,
    Pin = 8,
    Custom = 9,
};

enum class TextEntryMode : int32_t
{
    Regular = 0,
    Autocorrect = 1,
    Password = 2,
};

enum class LineMode : int32_t
{
    OneLine = 0,
    LinesSubmitOnEnter = 1,
    LinesNewlineOnEnter = 2,
};

enum class CharFilter : int32_t
{
    None = 0,
    Integer = 1,
    Decimal = 2,
    Alphanumeric = 3,
    PersonName = 4,
    Email = 5,
};

enum class KeyOutcome : int32_t
{
    KeepEditing = 0,
    StopEditing = 1,
};

// Both events pass the text; reference arguments share the generic definition's layout.
struct EditEndedEvent : Events::VorunEventOf<TorvicGenericParameter<0>*>
{
    void Construct() { Events::VorunEventOf<TorvicGenericParameter<0>*>::Construct(); }
    void Invoke(TorvicString* text)
    {
        Events::VorunEventOf<TorvicGenericParameter<0>*>::Invoke(reinterpret_cast<TorvicGenericParameter<0>*>(text));
    }
};

struct TextChangedEvent : Events::VorunEventOf<TorvicGenericParameter<0>*>
{
    void Construct() { Events::VorunEventOf<TorvicGenericParameter<0>*>::Construct(); }
    void Invoke(TorvicString* text)
    {
        Events::VorunEventOf<TorvicGenericParameter<0>*>::Invoke(reinterpret_cast<TorvicGenericParameter<0>*>(text));
    }
};

// (text, index, ch) -> the character to insert, 0 to reject it.
struct CharValidator : System::MulticastDelegate
{
    char16_t Invoke(TorvicString* text, int32_t index, char16_t ch)
    {
        return System::TorvicInvokeDelegate<char16_t>(this, text, index, ch);
    }
};

struct InputField;

// The caret blink: shows the caret for a frame, then follows the blink phase once per frame while
// the field edits with a positive rate. State 0 not started, 1 blinking, -1 finished.
struct CaretBlinkRoutine : System::Object
{
    InputField* field;
    int32_t state;

    bool MoveNext();
    System::Object* get_Current() { return nullptr; }
    void Dispose() { state = -1; }
    // System.NotSupportedException.
    void Reset();
};

// The drag-outside repeat: while a drag stays outside the text view, extends the selection by one
// step toward the pointer, then waits a real-time interval (shorter for one line). State 0
// running, -1 finished; the current value is the pending wait.
struct DragOutsideRoutine : System::Object
{
    InputField* field;
    UIEvents::PointerEventInfo* info;
    System::Object* current;
    int32_t state;

    bool MoveNext();
    System::Object* get_Current() { return current; }
    void Dispose() { state = -1; }
    // System.NotSupportedException.
    void Reset();
};

struct InputField : Selectable
{
    Text* m_TextView;
    Graphic* m_PlaceholderGraphic;
    InputContentKind m_ContentKind;
    TextEntryMode m_EntryMode;
    char16_t m_MaskChar;
    TouchScreenKeyboardType m_KeyboardKind;
    LineMode m_LineMode;
    bool m_HideNativeInput;
    CharFilter m_CharFilter;
    int32_t m_MaxLength;
    EditEndedEvent* m_OnEditEnded;
    TextChangedEvent* m_TextChanged;
    CharValidator* m_CharValidator;
    Color m_CaretTint;
    bool m_UseCaretTint;
    Color m_SelectionTint;
    TorvicString* m_Content;
    float m_BlinkRate;
    int32_t m_CaretThickness;
    bool m_IsReadOnly;

    TouchScreenKeyboard* activeKeyboard;
    int32_t anchorIndex;
    int32_t focusIndex;
    RectTransform* caretTransform;
    CanvasRenderer* caretRenderer;
    TorvicArrayOf<UIVertex>* caretVertices;
    TextGenerator* displayGenerator;
    Mesh* caretMesh;
    bool refreshGuard;
    bool editing;
    bool activatePending;
    bool dragActive;
    bool dragOutside;
    bool caretShown;
    CaretBlinkRoutine* blinkRoutine;
    DragOutsideRoutine* dragRoutine;
    float blinkStartTime;
    int32_t visibleStart;
    int32_t visibleEnd;
    TorvicString* textBeforeEdit;
    bool cancelled;
    bool focusTransitionDone;
    Event* eventScratch;

    // Typing stops once the text is longer than this.
    static constexpr int32_t kTypingCap = 16381;
    // The characters that end a word for word-wise caret moves; set by the class constructor.
    static inline TorvicArrayOf<char16_t>* s_WordSeparators = nullptr;
    static void StaticConstruct();

    void Construct();

    TorvicString* get_text() { return m_Content; }
    void set_text(TorvicString* value) { SetContent(value); }
    bool get_isEditing() { return editing; }
    float get_blinkRate() { return m_BlinkRate; }
    void set_blinkRate(float value);
    int32_t get_caretThickness() { return m_CaretThickness; }
    void set_caretThickness(int32_t value);
    Text* get_textView() { return m_TextView; }
    void set_textView(Text* value);
    Graphic* get_placeholderGraphic() { return m_PlaceholderGraphic; }
    void set_placeholderGraphic(Graphic* value) { m_PlaceholderGraphic = value; }
    Color get_caretTint();
    void set_caretTint(Color value);
    bool get_useCaretTint() { return m_UseCaretTint; }
    void set_useCaretTint(bool value);
    Color get_selectionTint() { return m_SelectionTint; }
    void set_selectionTint(Color value);
    EditEndedEvent* get_onEditEnded() { return m_OnEditEnded; }
    void set_onEditEnded(EditEndedEvent* value) { m_OnEditEnded = value; }
    TextChangedEvent* get_onValueChanged() { return m_TextChanged; }
    void set_onValueChanged(TextChangedEvent* value) { m_TextChanged = value; }
    // Obsolete names of onValueChanged.
    TextChangedEvent* get_onValueChange() { return get_onValueChanged(); }
    void set_onValueChange(TextChangedEvent* value) { set_onValueChanged(value); }
    CharValidator* get_charValidator() { return m_CharValidator; }
    void set_charValidator(CharValidator* value) { m_CharValidator = value; }
    int32_t get_maxLength() { return m_MaxLength; }
    void set_maxLength(int32_t value);
    InputContentKind get_contentKind() { return m_ContentKind; }
    void set_contentKind(InputContentKind value);
    LineMode get_lineMode() { return m_LineMode; }
    void set_lineMode(LineMode value);
    TextEntryMode get_entryMode() { return m_EntryMode; }
    void set_entryMode(TextEntryMode value);
    TouchScreenKeyboardType get_keyboardKind() { return m_KeyboardKind; }
    void set_keyboardKind(TouchScreenKeyboardType value);
    CharFilter get_charFilter() { return m_CharFilter; }
    void set_charFilter(CharFilter value);
    TouchScreenKeyboard* get_keyboard() { return activeKeyboard; }
    bool get_isReadOnly() { return m_IsReadOnly; }
    void set_isReadOnly(bool value) { m_IsReadOnly = value; }
    bool get_isMultiLine() { return m_LineMode != LineMode::OneLine; }
    char16_t get_maskChar() { return m_MaskChar; }
    void set_maskChar(char16_t value);
    void set_hideNativeInput(bool value) { m_HideNativeInput = value; }
    bool get_cancelled() { return cancelled; }
    int32_t get_cursorIndex() { return get_focusPosition(); }
    void set_cursorIndex(int32_t value);
    int32_t get_selectionOrigin() { return get_anchorPosition(); }
    void set_selectionOrigin(int32_t value);
    int32_t get_selectionEnd() { return get_focusPosition(); }
    void set_selectionEnd(int32_t value);

    // The stored indices plus the pending composition's length.
    int32_t get_anchorPosition();
    int32_t get_focusPosition();
    int32_t ClampIndex(int32_t index);
    int32_t TextLength() { return m_Content->length; }
    bool HasSelection() { return get_anchorPosition() != get_focusPosition(); }

    // The units of a string (none for null), and a new string of units.
    static std::u16string_view View(TorvicString* s)
    {
        return s == nullptr ? std::u16string_view() : std::u16string_view(s->chars, static_cast<size_t>(s->length));
    }
    static TorvicString* StringOf(std::u16string_view text)
    {
        return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
    }

    void SetContent(TorvicString* value);
    // The length of a cut of the text to at most maxLength units (none when below 1) that keeps
    // no half of a surrogate pair: a pair split by the limit is dropped whole.
    static int32_t LimitedLength(std::u16string_view text, int32_t maxLength);
    void ApplyContentKind();
    void ApplyOverflowMode();
    void SwitchToCustom();
    void SwitchToCustomUnless(InputContentKind first, InputContentKind second);
    void RaiseTextChanged();
    void RaiseEditEnded();
    void RaiseTextChangedAndRefresh();
    static TorvicString* get_clipboardText();
    static void set_clipboardText(TorvicString* value);

    // Editing (UIInputFieldEditing.cpp).
    char16_t FilterChar(TorvicString* text, int32_t index, char16_t ch);
    char16_t ValidateChar(TorvicString* text, int32_t index, char16_t ch);
    KeyOutcome HandleKey(Event* event);
    void ProcessKeyEvent(Event* event) { HandleKey(event); }
    bool IsTypeableChar(char16_t ch);
    void TypeChar(char16_t ch);
    void TypeString(TorvicString* s);
    void InsertChar(char16_t ch);
    void DeleteSelection();
    void DeleteBackward() { DeleteBeside(true); }
    void DeleteForward() { DeleteBeside(false); }
    // The unit before or at the caret, or the selection when there is one.
    void DeleteBeside(bool before);
    void RemoveUnits(int32_t from, int32_t count);
    TorvicString* SelectedText();
    void SelectWholeText();
    void HandleFocusGained() { SelectWholeText(); }
    void MoveToStart(bool extend);
    void MoveToEnd(bool extend);
    void MoveCaretLeft(bool extend, bool byWord);
    void MoveCaretRight(bool extend, bool byWord);
    void MoveCaretUp(bool extend, bool toStartAtTop);
    void MoveCaretDown(bool extend, bool toEndAtBottom);
    // Without extend both ends go to the position, else only the focus end.
    void PlaceFocus(int32_t position, bool extend);
    int32_t CharAbove(int32_t index, bool toStart);
    int32_t CharBelow(int32_t index, bool toEnd);
    int32_t NextWordStart();
    int32_t PreviousWordStart();
    // The characters of wordSeparators.
    static std::u16string_view WordSeparators();
    void HandleSelectedUpdate(UIEvents::EventInfoBase* info);

    // Display (UIInputFieldDisplay.cpp).
    bool HidesNativeInput();
    TorvicString* get_compositionText();
    void RefreshDisplay();
    void ForceDisplayRefresh() { RefreshDisplay(); }
    void FitVisibleRange(int32_t caret);
    bool IsSelectionInView();
    void RequestCaretRedraw();
    using Lines = System::Collections::Generic::List<UILineInfo>;
    using Chars = System::Collections::Generic::List<UICharInfo>;
    // The first line whose next line starts after the index; the last line when none does.
    static int32_t LineOfChar(int32_t index, Lines* lines);
    static int32_t LineStartIndex(Lines* lines, int32_t line);
    // The last character of the line; the visible count for the last line.
    static int32_t LineEndIndex(TextGenerator* generator, Lines* lines, int32_t line);
    void ShowCaret();
    void StartBlinking();
    // The caret blink coroutine (a CaretBlinkRoutine).
    System::Collections::IEnumerator* BlinkLoop();
    // The blink phase at the unscaled time: on for the first half of each period from the
    // phase start; always on without blinking.
    bool CaretPhaseOn(float now);
    void AddTextViewListeners(Text* view);
    void RemoveTextViewListeners(Text* view);
    void OnEnable();
    void OnDisable();

    // The caret object and mesh (UIInputFieldCaret.cpp), rebuilt in the late graphic stage.
    void Rebuild(RebuildStage stage);
    void RebuildCaretMesh();
    void RefreshCaretMaterial();
    void SyncCaretTransform();
    void FillCaretMesh(Mesh* mesh);
    void BuildCaretQuad(VertexHelper* vh, Vector2 offset);
    // Four default vertices with uv0 (0, 0).
    static TorvicArrayOf<UIVertex>* MakeCaretVertices();
    void BuildSelectionQuads(VertexHelper* vh, Vector2 offset);
    // Tells the input source where the caret is in screen pixels (y down), for the composition
    // window.
    void PlaceCompositionCursor(float x, float top);
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    Transform* get_transform() { return Component::get_transform(); }

    // Layout sizes: the preferred ones are those of the unmasked text in the text view's settings.
    void ComputeHorizontalSizes() {}
    void ComputeVerticalSizes() {}
    float get_minWidth() { return 0.0f; }
    float get_preferredWidth();
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return 0.0f; }
    float get_preferredHeight();
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_sizePriority() { return 1; }

    // Pointer input (UIInputFieldPointer.cpp). Points are in the text view's local space.
    bool CanDrag(UIEvents::PointerEventInfo* info);
    Vector2 TextPointOf(UIEvents::PointerEventInfo* info);
    void HandlePointerDown(UIEvents::PointerEventInfo* info);
    void HandleBeginDrag(UIEvents::PointerEventInfo* info);
    void HandleDrag(UIEvents::PointerEventInfo* info);
    void HandleEndDrag(UIEvents::PointerEventInfo* info);
    int32_t RowAtPoint(Vector2 point, TextGenerator* generator);
    int32_t CharIndexAtPoint(Vector2 point);
    // One selection step toward an event's point outside the text view.
    void StepTowardDragPoint(UIEvents::PointerEventInfo* info);
    // The drag-outside repeat coroutine (a DragOutsideRoutine) for the drag's event.
    System::Collections::IEnumerator* DragOutsideLoop(UIEvents::PointerEventInfo* info);
    // Obsolete: a screen point in the text view's local space, through its canvas's camera.
    Vector2 ScreenToTextSpace(Vector2 screen);

    // Editing periods and the keyboard (UIInputFieldKeyboard.cpp).
    static bool EditsInPlace();
    // The own interactable flag and the canvas groups above, through the overridable test.
    bool AllowsInteraction() { return TorvicCallVirtual<&Selectable::AcceptsInteraction>(this); }
    UIEvents::UIInputSource* get_inputSource();
    void StartEditing();
    void StartEditingNow();
    void FinishEditing();
    void LateUpdate();
    void SyncCaretFromKeyboard();
    void HandleSelect(UIEvents::EventInfoBase* info);
    void HandleDeselect(UIEvents::EventInfoBase* info);
    void HandleSubmit(UIEvents::EventInfoBase* info);
    void HandlePointerClick(UIEvents::PointerEventInfo* info);
    void ApplyStateTransition(VisualState state, bool instant);
};
} // namespace Managed::VorunEngine::UI
