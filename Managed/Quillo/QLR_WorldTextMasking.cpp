// The 3D text's masking through shader keywords alone: the keywords choose the mask type and the
// clip-rectangle property gives the area. A private copy is kept while masking is on; it is not
// put on the renderer. Main thread.
#include "Managed/Quillo/QLR_ChildMesh.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"
#include "Managed/Quillo/QLR_WorldText.h"

namespace Managed::Quillo
{
namespace
{
using Props = QLR_ShaderProperties;

// The one keyword on, the other two off; null turns all three off.
void Keywords(VorunEngine::Material* material, TorvicString* on)
{
    // Keywords are compared by pointer, so the argument must be one of these three strings itself;
    // another string with the same text would turn all three off. Enabling comes before disabling,
    // so a change from A to B passes through both on, not through neither.
    for (TorvicString* keyword : {Props::MaskKeywordA, Props::MaskKeywordB, Props::MaskKeywordC})
        if (keyword == on)
            material->EnableKeyword(keyword);
    for (TorvicString* keyword : {Props::MaskKeywordA, Props::MaskKeywordB, Props::MaskKeywordC})
        if (keyword != on)
            material->DisableKeyword(keyword);
}
} // namespace

void QLR_WorldText::set_maskMode(QLR_MaskMode value)
{
    maskMode = static_cast<int32_t>(value);
    ApplyMaskMode(value);
}

void QLR_WorldText::ApplyMaskMode(QLR_MaskMode mode)
{
    // The shared material itself is changed, so everything else drawing with it changes too. A
    // mode without a case leaves the keywords as they are.
    NotNull(sharedMaterial);
    switch (mode)
    {
    case QLR_MaskMode::Off: Keywords(sharedMaterial, nullptr); break;
    case QLR_MaskMode::SecondaryKeyword: Keywords(sharedMaterial, Props::MaskKeywordB); break;
    case QLR_MaskMode::PrimaryKeyword: Keywords(sharedMaterial, Props::MaskKeywordA); break;
    default: break;
    }
}

void QLR_WorldText::ApplyMaskMode(QLR_MaskMode mode, VorunEngine::Vector4 rect)
{
    ApplyMaskMode(mode);
    SetMaskRect(rect);
}

void QLR_WorldText::ApplyMaskMode(QLR_MaskMode mode, VorunEngine::Vector4 rect, float softnessX, float softnessY)
{
    ApplyMaskMode(mode);
    SetMaskRect(rect, softnessX, softnessY);
}

void QLR_WorldText::SetMaskRect(VorunEngine::Vector4 rect)
{
    NotNull(sharedMaterial)->SetVector(Props::ClipRectId, rect);
}

void QLR_WorldText::SetMaskRect(VorunEngine::Vector4 rect, float softnessX, float softnessY)
{
    // This call also makes the null check on sharedMaterial that the two lines below rely on.
    SetMaskRect(rect);
    sharedMaterial->SetFloat(Props::MaskSoftnessXId, softnessX);
    sharedMaterial->SetFloat(Props::MaskSoftnessYId, softnessY);
}

void QLR_WorldText::EnableMasking()
{
    if (!VorunEngine::Object::op_Implicit(sharedMaterial) || !sharedMaterial->HasProperty(Props::ClipRectId))
        return;
    Keywords(sharedMaterial, Props::MaskKeywordA);
    // Must be set before the call below, which makes a copy only while masking is on.
    isMaskingEnabled = true;
    EnsureMaskingMaterial();
}

void QLR_WorldText::DisableMasking()
{
    if (!VorunEngine::Object::op_Implicit(sharedMaterial) || !sharedMaterial->HasProperty(Props::ClipRectId))
        return;
    Keywords(sharedMaterial, nullptr);
    isMaskingEnabled = false;
    // With the flag off this call makes nothing, and a copy made earlier stays in
    // materialInstance.
    EnsureMaskingMaterial();
}

void QLR_WorldText::EnsureMaskingMaterial()
{
    // One copy is made and then kept. The engine's equality also treats a destroyed material as
    // null, so a lost copy is made again.
    if (isMaskingEnabled && VorunEngine::Object::op_Equality(materialInstance, nullptr))
        materialInstance = CreateMaskingMaterialCopy(sharedMaterial);
}

VorunEngine::Material* QLR_WorldText::CreateMaskingMaterialCopy(VorunEngine::Material* source)
{
    return QLR_ChildMesh::CreateMaterialInstance(source);
}
} // namespace Managed::Quillo
