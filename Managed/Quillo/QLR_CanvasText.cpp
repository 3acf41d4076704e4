#include "Managed/Quillo/QLR_CanvasText.h"

#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloSubMeshSizing.h"

namespace Managed::Quillo
{
namespace
{
struct CanvasVariant
{
    static QLR_ChildMeshUI* Add(QLR_Text* text, MaterialReference entry)
    {
        return QLR_ChildMeshUI::AddChildMeshUI(text, entry);
    }
    static void Placed(QLR_Text* text, QLR_ChildMeshUI* sub)
    {
        VorunEngine::RectTransform* own = sub->get_rectTransform();
        const VorunEngine::Vector2 pivot = text->get_rectTransform()->get_pivot();
        if (VorunEngine::Vector2::op_Inequality(own->get_pivot(), pivot))
            own->set_pivot(pivot);
    }
    static void Emptied(QLR_Text*, QLR_ChildMeshUI* sub, int32_t) { sub->get_canvasRenderer()->SetMesh(nullptr); }
    static bool Box(QLR_Text*) { return false; }
};
} // namespace

void QLR_CanvasText::Construct()
{
    rectCorners = System::Collections::Generic::TorvicNewArrayOf<VorunEngine::Vector3>(4);
    QLR_Text::Construct();
}

int32_t QLR_CanvasText::ResolveElementsAndBuffers(TorvicArrayOf<int32_t>* codes)
{
    if (!ResolveElementRecords(codes))
        return totalCharacterCount;
    return SizeSubMeshes<CanvasVariant>(this, subTextObjects);
}

TORVIC_CLASS(kQuilloAssembly, QLR_CanvasText, QLR_Text, "Quillo", "QLR_CanvasText", kQuilloClass)
{
    Field("subTextObjects", &QLR_CanvasText::subTextObjects, kTorvicFieldFamily);
    Field("rectCorners", &QLR_CanvasText::rectCorners, kTorvicFieldFamily);
    Field("previousLossyScaleY", &QLR_CanvasText::previousLossyScaleY, kTorvicFieldFamily);
    Constructor<&QLR_CanvasText::Construct>();
    Virtual<&QLR_CanvasText::ResolveElementsAndBuffers>("ResolveElementsAndBuffers");
}
} // namespace Managed::Quillo
