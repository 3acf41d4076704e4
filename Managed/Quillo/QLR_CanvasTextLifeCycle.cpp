// The UI text's life cycle: start-up with the components it draws with, registration with its
// canvas, dirty marking through the canvas rebuild registry, the layout system's inputs and the
// UI hooks. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloStartUp.h"
#include "Managed/Quillo/QuilloSubMesh.h"
#include "Managed/UI/UICanvasGraphicTable.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UILayoutRebuildPass.h"

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Object;
using VorunEngine::UI::CanvasGraphicTable;
using VorunEngine::UI::CanvasRebuildRegistry;
using VorunEngine::UI::Graphic;
using VorunEngine::UI::IRebuildTarget;
using VorunEngine::UI::LayoutRebuildPass;

// An engine object can be destroyed while a managed pointer to it is still non-null, so this file
// tests engine objects through this conversion and not against nullptr.
bool LiveCanvasTextObject(Object* object) { return Object::op_Implicit(object); }
bool IsActiveCanvasText(QLR_Text* text)
{
    return TorvicCallVirtual<&VorunEngine::UIEvents::UIComponentBase::IsActive>(text);
}
// Reinterprets the pointer without a check, so the registry sees the same address each time and
// can recognise a text it already holds.
IRebuildTarget* Target(QLR_CanvasText* text) { return reinterpret_cast<IRebuildTarget*>(text); }

void Notify(VorunEngine::Events::ListenerDelegate* listeners)
{
    if (listeners != nullptr)
        listeners->Invoke();
}

// Clearing the field after the release makes a repeated call do nothing. OnDisable and OnDestroy
// both come here, and the material must be given back only once.
void ReleaseStencil(QLR_CanvasText* text)
{
    if (!LiveCanvasTextObject(text->stencilMaterial))
        return;
    QLR_MaterialManager::ReleaseStencilMaterial(text->stencilMaterial);
    text->stencilMaterial = nullptr;
}
} // namespace

// The order matters: the components and the mesh come first, then the defaults, then the font,
// which LoadFont may take from those defaults. Each component is looked up before one is added, so
// an object that already has it does not get a second.
void QLR_CanvasText::Awake()
{
    m_Canvas = get_canvas();
    orthographic = true;
    cachedRectTransform = GetComponent<VorunEngine::RectTransform>();
    if (!LiveCanvasTextObject(cachedRectTransform))
        cachedRectTransform = get_gameObject()->AddComponent<VorunEngine::RectTransform>();
    m_CanvasRenderer = GetComponent<VorunEngine::CanvasRenderer>();
    if (!LiveCanvasTextObject(m_CanvasRenderer))
        m_CanvasRenderer = get_gameObject()->AddComponent<VorunEngine::CanvasRenderer>();
    if (!LiveCanvasTextObject(mesh))
        mesh = QuilloNewSubMeshMesh();
    ApplyPackageDefaults();
    TorvicCallVirtual<&QLR_Text::LoadFont>(this);
    // Returning here leaves isAwake false, which is what makes OnEnable and OnDisable return at
    // once later on.
    if (!QuilloPrepareStartUp(this, initialBufferSize))
        return;
    // Takes up sub-mesh children the object already has, before the text counts as awake. The
    // array may grow here: nine children need ten entries, because entry 0 is kept free.
    QuilloCollectSubMeshes(this, subTextObjects);
    QuilloMarkAwake(this);
}

VorunEngine::Canvas* QLR_CanvasText::FindCanvas()
{
    // The graphic's search keeps what it had when no canvas above is active; here that is none.
    m_Canvas = nullptr;
    Graphic::FindCanvas();
    return m_Canvas;
}

// Finds the canvas first, because the graphic is registered under it, and brings the margins up to
// date before the marks ask for a rebuild.
void QLR_CanvasText::OnEnable()
{
    if (!isAwake)
        return;
    isRegistered = true;
    m_Canvas = FindCanvas();
    TorvicCallVirtual<&QLR_Text::SetSubMeshesActive>(this, true);
    CanvasGraphicTable::AddGraphic(m_Canvas, this);
    TorvicCallVirtual<&QLR_Text::UpdateMarginSize>(this);
    // Both flags have to be cleared before MarkAllDirty. OnDisable takes the text out of the
    // registry but leaves them as they were, so a mark still pending at that time would make the
    // marking functions return early and the text would never be queued again.
    verticesAlreadyDirty = false;
    layoutAlreadyDirty = false;
    stencilDirty = true;
    parseRequired = true;
    TorvicCallVirtual<&Graphic::MarkAllDirty>(this);
    TorvicCallVirtual<&VorunEngine::UI::MaskAwareGraphic::RecalculateClip>(this);
}

void QLR_CanvasText::OnDisable()
{
    if (!isAwake)
        return;
    ReleaseStencil(this);
    // Uses the canvas the text currently holds, so m_Canvas must not be cleared before this call.
    CanvasGraphicTable::RemoveGraphic(m_Canvas, this);
    CanvasRebuildRegistry::DequeueRebuild(Target(this));
    // The renderer may already be gone, for example while the whole object is being destroyed.
    if (LiveCanvasTextObject(get_canvasRenderer()))
        get_canvasRenderer()->Clear();
    TorvicCallVirtual<&QLR_Text::SetSubMeshesActive>(this, false);
    // The layout around the text has to be computed again now that the text no longer takes part
    // in it.
    LayoutRebuildPass::MarkLayoutRootDirty(get_rectTransform());
    TorvicCallVirtual<&VorunEngine::UI::MaskAwareGraphic::RecalculateClip>(this);
}

void QLR_CanvasText::LateUpdate() { CheckTransformChange(); }

// Has no isAwake test on purpose of reach: Awake makes the mesh before it knows whether there is a
// font, so a text that stayed asleep also has a mesh to destroy.
void QLR_CanvasText::OnDestroy()
{
    CanvasGraphicTable::RemoveGraphic(m_Canvas, this);
    if (LiveCanvasTextObject(mesh))
        Object::DestroyImmediate(mesh);
    ReleaseStencil(this);
    isRegistered = false;
}

void QLR_CanvasText::MarkGeometryDirty()
{
    // The first flag limits the work to one queue entry and one notification until a rebuild
    // clears it. A second call in the same frame therefore returns here.
    if (verticesAlreadyDirty || !LiveCanvasTextObject(this) || !IsActiveCanvasText(this) ||
        CanvasRebuildRegistry::InGraphicPass())
        return;
    verticesAlreadyDirty = true;
    CanvasRebuildRegistry::QueueGraphicRebuild(Target(this));
    Notify(geometryDirtyListeners);
}

void QLR_CanvasText::MarkLayoutDirty()
{
    // Raised before the early return, so a preferred size is measured again even when the text is
    // inactive or a layout mark is already pending.
    preferredWidthDirty = true;
    preferredHeightDirty = true;
    if (layoutAlreadyDirty || !LiveCanvasTextObject(this) || !IsActiveCanvasText(this))
        return;
    layoutAlreadyDirty = true;
    LayoutRebuildPass::MarkLayoutRootDirty(get_rectTransform());
    layoutDirty = true;
    Notify(layoutDirtyListeners);
}

void QLR_CanvasText::MarkMaterialDirty()
{
    // Unlike the geometry mark, this one does not test its own flag, so each accepted call
    // notifies the listeners again.
    if (!LiveCanvasTextObject(this) || !IsActiveCanvasText(this) || CanvasRebuildRegistry::InGraphicPass())
        return;
    materialDirty = true;
    CanvasRebuildRegistry::QueueGraphicRebuild(Target(this));
    Notify(materialDirtyListeners);
}

void QLR_CanvasText::MarkAllDirty()
{
    // Set first and without conditions, so the string is parsed again even if the marks below
    // return early.
    parseRequired = true;
    TorvicCallVirtual<&Graphic::MarkLayoutDirty>(this);
    TorvicCallVirtual<&Graphic::MarkGeometryDirty>(this);
    TorvicCallVirtual<&Graphic::MarkMaterialDirty>(this);
}

void QLR_CanvasText::set_autoSizeContainer(bool value)
{
    if (value == autoSizeContainer)
        return;
    autoSizeContainer = value;
    // Switching it off only stores the value. Switching it on queues the text itself and also
    // marks the layout around it.
    if (!value)
        return;
    CanvasRebuildRegistry::QueueLayoutRebuild(Target(this));
    TorvicCallVirtual<&Graphic::MarkLayoutDirty>(this);
}

void QLR_CanvasText::ComputeHorizontalSizes()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    // Leaves sizeRecalcRequired set on purpose of order: the vertical pass tests the same flag
    // afterwards and clears it. Clearing it here would make that pass skip its measurement unless
    // the transform had changed.
    if (!sizeRecalcRequired && !get_rectTransform()->get_hasChanged())
        return;
    preferredWidthCache = ComputePreferredWidth();
    TorvicCallVirtual<&QLR_Text::UpdateMarginSize>(this);
    layoutDirty = true;
}

void QLR_CanvasText::ComputeVerticalSizes()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    if (!sizeRecalcRequired && !get_rectTransform()->get_hasChanged())
    {
        sizeRecalcRequired = false;
        return;
    }
    // The height is measured after the horizontal pass has stored the width and updated the
    // margins, and the margins are then updated once more.
    preferredHeightCache = ComputePreferredHeight();
    TorvicCallVirtual<&QLR_Text::UpdateMarginSize>(this);
    layoutDirty = true;
    sizeRecalcRequired = false;
}

void QLR_CanvasText::OnDidApplyAnimationProperties()
{
    propertiesChanged = true;
    TorvicCallVirtual<&Graphic::MarkGeometryDirty>(this);
    TorvicCallVirtual<&Graphic::MarkLayoutDirty>(this);
}

void QLR_CanvasText::OnCanvasHierarchyChanged()
{
    VorunEngine::UI::MaskAwareGraphic::OnCanvasHierarchyChanged();
    // Read again after the base class has handled the change, since the canvas held until now may
    // no longer be the one above the text.
    m_Canvas = get_canvas();
}

void QLR_CanvasText::OnTransformParentChanged()
{
    VorunEngine::UI::MaskAwareGraphic::OnTransformParentChanged();
    m_Canvas = get_canvas();
    TorvicCallVirtual<&QLR_Text::UpdateMarginSize>(this);
    propertiesChanged = true;
}

void QLR_CanvasText::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    TorvicCallVirtual<&QLR_Text::UpdateMarginSize>(this);
    // The sub-mesh objects have rectangles of their own, so a changed pivot on the text has to be
    // passed on to them.
    UpdateSubMeshPivots();
    TorvicCallVirtual<&Graphic::MarkGeometryDirty>(this);
    TorvicCallVirtual<&Graphic::MarkLayoutDirty>(this);
}

void QLR_CanvasText::UpdateSubMeshPivots()
{
    if (textInfo == nullptr)
        return;
    // Starts at 1 because entry 0 is always empty, and stops at the first entry without a live
    // object. With the entries empty, A, B, empty, it marks A and B and ends at index 3.
    for (int32_t i = 1; subTextObjects != nullptr && i < TorvicArrayLength(subTextObjects); ++i)
    {
        QLR_ChildMeshUI* sub = TorvicArrayAt(subTextObjects, i);
        if (!LiveCanvasTextObject(sub))
            break;
        sub->SetPivotDirty();
    }
}
} // namespace Managed::Quillo
