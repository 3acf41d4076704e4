/*
 * Builds the stencil materials that confine a mask's children to its graphic, and filters pointer
 * hits by the mask's rectangle. ModifyRenderMaterial returns the material that writes the mask's
 * stencil bit and hands the canvas renderer a second one that removes it. Both are references held
 * from the stencil material cache, swapped on each rebuild and given back in OnDisable. Enabling
 * and disabling mark the graphic's material dirty and announce the stencil change, because
 * graphics under the mask cache their depth.
 */
#include "Managed/UI/UIMask.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIGraphicInterfaces.h"
#include "Managed/UI/UIMaskQueries.h"
#include "Managed/UI/UIStencilMaterialCache.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
// N counts the terminating zero, which is not part of the string's length.
template <size_t N> TorvicString* MaskString(const char (&text)[N]) { return torvic_string_new_utf8(text, N - 1); }

// The new material is acquired before the old one is released, so a shared copy of unchanged
// settings stays alive.
void Replace(Material*& held, Material* acquired)
{
    StencilMaterialCache::Release(held);
    held = acquired;
}
} // namespace

void Mask::Construct()
{
    m_DrawMaskGraphic = true;
    UIComponentBase::Construct();
}

RectTransform* Mask::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Graphic* Mask::get_graphic()
{
    // Only a found graphic is cached; while there is none, each call searches again. Callers pass
    // the result through op_Implicit before relying on it.
    if (m_Graphic == nullptr)
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void Mask::set_drawMaskGraphic(bool value)
{
    if (m_DrawMaskGraphic == value)
        return;
    m_DrawMaskGraphic = value;
    // The flag takes effect only through the colour mask chosen in ModifyRenderMaterial, so the
    // material has to be rebuilt.
    if (VorunEngine::Object::op_Implicit(get_graphic()))
        TorvicCallVirtual<&Graphic::MarkMaterialDirty>(get_graphic());
}

bool Mask::IsMaskActive()
{
    // Without a graphic nothing would write the stencil, so an enabled mask still counts as
    // inactive.
    return TorvicCallVirtual<&UIComponentBase::IsActive>(this) && VorunEngine::Object::op_Implicit(get_graphic());
}

bool Mask::IsHitValid(Vector2 screenPoint, Camera* eventCamera)
{
    // This asks only whether the component is enabled, not IsMaskActive, so a mask without a
    // graphic still limits hits to its rectangle.
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), screenPoint, eventCamera);
}

Material* Mask::ModifyRenderMaterial(Material* baseMaterial)
{
    // Dispatched virtually so that a derived class can decide when it masks.
    if (!TorvicCallVirtual<&Mask::IsMaskActive>(this))
        return baseMaterial;
    Transform* own = get_transform();
    const int32_t depth = MaskQueries::StencilDepthOf(own, MaskQueries::FindSortingRoot(own));
    // Depth 7 uses bit 128 and a write mask of 255, the last that fits in 8 bits; depth 8 would
    // need bit 256.
    if (depth >= kMaxStencilDepth)
    {
        Debug::LogError(reinterpret_cast<System::Object*>(MaskString(
                            "Masks are nested deeper than the stencil buffer's 8 bits; this one masks nothing.")),
                        get_gameObject());
        return baseMaterial;
    }
    // Zero hides the graphic's colours while its stencil write still happens, so the children
    // remain masked.
    const int32_t colorMask = m_DrawMaskGraphic ? kColorWriteAll : 0;
    if (depth == 0)
    {
        // The outermost mask has no enclosing bits to respect: it writes 1 wherever its graphic
        // draws, and its pop material writes zero there without touching colour.
        Replace(maskMaterial,
                StencilMaterialCache::Acquire(baseMaterial, 1, kStencilReplace, kCompareAlways, colorMask));
        Replace(popMaterial, StencilMaterialCache::Acquire(baseMaterial, 1, kStencilZero, kCompareAlways, 0));
    }
    else
    {
        // At depth 2, bit is 4: the reference is 7, the read mask 3 and the write mask 7. A pixel
        // passes only if both outer masks set their bits (7 & 3 = 3), and then holds 7.
        const int32_t bit = 1 << depth;
        Replace(maskMaterial, StencilMaterialCache::Acquire(baseMaterial, 2 * bit - 1, kStencilReplace, kCompareEqual,
                                                            colorMask, bit - 1, 2 * bit - 1));
        get_graphic()->get_canvasRenderer()->set_hasPopInstruction(true);
        // Continuing at depth 2, the reference is 3 with write mask 7, so pixels inside the outer
        // masks go from 7 back to 3. Only this mask's bit is lost.
        Replace(popMaterial, StencilMaterialCache::Acquire(baseMaterial, bit - 1, kStencilReplace, kCompareEqual, 0,
                                                           bit - 1, 2 * bit - 1));
    }
    CanvasRenderer* renderer = get_graphic()->get_canvasRenderer();
    // The count goes first to make room for slot 0.
    renderer->set_popMaterialCount(1);
    renderer->SetPopMaterial(popMaterial, 0);
    return maskMaterial;
}

void Mask::OnSiblingGraphicEnabledDisabled() {}

void Mask::OnEnable()
{
    UIComponentBase::OnEnable();
    if (Graphic* graphic = get_graphic(); VorunEngine::Object::op_Implicit(graphic))
    {
        // The renderer needs this flag to draw the pop material after the children; OnDisable
        // clears it along with the pop material count.
        graphic->get_canvasRenderer()->set_hasPopInstruction(true);
        TorvicCallVirtual<&Graphic::MarkMaterialDirty>(graphic);
    }
    // Runs even without a graphic. MaskAwareGraphic keeps its stencil depth until told to recount,
    // so a mask that appears or goes has to be announced.
    MaskQueries::NotifyStencilChanged(this);
}

void Mask::OnDisable()
{
    UIComponentBase::OnDisable();
    if (Graphic* graphic = get_graphic(); VorunEngine::Object::op_Implicit(graphic))
    {
        TorvicCallVirtual<&Graphic::MarkMaterialDirty>(graphic);
        graphic->get_canvasRenderer()->set_hasPopInstruction(false);
        graphic->get_canvasRenderer()->set_popMaterialCount(0);
    }
    // Each field is cleared after its release, so the next rebuild cannot give the same reference
    // back twice.
    StencilMaterialCache::Release(maskMaterial);
    maskMaterial = nullptr;
    StencilMaterialCache::Release(popMaterial);
    popMaterial = nullptr;
    MaskQueries::NotifyStencilChanged(this);
}

TORVIC_CLASS(kUIAssembly, Mask, UIEvents::UIComponentBase, "VorunEngine.UI", "Mask", kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(MaskString("UI/Mask"), 13); });
    Attribute<SingleInstanceComponentAttribute>();
    Attribute<EditModeExecutionAttribute>();
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<RectTransform>()); });
    Implements<ICanvasHitFilter>();
    Implements<IRenderMaterialFilter>();
    // Of the five fields only m_DrawMaskGraphic is saved; the others are looked up or built again
    // on demand.
    Field("m_RectTransform", &Mask::m_RectTransform, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    // Data saved under the name m_ShowGraphic still loads into this field.
    Field("m_DrawMaskGraphic", &Mask::m_DrawMaskGraphic, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(
            [](Serialization::FormerlySerializedAsAttribute* attribute)
            { attribute->Construct(MaskString("m_ShowGraphic")); });
    Field("m_Graphic", &Mask::m_Graphic, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("maskMaterial", &Mask::maskMaterial, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("popMaterial", &Mask::popMaterial, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&Mask::Construct>();
    Virtual<&Mask::IsMaskActive>("IsMaskActive");
    Virtual<&Mask::OnSiblingGraphicEnabledDisabled>("OnSiblingGraphicEnabledDisabled")
        .Attribute<System::ObsoleteAttribute>(System::ObsoleteAttribute::Notice{"Not used anymore."});
    Method<&Mask::get_rectTransform>("get_rectTransform");
    Method<&Mask::get_graphic>("get_graphic");
    Method<&Mask::get_drawMaskGraphic>("get_drawMaskGraphic");
    Method<&Mask::set_drawMaskGraphic>("set_drawMaskGraphic");
    Virtual<&Mask::IsHitValid>("IsHitValid");
    Virtual<&Mask::ModifyRenderMaterial>("ModifyRenderMaterial");
    Virtual<&Mask::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&Mask::OnDisable>("OnDisable", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI
