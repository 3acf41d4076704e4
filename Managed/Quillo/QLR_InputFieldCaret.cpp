// The input field's caret and selection highlight, built from the label's laid-out characters and
// lines into the caret object's mesh in the late graphic stage, the viewport fit that keeps the
// caret in view by moving the label, and the scroll wheel.
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/UI/UINativeInput.h"
#include "Managed/UI/UIVertexHelper.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>

namespace Managed::Quillo
{
using VorunEngine::Color;
using VorunEngine::Color32;
using VorunEngine::Input;
using VorunEngine::Mesh;
using VorunEngine::Rect;
using VorunEngine::RectTransform;
using VorunEngine::Screen;
using VorunEngine::UIVertex;
using VorunEngine::Vector4;
using VorunEngine::UI::VertexHelper;

namespace
{
UIVertex PlainVertex(Color tint)
{
    // Initialises the class before its static s_SimpleVertex is read below.
    torvic_class_init(TorvicClassOf<UIVertex>());
    UIVertex vertex = UIVertex::s_SimpleVertex;
    vertex.uv0 = {0.0f, 0.0f};
    vertex.color = Color32::op_Implicit(tint);
    return vertex;
}
} // namespace

void QLR_InputField::Rebuild(VorunEngine::UI::RebuildStage stage)
{
    if (stage == VorunEngine::UI::RebuildStage::LateBeforeRender)
        UpdateCaretGeometry();
}

Mesh* QLR_InputField::get_caretMesh()
{
    if (m_CaretMesh == nullptr)
    {
        m_CaretMesh = reinterpret_cast<Mesh*>(torvic_object_new(TorvicClassOf<Mesh>()));
        if (m_CaretMesh == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        m_CaretMesh->Construct();
    }
    return m_CaretMesh;
}

// Made once and reused: BuildCaret rewrites only position and colour, so the other vertex fields
// keep the values set here.
void QLR_InputField::CreateCaretVertices()
{
    m_CaretVertices = reinterpret_cast<TorvicArrayOf<UIVertex>*>(torvic_array_new(TorvicClassOf<UIVertex>(), 4));
    if (m_CaretVertices == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    for (int32_t i = 0; i < 4; ++i)
        TorvicArrayAt(m_CaretVertices, i) = PlainVertex({1.0f, 1.0f, 1.0f, 1.0f});
}

void QLR_InputField::UpdateCaretGeometry()
{
    // Where the keyboard shows its own text box, that box shows the caret.
    if (!VorunEngine::UI::NativeInputHidden(m_HideNativeInput))
        return;
    if (Object::op_Equality(m_CaretRenderer, nullptr))
        return;
    Mesh* mesh = get_caretMesh();
    FillCaretMesh(mesh);
    m_CaretRenderer->SetMesh(mesh);
}

// Writes the mesh even when nothing was built, which removes a caret or highlight left from an
// earlier build. The builder is disposed on both the normal and the throwing path.
void QLR_InputField::FillCaretMesh(Mesh* mesh)
{
    VertexHelper* builder = VertexHelper::New();
    try
    {
        if (m_Editing || !m_ResetOnExit)
            BuildCaretOrHighlight(builder);
        builder->WriteToMesh(mesh);
    }
    catch (...)
    {
        builder->Dispose();
        throw;
    }
    builder->Dispose();
}

void QLR_InputField::BuildCaretOrHighlight(VertexHelper* builder)
{
    // Positions set as characters must reach the string positions before either build below,
    // because both builds recompute the character positions from the string ones and would
    // otherwise overwrite the new values.
    if (m_CharPositionsChanged)
    {
        m_StringAnchor = StringIndexFromChar(m_CharAnchor);
        m_StringFocus = StringIndexFromChar(m_CharFocus);
        ClampStringPositions();
        m_CharPositionsChanged = false;
    }
    if (!get_hasSelection())
    {
        BuildCaret(builder);
        RaiseSelectionCleared();
    }
    else
    {
        BuildHighlight(builder);
        RaiseSelectionShown();
    }
}

void QLR_InputField::BuildCaret(VertexHelper* builder)
{
    if (!m_CaretShown)
        return;
    if (m_CaretVertices == nullptr)
        CreateCaretVertices();
    const auto w = static_cast<float>(m_CaretThickness);
    // Recomputed on each build, since a new layout can put the same string position at another
    // character.
    m_CharAnchor = CharIndexFromString(EffectiveStringAnchor());
    ClampCharIndex(m_CharAnchor);
    const int32_t p = EffectiveCharAnchor();
    const int32_t n = CharacterCount();
    // A composition can move p past the records; the caret then stands after the last one. With 3
    // records, p = 1 takes the origin of record 1, while p = 3 takes the xAdvance of record 2.
    const QLR_CharacterInfo& c = CharRecord(p < n ? std::max(p, 0) : n - 1);
    const float x = p < n ? c.origin : c.xAdvance;
    const Vector2 start{x, c.descender};
    const float height = c.ascender - c.descender;
    // Fits only when the caret moved during editing or a fit was forced, so a rebuild for the
    // blink alone leaves the label where it is.
    if ((m_Editing && (start.x != m_LastCaretPoint.x || start.y != m_LastCaretPoint.y)) || m_ForceViewportFit)
        FitCaretInViewport(start, height, c.isVisible);
    // Kept in the label's own coordinates, so moving the label does not count as a caret move.
    m_LastCaretPoint = start;
    const float top = start.y + height;
    const float bottom = top - height;
    const Vector2 corners[4] = {{x, bottom}, {x, top}, {x + w, top}, {x + w, bottom}};
    const Color32 tint = Color32::op_Implicit(get_caretTint());
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex& vertex = TorvicArrayAt(m_CaretVertices, i);
        vertex.position = {corners[i].x, corners[i].y, 0.0f};
        vertex.color = tint;
    }
    builder->AppendQuad(m_CaretVertices);
    Input::set_compositionCursorPos({start.x, static_cast<float>(Screen::get_height()) - start.y});
}

// Draws one quad per selected line. For "ab\ncdef\ng" with positions 1 and 9, the characters 1 to
// 8 split at the line ends 2 and 7 into the quads 1-2, 3-7 and 8.
void QLR_InputField::BuildHighlight(VertexHelper* builder)
{
    m_CharAnchor = CharIndexFromString(EffectiveStringAnchor());
    m_CharFocus = CharIndexFromString(EffectiveStringFocus());
    ClampCharPositions();
    const int32_t n = CharacterCount();
    const int32_t s = EffectiveCharFocus();
    {
        const QLR_CharacterInfo& c = CharRecord(s < n ? std::max(s, 0) : n - 1);
        // Follows the focus, the end that moves while selecting. Passing true lets a multi-line
        // field scroll right even for an invisible character.
        FitCaretInViewport({s < n ? c.origin : c.xAdvance, c.descender}, c.ascender - c.descender, true);
    }
    const int32_t a = std::max(0, EffectiveCharAnchor());
    const int32_t b = std::max(0, EffectiveCharFocus());
    int32_t first = std::min(a, b);
    // The higher position is exclusive: 1 and 4 select characters 1 to 3, whichever of them is the
    // anchor.
    const int32_t last = std::max(a, b) - 1;
    QLR_TextInfo* info = LaidOutText();
    int32_t line = CharRecord(std::min(first, n - 1)).lineNumber;
    int32_t lineEnd = LineRecord(line).lastCharacterIndex;
    const UIVertex plain = PlainVertex(m_HighlightTint);
    for (int32_t i = first; i <= last && i < n; ++i)
    {
        // A quad is due only at the selection's last character or at the end of a line.
        if (i != last && i != lineEnd)
            continue;
        const QLR_CharacterInfo& end = CharRecord(i);
        float right = end.xAdvance;
        // A CRLF ends the highlight at the carriage return.
        if (i >= 1 && end.character == u'\n' && CharRecord(i - 1).character == u'\r')
            right = CharRecord(i - 1).xAdvance;
        const float left = CharRecord(first).origin;
        const QLR_LineInfo& row = LineRecord(line);
        // Index of this quad's first corner; both triangles count from it, so the second line's
        // quad uses 4, 5, 6 and 6, 7, 4.
        const int32_t k = builder->get_vertexCount();
        for (const Vector2 corner : {Vector2{left, row.descender}, Vector2{right, row.descender},
                                     Vector2{right, row.ascender}, Vector2{left, row.ascender}})
        {
            UIVertex vertex = plain;
            vertex.position = {corner.x, corner.y, 0.0f};
            builder->AppendVertex(vertex);
        }
        builder->AppendTriangle(k, k + 1, k + 2);
        builder->AppendTriangle(k + 2, k + 3, k);
        first = i + 1;
        ++line;
        // After the last line there is no record to read, so lineEnd keeps its old value.
        if (line < info->lineCount)
            lineEnd = LineRecord(line).lastCharacterIndex;
    }
    // The fit above may have moved the label; the next LateUpdate brings the scrollbar in line.
    m_ScrollbarDirty = true;
}

// Moves the label, not the caret. Every check rereads the label's position because an earlier one
// may have shifted it. The left check follows the right one and the bottom check the top one, so
// the left and bottom edges win when the caret cannot fit both.
void QLR_InputField::FitCaretInViewport(Vector2 start, float height, bool visible)
{
    RectTransform* label = m_TextLabel->get_rectTransform();
    const Rect r = m_Viewport->get_rect();
    const float xMin = r.x;
    const float xMax = r.x + r.width;
    const float yMin = r.y;
    const float yMax = r.y + r.height;
    const Vector4 margin = m_TextLabel->get_margin();
    const auto w = static_cast<float>(m_CaretThickness);
    auto shift = [&](float dx, float dy)
    {
        const Vector2 p = label->get_anchoredPosition();
        label->set_anchoredPosition({p.x + dx, p.y + dy});
        CopyLabelPlacement();
    };
    // With the viewport's right edge at 100, a caret at 250, width 1 and no margin or label
    // offset, d is -151 and the label moves left by 151. In a multi-line field an invisible
    // character, such as a trailing space, does not cause this move.
    float d = xMax - (start.x + label->get_anchoredPosition().x + margin.z + w);
    if (d < 0.0f && (m_Lines == LineMode::Single || visible))
        shift(d, 0.0f);
    d = (start.x + label->get_anchoredPosition().x - margin.x) - xMin;
    if (d < 0.0f)
        shift(-d, 0.0f);
    if (m_Lines != LineMode::Single)
    {
        d = yMax - (start.y + label->get_anchoredPosition().y + height);
        if (d < -0.0001f)
        {
            shift(0.0f, d);
            m_ScrollbarDirty = true;
        }
        d = (start.y + label->get_anchoredPosition().y) - yMin;
        if (d < 0.0f)
        {
            shift(0.0f, -d);
            m_ScrollbarDirty = true;
        }
    }
    // After a backspace, pulls text hidden on the left back into view. With a viewport from -100
    // to 100 and text from -151 to 49, both limits are 51, so the label moves right by 51.
    if (m_BackspaceAdjust)
    {
        const float px = label->get_anchoredPosition().x;
        const float first = px + CharRecord(0).origin - margin.x;
        const float last = px + CharRecord(CharacterCount() - 1).origin + margin.z;
        if (start.x + px > xMin + 0.0001f)
        {
            if (first < xMin && last < xMax)
                shift(std::min(xMax - last, xMin - first), 0.0f);
        }
        else if (first < xMin)
            shift(std::min((xMax - xMin) * 0.5f, xMin - first), 0.0f);
        m_BackspaceAdjust = false;
    }
    m_ForceViewportFit = false;
}

void QLR_InputField::HandleScroll(VorunEngine::UIEvents::PointerEventInfo* info)
{
    if (m_TextLabel == nullptr || m_Viewport == nullptr)
        return;
    const float viewportHeight = m_Viewport->get_rect().height;
    if (m_TextLabel->get_preferredHeight() < viewportHeight)
        return;
    QLR_TextInfo* text = LaidOutText();
    // At least 1, so that the division below is defined for a label without lines.
    const float lines = static_cast<float>(std::max(text->lineCount, 1));
    // One unit of wheel movement is worth one line's share of the range, and a positive delta
    // lowers the value: with 4 lines and sensitivity 1, a delta of 1 takes 0.5 to 0.25.
    m_ScrollValue =
        std::clamp(m_ScrollValue + m_WheelSensitivity * (info->scrollDelta.y * (-1.0f / lines)), 0.0f, 1.0f);
    ScrollLabelTo(m_ScrollValue);
    // With editing off, BuildCaret no longer refits for a moved caret, which would pull the
    // scrolled label back.
    m_Editing = false;
    if (m_ScrollBar != nullptr)
    {
        // Set before the value, because the bar's change event would otherwise scroll the label a
        // second time.
        m_SuppressScrollbarEvent = true;
        m_ScrollBar->set_value(m_ScrollValue);
    }
}
} // namespace Managed::Quillo
