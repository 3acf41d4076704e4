// The UI text's materials on its canvas: the material for rendering with stencil masking, the
// canvas renderer's material, culling by rectangle masks, the mask offset and the cross-fades of
// its sub-mesh objects. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextInfo.h"

#include <algorithm>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Object;
using VorunEngine::Vector4;

bool LiveMaterialObject(Object* object) { return Object::op_Implicit(object); }

} // namespace

// Each call starts from sharedMaterial and stores nothing. ApplyMaterial comes here through the
// virtual call, so an override is honoured there.
VorunEngine::Material* QLR_CanvasText::get_renderMaterial()
{
    return QLR_MaterialManager::ApplyMaterialModifiers(this, sharedMaterial);
}

// Gives back the base material itself when no stencil applies, otherwise a stencil material that
// this text holds until it acquires the next one.
VorunEngine::Material* QLR_CanvasText::ModifyRenderMaterial(Material* baseMaterial)
{
    // The depth is cached. It is computed again only after RecalculateMask has set the flag.
    if (stencilDirty)
    {
        stencilDepth = QLR_MaterialManager::ComputeStencilId(get_gameObject());
        stencilDirty = false;
    }
    if (stencilDepth <= 0)
        return baseMaterial;
    // The new material is acquired before the old one is released, so if the manager returns the
    // same one again it stays held throughout.
    Material* stencil = QLR_MaterialManager::AcquireStencilMaterial(baseMaterial, stencilDepth);
    if (LiveMaterialObject(stencilMaterial))
        QLR_MaterialManager::ReleaseStencilMaterial(stencilMaterial);
    stencilMaterial = stencil;
    return stencil;
}

void QLR_CanvasText::ApplyMaterial()
{
    // Without a material or a renderer the call changes nothing on the canvas.
    if (!LiveMaterialObject(sharedMaterial))
        return;
    if (!LiveMaterialObject(m_CanvasRenderer))
        m_CanvasRenderer = GetComponent<VorunEngine::CanvasRenderer>();
    VorunEngine::CanvasRenderer* renderer = m_CanvasRenderer;
    if (!LiveMaterialObject(renderer))
        return;
    // The slot count is set first, so that slot 0 exists when the material is put into it.
    renderer->set_materialCount(1);
    renderer->SetMaterial(TorvicCallVirtual<&VorunEngine::UI::Graphic::get_renderMaterial>(this), 0);
}

void QLR_CanvasText::RecalculateMask()
{
    // The flag must be set before the material is marked dirty, so that the rebuild this asks for
    // finds the old depth outdated.
    stencilDirty = true;
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkMaterialDirty>(this);
}

void QLR_CanvasText::CullByRect(VorunEngine::Rect clipRect, bool validRect)
{
    // Skipping the base call leaves the culling state as it was, whatever the clip rectangle is.
    if (ignoreMaskCulling)
        return;
    MaskAwareGraphic::CullByRect(clipRect, validRect);
}

void QLR_CanvasText::set_maskOffset(Vector4 value)
{
    maskOffset = value;
    UpdateClipRect();
    propertiesChanged = true;
}

void QLR_CanvasText::OnCrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha)
{
    const int32_t count = textInfo == nullptr ? 0 : textInfo->materialCount;
    // Entry 0 is not faded here, and the loop ends at the shorter of the two counts: with
    // materialCount 4 and an array of 3, entries 1 and 2 are visited. The cast selects the
    // four-argument overload of FadeColor.
    for (int32_t i = 1; i < count && subTextObjects != nullptr && i < TorvicArrayLength(subTextObjects); ++i)
        if (QLR_ChildMeshUI* sub = TorvicArrayAt(subTextObjects, i); LiveMaterialObject(sub))
            TorvicCallVirtual<static_cast<void (VorunEngine::UI::Graphic::*)(Color, float, bool, bool)>(
                &VorunEngine::UI::Graphic::FadeColor)>(sub, target, duration, ignoreTimeScale, useAlpha);
}

void QLR_CanvasText::OnCrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    const int32_t count = textInfo == nullptr ? 0 : textInfo->materialCount;
    // The bounds are those of the colour fade. Entries that are null or no longer live are passed
    // over.
    for (int32_t i = 1; i < count && subTextObjects != nullptr && i < TorvicArrayLength(subTextObjects); ++i)
        if (QLR_ChildMeshUI* sub = TorvicArrayAt(subTextObjects, i); LiveMaterialObject(sub))
            TorvicCallVirtual<&VorunEngine::UI::Graphic::FadeAlpha>(sub, alpha, duration, ignoreTimeScale);
}
} // namespace Managed::Quillo
