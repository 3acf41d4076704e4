#include "Managed/Quillo/QLR_WorldText.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloSubMeshSizing.h"

namespace Managed::Quillo
{
namespace
{
struct WorldVariant
{
    static QLR_ChildMesh* Add(QLR_Text* text, MaterialReference entry)
    {
        return QLR_ChildMesh::AddChildMesh(text, entry);
    }
    static void Placed(QLR_Text*, QLR_ChildMesh*) {}
    static void Emptied(QLR_Text* text, QLR_ChildMesh*, int32_t entry)
    {
        TorvicArrayAt(text->textInfo->meshInfo, entry).ClearUnused(0, true);
    }
    static bool Box(QLR_Text* text) { return text->volumetric; }
};
} // namespace

void QLR_WorldText::Construct()
{
    rectCorners = System::Collections::Generic::TorvicNewArrayOf<VorunEngine::Vector3>(4);
    QLR_Text::Construct();
}

int32_t QLR_WorldText::ResolveElementsAndBuffers(TorvicArrayOf<int32_t>* codes)
{
    if (!ResolveElementRecords(codes))
        return totalCharacterCount;
    return SizeSubMeshes<WorldVariant>(this, subTextObjects);
}

TORVIC_CLASS(kQuilloAssembly, QLR_WorldText, QLR_Text, "Quillo", "QLR_WorldText", kQuilloClass)
{
    Field("subTextObjects", &QLR_WorldText::subTextObjects, kTorvicFieldFamily);
    Field("rectCorners", &QLR_WorldText::rectCorners, kTorvicFieldFamily);
    Field("previousLossyScaleY", &QLR_WorldText::previousLossyScaleY, kTorvicFieldFamily);
    Constructor<&QLR_WorldText::Construct>();
    Virtual<&QLR_WorldText::ResolveElementsAndBuffers>("ResolveElementsAndBuffers");
}
} // namespace Managed::Quillo
