/*
 * Connects a mesh effect to the graphic on its object. Lifecycle and animation callbacks only mark
 * that graphic's geometry dirty, while the actual change is made by the vertex helper overload of
 * ModifyMesh, which derived effects supply. The whole-mesh overload wraps that one for callers
 * that hold a Mesh.
 */
#include "Managed/UI/UIBaseMeshEffect.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIGraphicInterfaces.h"

namespace Managed::VorunEngine::UI
{
namespace
{
using EffectModifyWholeMesh = void (BaseMeshEffect::*)(Mesh*);
using EffectModifyVertices = void (BaseMeshEffect::*)(VertexHelper*);
} // namespace

Graphic* BaseMeshEffect::get_graphic()
{
    // The engine's own object test also fails for a destroyed graphic, whose pointer is not null,
    // so a stale one is looked up again.
    if (!VorunEngine::Object::op_Implicit(m_Graphic))
        m_Graphic = CastTo<Graphic>(GetComponent(TypeOf<Graphic>()));
    return m_Graphic;
}

void BaseMeshEffect::MarkGraphicGeometryDirty()
{
    // The lookup may still find nothing, in which case the call does nothing.
    if (Graphic* graphic = get_graphic(); VorunEngine::Object::op_Implicit(graphic))
        TorvicCallVirtual<&Graphic::MarkGeometryDirty>(graphic);
}

void BaseMeshEffect::ModifyMesh(Mesh* mesh)
{
    auto* vh = reinterpret_cast<VertexHelper*>(torvic_object_new(TorvicClassOf<VertexHelper>()));
    if (vh == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    vh->Construct(mesh);
    try
    {
        // The cast picks the overload taking a vertex helper, and the virtual call reaches the
        // derived effect's version.
        TorvicCallVirtual<static_cast<EffectModifyVertices>(&BaseMeshEffect::ModifyMesh)>(this, vh);
        // Reached only when the effect returned normally, so an effect that raises leaves the mesh
        // unwritten.
        vh->WriteToMesh(mesh);
    }
    catch (const TorvicManagedException&)
    {
        // Stands in for a finally block: the helper is disposed here before the exception goes on,
        // and below on the normal path.
        vh->Dispose();
        throw;
    }
    vh->Dispose();
}

void BaseMeshEffect::OnEnable() { MarkGraphicGeometryDirty(); }
void BaseMeshEffect::OnDisable() { MarkGraphicGeometryDirty(); }
void BaseMeshEffect::OnDidApplyAnimationProperties() { MarkGraphicGeometryDirty(); }

TORVIC_CLASS(kUIAssembly, BaseMeshEffect, UIEvents::UIComponentBase, "VorunEngine.UI", "BaseMeshEffect",
             kUIClass | kTorvicTypeAbstract)
{
    Implements<IMeshModifier>();
    Field("m_Graphic", &BaseMeshEffect::m_Graphic, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&BaseMeshEffect::Construct>();
    Method<&BaseMeshEffect::get_graphic>("get_graphic", kTorvicMethodFamily);
    // Both overloads share one managed name and differ by parameter type, hence the casts. Only
    // the vertex helper one is abstract.
    Virtual<static_cast<EffectModifyWholeMesh>(&BaseMeshEffect::ModifyMesh)>("ModifyMesh");
    Abstract<static_cast<EffectModifyVertices>(&BaseMeshEffect::ModifyMesh)>("ModifyMesh");
    Virtual<&BaseMeshEffect::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&BaseMeshEffect::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&BaseMeshEffect::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kTorvicMethodFamily);
    Method<&BaseMeshEffect::MarkGraphicGeometryDirty>("MarkGraphicGeometryDirty", kTorvicMethodPrivate);
}

TORVIC_CLASS(kUIAssembly, BaseVertexEffect, UIEvents::UIComponentBase, "VorunEngine.UI", "BaseVertexEffect",
             kUIClass | kTorvicTypeAbstract)
{
    Attribute<System::ObsoleteAttribute>(System::ObsoleteAttribute::Notice{"Use BaseMeshEffect instead", true});
    Abstract<&BaseVertexEffect::ModifyVertices>("EffectModifyVertices")
        .Attribute<System::ObsoleteAttribute>(
            System::ObsoleteAttribute::Notice{"Use BaseMeshEffect.ModifyMeshes instead", true});
}
} // namespace Managed::VorunEngine::UI
