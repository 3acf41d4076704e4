// InputField's display: the string the text view shows (composition inserted, masked, cut to the
// slice around the moving selection end that fits the view), the placeholder, the caret phase,
// and the enable and disable hooks with the text view's listeners.
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UINativeInput.h"
#include "Managed/UI/UIObjectChecks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Managed::VorunEngine::UI
{
namespace
{
// RefreshDisplay builds the full string, lays it out with displayGenerator, lets FitVisibleRange
// choose visibleStart and visibleEnd from that layout, and hands the slice to the text view.
// Changing the view can come back through the geometry listeners added in OnEnable, and
// refreshGuard stops that second entry. The caret blinks in a coroutine that flips caretShown and
// queues a redraw; its phase counts from blinkStartTime, which ShowCaret resets. OnDisable takes
// the listeners off again and destroys the caret mesh.
constexpr int32_t kDisplayGeneratorCapacity = 50;
using ObjectChecks::Present;

Events::ListenerDelegate* ListenerOf(InputField* field, const TorvicMethod* method)
{
    auto* callback =
        reinterpret_cast<Events::ListenerDelegate*>(torvic_object_new(TorvicClassOf<Events::ListenerDelegate>()));
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    callback->m_target = field;
    callback->method = method;
    return callback;
}

using Lines = System::Collections::Generic::List<UILineInfo>;
using Chars = System::Collections::Generic::List<UICharInfo>;

// The lowest y of a line, with y falling down the text. Leading counts for each line but the last:
// topY 0, height 20 and leading 4 give -20, or -16 on the last line.
float LineBottom(Lines* lines, int32_t line)
{
    const UILineInfo info = lines->get_Item(line);
    const float bottom = info.topY - static_cast<float>(info.height);
    return line == lines->get_Count() - 1 ? bottom + info.leading : bottom;
}
} // namespace

int32_t InputField::LineOfChar(int32_t index, Lines* lines)
{
    const int32_t count = lines->get_Count();
    for (int32_t i = 0; i + 1 < count; ++i)
        if (lines->get_Item(i + 1).firstCharacterIndex > index)
            return i;
    return count - 1;
}

int32_t InputField::LineStartIndex(Lines* lines, int32_t line)
{
    return lines->get_Item(std::clamp(line, 0, lines->get_Count() - 1)).firstCharacterIndex;
}

int32_t InputField::LineEndIndex(TextGenerator* generator, Lines* lines, int32_t line)
{
    line = std::max(line, 0);
    if (line + 1 < lines->get_Count())
        return lines->get_Item(line + 1).firstCharacterIndex - 1;
    return generator->get_visibleCharacterCount();
}

bool InputField::HidesNativeInput() { return NativeInputHidden(m_HideNativeInput); }

TorvicString* InputField::get_compositionText()
{
    UIEvents::UIInputSource* source = get_inputSource();
    return source != nullptr ? source->get_compositionString() : Input::get_compositionString();
}

void InputField::RefreshDisplay()
{
    if (!Present(m_TextView) || !Present(m_TextView->get_font()) || refreshGuard)
        return;
    refreshGuard = true;
    const std::u16string_view content = View(m_Content);
    const std::u16string_view composition = View(get_compositionText());
    std::u16string full(content);
    if (!composition.empty())
    {
        // The composition is shown but not stored: "abcd" with the anchor at 2 and composition
        // "xy" shows "abxycd", while m_Content stays as it was. The clamp keeps substr from
        // throwing on an anchor past the end.
        const auto at = static_cast<size_t>(std::clamp(anchorIndex, 0, static_cast<int32_t>(content.size())));
        full = std::u16string(content.substr(0, at)) + std::u16string(composition) + std::u16string(content.substr(at));
    }
    // Masked after the composition goes in, one mask unit for each text unit, so indices mean the
    // same in both strings.
    std::u16string shown = m_EntryMode == TextEntryMode::Password ? std::u16string(full.size(), m_MaskChar) : full;
    const bool empty = full.empty();
    if (Present(m_PlaceholderGraphic))
        m_PlaceholderGraphic->set_enabled(empty);
    if (!editing)
    {
        visibleStart = 0;
        visibleEnd = TextLength();
    }
    if (!empty)
    {
        const Rect rect = m_TextView->get_rectTransform()->get_rect();
        TextGenerationSettings settings = m_TextView->BuildGenerationSettings({rect.width, rect.height});
        // FitVisibleRange measures characters outside the rectangle too, so they have to stay in
        // the layout.
        settings.keepOutOfBoundsGlyphs = true;
        if (displayGenerator == nullptr)
        {
            auto* generator = reinterpret_cast<TextGenerator*>(torvic_object_new(TorvicClassOf<TextGenerator>()));
            if (generator == nullptr)
                TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
            generator->ConstructWithCapacity(kDisplayGeneratorCapacity);
            displayGenerator = generator;
        }
        TorvicString* shownString = torvic_string_new_utf16(shown.data(), static_cast<int32_t>(shown.size()));
        displayGenerator->PopulateAndReport(shownString, settings, get_gameObject());
        FitVisibleRange(get_focusPosition());
        const auto length = static_cast<int32_t>(shown.size());
        // The range may be out of step with the shown length, so it is bounded again; an end below
        // start would make the unsigned count wrap around.
        const int32_t start = std::clamp(visibleStart, 0, length);
        const int32_t end = std::clamp(std::min(visibleEnd, length), start, length);
        shown = shown.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        ShowCaret();
    }
    m_TextView->set_text(torvic_string_new_utf16(shown.data(), static_cast<int32_t>(shown.size())));
    RequestCaretRedraw();
    refreshGuard = false;
}

void InputField::FitVisibleRange(int32_t caret)
{
    Lines* lines = displayGenerator->get_lines();
    if (lines->get_Count() == 0)
        return;
    // The view's rectangle in the generator's pixels: the generator's own extents are unbounded
    // along an axis that overflows, which would never scroll a one-line text.
    const Rect rect = m_TextView->get_rectTransform()->get_rect();
    const float scale = m_TextView->get_pixelsPerUnit();
    const Vector2 extents{rect.width * scale, rect.height * scale};
    if (m_LineMode != LineMode::OneLine)
    {
        const int32_t caretLine = LineOfChar(caret, lines);
        int32_t startLine = caretLine;
        float bottom = 0.0f;
        if (caret > visibleEnd)
        {
            visibleEnd = LineEndIndex(displayGenerator, lines, caretLine);
            bottom = LineBottom(lines, caretLine);
        }
        else
        {
            if (caret < visibleStart)
                visibleStart = LineStartIndex(lines, caretLine);
            startLine = LineOfChar(visibleStart, lines);
            const float top = lines->get_Item(startLine).topY;
            bottom = LineBottom(lines, startLine);
            int32_t endLine = startLine;
            while (endLine < lines->get_Count() - 1)
            {
                // After a break, bottom belongs to the line that did not fit, so the upward walk
                // below stops at once. When the text runs out before the view is full, that walk
                // pulls earlier lines in.
                bottom = LineBottom(lines, endLine + 1);
                if (top - bottom > extents.y)
                    break;
                ++endLine;
            }
            visibleEnd = LineEndIndex(displayGenerator, lines, endLine);
        }
        while (startLine > 0 && !(lines->get_Item(startLine - 1).topY - bottom > extents.y))
            --startLine;
        visibleStart = LineStartIndex(lines, startLine);
        return;
    }
    Chars* characters = displayGenerator->get_characters();
    const int32_t count = std::min(displayGenerator->get_visibleCharacterCount(), characters->get_Count());
    visibleEnd = std::min(visibleEnd, count);
    float width = 0.0f;
    // At the right edge of a scrolled text the slice is rebuilt backwards from the caret. With
    // advances of 10, a view of 35 and the caret at 8, units 7, 6 and 5 fit and 4 does not, so the
    // slice starts at 5.
    if (caret > visibleEnd || (caret == visibleEnd && visibleStart > 0))
    {
        visibleEnd = std::min(caret, count);
        visibleStart = visibleEnd - 1;
        while (visibleStart >= 0)
        {
            const float next = width + characters->get_Item(visibleStart).advance;
            if (next > extents.x)
                break;
            width = next;
            --visibleStart;
        }
        // The loop ends one below the first unit that fits, possibly at -1, so this steps back
        // onto it.
        ++visibleStart;
    }
    else
    {
        if (caret < visibleStart)
            visibleStart = std::max(caret, 0);
        visibleEnd = visibleStart;
    }
    while (visibleEnd < count)
    {
        width += characters->get_Item(visibleEnd).advance;
        if (width > extents.x)
            break;
        ++visibleEnd;
    }
}

// Measures the whole content and not the slice, so scrolling does not change the result.
float InputField::get_preferredWidth()
{
    if (!Present(m_TextView))
        return 0.0f;
    const TextGenerationSettings settings = m_TextView->BuildGenerationSettings({0.0f, 0.0f});
    return m_TextView->get_layoutGenerator()->GetPreferredWidth(m_Content, settings) / m_TextView->get_pixelsPerUnit();
}

float InputField::get_preferredHeight()
{
    if (!Present(m_TextView))
        return 0.0f;
    const float width = m_TextView->get_rectTransform()->get_rect().width;
    const TextGenerationSettings settings = m_TextView->BuildGenerationSettings({width, 0.0f});
    return m_TextView->get_layoutGenerator()->GetPreferredHeight(m_Content, settings) / m_TextView->get_pixelsPerUnit();
}

// The edges count as in view: with the range 5 to 8, ends at 5 and 8 pass and an end at 4 does
// not.
bool InputField::IsSelectionInView()
{
    const int32_t anchor = get_anchorPosition();
    const int32_t focus = get_focusPosition();
    return !(visibleStart > anchor || visibleStart > focus || visibleEnd < anchor || visibleEnd < focus);
}

void InputField::RequestCaretRedraw()
{
    if (get_isActiveAndEnabled() && Present(m_TextView))
        CanvasRebuildRegistry::QueueGraphicRebuild(reinterpret_cast<IRebuildTarget*>(this));
}

void InputField::ShowCaret()
{
    if (!editing)
        return;
    caretShown = true;
    // Restarting the phase keeps the caret lit for the first half period, so it does not vanish
    // while the user types.
    blinkStartTime = Time::get_unscaledTime();
    StartBlinking();
}

void InputField::StartBlinking()
{
    if (!editing)
        return;
    if (m_BlinkRate <= 0.0f)
    {
        caretShown = true;
        return;
    }
    if (blinkRoutine != nullptr)
        return;
    System::Collections::IEnumerator* loop = BlinkLoop();
    blinkRoutine = reinterpret_cast<CaretBlinkRoutine*>(loop);
    StartCoroutine(loop);
}

System::Collections::IEnumerator* InputField::BlinkLoop()
{
    auto* routine = reinterpret_cast<CaretBlinkRoutine*>(torvic_object_new(TorvicClassOf<CaretBlinkRoutine>()));
    if (routine == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    routine->field = this;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

// State 0 is the first step, 1 is blinking and -1 is finished. The conditions are read again at
// each step, so clearing editing or setting the rate to 0 ends the routine without a stop call.
bool CaretBlinkRoutine::MoveNext()
{
    if (state == 0)
    {
        field->caretShown = true;
        state = 1;
        return true;
    }
    if (state == 1 && field->editing && field->m_BlinkRate > 0.0f)
    {
        const bool on = field->CaretPhaseOn(Time::get_unscaledTime());
        if (field->caretShown != on)
        {
            field->caretShown = on;
            if (!field->HasSelection())
                field->RequestCaretRedraw();
        }
        return true;
    }
    // OnDisable may have cleared the pointer and a later edit stored a new routine, so it is
    // cleared only while it still names this one.
    if (state == 1 && field->blinkRoutine == this)
        field->blinkRoutine = nullptr;
    state = -1;
    return false;
}

void CaretBlinkRoutine::Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }

// Lit for the first half of each period: a rate of 2 gives a period of 0.5, so 0.6 seconds after
// the start leaves 0.1 and is on, while 0.3 is off.
bool InputField::CaretPhaseOn(float now)
{
    if (m_BlinkRate <= 0.0f)
        return true;
    const float period = 1.0f / m_BlinkRate;
    return std::fmod(now - blinkStartTime, period) < period / 2.0f;
}

void InputField::AddTextViewListeners(Text* view)
{
    view->AddGeometryDirtyListener(ListenerOf(this, TorvicMethodOf<&InputField::RequestCaretRedraw>()));
    view->AddGeometryDirtyListener(ListenerOf(this, TorvicMethodOf<&InputField::RefreshDisplay>()));
    view->AddMaterialDirtyListener(ListenerOf(this, TorvicMethodOf<&InputField::RefreshCaretMaterial>()));
}

// The delegates are new objects, so they can match the added ones only by target and method; keep
// this list the same as in AddTextViewListeners.
void InputField::RemoveTextViewListeners(Text* view)
{
    view->RemoveGeometryDirtyListener(ListenerOf(this, TorvicMethodOf<&InputField::RequestCaretRedraw>()));
    view->RemoveGeometryDirtyListener(ListenerOf(this, TorvicMethodOf<&InputField::RefreshDisplay>()));
    view->RemoveMaterialDirtyListener(ListenerOf(this, TorvicMethodOf<&InputField::RefreshCaretMaterial>()));
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Content == nullptr)
        m_Content = torvic_string_empty();
    visibleStart = 0;
    visibleEnd = TextLength();
    RefreshCaretMaterial();
    if (Present(m_TextView))
    {
        AddTextViewListeners(m_TextView);
        RefreshDisplay();
    }
}

void InputField::OnDisable()
{
    // The blink starts again on the next edit.
    blinkRoutine = nullptr;
    FinishEditing();
    if (Present(m_TextView))
        RemoveTextViewListeners(m_TextView);
    // Done after the listeners are gone, so the text view cannot queue the field again through
    // them.
    CanvasRebuildRegistry::DequeueRebuild(reinterpret_cast<IRebuildTarget*>(this));
    if (Present(caretRenderer))
        caretRenderer->Clear();
    if (caretMesh != nullptr)
    {
        VorunEngine::Object::DestroyImmediate(caretMesh);
        caretMesh = nullptr;
    }
    Selectable::OnDisable();
}
} // namespace Managed::VorunEngine::UI
