// The input field's pointer selection: a press places the caret (a double press selects the word
// under it), a drag moves the selection focus, and a drag past the viewport's edge keeps extending
// the selection one step per interval.
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QLR_WordInfo.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::Quillo
{
using VorunEngine::Input;
using VorunEngine::KeyCode;
using VorunEngine::Rect;
using VorunEngine::RectTransformUtility;
using VorunEngine::Time;
using VorunEngine::Vector3;
using VorunEngine::WaitForSeconds;

namespace
{
// Turns presses and drags on the field into changes of its two position pairs, one in string units
// and one in laid-out characters. A press or drag that passes CanDrag is looked up in the label's
// layout, and the character found becomes a clamped string index. A drag outside the viewport
// starts one coroutine that steps the focus until the drag ends or comes back inside. Field and
// routine share m_Dragging, m_DragOutside and m_DragRoutine; the routine clears the last as it
// finishes, so that a later drag can start another.
constexpr float kMultiLineDragRepeat = 0.1f;
constexpr float kSingleLineDragRepeat = 0.05f;

Vector3 ScreenPoint(VorunEngine::UIEvents::PointerEventInfo* info)
{
    return {info->position.x, info->position.y, 0.0f};
}
} // namespace

// The layout query gives a character and the half of it that was hit; the right half means the
// position after that character. With b as character 1 from x 10 to 20, x = 12 gives 1 and x = 18
// gives 1 + 1 = 2. The callers clamp the result.
int32_t QLR_InputField::StringIndexAtPointer(VorunEngine::UIEvents::PointerEventInfo* info, QLR_CaretSide& side)
{
    const int32_t i = QLR_TextQueries::CaretIndexAt(m_TextLabel, ScreenPoint(info), info->get_pressCamera(), side);
    return StringIndexFromChar(i) + (side == QLR_CaretSide::Right ? 1 : 0);
}

void QLR_InputField::HandlePointerDown(VorunEngine::UIEvents::PointerEventInfo* info)
{
    if (!CanDrag(info))
        return;
    VorunEngine::UIEvents::EventSystem* system = VorunEngine::UIEvents::EventSystem::get_current();
    if (!Object::op_Equality(system, nullptr))
        system->SelectObject(get_gameObject(), info);
    // Read before the base handler and HandleSelect run, so that the press which begins an edit
    // can be told from a press during one.
    const bool wasEditing = m_Editing;
    Selectable::HandlePointerDown(info);
    // Where text comes from an on-screen keyboard, a press with none open goes to HandleSelect and
    // places no caret.
    if (!UsesDirectKeys() && (m_Keyboard == nullptr || !m_Keyboard->get_active()))
    {
        TorvicCallVirtual<&QLR_InputField::HandleSelect>(this, info);
        return;
    }
    const bool shift = Input::GetKey(static_cast<KeyCode>(304)) || Input::GetKey(static_cast<KeyCode>(303));
    const float now = Time::get_unscaledTime();
    const float previous = m_LastClickTime;
    // Stored for a double press too, so a quick third press is measured from the second and
    // selects the word again.
    m_LastClickTime = now;
    // A first press on a field that selects all on focus leaves the selection to the activation.
    if (wasEditing || !m_SelectAllOnFocus)
        PlaceCaretAtPointer(info, shift, previous + m_DoubleClickWindow > now);
    RefreshLabel();
    info->Use();
}

// A single press sets the string positions and derives the character positions from them. A double
// press on a word goes the other way, from the word's character range to the string positions.
void QLR_InputField::PlaceCaretAtPointer(VorunEngine::UIEvents::PointerEventInfo* info, bool shift, bool doubleClick)
{
    QLR_CaretSide side = QLR_CaretSide::Left;
    const int32_t s = StringIndexAtPointer(info, side);
    if (shift)
    {
        m_StringFocus = s;
        ClampStringIndex(m_StringFocus);
    }
    else
        PlaceStringPositions(s);
    if (!doubleClick)
    {
        PlaceCharPositions(CharIndexFromString(EffectiveStringAnchor()));
        return;
    }
    const int32_t word = QLR_TextQueries::WordAt(m_TextLabel, ScreenPoint(info), info->get_pressCamera());
    if (word != -1)
    {
        const QLR_WordInfo& record = TorvicArrayAt(LaidOutText()->wordInfo, word);
        m_CharAnchor = record.firstCharacterIndex;
        ClampCharIndex(m_CharAnchor);
        // lastCharacterIndex is inclusive, while the focus stands after the last character: a word
        // of characters 6 and 7 gives anchor 6 and focus 8.
        m_CharFocus = record.lastCharacterIndex + 1;
        ClampCharIndex(m_CharFocus);
        m_StringAnchor = StringIndexFromChar(EffectiveCharAnchor());
        m_StringFocus = StringIndexFromChar(EffectiveCharFocus());
        ClampStringPositions();
        return;
    }
    // Away from any word: the one character after the press point.
    m_CharAnchor = CharIndexFromString(EffectiveStringAnchor());
    ClampCharIndex(m_CharAnchor);
    // At the end of the text the clamp takes the focus back to the text length, so a double press
    // there without shift selects nothing.
    m_StringFocus = EffectiveStringFocus() + 1;
    ClampStringIndex(m_StringFocus);
    m_CharFocus = CharIndexFromString(EffectiveStringFocus());
    ClampCharIndex(m_CharFocus);
}

void QLR_InputField::HandleDrag(VorunEngine::UIEvents::PointerEventInfo* info)
{
    if (!CanDrag(info))
        return;
    QLR_CaretSide side = QLR_CaretSide::Left;
    m_StringFocus = StringIndexAtPointer(info, side);
    ClampStringIndex(m_StringFocus);
    m_CharFocus = CharIndexFromString(EffectiveStringFocus());
    ClampCharIndex(m_CharFocus);
    MarkCaretDirty();
    // Worked out again on each accepted drag event; coming back inside clears it, and the running
    // routine sees that at its next step. Without a viewport it is false, so the routine does not
    // go on to measure against one.
    m_DragOutside = m_Viewport != nullptr && !RectTransformUtility::RectangleContainsScreenPoint(
                                                 m_Viewport, info->position, info->get_pressCamera());
    // A handle still set means that a routine is stepping already; a second one would double the
    // speed.
    if (m_DragOutside && m_DragRoutine == nullptr)
        m_DragRoutine = StartCoroutine(
            reinterpret_cast<System::Collections::IEnumerator*>(QLR_InputFieldOutsideDragRoutine::New(this, info)));
    info->Use();
}

// Compares the pointer with the viewport's edges in the viewport's own space. A field of several
// lines looks at y alone and steps by line; a one-line field looks at x alone and steps by
// character. The first true argument of the moves keeps the anchor, so the selection grows.
void QLR_InputField::StepTowardPointer(VorunEngine::UIEvents::PointerEventInfo* info)
{
    Vector2 local{0.0f, 0.0f};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(m_Viewport, info->position, info->get_pressCamera(),
                                                             local);
    Rect r = m_Viewport->get_rect();
    if (m_Lines != LineMode::Single)
    {
        if (local.y > r.get_yMax())
            MoveCaretUp(true, true);
        else if (local.y < r.get_yMin())
            MoveCaretDown(true, true);
    }
    else
    {
        if (local.x < r.get_xMin())
            MoveCaretLeft(true, false);
        else if (local.x > r.get_xMax())
            MoveCaretRight(true, false);
    }
    RefreshLabel();
}

// Leaves state as the new object has it; MoveNext does its work from state 0.
QLR_InputFieldOutsideDragRoutine* QLR_InputFieldOutsideDragRoutine::New(QLR_InputField* owner,
                                                                        VorunEngine::UIEvents::PointerEventInfo* info)
{
    auto* routine = reinterpret_cast<QLR_InputFieldOutsideDragRoutine*>(
        torvic_object_new(TorvicClassOf<QLR_InputFieldOutsideDragRoutine>()));
    if (routine == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    routine->field = owner;
    routine->info = info;
    return routine;
}

// Steps first and waits afterwards, so the first move comes without a delay. Between steps state
// stays 0 and the same test runs again on the next call; once it fails, state -1 makes further
// calls return false.
bool QLR_InputFieldOutsideDragRoutine::MoveNext()
{
    if (state != 0)
        return false;
    if (field->m_Dragging && field->m_DragOutside)
    {
        field->StepTowardPointer(info);
        auto* wait = reinterpret_cast<WaitForSeconds*>(torvic_object_new(TorvicClassOf<WaitForSeconds>()));
        if (wait == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        wait->Construct(field->m_Lines == QLR_InputField::LineMode::Single ? kSingleLineDragRepeat
                                                                           : kMultiLineDragRepeat);
        current = wait;
        return true;
    }
    field->m_DragRoutine = nullptr;
    current = nullptr;
    state = -1;
    return false;
}

void QLR_InputFieldOutsideDragRoutine::Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }

TORVIC_CLASS(kQuilloAssembly, QLR_InputFieldOutsideDragRoutine, System::Object, "", "OutsideDragRoutine",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    using R = QLR_InputFieldOutsideDragRoutine;
    NestedIn<QLR_InputField>();
    Implements<System::Collections::Generic::IEnumerator_1>();
    Implements<System::Collections::IEnumerator>();
    Implements<System::IDisposable>();
    Field("field", &R::field, kTorvicFieldPrivate);
    Field("info", &R::info, kTorvicFieldPrivate);
    Field("current", &R::current, kTorvicFieldPrivate);
    Field("state", &R::state, kTorvicFieldPrivate);
    Virtual<&R::MoveNext>("MoveNext");
    Virtual<&R::get_Current>("get_Current");
    Virtual<&R::Dispose>("Dispose");
    Virtual<&R::Reset>("Reset");
}
} // namespace Managed::Quillo
