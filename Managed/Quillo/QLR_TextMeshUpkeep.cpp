// The text components' upkeep around their meshes: the text area inside the margins, the
// rectangle's corners, clearing what is drawn, the combined bounds of the main and sub-meshes and
// the sub-mesh objects' enabled state. Main thread.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"
#include "Managed/Quillo/QuilloTextMeshes.h"

#include <algorithm>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Vector3;
using Corners = TorvicArrayOf<Vector3>;

// The transform and the four-element array are fetched once and kept on the text. Each call
// refills that same array, so a caller that needs older corners must copy them first.
template <class Text> Corners* FillCorners(Text* text)
{
    if (VorunEngine::Object::op_Equality(text->cachedRectTransform, nullptr))
        text->cachedRectTransform = text->template GetComponent<VorunEngine::RectTransform>();
    if (text->rectCorners == nullptr)
        text->rectCorners = System::Collections::Generic::TorvicNewArrayOf<Vector3>(4);
    text->cachedRectTransform->GetLocalCorners(text->rectCorners);
    return text->rectCorners;
}

template <class Text> void MarginSize(Text* text)
{
    VorunEngine::RectTransform* rect = text->get_rectTransform();
    // Without a rectangle transform the method leaves the margin sizes and corners as they were.
    if (!VorunEngine::Object::op_Implicit(rect))
        return;
    const VorunEngine::Rect r = rect->get_rect();
    // Margin x and z come off the width, y and w off the height: a 200 by 100 rectangle with
    // margin (10, 5, 20, 15) leaves 170 by 80. Nothing clamps the result, so margins wider than
    // the rectangle make it negative.
    text->marginWidth = r.width - text->margin.x - text->margin.z;
    text->marginHeight = r.height - text->margin.y - text->margin.w;
    text->rectCorners = TorvicCallVirtual<&QLR_Text::GetTextRectCorners>(text);
}

// x and y over the main mesh and every sub-mesh up to the first missing one; z from the main mesh.
template <class Text> VorunEngine::Bounds GeometryBounds(Text* text)
{
    VorunEngine::Bounds main = NotNull(text->mesh)->get_bounds();
    Vector3 min = main.get_min();
    Vector3 max = main.get_max();
    // Counting starts at 1 because the main mesh has already supplied the starting values.
    for (int32_t i = 1; SubMeshAt(text->subTextObjects, i) != nullptr; ++i)
    {
        VorunEngine::Bounds sub = TorvicArrayAt(text->subTextObjects, i)->get_mesh()->get_bounds();
        const Vector3 lo = sub.get_min();
        const Vector3 hi = sub.get_max();
        min.x = std::min(min.x, lo.x);
        min.y = std::min(min.y, lo.y);
        max.x = std::max(max.x, hi.x);
        max.y = std::max(max.y, hi.y);
    }
    VorunEngine::Bounds result{};
    // Bounds are built from centre and size: x from -5 to 40 gives centre 17.5 and size 45. Depth
    // keeps the main mesh's middle but has size zero.
    result.Construct(Vector3{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f},
                     Vector3{max.x - min.x, max.y - min.y, 0.0f});
    return result;
}

template <class Text> void SubMeshesActive(Text* text, bool state)
{
    for (int32_t i = 1; SubMeshAt(text->subTextObjects, i) != nullptr; ++i)
    {
        auto* sub = TorvicArrayAt(text->subTextObjects, i);
        // The setter runs only on a difference, so a sub-mesh object already in the wanted state
        // is left alone.
        if (sub->get_enabled() != state)
            sub->set_enabled(state);
    }
}
} // namespace

void QLR_WorldText::UpdateMarginSize() { MarginSize(this); }
void QLR_CanvasText::UpdateMarginSize() { MarginSize(this); }
Corners* QLR_WorldText::GetTextRectCorners() { return FillCorners(this); }
Corners* QLR_CanvasText::GetTextRectCorners() { return FillCorners(this); }
VorunEngine::Bounds QLR_WorldText::GetGeometryBounds() { return GeometryBounds(this); }
VorunEngine::Bounds QLR_CanvasText::GetGeometryBounds() { return GeometryBounds(this); }
void QLR_WorldText::SetSubMeshesActive(bool state) { SubMeshesActive(this, state); }
void QLR_CanvasText::SetSubMeshesActive(bool state) { SubMeshesActive(this, state); }

void QLR_WorldText::ClearMesh(bool uploadGeometry)
{
    // Before the text information and its mesh entries exist there are no buffers to clear.
    if (textInfo == nullptr || textInfo->meshInfo == nullptr)
        return;
    QLR_MeshInfo& main = TorvicArrayAt(textInfo->meshInfo, 0);
    // Entry 0 must refer to the text's own mesh before ClearMeshes runs, since that call works
    // from the text information and gets no mesh passed in.
    if (VorunEngine::Object::op_Equality(main.mesh, nullptr))
        main.mesh = mesh;
    textInfo->ClearMeshes(uploadGeometry);
}

void QLR_CanvasText::ClearMesh()
{
    // Only the renderers give up their meshes here; the vertex buffers in the text information
    // stay as they are.
    get_canvasRenderer()->SetMesh(nullptr);
    for (int32_t i = 1; SubMeshAt(subTextObjects, i) != nullptr; ++i)
        TorvicArrayAt(subTextObjects, i)->get_canvasRenderer()->SetMesh(nullptr);
}
} // namespace Managed::Quillo
