// The UI text's materials on its canvas: the material for rendering with stencil masking, the
// canvas renderer's material, culling by rectangle masks, overflow masking with its clip
// rectangle, and the cross-fades of its sub-mesh objects. Main thread.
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

bool Live(Object* object) { return Object::op_Implicit(object); }

VorunEngine::Texture* MainTextureOf(VorunEngine::Material* material)
{
    QLR_ShaderProperties::EnsureInitialized();
    return material->GetTexture(QLR_ShaderProperties::MainTextureId);
}
} // namespace

VorunEngine::Material* QLR_CanvasText::get_renderMaterial()
{
    return QLR_MaterialManager::ApplyMaterialModifiers(this, sharedMaterial);
}

VorunEngine::Material* QLR_CanvasText::ModifyRenderMaterial(Material* baseMaterial)
{
    if (stencilDirty)
    {
        stencilDepth = QLR_MaterialManager::ComputeStencilId(get_gameObject());
        stencilDirty = false;
    }
    if (stencilDepth <= 0)
        return baseMaterial;
    Material* stencil = QLR_MaterialManager::AcquireStencilMaterial(baseMaterial, stencilDepth);
    if (Live(stencilMaterial))
        QLR_MaterialManager::ReleaseStencilMaterial(stencilMaterial);
    stencilMaterial = stencil;
    return stencil;
}

void QLR_CanvasText::ApplyMaterial()
{
    if (!Live(sharedMaterial))
        return;
    if (!Live(m_CanvasRenderer))
        m_CanvasRenderer = GetComponent<VorunEngine::CanvasRenderer>();
    VorunEngine::CanvasRenderer* renderer = m_CanvasRenderer;
    if (!Live(renderer))
        return;
    renderer->set_materialCount(1);
    renderer->SetMaterial(TorvicCallVirtual<&VorunEngine::UI::Graphic::get_renderMaterial>(this), 0);
}

void QLR_CanvasText::RecalculateMask()
{
    stencilDirty = true;
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkMaterialDirty>(this);
}

void QLR_CanvasText::CullByRect(VorunEngine::Rect clipRect, bool validRect)
{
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

void QLR_CanvasText::EnableMasking()
{
    if (!Live(materialInstance))
    {
        materialInstance = TorvicCallVirtual<&QLR_Text::CopyMaterial>(this, sharedMaterial);
        VorunEngine::CanvasRenderer* renderer = get_canvasRenderer();
        if (Live(renderer))
            renderer->SetMaterial(materialInstance, MainTextureOf(sharedMaterial));
    }
    sharedMaterial = materialInstance;
    QLR_ShaderProperties::EnsureInitialized();
    if (sharedMaterial->HasProperty(QLR_ShaderProperties::ClipRectId))
    {
        sharedMaterial->EnableKeyword(QLR_ShaderProperties::MaskKeywordA);
        sharedMaterial->DisableKeyword(QLR_ShaderProperties::MaskKeywordB);
        sharedMaterial->DisableKeyword(QLR_ShaderProperties::MaskKeywordC);
        UpdateClipRect();
    }
    isMaskingEnabled = true;
}

void QLR_CanvasText::DisableMasking()
{
    if (Live(materialInstance))
    {
        // The copy is destroyed below: with no stencil material to take its place, the text
        // draws with its font asset's material rather than keep the destroyed one.
        if (stencilDepth > 0 && Live(stencilMaterial))
            sharedMaterial = stencilMaterial;
        else if (sharedMaterial == materialInstance)
            sharedMaterial = Live(fontAsset) ? fontAsset->material : nullptr;
        VorunEngine::CanvasRenderer* renderer = get_canvasRenderer();
        if (Live(renderer) && Live(sharedMaterial))
            renderer->SetMaterial(sharedMaterial, MainTextureOf(sharedMaterial));
        Object::DestroyImmediate(materialInstance);
        materialInstance = nullptr;
    }
    isMaskingEnabled = false;
}

void QLR_CanvasText::UpdateClipRect()
{
    VorunEngine::RectTransform* rect = get_rectTransform();
    if (!Live(rect) || !Live(sharedMaterial))
        return;
    QLR_ShaderProperties::EnsureInitialized();
    const float l = margin.x;
    const float t = margin.y;
    const float r = margin.z;
    const float b = margin.w;
    const VorunEngine::Rect area = rect->get_rect();
    const float w = area.width;
    const float h = area.height;
    const VorunEngine::Vector2 pivot = rect->get_pivot();
    const VorunEngine::Vector3 p = rect->get_localPosition();
    const float softX = sharedMaterial->GetFloat(QLR_ShaderProperties::MaskSoftnessXId);
    const float softY = sharedMaterial->GetFloat(QLR_ShaderProperties::MaskSoftnessYId);
    const float sx = std::max(std::min(std::min(l, r), softX), 0.0f);
    const float sy = std::max(std::min(std::min(t, b), softY), 0.0f);
    const float hw = (w - std::max(l, 0.0f) - std::max(r, 0.0f)) * 0.5f + sx;
    const float hh = (h - std::max(t, 0.0f) - std::max(b, 0.0f)) * 0.5f + sy;
    const float ox = (0.5f - pivot.x) * w + (std::max(l, 0.0f) - std::max(r, 0.0f)) * 0.5f;
    const float oy = (0.5f - pivot.y) * h + (std::max(b, 0.0f) - std::max(t, 0.0f)) * 0.5f;
    sharedMaterial->SetVector(QLR_ShaderProperties::ClipRectId, Vector4{p.x + ox, p.y + oy, hw, hh});
}

void QLR_CanvasText::OnCrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha)
{
    const int32_t count = textInfo == nullptr ? 0 : textInfo->materialCount;
    for (int32_t i = 1; i < count && subTextObjects != nullptr && i < TorvicArrayLength(subTextObjects); ++i)
        if (QLR_ChildMeshUI* sub = TorvicArrayAt(subTextObjects, i); Live(sub))
            TorvicCallVirtual<static_cast<void (VorunEngine::UI::Graphic::*)(Color, float, bool, bool)>(
                &VorunEngine::UI::Graphic::FadeColor)>(sub, target, duration, ignoreTimeScale, useAlpha);
}

void QLR_CanvasText::OnCrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    const int32_t count = textInfo == nullptr ? 0 : textInfo->materialCount;
    for (int32_t i = 1; i < count && subTextObjects != nullptr && i < TorvicArrayLength(subTextObjects); ++i)
        if (QLR_ChildMeshUI* sub = TorvicArrayAt(subTextObjects, i); Live(sub))
            TorvicCallVirtual<&VorunEngine::UI::Graphic::FadeAlpha>(sub, alpha, duration, ignoreTimeScale);
}
} // namespace Managed::Quillo
