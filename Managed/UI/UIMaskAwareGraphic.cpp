/*
 * Connects a graphic to the two kinds of masking. For stencil masks, a dirty flag makes
 * ModifyRenderMaterial recount the enclosing masks and swap in a stencil-testing material. For
 * rectangle masks, RefreshClipOwner keeps the graphic attached to at most one active clip owner,
 * and the culling and clipping methods apply a given rectangle to the canvas renderer. Enabling,
 * disabling and changes of parent or canvas refresh both sides. Most changes only mark the
 * material dirty, leaving the recount to the next rebuild.
 */
#include "Managed/UI/UIMaskAwareGraphic.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/ui/UIModuleProfilerApi.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIGraphicInterfaces.h"
#include "Managed/UI/UIMask.h"
#include "Managed/UI/UIMaskQueries.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIRectMask2D.h"
#include "Managed/UI/UIStencilMaterialCache.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>

namespace Managed::VorunEngine::UI
{
namespace
{
using ObjectChecks::Live;
// Virtual, so overrides of IsActive count. The component is not checked here: callers test it with
// Live first or pass themselves.
bool IsActiveComponent(UIEvents::UIComponentBase* c)
{
    return TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(c);
}

} // namespace

void MaskAwareGraphic::Construct()
{
    // Starts dirty so that the first ModifyRenderMaterial counts the depth instead of using the
    // initial value.
    stencilDirty = true;
    maskableValue = true;
    m_ShouldRecalculate = true;
    auto* event = reinterpret_cast<CullStateEvent*>(torvic_object_new(TorvicClassOf<CullStateEvent>()));
    cornerBuffer = RectCornerClipper::NewCorners();
    // Both allocations are checked before the event's constructor runs on the new object.
    if (event == nullptr || cornerBuffer == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    event->Construct();
    m_CullStateChanged = event;
    Graphic::Construct();
}

void MaskAwareGraphic::set_maskable(bool value)
{
    if (value == maskableValue)
        return;
    maskableValue = value;
    // The cached depth depends on this flag: a graphic that is not maskable uses depth 0 and so
    // keeps its base material.
    stencilDirty = true;
    TorvicCallVirtual<&Graphic::MarkMaterialDirty>(this);
}

bool MaskAwareGraphic::HasActiveMask()
{
    // Looks on this object only, not on its parents.
    Mask* mask = GetComponent<Mask>();
    return Live(mask) && IsActiveComponent(mask);
}

Material* MaskAwareGraphic::ModifyRenderMaterial(Material* baseMaterial)
{
    // Walking up the hierarchy is done once per change; further rebuilds reuse the stored depth.
    if (stencilDirty)
    {
        Transform* root = MaskQueries::FindSortingRoot(get_transform());
        stencilDepth = maskableValue ? MaskQueries::StencilDepthOf(get_transform(), root) : 0;
        stencilDirty = false;
    }
    // A graphic with its own active mask is left alone because Mask::ModifyRenderMaterial supplies
    // the stencil settings for it. A copy acquired earlier stays held until it is replaced or the
    // graphic is disabled.
    if (stencilDepth <= 0 || HasActiveMask())
        return baseMaterial;
    // Three enclosing masks give (1 << 3) - 1 = 7, so a pixel is drawn only where all three bits
    // are set. The cap gives at most 255, matching Mask, which writes no stencil bit at depth 8 or
    // beyond.
    const int32_t bits = (1 << std::min(stencilDepth, kMaxStencilDepth)) - 1;
    // Keep with a write mask of 0 means the graphic tests the stencil but never alters it.
    Material* copy =
        StencilMaterialCache::Acquire(baseMaterial, bits, kStencilKeep, kCompareEqual, kColorWriteAll, bits, 0);
    // Released only after the new copy is acquired, so when both are the same shared material it
    // does not drop out of the cache in between.
    StencilMaterialCache::Release(stencilMaterial);
    stencilMaterial = copy;
    return stencilMaterial;
}

Rect MaskAwareGraphic::rectInRootCanvas()
{
    // The corner array allocated in Construct is reused as scratch space for each call.
    return RectCornerClipper::RectInRootCanvas(get_rectTransform(), get_canvas(), cornerBuffer);
}

void MaskAwareGraphic::CullByRect(Rect clipRect, bool validRect)
{
    // An invalid clip rectangle culls the graphic outright, without computing its own rectangle.
    SetCulled(!validRect || !clipRect.Overlaps(rectInRootCanvas(), true));
}

void MaskAwareGraphic::ApplyClipRect(Rect clipRect, bool validRect)
{
    // An invalid rectangle only turns clipping off here; hiding the graphic in that case is left
    // to CullByRect.
    if (validRect)
        get_canvasRenderer()->EnableRectClipping(clipRect);
    else
        get_canvasRenderer()->DisableRectClipping();
}

void MaskAwareGraphic::SetCulled(bool culled)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    // Returning early keeps the profiler marker, the event and HandleCullChange to real changes of
    // state.
    if (renderer->get_cull() == culled)
        return;
    // Set before the event is raised, so a listener that reads the renderer sees the new state.
    renderer->set_cull(culled);
    static constexpr char kMarker[] = "[MaskAwareGraphic] Culled changed";
    UISystemProfilerApi::AddMarker(torvic_string_new_utf8(kMarker, sizeof(kMarker) - 1), this);
    // An event a script set to null raises, as in managed code.
    if (m_CullStateChanged == nullptr)
        TorvicRaiseNullReference();
    m_CullStateChanged->Invoke(culled);
    TorvicCallVirtual<&Graphic::HandleCullChange>(this);
}

void MaskAwareGraphic::RecalculateMask()
{
    // Nothing is counted yet, so several calls before the next rebuild cost a single recount.
    stencilDirty = true;
    TorvicCallVirtual<&Graphic::MarkMaterialDirty>(this);
}

void MaskAwareGraphic::RefreshClipOwner()
{
    // A graphic that is inactive or not maskable gets no owner, which is how this same method also
    // detaches.
    RectMask2D* next = maskableValue && IsActiveComponent(this)
                           ? MaskQueries::FindClipOwner(reinterpret_cast<IRectClippable*>(this))
                           : nullptr;
    const bool nextActive = Live(next) && IsActiveComponent(next);
    // Detaches when the owner has changed and also when the same owner has become inactive.
    if (Live(clipOwner) && (next != clipOwner || !nextActive))
    {
        clipOwner->DetachClippable(reinterpret_cast<IRectClippable*>(this));
        // The old owner will no longer update the culled state, so a graphic it had hidden would
        // otherwise stay hidden.
        SetCulled(false);
    }
    // Also reached when the owner is unchanged, so an owner can be asked to attach a graphic it
    // already has.
    if (nextActive)
        next->AttachClippable(reinterpret_cast<IRectClippable*>(this));
    // An inactive owner is remembered too, though the graphic is not attached to it.
    clipOwner = next;
}

void MaskAwareGraphic::OnEnable()
{
    Graphic::OnEnable();
    stencilDirty = true;
    RefreshClipOwner();
    TorvicCallVirtual<&Graphic::MarkMaterialDirty>(this);
    // A mask on this same object depends on this graphic to write its stencil, so enabling the
    // graphic changes the depth seen below.
    if (Live(GetComponent<Mask>()))
        MaskQueries::NotifyStencilChanged(this);
}

void MaskAwareGraphic::OnDisable()
{
    Graphic::OnDisable();
    stencilDirty = true;
    TorvicCallVirtual<&Graphic::MarkMaterialDirty>(this);
    // Once IsActive reports false the search yields no owner, so this call detaches from the
    // current one and lifts any culling.
    RefreshClipOwner();
    StencilMaterialCache::Release(stencilMaterial);
    // Cleared so that the released reference is not given back again by a later rebuild.
    stencilMaterial = nullptr;
    if (Live(GetComponent<Mask>()))
        MaskQueries::NotifyStencilChanged(this);
}

void MaskAwareGraphic::RefreshAfterHierarchyChange()
{
    // A disabled graphic can skip this because OnEnable repeats all three steps.
    if (!get_isActiveAndEnabled())
        return;
    stencilDirty = true;
    RefreshClipOwner();
    TorvicCallVirtual<&Graphic::MarkMaterialDirty>(this);
}

void MaskAwareGraphic::OnTransformParentChanged()
{
    // The base class handles the move first; a new parent can change both the enclosing masks and
    // the clip owner.
    Graphic::OnTransformParentChanged();
    RefreshAfterHierarchyChange();
}

void MaskAwareGraphic::OnCanvasHierarchyChanged()
{
    // A canvas change can move the sorting root, where the count of enclosing masks stops, even if
    // the parent stays the same.
    Graphic::OnCanvasHierarchyChanged();
    RefreshAfterHierarchyChange();
}

// Serializable because MaskAwareGraphic saves an event of this type in m_CullStateChanged.
TORVIC_CLASS(kUIAssembly, CullStateEvent, Events::VorunEventOf<bool>, "VorunEngine.UI", "CullStateEvent",
             kUIClass | kTorvicTypeSerializable)
{
    NestedIn<MaskAwareGraphic>();
    Constructor<&CullStateEvent::Construct>();
}

// Abstract, so only derived graphics can be created.
TORVIC_CLASS(kUIAssembly, MaskAwareGraphic, Graphic, "VorunEngine.UI", "MaskAwareGraphic",
             kUIClass | kTorvicTypeAbstract)
{
    Implements<IRenderMaterialFilter>();
    Implements<IRectClippable>();
    Implements<IMaskTarget>();
    Field("stencilDirty", &MaskAwareGraphic::stencilDirty, kTorvicFieldFamily | kTorvicFieldNotSerialized);
    Field("stencilMaterial", &MaskAwareGraphic::stencilMaterial, kTorvicFieldFamily | kTorvicFieldNotSerialized);
    Field("clipOwner", &MaskAwareGraphic::clipOwner, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    // Not saved with the object, so the value true from Construct holds until set_maskable changes
    // it.
    Field("maskableValue", &MaskAwareGraphic::maskableValue, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_IncludeForMasking", &MaskAwareGraphic::m_IncludeForMasking, kTorvicFieldFamily)
        .Attribute<System::ObsoleteAttribute>();
    Field("m_CullStateChanged", &MaskAwareGraphic::m_CullStateChanged, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_ShouldRecalculate", &MaskAwareGraphic::m_ShouldRecalculate, kTorvicFieldFamily)
        .Attribute<System::ObsoleteAttribute>();
    Field("stencilDepth", &MaskAwareGraphic::stencilDepth, kTorvicFieldFamily | kTorvicFieldNotSerialized);
    Field("cornerBuffer", &MaskAwareGraphic::cornerBuffer, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&MaskAwareGraphic::Construct>();
    Method<&MaskAwareGraphic::get_maskable>("get_maskable");
    Method<&MaskAwareGraphic::set_maskable>("set_maskable");
    Method<&MaskAwareGraphic::get_cullStateChanged>("get_cullStateChanged");
    Method<&MaskAwareGraphic::set_cullStateChanged>("set_cullStateChanged");
    Virtual<&MaskAwareGraphic::ModifyRenderMaterial>("ModifyRenderMaterial");
    Virtual<&MaskAwareGraphic::CullByRect>("CullByRect");
    Virtual<&MaskAwareGraphic::ApplyClipRect>("ApplyClipRect");
    Virtual<&MaskAwareGraphic::SetCulled>("SetCulled");
    Virtual<&MaskAwareGraphic::RecalculateClip>("RecalculateClip");
    Virtual<&MaskAwareGraphic::RecalculateMask>("RecalculateMask");
    Method<&MaskAwareGraphic::rectInRootCanvas>("rectInRootCanvas", kTorvicMethodPrivate);
    Method<&MaskAwareGraphic::RefreshClipOwner>("RefreshClipOwner", kTorvicMethodPrivate);
    Method<&MaskAwareGraphic::RefreshAfterHierarchyChange>("RefreshAfterHierarchyChange", kTorvicMethodPrivate);
    Method<&MaskAwareGraphic::HasActiveMask>("HasActiveMask", kTorvicMethodPrivate);
    Virtual<&MaskAwareGraphic::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&MaskAwareGraphic::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&MaskAwareGraphic::OnTransformParentChanged>("OnTransformParentChanged", kTorvicMethodFamily);
    Virtual<&MaskAwareGraphic::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI
