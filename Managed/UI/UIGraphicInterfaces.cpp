/*
 * Registers three interfaces with the managed class builder: one that swaps a graphic's material
 * and two that rework its geometry. Their methods are abstract, so implementing components supply
 * the bodies. The two older geometry forms stay registered but carry obsolete notices that point
 * to IMeshModifier.
 */
#include "Managed/UI/UIGraphicInterfaces.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIVertexHelper.h"

namespace Managed::VorunEngine::UI
{
namespace
{
constexpr uint32_t kInterface = kUIClass | kTorvicTypeInterface | kTorvicTypeAbstract;
using ModifyWholeMesh = void (IMeshModifier::*)(Mesh*);
using ModifyVertices = void (IMeshModifier::*)(VertexHelper*);
} // namespace

TORVIC_CLASS(kUIAssembly, IRenderMaterialFilter, void, "VorunEngine.UI", "IRenderMaterialFilter", kInterface)
{
    Abstract<&IRenderMaterialFilter::ModifyRenderMaterial>("ModifyRenderMaterial");
}

TORVIC_CLASS(kUIAssembly, IMeshModifier, void, "VorunEngine.UI", "IMeshModifier", kInterface)
{
    // Both overloads share one managed name, so the cast picks which C++ member is bound.
    Abstract<static_cast<ModifyWholeMesh>(&IMeshModifier::ModifyMesh)>("ModifyMesh")
        .Attribute<System::ObsoleteAttribute>(
            System::ObsoleteAttribute::Notice{"use IMeshModifier.ModifyMesh (VertexHelper verts) instead"});
    Abstract<static_cast<ModifyVertices>(&IMeshModifier::ModifyMesh)>("ModifyMesh");
}

TORVIC_CLASS(kUIAssembly, IVertexModifier, void, "VorunEngine.UI", "IVertexModifier", kInterface)
{
    // The true flag turns use into a compile error, where the mesh overload above just warns.
    Attribute<System::ObsoleteAttribute>(System::ObsoleteAttribute::Notice{"Use IMeshModifier instead", true});
    Abstract<&IVertexModifier::ModifyVertices>("ModifyVertices")
        .Attribute<System::ObsoleteAttribute>(
            System::ObsoleteAttribute::Notice{"use IMeshModifier.ModifyMesh (VertexHelper verts)  instead", true});
}
} // namespace Managed::VorunEngine::UI
