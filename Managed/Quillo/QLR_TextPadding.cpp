// The padding the text components' materials need around each glyph quad so that outline,
// underlay and softness are not cut, with the masking and distance-field state read from the same
// material. Main thread.
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloTextMeshes.h"

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Material;
using Props = QLR_ShaderProperties;

// Masking follows the shared material even when another material is measured.
template <class Text> float PaddingOf(Text* text, Material* source)
{
    text->padding = Props::ComputePadding(source, text->extraQuadPadding, text->boldInUse);
    text->isMaskingEnabled = Props::UsesMasking(text->sharedMaterial);
    text->isSdfMaterial = VorunEngine::Object::op_Implicit(source) && source->HasProperty(Props::WeightNormalId);
    return text->padding;
}

// Without a shared material there is nothing to pad for: 0, and nothing changes.
template <class Text> float SharedPadding(Text* text)
{
    Props::InitPropertyIds();
    if (VorunEngine::Object::op_Equality(text->sharedMaterial, nullptr))
        return 0.0f;
    return PaddingOf(text, text->sharedMaterial);
}

template <class Text> void Refresh(Text* text)
{
    text->padding = Props::ComputePadding(text->sharedMaterial, text->extraQuadPadding, text->boldInUse);
    text->isMaskingEnabled = Props::UsesMasking(text->sharedMaterial);
    text->propertiesChanged = true;
    text->paddingRefreshRequired = false;
    if (text->textInfo == nullptr)
        return;
    for (int32_t i = 1; i < text->textInfo->materialCount; ++i)
        if (auto* sub = SubMeshAt(text->subTextObjects, i))
            sub->UpdatePadding(text->extraQuadPadding, text->boldInUse);
}
} // namespace

float QLR_WorldText::GetMaterialPadding() { return SharedPadding(this); }
float QLR_CanvasText::GetMaterialPadding() { return SharedPadding(this); }
float QLR_WorldText::GetMaterialPadding(Material* source) { return PaddingOf(this, source); }
float QLR_CanvasText::GetMaterialPadding(Material* source) { return PaddingOf(this, source); }
void QLR_WorldText::RefreshPadding() { Refresh(this); }
void QLR_CanvasText::RefreshPadding() { Refresh(this); }
} // namespace Managed::Quillo
