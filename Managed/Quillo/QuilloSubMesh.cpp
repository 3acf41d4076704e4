/*
 * Builds the names and the meshes that the sub-mesh components give their objects.
 */
#include "Managed/Quillo/QuilloSubMesh.h"

namespace Managed::Quillo
{
TorvicString* QuilloSubMeshName(const char16_t* prefix, VorunEngine::Material* material)
{
    std::u16string name(prefix);
    TorvicString* materialName = material != nullptr ? material->get_name() : nullptr;
    if (materialName != nullptr)
        name.append(materialName->chars, static_cast<size_t>(materialName->length));
    // Closes a bracket the prefix is expected to open: "Sub [" with material "Glow" gives "Sub
    // [Glow]", and a null material gives "Sub []".
    name += u"]";
    return torvic_string_new_utf16(name.data(), static_cast<int32_t>(name.size()));
}

VorunEngine::Mesh* QuilloNewSubMeshMesh()
{
    auto* mesh = reinterpret_cast<VorunEngine::Mesh*>(torvic_object_new(TorvicClassOf<VorunEngine::Mesh>()));
    if (mesh == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // Allocation does not run the constructor, so it is called before the mesh is used.
    mesh->Construct();
    mesh->set_hideFlags(static_cast<VorunEngine::HideFlags>(kSubMeshHideFlags));
    return mesh;
}
} // namespace Managed::Quillo
