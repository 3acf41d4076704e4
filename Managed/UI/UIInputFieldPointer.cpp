// InputField's pointer input: a press places the caret in an editing field, a drag moves the
// focus end (repeating while the pointer stays outside the text view), and the character under a
// point of the text view's own generated lines.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModulePlane.h"
#include "Managed/EngineApi/core/CoreModulePolledYieldInstruction.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UIObjectChecks.h"

#include <algorithm>

namespace Managed::VorunEngine::UI
{
namespace
{
// Real-time waits between drag-outside steps.
constexpr float kOneLineDragRepeat = 0.05f;
constexpr float kMultiLineDragRepeat = 0.1f;
constexpr int32_t kPointerScreenSpaceOverlay = 0;
using ObjectChecks::Present;

} // namespace

// Gate shared by the press, begin-drag, drag and end-drag handlers. With an on-screen keyboard
// held it passes only when native input is hidden. It also establishes that the text view is
// present, which TextPointOf relies on, so run it before any point is converted.
bool InputField::CanDrag(UIEvents::PointerEventInfo* info)
{
    return IsActive() && AllowsInteraction() && info->button == UIEvents::PointerButton::Left && Present(m_TextView) &&
           (activeKeyboard == nullptr || m_HideNativeInput);
}

Vector2 InputField::TextPointOf(UIEvents::PointerEventInfo* info)
{
    Vector2 local{0.0f, 0.0f};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(m_TextView->get_rectTransform(), info->position,
                                                             info->get_pressCamera(), local);
    return local;
}

void InputField::HandlePointerDown(UIEvents::PointerEventInfo* info)
{
    if (!CanDrag(info))
        return;
    UIEvents::EventSystem* system = UIEvents::EventSystem::get_current();
    if (system == nullptr)
        TorvicRaiseNullReference();
    // Selecting comes first, yet it does not start an edit by itself: editing begins on a later
    // LateUpdate. So wasEditing below still tells a press on an edit already running from the
    // press that opens one.
    system->SelectObject(get_gameObject(), info);
    const bool wasEditing = editing;
    Selectable::HandlePointerDown(info);
    // No edit in place and no active keyboard: HandleSelect is called directly, since the field
    // may already be the selected object. The return skips Use, so the event stays unused on this
    // path.
    if (!EditsInPlace() && (activeKeyboard == nullptr || !activeKeyboard->get_active()))
    {
        HandleSelect(info);
        return;
    }
    if (wasEditing)
    {
        // CharIndexAtPoint counts within the shown slice, so visibleStart turns it into an index
        // of the whole text. With 15 letters scrolled to start at 5, a press on the first shown
        // glyph gives 0 + 5 = 5.
        const int32_t index = ClampIndex(CharIndexAtPoint(TextPointOf(info)) + visibleStart);
        anchorIndex = index;
        focusIndex = index;
    }
    RefreshDisplay();
    info->Use();
}

void InputField::HandleBeginDrag(UIEvents::PointerEventInfo* info)
{
    if (CanDrag(info))
        dragActive = true;
}

// Clearing dragActive does not stop the routine at once; DragOutsideRoutine::MoveNext sees it on
// its next step and finishes there.
void InputField::HandleEndDrag(UIEvents::PointerEventInfo* info)
{
    if (CanDrag(info))
        dragActive = false;
}

void InputField::HandleDrag(UIEvents::PointerEventInfo* info)
{
    if (!CanDrag(info))
        return;
    // Only the focus end moves; anchorIndex stays where the press left it, so the range between
    // them is the selection.
    focusIndex = ClampIndex(CharIndexAtPoint(TextPointOf(info)) + visibleStart);
    RequestCaretRedraw();
    dragOutside = !RectTransformUtility::RectangleContainsScreenPoint(m_TextView->get_rectTransform(), info->position,
                                                                      info->get_pressCamera());
    // Drag events keep arriving while the pointer is outside, so a routine already held in
    // dragRoutine is left to carry on instead of starting a second one.
    if (dragOutside && dragRoutine == nullptr)
    {
        System::Collections::IEnumerator* loop = DragOutsideLoop(info);
        // Stored before StartCoroutine because the first step runs at once, and MoveNext clears
        // dragRoutine only when it finds itself there.
        dragRoutine = reinterpret_cast<DragOutsideRoutine*>(loop);
        StartCoroutine(loop);
    }
    info->Use();
}

// One step of the repeat. Several lines look at y alone and one line at x alone, so a pointer that
// is only beside a multi-line view moves nothing. The anchor is kept.
void InputField::StepTowardDragPoint(UIEvents::PointerEventInfo* info)
{
    const Vector2 point = TextPointOf(info);
    Rect rect = m_TextView->get_rectTransform()->get_rect();
    if (m_LineMode != LineMode::OneLine)
    {
        if (point.y > rect.get_yMax())
            MoveCaretUp(true, true);
        else if (point.y < rect.get_yMin())
            MoveCaretDown(true, true);
    }
    else
    {
        if (point.x < rect.get_xMin())
            MoveCaretLeft(true, false);
        else if (point.x > rect.get_xMax())
            MoveCaretRight(true, false);
    }
    // Scrolls the shown slice to the moved caret, which changes visibleStart; the next drag event
    // then lands on the newly shown edge.
    RefreshDisplay();
}

System::Collections::IEnumerator* InputField::DragOutsideLoop(UIEvents::PointerEventInfo* info)
{
    auto* routine = reinterpret_cast<DragOutsideRoutine*>(torvic_object_new(TorvicClassOf<DragOutsideRoutine>()));
    if (routine == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    routine->field = this;
    routine->info = info;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

// Steps while the drag is active and outside, leaving state at 0 between steps. The first step
// that finds either flag cleared frees the field's slot and sets state to -1, after which later
// calls return false without touching the field.
bool DragOutsideRoutine::MoveNext()
{
    if (state != 0)
        return false;
    if (field->dragActive && field->dragOutside)
    {
        field->StepTowardDragPoint(info);
        auto* wait = reinterpret_cast<WaitForRealSeconds*>(torvic_object_new(TorvicClassOf<WaitForRealSeconds>()));
        if (wait == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        wait->Construct(field->m_LineMode == LineMode::OneLine ? kOneLineDragRepeat : kMultiLineDragRepeat);
        current = wait;
        return true;
    }
    if (field->dragRoutine == this)
        field->dragRoutine = nullptr;
    current = nullptr;
    state = -1;
    return false;
}

void DragOutsideRoutine::Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }

// Without a canvas the screen point comes back unchanged, and without a world camera the result is
// zero. Otherwise the camera's ray is cut with the plane of the text view, so a turned view still
// maps correctly.
Vector2 InputField::ScreenToTextSpace(Vector2 screen)
{
    Canvas* canvas = Present(m_TextView) ? m_TextView->get_canvas() : nullptr;
    if (!Present(canvas))
        return screen;
    Transform* view = m_TextView->get_transform();
    if (canvas->get_renderMode() == kPointerScreenSpaceOverlay)
    {
        const Vector3 local = view->InverseTransformPoint({screen.x, screen.y, 0.0f});
        return {local.x, local.y};
    }
    Camera* camera = canvas->get_worldCamera();
    if (!Present(camera))
        return {0.0f, 0.0f};
    Ray ray = camera->ScreenPointToRay(screen);
    Plane plane{};
    plane.Construct(view->get_forward(), view->get_position());
    float enter = 0.0f;
    plane.Raycast(ray, enter);
    const Vector3 local = view->InverseTransformPoint(ray.PointAt(enter));
    return {local.x, local.y};
}

int32_t InputField::RowAtPoint(Vector2 point, TextGenerator* generator)
{
    if (m_LineMode == LineMode::OneLine)
        return 0;
    Lines* lines = generator->get_lines();
    // Line tops and heights are in generator pixels, while the point is in the view's units.
    const float y = point.y * m_TextView->get_pixelsPerUnit();
    float lastBottom = 0.0f;
    for (int32_t i = 0; i < lines->get_Count(); ++i)
    {
        const UILineInfo line = lines->get_Item(i);
        const float top = line.topY;
        // The gap between two lines is split at its middle. With a line ending at 30 and the next
        // top at 26, the middle is 28: y 29 belongs to the upper line and y 27 to the lower. Above
        // a first line with a positive top this gives -1, which CharIndexAtPoint turns into 0.
        if (y > top)
            return y > top - 0.5f * (top - lastBottom) ? i - 1 : i;
        const float bottom = top - static_cast<float>(line.height);
        if (y > bottom)
            return i;
        lastBottom = bottom;
    }
    return lines->get_Count();
}

int32_t InputField::CharIndexAtPoint(Vector2 point)
{
    TextGenerator* generator = m_TextView->get_generator();
    Lines* lines = generator->get_lines();
    if (lines->get_Count() == 0)
        return 0;
    const int32_t line = RowAtPoint(point, generator);
    if (line < 0)
        return 0;
    if (line >= lines->get_Count())
        return generator->get_visibleCharacterCount();
    System::Collections::Generic::List<UICharInfo>* characters = generator->get_characters();
    const float perUnit = m_TextView->get_pixelsPerUnit();
    const int32_t end = LineEndIndex(generator, lines, line);
    const int32_t visible = std::min(generator->get_visibleCharacterCount(), characters->get_Count());
    for (int32_t i = lines->get_Item(line).firstCharacterIndex; i < end && i < visible; ++i)
    {
        const UICharInfo character = characters->get_Item(i);
        const float x = character.cursorPosition.x / perUnit;
        // Picks the glyph whose left edge is nearer than its right edge. For a glyph from -100 to
        // -90, -96 gives 4 < 6 and returns it; -94 gives 6 < 4, so the next glyph is tried. Past
        // the last glyph the line's end is returned.
        if (point.x - x < x + character.advance / perUnit - point.x)
            return i;
    }
    return end;
}
} // namespace Managed::VorunEngine::UI
