// The 3D text's life cycle and property paths: start-up with the components it draws with, the
// engine messages, dirty marking through the camera rebuild queue, the renderer's material, the
// measuring passes for the layout system and its sub-mesh filters. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_CameraRebuildQueue.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/Quillo/QuilloStartUp.h"
#include "Managed/Quillo/QuilloSubMesh.h"
#include "Managed/Quillo/QuilloText.h"

#include <string>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Object;
using VorunEngine::Vector4;

constexpr int32_t kHiddenInInspector = 2;
// While measuring, the margins take this value instead of the rectangle's size.
// ComputeHorizontalSizes sets both margins to it; ComputeVerticalSizes sets only the height, so
// the height is measured at the width in force.
constexpr float kUnboundedWorldTextSize = 32767.0f;

// Goes through the engine's own test rather than a pointer comparison, because a destroyed engine
// object leaves its managed pointer non-null. Null also counts as not live.
bool LiveWorldTextObject(Object* object) { return Object::op_Implicit(object); }
bool IsActiveWorldText(QLR_Text* text)
{
    return TorvicCallVirtual<&VorunEngine::UIEvents::UIComponentBase::IsActive>(text);
}

} // namespace

void QLR_WorldText::Awake()
{
    meshRenderer = GetComponent<VorunEngine::Renderer>();
    // The lookup is by the base type, so a renderer of another kind already on the object is kept
    // and a MeshRenderer is added only when there is none.
    if (!LiveWorldTextObject(meshRenderer))
        meshRenderer = get_gameObject()->AddComponent<VorunEngine::MeshRenderer>();
    VorunEngine::CanvasRenderer* renderer = get_canvasRenderer();
    if (!LiveWorldTextObject(renderer))
    {
        renderer = get_gameObject()->AddComponent<VorunEngine::CanvasRenderer>();
        m_CanvasRenderer = renderer;
    }
    if (LiveWorldTextObject(renderer))
        renderer->set_hideFlags(static_cast<VorunEngine::HideFlags>(kHiddenInInspector));
    cachedRectTransform = get_rectTransform();
    cachedTransform = QLR_Text::get_transform();
    meshFilter = GetComponent<VorunEngine::MeshFilter>();
    if (!LiveWorldTextObject(meshFilter))
        meshFilter = get_gameObject()->AddComponent<VorunEngine::MeshFilter>();
    // The filter has to be in place by now, since a new mesh is handed to it here. A mesh that
    // already exists is not assigned; OnEnable does that.
    if (!LiveWorldTextObject(mesh))
    {
        mesh = QuilloNewSubMeshMesh();
        if (LiveWorldTextObject(meshFilter))
            meshFilter->set_mesh(mesh);
    }
    if (LiveWorldTextObject(meshFilter))
        meshFilter->set_hideFlags(static_cast<VorunEngine::HideFlags>(kHiddenInInspector));
    ApplyPackageDefaults();
    TorvicCallVirtual<&QLR_Text::LoadFont>(this);
    // On false the method ends before QuilloMarkAwake, so isAwake stays false and OnEnable and
    // OnDisable return at once. The components and the mesh made above stay on the object.
    if (!QuilloPrepareStartUp(this, initialBufferSize))
        return;
    QuilloCollectSubMeshes(this, subTextObjects);
    QuilloMarkAwake(this);
}

void QLR_WorldText::OnEnable()
{
    if (!isAwake)
        return;
    isRegistered = true;
    // get_mesh makes a new mesh if the old one was destroyed while the text was disabled, so the
    // filter gets a live one.
    if (VorunEngine::MeshFilter* filter = get_meshFilter(); LiveWorldTextObject(filter))
        filter->set_sharedMesh(get_mesh());
    TorvicCallVirtual<&QLR_Text::SetSubMeshesActive>(this, true);
    TorvicCallVirtual<&QLR_Text::UpdateMarginSize>(this);
    parseRequired = true;
    propertiesChanged = true;
    // MarkGeometryDirty returns early while this flag is set, and OnDisable takes the text off the
    // queue without clearing it. Without this line a text disabled while marked would not be
    // queued again.
    verticesAlreadyDirty = false;
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkGeometryDirty>(this);
}

void QLR_WorldText::OnDisable()
{
    if (!isAwake)
        return;
    QLR_CameraRebuildQueue::Unregister(this);
    // Only the filter lets go of the mesh. The mesh field keeps it, so enabling shows the same
    // geometry object again.
    if (VorunEngine::MeshFilter* filter = get_meshFilter(); LiveWorldTextObject(filter))
        filter->set_sharedMesh(nullptr);
    TorvicCallVirtual<&QLR_Text::SetSubMeshesActive>(this, false);
}

void QLR_WorldText::LateUpdate() { CheckTransformChange(); }

void QLR_WorldText::OnDestroy()
{
    // There is no isAwake test here: Awake makes the mesh before the start-up check, so a text
    // that never became awake still owns one.
    if (LiveWorldTextObject(mesh))
        Object::DestroyImmediate(mesh);
    isRegistered = false;
    QLR_CameraRebuildQueue::Unregister(this);
}

void QLR_WorldText::MarkGeometryDirty()
{
    if (verticesAlreadyDirty || !LiveWorldTextObject(this) || !IsActiveWorldText(this))
        return;
    // The flag is raised only after registering. A mark refused on an inactive text therefore
    // leaves it clear, and a later mark can still queue the text.
    QLR_CameraRebuildQueue::RegisterForGraphicRebuild(this);
    verticesAlreadyDirty = true;
}

void QLR_WorldText::MarkLayoutDirty()
{
    // Raised before the early return, so a text that is inactive or already marked still has its
    // preferred sizes measured again.
    preferredWidthDirty = true;
    preferredHeightDirty = true;
    if (layoutAlreadyDirty || !LiveWorldTextObject(this) || !IsActiveWorldText(this))
        return;
    layoutAlreadyDirty = true;
    layoutDirty = true;
}

void QLR_WorldText::MarkMaterialDirty() { TorvicCallVirtual<&VorunEngine::UI::Graphic::ApplyMaterial>(this); }

void QLR_WorldText::MarkAllDirty()
{
    parseRequired = true;
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkLayoutDirty>(this);
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkGeometryDirty>(this);
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkMaterialDirty>(this);
}

void QLR_WorldText::ApplyMaterial()
{
    if (!LiveWorldTextObject(sharedMaterial))
        return;
    VorunEngine::Renderer* renderer = get_meshRenderer();
    if (!LiveWorldTextObject(renderer))
        return;
    Material* current = renderer->get_sharedMaterial();
    // Compared by instance ID, so the renderer is left alone when it already draws with this
    // material. A renderer without a live material falls through and receives it.
    if (LiveWorldTextObject(current) && current->GetInstanceID() == sharedMaterial->GetInstanceID())
        return;
    renderer->set_sharedMaterial(sharedMaterial);
}

void QLR_WorldText::set_autoSizeContainer(bool value)
{
    if (value == autoSizeContainer)
        return;
    autoSizeContainer = value;
    if (!value)
        return;
    // MarkLayoutDirty only raises flags, so the text has to be registered here for the rebuild to
    // happen. Switching the option off returns above and removes nothing from the queue.
    QLR_CameraRebuildQueue::RegisterForLayoutRebuild(this);
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkLayoutDirty>(this);
}

VorunEngine::Renderer* QLR_WorldText::get_meshRenderer()
{
    // Only looks the renderer up again and adds none, unlike Awake, so the result may not be live;
    // ApplyMaterial checks it for that reason.
    if (!LiveWorldTextObject(meshRenderer))
        meshRenderer = GetComponent<VorunEngine::Renderer>();
    return meshRenderer;
}

VorunEngine::MeshFilter* QLR_WorldText::get_meshFilter()
{
    if (!LiveWorldTextObject(meshFilter))
        meshFilter = GetComponent<VorunEngine::MeshFilter>();
    return meshFilter;
}

VorunEngine::Mesh* QLR_WorldText::get_mesh()
{
    if (!LiveWorldTextObject(mesh))
    {
        mesh = QuilloNewSubMeshMesh();
        if (VorunEngine::MeshFilter* filter = get_meshFilter(); LiveWorldTextObject(filter))
            filter->set_mesh(mesh);
    }
    return mesh;
}

void QLR_WorldText::ComputeHorizontalSizes()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    // Saved before the early return below, so ComputeVerticalSizes finds the current setting even
    // when this pass measures nothing.
    savedAutoSize = autoSize;
    if (!sizeRecalcRequired && !get_rectTransform()->get_hasChanged())
        return;
    flexibleWidth = 0.0f;
    minWidth = 0.0f;
    // Measured at the upper limit: with fontSize 20 and maxFontSize 50 the pass runs at 50.
    if (autoSize)
        fontSize = maxFontSize;
    marginWidth = kUnboundedWorldTextSize;
    marginHeight = kUnboundedWorldTextSize;
    if (parseRequired || isTruncated)
        ConvertInput();
    TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(this);
    renderFlags = 255;
    // Replaces the unbounded margins set above with those of the real rectangle.
    // sizeRecalcRequired stays set, so the vertical pass that follows still runs.
    TorvicCallVirtual<&QLR_Text::UpdateMarginSize>(this);
    layoutDirty = true;
}

void QLR_WorldText::ComputeVerticalSizes()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    if (!sizeRecalcRequired && !get_rectTransform()->get_hasChanged())
    {
        sizeRecalcRequired = false;
        return;
    }
    minHeight = 0.0f;
    flexibleHeight = 0.0f;
    // Auto-sizing is off during the pass so that the height is measured at the present fontSize.
    if (autoSize)
    {
        savedAutoSize = true;
        autoSize = false;
    }
    marginHeight = kUnboundedWorldTextSize;
    TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(this);
    // If autoSize was off on entry, this writes back what ComputeHorizontalSizes saved, so the
    // horizontal pass has to come first.
    autoSize = savedAutoSize;
    renderFlags = 255;
    TorvicCallVirtual<&QLR_Text::UpdateMarginSize>(this);
    layoutDirty = true;
    sizeRecalcRequired = false;
}

void QLR_WorldText::OnDidApplyAnimationProperties()
{
    // Animation writes the fields directly and no setter runs, so the flags a setter would raise
    // are raised here.
    propertiesChanged = true;
    maskUpdateRequired = true;
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkGeometryDirty>(this);
}

void QLR_WorldText::OnTransformParentChanged()
{
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkGeometryDirty>(this);
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkLayoutDirty>(this);
}

void QLR_WorldText::OnRectTransformDimensionsChange()
{
    TorvicCallVirtual<&QLR_Text::UpdateMarginSize>(this);
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkGeometryDirty>(this);
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkLayoutDirty>(this);
}

void QLR_WorldText::SetMeshFiltersActive(bool state)
{
    if (LiveWorldTextObject(meshFilter))
        meshFilter->set_sharedMesh(state ? mesh : nullptr);
    // Starts at 1 because entry 0 is empty. The entries are expected to be filled without gaps:
    // the first one that is not live ends the loop, whereas a sub-mesh without a live filter is
    // only skipped.
    for (int32_t i = 1; subTextObjects != nullptr && i < TorvicArrayLength(subTextObjects); ++i)
    {
        QLR_ChildMesh* sub = TorvicArrayAt(subTextObjects, i);
        if (!LiveWorldTextObject(sub))
            break;
        if (LiveWorldTextObject(sub->meshFilter))
            sub->meshFilter->set_sharedMesh(state ? sub->get_mesh() : nullptr);
    }
}

void QLR_WorldText::DestroySubMeshObjects()
{
    for (int32_t i = 1; subTextObjects != nullptr && i < TorvicArrayLength(subTextObjects); ++i)
    {
        QLR_ChildMesh* sub = TorvicArrayAt(subTextObjects, i);
        if (!LiveWorldTextObject(sub))
            break;
        const std::string message = "Destroying the sub-mesh object " + std::to_string(i) + ".";
        VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(QuilloText(message.c_str())));
        // The array entry is not cleared. It then refers to a destroyed object, so a second call,
        // like SetMeshFiltersActive, stops there.
        Object::DestroyImmediate(sub);
    }
}
} // namespace Managed::Quillo
