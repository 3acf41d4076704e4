// InputField's caret object and its mesh: a sibling of the text view made on the first late
// graphic rebuild where the platform hides the native input, drawing the caret quad or one
// selection quad per line over the text view's own generated characters and lines.
#include "Managed/EngineApi/core/CoreModuleDisplay.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/UI/UICaretObject.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UILayoutElement.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIRectPlacement.h"
#include "Managed/UI/UIVertexHelper.h"

#include <algorithm>
#include <string>

namespace Managed::VorunEngine::UI
{
namespace
{
using ObjectChecks::Present;

using Lines = System::Collections::Generic::List<UILineInfo>;
using Chars = System::Collections::Generic::List<UICharInfo>;

// The text view's own generated characters and lines, its pixels per unit and rectangle.
struct ShownLayout
{
    Chars* characters;
    Lines* lines;
    TextGenerator* generator;
    // Divides the generator's positions, advances and line heights into the units of rect. Vertex
    // positions and clamps must use the divided values, not the raw ones.
    float perUnit;
    Rect rect;
};

// False when the view's generator has no lines.
bool ShownLayoutOf(Text* view, ShownLayout& layout)
{
    TextGenerator* generator = view->get_generator();
    // Callers draw nothing on false, so the line lookups that follow are never made on an empty
    // line list.
    if (generator == nullptr || generator->get_lineCount() == 0)
        return false;
    layout = {generator->get_characters(), generator->get_lines(), generator, view->get_pixelsPerUnit(),
              view->get_rectTransform()->get_rect()};
    return true;
}

UIVertex PlainVertex(Color tint)
{
    // The static s_SimpleVertex is filled by the class's initialiser, which therefore has to run
    // before the read below.
    torvic_class_init(TorvicClassOf<UIVertex>());
    UIVertex vertex = UIVertex::s_SimpleVertex;
    vertex.uv0 = {0.0f, 0.0f};
    vertex.color = Color32::op_Implicit(tint);
    return vertex;
}

} // namespace

void InputField::Rebuild(RebuildStage stage)
{
    // The other rebuild stages are ignored, so the caret mesh is written at most once for each
    // call with this stage.
    if (stage == RebuildStage::LateBeforeRender)
        RebuildCaretMesh();
}

void InputField::RebuildCaretMesh()
{
    if (!HidesNativeInput())
        return;
    if (!Present(caretRenderer) && Present(m_TextView))
    {
        // The order matters: RefreshCaretMaterial returns early without caretRenderer and
        // SyncCaretTransform without caretTransform, so both fields are set before either call.
        GameObject* caret = MakeCaretObject(this, m_TextView->get_transform());
        caretTransform = caret->GetComponent<RectTransform>();
        caretRenderer = caret->GetComponent<CanvasRenderer>();
        RefreshCaretMaterial();
        SyncCaretTransform();
    }
    if (!Present(caretRenderer))
        return;
    // One mesh is made on the first pass and kept. Later rebuilds refill the same object and hand
    // it to the renderer again.
    if (caretMesh == nullptr)
    {
        caretMesh = reinterpret_cast<Mesh*>(torvic_object_new(TorvicClassOf<Mesh>()));
        if (caretMesh == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        caretMesh->Construct();
    }
    FillCaretMesh(caretMesh);
    caretRenderer->SetMesh(caretMesh);
}

void InputField::RefreshCaretMaterial()
{
    if (!Present(m_TextView) || !Present(caretRenderer))
        return;
    // The material passes through the text view's own modification, so the caret renders with the
    // same changes as the text. The white texture leaves the vertex colours untinted.
    Material* material = m_TextView->ModifyRenderMaterial(Graphic::get_sharedDefaultMaterial());
    caretRenderer->SetMaterial(material, Texture2D::get_whiteTexture());
}

void InputField::SyncCaretTransform()
{
    if (!Present(m_TextView) || !Present(caretTransform))
        return;
    MatchRectPlacement(caretTransform, m_TextView->get_rectTransform());
}

void InputField::FillCaretMesh(Mesh* mesh)
{
    // The helper is disposed on both the normal and the throwing path, and an exception still
    // reaches the caller.
    VertexHelper* vh = VertexHelper::New();
    try
    {
        // When not editing, no quad is added but the mesh is still written, which clears a caret
        // or selection left from an earlier rebuild.
        if (editing)
        {
            const Vector2 offset = m_TextView->PixelAdjustPoint({0.0f, 0.0f});
            if (HasSelection())
                BuildSelectionQuads(vh, offset);
            else
                BuildCaretQuad(vh, offset);
        }
        vh->WriteToMesh(mesh);
    }
    catch (...)
    {
        vh->Dispose();
        throw;
    }
    vh->Dispose();
}

// Gives a new array of four default vertices with zero uv0. BuildCaretQuad overwrites them with
// tint and position before use.
TorvicArrayOf<UIVertex>* InputField::MakeCaretVertices()
{
    auto* vertices = reinterpret_cast<TorvicArrayOf<UIVertex>*>(torvic_array_new(TorvicClassOf<UIVertex>(), 4));
    if (vertices == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    torvic_class_init(TorvicClassOf<UIVertex>());
    UIVertex vertex = UIVertex::s_SimpleVertex;
    vertex.uv0 = {0.0f, 0.0f};
    for (int32_t i = 0; i < 4; ++i)
        TorvicArrayAt(vertices, i) = vertex;
    return vertices;
}

void InputField::BuildCaretQuad(VertexHelper* vh, Vector2 offset)
{
    if (!caretShown)
        return;
    // The array is kept on the field, so later redraws reuse it instead of allocating.
    if (caretVertices == nullptr)
        caretVertices = MakeCaretVertices();
    const auto width = static_cast<float>(m_CaretThickness);
    // Turns a position in the whole text into one in the shown slice: position 12 with
    // visibleStart 5 gives 7. A caret before the slice clamps to 0.
    const int32_t adjusted = std::max(0, get_anchorPosition() - visibleStart);
    ShownLayout shown{};
    if (!ShownLayoutOf(m_TextView, shown))
        return;
    Chars* characters = shown.characters;
    Lines* lines = shown.lines;
    const float perUnit = shown.perUnit;
    // The index may equal or pass the character count; then no character is read and x stays 0.
    float x = adjusted < characters->get_Count() ? characters->get_Item(adjusted).cursorPosition.x : 0.0f;
    // Keeps the caret's left edge within the view's right edge: with rect.x -50 and width 100, x
    // is capped at 50.
    x = std::min(x / perUnit, shown.rect.x + shown.rect.width);
    const UILineInfo line = lines->get_Item(LineOfChar(adjusted, lines));
    const float top = line.topY / perUnit;
    const float height = static_cast<float>(line.height) / perUnit;
    // Corners run bottom left, bottom right, top right, top left. y grows upwards, so the bottom
    // is top minus height.
    const Vector2 corners[4] = {{x, top - height}, {x + width, top - height}, {x + width, top}, {x, top}};
    const UIVertex plain = PlainVertex(get_caretTint());
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex& vertex = TorvicArrayAt(caretVertices, i);
        vertex = plain;
        vertex.position = {corners[i].x + offset.x, corners[i].y + offset.y, 0.0f};
    }
    vh->AppendQuad(caretVertices);
    // Passes the position without the pixel offset, which applies to the vertices alone.
    PlaceCompositionCursor(x, top);
}

void InputField::PlaceCompositionCursor(float x, float top)
{
    UIEvents::UIInputSource* source = get_inputSource();
    if (source == nullptr)
        return;
    // The screen's height serves as the default. It is replaced by a display's rendering height
    // when the canvas targets a display above 0 that exists in the array.
    auto height = static_cast<float>(Screen::get_height());
    Canvas* canvas = m_TextView->get_canvas();
    if (Present(canvas))
    {
        const int32_t display = canvas->get_targetDisplay();
        torvic_class_init(TorvicClassOf<Display>());
        if (display > 0 && display < TorvicArrayLength(Display::s_Displays))
            height = static_cast<float>(TorvicArrayAt(Display::s_Displays, display)->get_renderingHeight());
    }
    // Flips y to count down from the top edge: height 600 and top 15 give 585.
    TorvicCallVirtual<&UIEvents::UIInputSource::set_compositionCursorPos>(source, Vector2{x, height - top});
}

// Walks the shown characters and closes a quad at each line end and at the selection's end. Anchor
// and focus may come in either order.
void InputField::BuildSelectionQuads(VertexHelper* vh, Vector2 offset)
{
    int32_t start = std::max(0, get_anchorPosition() - visibleStart);
    int32_t end = std::max(0, get_focusPosition() - visibleStart);
    if (start > end)
        std::swap(start, end);
    // Makes end inclusive: positions 0 and 8 cover characters 0 to 7. If both ends clamp to 0, end
    // becomes -1 and the loop adds nothing.
    end -= 1;
    ShownLayout shown{};
    if (!ShownLayoutOf(m_TextView, shown))
        return;
    Chars* characters = shown.characters;
    Lines* lines = shown.lines;
    TextGenerator* generator = shown.generator;
    const float perUnit = shown.perUnit;
    const Rect rect = shown.rect;
    const UIVertex plain = PlainVertex(m_SelectionTint);
    int32_t line = LineOfChar(start, lines);
    int32_t lineEnd = LineEndIndex(generator, lines, line);
    // The count check stops the walk at the last generated character when the selection runs on
    // past the shown slice.
    for (int32_t current = start; current <= end && current < characters->get_Count(); ++current)
    {
        if (current != lineEnd && current != end)
            continue;
        const UICharInfo first = characters->get_Item(start);
        const UICharInfo last = characters->get_Item(current);
        // The line counter can step past the last line, so it is clamped before the lookup.
        const UILineInfo info = lines->get_Item(std::min(line, lines->get_Count() - 1));
        const float left = first.cursorPosition.x / perUnit;
        const float top = info.topY / perUnit;
        float right = (last.cursorPosition.x + last.advance) / perUnit;
        const float bottom = top - static_cast<float>(info.height) / perUnit;
        // A right edge outside the view, on either side, is replaced by the view's right edge.
        if (right > rect.x + rect.width || right < rect.x)
            right = rect.x + rect.width;
        // Taken before the four vertices are added, so that the triangle indices start at this
        // quad's own vertices when earlier lines already filled some.
        const int32_t firstIndex = vh->get_vertexCount();
        for (const Vector2 corner :
             {Vector2{left, bottom}, Vector2{right, bottom}, Vector2{right, top}, Vector2{left, top}})
        {
            UIVertex vertex = plain;
            vertex.position = {corner.x + offset.x, corner.y + offset.y, 0.0f};
            vh->AppendVertex(vertex);
        }
        vh->AppendTriangle(firstIndex, firstIndex + 1, firstIndex + 2);
        vh->AppendTriangle(firstIndex + 2, firstIndex + 3, firstIndex);
        // The next quad starts just after this line's last character, with the line end looked up
        // afresh.
        start = current + 1;
        ++line;
        lineEnd = LineEndIndex(generator, lines, line);
    }
}
} // namespace Managed::VorunEngine::UI
