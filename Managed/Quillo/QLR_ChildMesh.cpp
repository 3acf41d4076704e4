#include "Managed/Quillo/QLR_ChildMesh.h"

#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QuilloAssembly.h"

#include <string>

namespace Managed::Quillo
{
VorunEngine::Material* QLR_ChildMesh::CreateMaterialInstance(VorunEngine::Material* source)
{
    if (source == nullptr)
        TorvicRaiseArgumentNull("source");
    auto* copy = reinterpret_cast<VorunEngine::Material*>(torvic_object_new(TorvicClassOf<VorunEngine::Material>()));
    if (copy == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    copy->ConstructCopy(source);
    copy->set_shaderKeywords(source->get_shaderKeywords());
    TorvicString* name = copy->get_name();
    std::u16string named = name != nullptr ? std::u16string(name->chars, static_cast<size_t>(name->length)) : u"";
    for (const char* c = kMaterialInstanceSuffix; *c != '\0'; ++c)
        named += static_cast<char16_t>(*c);
    copy->set_name(torvic_string_new_utf16(named.data(), static_cast<int32_t>(named.size())));
    return copy;
}

VorunEngine::Material* QLR_ChildMesh::GetMaterialInstance(VorunEngine::Material* source)
{
    if (material == nullptr)
        material = CreateMaterialInstance(source);
    else
    {
        if (source == nullptr)
            TorvicRaiseNullReference();
        if (material->GetInstanceID() != source->GetInstanceID())
            material = CreateMaterialInstance(source);
    }
    sharedMaterial = material;
    return sharedMaterial;
}

TORVIC_CLASS(kQuilloAssembly, QLR_ChildMesh, VorunEngine::MonoBehaviour, "Quillo", "QLR_ChildMesh", kQuilloClass)
{
    using Self = QLR_ChildMesh;
    Field("fontAsset", &Self::fontAsset, kTorvicFieldPrivate);
    Field("spriteAsset", &Self::spriteAsset, kTorvicFieldPrivate);
    Field("material", &Self::material, kTorvicFieldPrivate);
    Field("sharedMaterial", &Self::sharedMaterial, kTorvicFieldPrivate);
    Constructor<&Self::Construct>();
    Method<&Self::get_fontAsset>("get_fontAsset");
    Method<&Self::set_fontAsset>("set_fontAsset");
    Method<&Self::get_spriteAsset>("get_spriteAsset");
    Method<&Self::set_spriteAsset>("set_spriteAsset");
    Method<&Self::get_material>("get_material");
    Method<&Self::GetMaterialInstance>("GetMaterialInstance");
    Method<&Self::CreateMaterialInstance>("CreateMaterialInstance");
}
} // namespace Managed::Quillo
