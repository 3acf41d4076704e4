#pragma once
// Quillo.QLR_InputField: the rich-text package's text entry control. It keeps the text and two
// position pairs (string positions into the text, character positions into the label's laid-out
// characters), shows the text through a rich-text label inside a clipping viewport, and takes
// typed characters through its character rules. Content kinds are presets of the line mode, entry
// mode, keyboard layout and character rule. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/textrendering/TextRenderingResultRecords.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_CaretSide.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/UI/UIRebuildTarget.h"
#include "Managed/UI/UIScrollbar.h"
#include "Managed/UI/UISelectable.h"
#include "Managed/UI/UIVertexHelper.h"

#include <initializer_list>
#include <string_view>

namespace Managed::Quillo
{
struct QLR_FontAsset;
struct QLR_TextInfo;

enum class QLR_InputFieldContentKind : int32_t
{
    Plain = 0,
    AutoCorrected = 1,
    WholeNumber = 2,
    DecimalNumber = 3,
    LettersAndDigits = 4,
    PersonName = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
    Custom = 9,
};

enum class QLR_InputFieldEntryMode : int32_t
{
    Standard = 0,
    AutoCorrect = 1,
    Secure = 2,
};

enum class QLR_InputFieldLineMode : int32_t
{
    Single = 0,
    MultiSubmit = 1,
    MultiNewline = 2,
};

enum class QLR_InputFieldCharacterRule : int32_t
{
    None = 0,
    Digits = 1,
    WholeNumber = 2,
    DecimalNumber = 3,
    LettersAndDigits = 4,
    PersonName = 5,
    Pattern = 6,
    EmailAddress = 7,
    Validator = 8,
};

// The events with the text as their one argument share the generic definition's layout.
struct QLR_InputFieldTextEvent : VorunEngine::Events::VorunEventOf<TorvicGenericParameter<0>*>
{
    void Construct() { VorunEventOf::Construct(); }
    void Invoke(TorvicString* text) { VorunEventOf::Invoke(reinterpret_cast<TorvicGenericParameter<0>*>(text)); }
};
struct QLR_InputFieldFocusEvent : QLR_InputFieldTextEvent
{
};
struct QLR_InputFieldChangeEvent : QLR_InputFieldTextEvent
{
};

// (text, string anchor, string focus), the positions effective ones.
struct QLR_InputFieldSelectionEvent : VorunEngine::Events::VorunEventOf<TorvicGenericParameter<0>*, int32_t, int32_t>
{
    void Construct() { VorunEventOf::Construct(); }
    void Invoke(TorvicString* text, int32_t anchor, int32_t focus)
    {
        VorunEventOf::Invoke(reinterpret_cast<TorvicGenericParameter<0>*>(text), anchor, focus);
    }
};

// (text, insertion index, added character) -> the character to add, 0 to drop it.
struct QLR_InputFieldCharacterFilterHandler : System::MulticastDelegate
{
    char16_t Invoke(TorvicString* text, int32_t index, char16_t ch)
    {
        return System::TorvicInvokeDelegate<char16_t>(this, text, index, ch);
    }
};

// Quillo.QLR_InputValidator: the custom validator of the validator rule, an asset the app's scripts
// derive from. Validate may change the text and the position and returns a non-zero character
// when it took the input.
struct QLR_InputValidator : VorunEngine::ScriptableObject
{
    char16_t Validate(TorvicString*& text, int32_t& pos, char16_t ch);
};

struct QLR_InputField : VorunEngine::UI::Selectable
{
    using ContentKind = QLR_InputFieldContentKind;
    using EntryMode = QLR_InputFieldEntryMode;
    using LineMode = QLR_InputFieldLineMode;
    using CharacterRule = QLR_InputFieldCharacterRule;
    using Color = VorunEngine::Color;
    using Vector2 = VorunEngine::Vector2;

    VorunEngine::TouchScreenKeyboard* m_Keyboard;
    VorunEngine::RectTransform* m_Viewport;
    QLR_Text* m_TextLabel;
    VorunEngine::UI::Graphic* m_Hint;
    VorunEngine::UI::Scrollbar* m_ScrollBar;
    float m_ScrollValue;
    float m_WheelSensitivity;
    ContentKind m_Kind;
    EntryMode m_Entry;
    char16_t m_MaskChar;
    VorunEngine::TouchScreenKeyboardType m_KeyboardLayout;
    LineMode m_Lines;
    bool m_HideNativeInput;
    CharacterRule m_CharacterRule;
    TorvicString* m_Pattern;
    float m_FontSize;
    int32_t m_MaxLength;
    QLR_InputFieldTextEvent* m_OnEditEnd;
    QLR_InputFieldTextEvent* m_OnSubmitText;
    QLR_InputFieldFocusEvent* m_OnFocusGained;
    QLR_InputFieldFocusEvent* m_OnFocusLost;
    QLR_InputFieldSelectionEvent* m_OnSelectionShown;
    QLR_InputFieldSelectionEvent* m_OnSelectionCleared;
    QLR_InputFieldChangeEvent* m_OnTextEdited;
    QLR_InputFieldCharacterFilterHandler* m_CharacterFilter;
    Color m_CaretTint;
    bool m_UseCaretTint;
    Color m_HighlightTint;
    TorvicString* m_Content;
    float m_BlinkRate;
    int32_t m_CaretThickness;
    bool m_Locked;
    bool m_ParseTags;
    int32_t m_StringAnchor;
    int32_t m_StringFocus;
    int32_t m_CharAnchor;
    int32_t m_CharFocus;
    VorunEngine::RectTransform* m_CaretRect;
    TorvicArrayOf<VorunEngine::UIVertex>* m_CaretVertices;
    VorunEngine::CanvasRenderer* m_CaretRenderer;
    Vector2 m_LabelRestPosition;
    Vector2 m_LastCaretPoint;
    VorunEngine::Mesh* m_CaretMesh;
    bool m_Editing;
    bool m_ActivatePending;
    bool m_Dragging;
    bool m_DragOutside;
    bool m_CaretShown;
    VorunEngine::Coroutine* m_BlinkRoutine;
    float m_BlinkOrigin;
    VorunEngine::Coroutine* m_DragRoutine;
    TorvicString* m_TextAtFocus;
    bool m_Cancelled;
    bool m_PressTransitionDone;
    bool m_ScrollbarDirty;
    bool m_SuppressScrollbarEvent;
    bool m_BackspaceAdjust;
    float m_LastClickTime;
    float m_DoubleClickWindow;
    QLR_FontAsset* m_FontAsset;
    bool m_SelectAllOnFocus;
    bool m_AllSelected;
    bool m_ResetOnExit;
    bool m_RevertOnEscape;
    bool m_RawIndexEditing;
    QLR_InputValidator* m_Validator;
    bool m_SelectionEventSent;
    bool m_CharPositionsChanged;
    bool m_ForceViewportFit;
    VorunEngine::Event* m_PendingEvent;

    // Word jumps stop after any of these.
    static inline TorvicArrayOf<char16_t>* s_WordSeparators = nullptr;

    static void StaticConstruct();
    void Construct();

    // The units of a string (none for null), and a new string of units.
    static std::u16string_view View(TorvicString* s)
    {
        return s == nullptr ? std::u16string_view() : std::u16string_view(s->chars, static_cast<size_t>(s->length));
    }
    static TorvicString* StringOf(std::u16string_view text)
    {
        return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
    }
    int32_t TextLength() { return m_Content->length; }

    // Settings (QLR_InputField.cpp).
    TorvicString* get_text() { return m_Content; }
    void set_text(TorvicString* value);
    VorunEngine::RectTransform* get_viewport() { return m_Viewport; }
    void set_viewport(VorunEngine::RectTransform* value);
    QLR_Text* get_textLabel() { return m_TextLabel; }
    void set_textLabel(QLR_Text* value);
    VorunEngine::UI::Graphic* get_hint() { return m_Hint; }
    void set_hint(VorunEngine::UI::Graphic* value);
    VorunEngine::UI::Scrollbar* get_scrollBar() { return m_ScrollBar; }
    // Moves the value listener from the old scrollbar to the new one.
    void set_scrollBar(VorunEngine::UI::Scrollbar* value);
    float get_wheelSensitivity() { return m_WheelSensitivity; }
    void set_wheelSensitivity(float value);
    ContentKind get_contentKind() { return m_Kind; }
    void set_contentKind(ContentKind value);
    EntryMode get_entryMode() { return m_Entry; }
    void set_entryMode(EntryMode value);
    char16_t get_maskChar() { return m_MaskChar; }
    void set_maskChar(char16_t value);
    VorunEngine::TouchScreenKeyboardType get_keyboardLayout() { return m_KeyboardLayout; }
    void set_keyboardLayout(VorunEngine::TouchScreenKeyboardType value);
    LineMode get_lineMode() { return m_Lines; }
    void set_lineMode(LineMode value);
    // The field on the platforms with an on-screen keyboard (codes 8, 11, 23, 31), else true.
    bool get_hidesNativeInput();
    void set_hidesNativeInput(bool value) { m_HideNativeInput = value; }
    CharacterRule get_characterRule() { return m_CharacterRule; }
    void set_characterRule(CharacterRule value);
    TorvicString* get_pattern() { return m_Pattern; }
    void set_pattern(TorvicString* value) { m_Pattern = value; }
    float get_fontSize() { return m_FontSize; }
    void set_fontSize(float value);
    QLR_FontAsset* get_fontAsset() { return m_FontAsset; }
    void set_fontAsset(QLR_FontAsset* value);
    int32_t get_maxLength() { return m_MaxLength; }
    void set_maxLength(int32_t value);
    QLR_InputFieldTextEvent* get_onEditEnd() { return m_OnEditEnd; }
    void set_onEditEnd(QLR_InputFieldTextEvent* value) { m_OnEditEnd = value; }
    QLR_InputFieldTextEvent* get_onSubmitText() { return m_OnSubmitText; }
    void set_onSubmitText(QLR_InputFieldTextEvent* value) { m_OnSubmitText = value; }
    QLR_InputFieldFocusEvent* get_onFocusGained() { return m_OnFocusGained; }
    void set_onFocusGained(QLR_InputFieldFocusEvent* value) { m_OnFocusGained = value; }
    QLR_InputFieldFocusEvent* get_onFocusLost() { return m_OnFocusLost; }
    void set_onFocusLost(QLR_InputFieldFocusEvent* value) { m_OnFocusLost = value; }
    QLR_InputFieldSelectionEvent* get_onSelectionShown() { return m_OnSelectionShown; }
    void set_onSelectionShown(QLR_InputFieldSelectionEvent* value) { m_OnSelectionShown = value; }
    QLR_InputFieldSelectionEvent* get_onSelectionCleared() { return m_OnSelectionCleared; }
    void set_onSelectionCleared(QLR_InputFieldSelectionEvent* value) { m_OnSelectionCleared = value; }
    QLR_InputFieldChangeEvent* get_onTextEdited() { return m_OnTextEdited; }
    void set_onTextEdited(QLR_InputFieldChangeEvent* value) { m_OnTextEdited = value; }
    QLR_InputFieldCharacterFilterHandler* get_characterFilter() { return m_CharacterFilter; }
    void set_characterFilter(QLR_InputFieldCharacterFilterHandler* value) { m_CharacterFilter = value; }
    QLR_InputValidator* get_validator() { return m_Validator; }
    void set_validator(QLR_InputValidator* value);
    // m_CaretTint with m_UseCaretTint, else the label's colour.
    Color get_caretTint();
    void set_caretTint(Color value);
    bool get_useCaretTint() { return m_UseCaretTint; }
    void set_useCaretTint(bool value);
    Color get_highlightTint() { return m_HighlightTint; }
    void set_highlightTint(Color value);
    float get_blinkRate() { return m_BlinkRate; }
    void set_blinkRate(float value);
    int32_t get_caretThickness() { return m_CaretThickness; }
    void set_caretThickness(int32_t value);
    bool get_locked() { return m_Locked; }
    void set_locked(bool value) { m_Locked = value; }
    bool get_parseTags() { return m_ParseTags; }
    void set_parseTags(bool value);
    bool get_selectAllOnFocus() { return m_SelectAllOnFocus; }
    void set_selectAllOnFocus(bool value) { m_SelectAllOnFocus = value; }
    bool get_resetOnExit() { return m_ResetOnExit; }
    void set_resetOnExit(bool value) { m_ResetOnExit = value; }
    bool get_revertOnEscape() { return m_RevertOnEscape; }
    void set_revertOnEscape(bool value) { m_RevertOnEscape = value; }
    bool get_rawIndexEditing() { return m_RawIndexEditing; }
    void set_rawIndexEditing(bool value) { m_RawIndexEditing = value; }
    bool get_isEditing() { return m_Editing; }
    bool get_wasCancelled() { return m_Cancelled; }
    bool get_isMultiLine() { return m_Lines != LineMode::Single; }
    bool get_hasSelection() { return EffectiveStringAnchor() != EffectiveStringFocus(); }

    void ApplyContentKind();
    void MakeCustom();
    void MakeCustomUnless(std::initializer_list<ContentKind> kinds);
    void ApplyWrapping();
    void ApplyTagParsing();
    void ApplyFontSize();
    void ApplyFontAsset();
    void RaiseTextEdited();
    void NotifyTextEdited();
    void RaiseSelectionShown();
    void RaiseSelectionCleared();
    // Asks the canvas rebuild registry for a graphic rebuild of the caret.
    void MarkCaretDirty();
    void ShowCaretNow();
    void StartBlink();

    // The canvas element; the caret geometry is built in the late graphic stage
    // (QLR_InputFieldCaret.cpp).
    void Rebuild(VorunEngine::UI::RebuildStage stage);
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    VorunEngine::Transform* get_transform() { return Component::get_transform(); }

    // Editing and the label text (QLR_InputFieldEditing.cpp).
    void RefreshLabel();
    void ForceRefreshLabel() { RefreshLabel(); }
    void AppendText(TorvicString* input);
    void AppendCharacter(char16_t ch);
    void InsertCharacter(char16_t ch);
    void DeleteSelection();
    void DeleteBackward();
    void DeleteForward();
    void SelectAllText();
    TorvicString* get_selectedText();
    char16_t CheckCharacter(TorvicString* text, int32_t pos, char16_t ch);
    bool IsDisplayable(char16_t ch);

    // Positions (QLR_InputFieldPositions.cpp): stored values plus the composition's length.
    static int32_t CompositionLength();
    int32_t EffectiveStringAnchor() { return m_StringAnchor + CompositionLength(); }
    int32_t EffectiveStringFocus() { return m_StringFocus + CompositionLength(); }
    int32_t EffectiveCharAnchor() { return m_CharAnchor + CompositionLength(); }
    int32_t EffectiveCharFocus() { return m_CharFocus + CompositionLength(); }
    int32_t CharacterCount();
    void ClampStringIndex(int32_t& position);
    void ClampCharIndex(int32_t& position);
    void ClampStringPositions();
    void ClampCharPositions();
    // Both positions of the kind at one place, clamped.
    void PlaceStringPositions(int32_t position);
    void PlaceCharPositions(int32_t position);
    int32_t CharIndexFromString(int32_t stringIndex);
    int32_t StringIndexFromChar(int32_t charPosition);
    int32_t NextWordStart();
    int32_t PreviousWordStart();
    int32_t get_caretIndex() { return EffectiveCharFocus(); }
    void set_caretIndex(int32_t value);
    int32_t get_charAnchor() { return EffectiveCharAnchor(); }
    void set_charAnchor(int32_t value);
    int32_t get_charFocus() { return EffectiveCharFocus(); }
    void set_charFocus(int32_t value);
    int32_t get_stringIndex() { return EffectiveStringFocus(); }
    void set_stringIndex(int32_t value);
    int32_t get_stringAnchor() { return EffectiveStringAnchor(); }
    void set_stringAnchor(int32_t value);
    int32_t get_stringFocus() { return EffectiveStringFocus(); }
    void set_stringFocus(int32_t value);

    // Caret moves (QLR_InputFieldMovement.cpp); shift extends the selection, mod is the word and
    // clipboard modifier. The label's records are read through LaidOutText, a null-reference
    // fault before the label's first layout.
    QLR_TextInfo* LaidOutText();
    QLR_CharacterInfo& CharRecord(int32_t k);
    QLR_LineInfo& LineRecord(int32_t line);
    void MoveCaretLeft(bool shift, bool mod);
    void MoveCaretRight(bool shift, bool mod);
    void MoveCaretUp(bool shift, bool toEdge);
    void MoveCaretDown(bool shift, bool toEdge);
    void MoveCaretUp(bool shift) { MoveCaretUp(shift, true); }
    void MoveCaretDown(bool shift) { MoveCaretDown(shift, true); }
    void MoveCaretPageUp(bool shift, bool toEdge);
    void MoveCaretPageDown(bool shift, bool toEdge);
    void MoveCaretPageUp(bool shift) { MoveCaretPageUp(shift, true); }
    void MoveCaretPageDown(bool shift) { MoveCaretPageDown(shift, true); }
    void MoveCaretToLineStart(bool shift, bool mod);
    void MoveCaretToLineEnd(bool shift, bool mod);
    void MoveCaretToTextStart(bool shift);
    void MoveCaretToTextEnd(bool shift);
    // Left (step -1) and right (+1).
    void MoveHorizontally(bool shift, bool mod, int32_t step);
    // Both string positions at the position, both character positions following the focus.
    void CollapseToString(int32_t position);
    // Without shift a selection collapses to its upper (or lower) character end first.
    void CollapseVertically(bool shift, bool up);
    // Up and down by the search over the label's lines; one line goes to its first or last position.
    using LineSearch = int32_t (QLR_InputField::*)(int32_t, bool);
    void MoveVertically(bool shift, bool up, LineSearch search, bool toEdge);
    // The focus (shift) or both character positions to the target, the string positions after.
    void MoveToCharacter(bool shift, int32_t target);
    void MoveToLineEdge(bool shift, bool mod, bool end);
    void MoveToTextEdge(bool shift, bool end);
    // The character of [start, end) whose box holds x (the one after it from its right half on),
    // else the nearest origin (earlier on ties), else end.
    int32_t NearestCharacter(float x, int32_t start, int32_t end);
    // The search over the line's characters; its last one when it has one at most.
    int32_t SearchLine(float x, int32_t line);
    // The upward searches' start: the last real character for the end, within the records.
    int32_t SearchFrom(int32_t p);
    int32_t CharOnLineAbove(int32_t p, bool toFirst);
    int32_t CharOnLineBelow(int32_t p, bool toLast);
    int32_t CharOnPageAbove(int32_t p, bool toFirst);
    int32_t CharOnPageBelow(int32_t p, bool toLast);
    // Re-derives the character positions when the label's text changed in play.
    void OnLabelTextChanged(System::Object* changed);

    // Keys, clipboard and the on-screen keyboard (QLR_InputFieldKeys.cpp).
    // Command (8) on platform codes 0 and 1, control (2) elsewhere.
    static int32_t WordModifierBit();
    static bool UsesDirectKeys();
    static TorvicString* get_clipboard();
    static void set_clipboard(TorvicString* value);
    void RaiseSubmitText();
    void RaiseEditEnd();
    // The selected text onto the clipboard; "" in secure entry.
    void CopySelection();
    // 0 to go on editing, 1 to finish.
    int32_t HandleKey(VorunEngine::Event* e);
    void ProcessKeyEvent(VorunEngine::Event* e) { HandleKey(e); }
    void HandleSelectedUpdate(VorunEngine::UIEvents::EventInfoBase* info);
    void OpenKeyboard();
    void LateUpdate();
    // The text cut to the character limit.
    std::u16string_view WithinLimit(std::u16string_view text);
    // The keyboard's text rebuilt through the filter or the rule into the field; false when a line
    // feed submitted a multi-line-submit field and ended editing.
    bool TakeKeyboardText(TorvicString* typed);

    // Focus and pointer (QLR_InputFieldFocus.cpp).
    void RaiseFocusGained();
    void RaiseFocusLost();
    VorunEngine::Events::ListenerDelegate* LabelListener(const TorvicMethod* method);
    void ListenToLabel(bool listen);
    // OnLabelTextChanged bound to this field, for the package's text-changed list.
    System::MulticastDelegate* LabelTextListener();
    // The caret object beside the label, with the caret graphic.
    void MakeCaretObject();
    void OnEnable();
    void OnDisable();
    void Activate();
    void ActivateNow();
    void SelectAllOnFocusIfSet();
    void Deactivate();
    void HandleSelect(VorunEngine::UIEvents::EventInfoBase* info);
    void HandleDeselect(VorunEngine::UIEvents::EventInfoBase* info);
    void HandleSubmit(VorunEngine::UIEvents::EventInfoBase* info);
    void HandlePointerClick(VorunEngine::UIEvents::PointerEventInfo* info);
    // After the first press the field shows the highlighted state instead of the pressed one.
    void ApplyStateTransition(VorunEngine::UI::VisualState state, bool instant);
    bool CanDrag(VorunEngine::UIEvents::PointerEventInfo* info);
    void HandleBeginDrag(VorunEngine::UIEvents::PointerEventInfo* info);
    // Pointer selection (QLR_InputFieldPointer.cpp).
    // The string index before (left side) or after the character nearest the pointer.
    int32_t StringIndexAtPointer(VorunEngine::UIEvents::PointerEventInfo* info, QLR_CaretSide& side);
    void HandlePointerDown(VorunEngine::UIEvents::PointerEventInfo* info);
    void PlaceCaretAtPointer(VorunEngine::UIEvents::PointerEventInfo* info, bool shift, bool doubleClick);
    void HandleDrag(VorunEngine::UIEvents::PointerEventInfo* info);
    // One selection step toward a pointer outside the viewport.
    void StepTowardPointer(VorunEngine::UIEvents::PointerEventInfo* info);
    void HandleEndDrag(VorunEngine::UIEvents::PointerEventInfo* info);

    // Caret and highlight drawing (QLR_InputFieldCaret.cpp).
    VorunEngine::Mesh* get_caretMesh();
    void CreateCaretVertices();
    void UpdateCaretGeometry();
    void FillCaretMesh(VorunEngine::Mesh* mesh);
    void BuildCaretOrHighlight(VorunEngine::UI::VertexHelper* builder);
    void BuildCaret(VorunEngine::UI::VertexHelper* builder);
    // One quad per line the selection covers.
    void BuildHighlight(VorunEngine::UI::VertexHelper* builder);
    // Moves the label so that the caret at start (label space) stays inside the viewport.
    void FitCaretInViewport(Vector2 start, float height, bool visible);
    void HandleScroll(VorunEngine::UIEvents::PointerEventInfo* info);

    // Viewport scrolling (QLR_InputFieldViewport.cpp); R is the viewport's rectangle.
    // Raises the label by (preferred height - R.height) times the position.
    void ScrollLabelTo(float position);
    // After a page move: the label shifts by a viewport height, or just enough to bring the text's
    // top (up) or bottom (down) edge to the viewport's.
    void ScrollLabelByPage(bool up);
    void CopyLabelPlacement();
    // The scrollbar's size and value for a label of the preferred height raised by anchoredY in a
    // viewport of the height: a label of no height or of the viewport's gives size 1 at value 0.
    static Vector2 ScrollbarRange(float preferredHeight, float viewportHeight, float anchoredY);
    void SyncScrollbar();
    void HandleScrollbarValue(float value);
};

// While a drag stays outside the viewport, extends the selection one step toward the pointer, then
// waits 0.1 s (many lines) or 0.05 s (one line) of scaled time. State 0 running, -1 finished.
struct QLR_InputFieldOutsideDragRoutine : System::Object
{
    QLR_InputField* field;
    VorunEngine::UIEvents::PointerEventInfo* info;
    System::Object* current;
    int32_t state;

    static QLR_InputFieldOutsideDragRoutine* New(QLR_InputField* owner, VorunEngine::UIEvents::PointerEventInfo* info);
    bool MoveNext();
    System::Object* get_Current() { return current; }
    void Dispose() { state = -1; }
    // System.NotSupportedException.
    void Reset();
};
} // namespace Managed::Quillo
