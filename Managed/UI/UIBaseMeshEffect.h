#pragma once
// VorunEngine.UI.BaseMeshEffect: the base of the mesh modifiers that rework a graphic's geometry.
// Enabling, disabling or animating an effect rebuilds its graphic's mesh. Main thread.
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Managed/UI/UIGraphic.h"

namespace Managed::VorunEngine::UI
{
struct BaseMeshEffect : UIEvents::UIComponentBase
{
    // Fetched again whenever it is not a live object.
    Graphic* m_Graphic;

    void Construct() { UIComponentBase::Construct(); }
    Graphic* get_graphic();
    // The older path: the mesh through a temporary vertex helper, disposed also on an error.
    void ModifyMesh(Mesh* mesh);
    void ModifyMesh(VertexHelper* vh);
    void OnEnable();
    void OnDisable();
    void OnDidApplyAnimationProperties();

    // The graphic's geometry marked dirty when it is live.
    void MarkGraphicGeometryDirty();
};

// VorunEngine.UI.BaseVertexEffect: the older effect base over vertex lists, kept as a name that
// refuses use.
struct BaseVertexEffect : UIEvents::UIComponentBase
{
    void ModifyVertices(System::Collections::Generic::List<UIVertex>* vertices);
};
} // namespace Managed::VorunEngine::UI
