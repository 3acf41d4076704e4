// The UI text's overflow masking: a private copy of the material clips to the text area inside
// the margins, grown by the material's mask softness; switching it off destroys the copy. Main
// thread.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"
#include "Managed/Quillo/QuilloTextMeshes.h"

#include <algorithm>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Material;
using VorunEngine::Object;
using Props = QLR_ShaderProperties;

// A material that fails the engine's object test is still handed over, but with a null texture, so
// GetTexture is never called on it.
void HandMaterial(QLR_CanvasText* text, Material* material)
{
    text->get_canvasRenderer()->SetMaterial(
        material, Object::op_Implicit(material) ? material->GetTexture(Props::MainTextureId) : nullptr);
}
} // namespace

void QLR_CanvasText::EnableMasking()
{
    // The copy is made once. Calling this again while masking is on reuses it and only sets the
    // keywords and clip rectangle again.
    if (Object::op_Equality(materialInstance, nullptr))
    {
        materialInstance = TorvicCallVirtual<&QLR_Text::CopyMaterial>(this, sharedMaterial);
        get_canvasRenderer()->SetMaterial(materialInstance, sharedMaterial->GetTexture(Props::MainTextureId));
    }
    // This has to follow the copying, which reads the original material. From here on the keywords
    // and UpdateClipRect write to the copy and leave the original as it was.
    sharedMaterial = materialInstance;
    // A shader without the clip property gets no keywords or rectangle, yet masking still counts
    // as enabled.
    if (sharedMaterial->HasProperty(Props::ClipRectId))
    {
        sharedMaterial->EnableKeyword(Props::MaskKeywordA);
        sharedMaterial->DisableKeyword(Props::MaskKeywordB);
        sharedMaterial->DisableKeyword(Props::MaskKeywordC);
        UpdateClipRect();
    }
    isMaskingEnabled = true;
}

// Without enclosing masks the text draws with its font's material again, never with the copy
// that is destroyed here.
void QLR_CanvasText::DisableMasking()
{
    if (!Object::op_Equality(materialInstance, nullptr))
    {
        if (stencilDepth > 0)
            sharedMaterial = stencilMaterial;
        else
            sharedMaterial = Object::op_Equality(fontAsset, nullptr) ? nullptr : fontAsset->material;
        // The renderer receives its replacement before the copy is destroyed, so it is not left
        // holding a dead material.
        HandMaterial(this, sharedMaterial);
        Object::DestroyImmediate(materialInstance);
        materialInstance = nullptr;
    }
    isMaskingEnabled = false;
}

void QLR_CanvasText::UpdateClipRect()
{
    VorunEngine::RectTransform* rect = get_rectTransform();
    if (!Object::op_Implicit(rect))
        return;
    if (!Props::s_IdsReady)
        Props::InitPropertyIds();
    const float l = margin.x, t = margin.y, r = margin.z, b = margin.w;
    const VorunEngine::Rect area = rect->get_rect();
    const VorunEngine::Vector2 pivot = rect->get_pivot();
    const VorunEngine::Vector3 position = rect->get_localPosition();
    NotNull(sharedMaterial);
    // Softness is capped by the smaller margin, so the grown area stays inside the rectangle. A
    // negative margin gives 0.
    const float sx = std::max(std::min(std::min(l, r), sharedMaterial->GetFloat(Props::MaskSoftnessXId)), 0.0f);
    const float sy = std::max(std::min(std::min(t, b), sharedMaterial->GetFloat(Props::MaskSoftnessYId)), 0.0f);
    // With width 200, left margin 10, right margin 20, softness 4 and a centred pivot, hw is 85 +
    // 4 = 89 and ox is -5. The clip then runs from -94 to 84 around position.x, 4 beyond the text
    // area on each side.
    const float hw = (area.width - std::max(l, 0.0f) - std::max(r, 0.0f)) * 0.5f + sx;
    const float hh = (area.height - std::max(t, 0.0f) - std::max(b, 0.0f)) * 0.5f + sy;
    const float ox = (0.5f - pivot.x) * area.width + (std::max(l, 0.0f) - std::max(r, 0.0f)) * 0.5f;
    const float oy = (0.5f - pivot.y) * area.height + (std::max(b, 0.0f) - std::max(t, 0.0f)) * 0.5f;
    // The vector holds the centre in x and y and the half extents in z and w.
    sharedMaterial->SetVector(Props::ClipRectId, VorunEngine::Vector4{position.x + ox, position.y + oy, hw, hh});
}
} // namespace Managed::Quillo
