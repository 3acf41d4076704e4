// The text components' private material copies and their shared-material lists across the
// sub-meshes: entry 0 is the text's own material, entry i the sub-mesh object's. Main thread.
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloArrayResize.h"
#include "Managed/Quillo/QuilloTextMeshes.h"

#include <algorithm>
#include <type_traits>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Material;
using VorunEngine::Object;
using MaterialArray = TorvicArrayOf<Material*>;
using Props = QLR_ShaderProperties;

// A text that has no text info yet counts as zero materials, so the lists below are resized to
// length 0 and their loops do not run.
int32_t MaterialCount(QLR_Text* text) { return text->textInfo == nullptr ? 0 : text->textInfo->materialCount; }

// Compares instance ids rather than pointers. Two nulls are not the same object, so in Install a
// current material without a texture never matches and stays in place.
bool SameObject(Object* a, Object* b)
{
    return Object::op_Implicit(a) && Object::op_Implicit(b) && a->GetInstanceID() == b->GetInstanceID();
}

// A copy only when the current one is not the material itself; a null material changes nothing.
template <class Text> Material* InstanceOf(Text* text, Material* source)
{
    if constexpr (std::is_same_v<Text, QLR_CanvasText>)
        Props::InitPropertyIds();
    if (Object::op_Equality(source, nullptr))
        return nullptr;
    // Handing the current copy back in keeps it; another material makes a new copy, which takes
    // over the field.
    if (!SameObject(text->materialInstance, source))
        text->materialInstance = TorvicCallVirtual<&QLR_Text::CopyMaterial>(text, source);
    // The switch comes before the padding, since MaterialPadding is given only the text and has to
    // find the new material there.
    text->sharedMaterial = text->materialInstance;
    text->padding = MaterialPadding(text);
    if constexpr (std::is_same_v<Text, QLR_CanvasText>)
        text->stencilDirty = true;
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkGeometryDirty>(text);
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkMaterialDirty>(text);
    return text->sharedMaterial;
}

// Gives the text and its sub-meshes materials of their own. Afterwards sharedMaterials and
// materialInstances refer to one array, which is also what the caller receives.
template <class Text> MaterialArray* Instances(Text* text)
{
    const int32_t n = MaterialCount(text);
    QuilloArrayResize(text->materialInstances, n);
    // Reading this property makes the copy when needed and moves the text's sharedMaterial to it.
    if (n > 0)
        TorvicArrayAt(text->materialInstances, 0) = text->get_instanceMaterial();
    // An index without a sub-mesh object keeps whatever the resize left in its entry.
    for (int32_t i = 1; i < n; ++i)
        if (auto* sub = SubMeshAt(text->subTextObjects, i))
            TorvicArrayAt(text->materialInstances, i) = sub->get_material();
    text->sharedMaterials = text->materialInstances;
    return text->materialInstances;
}

// The reading counterpart of Instances: it asks the sub-meshes for get_sharedMaterial, not
// get_material, so listing the materials makes no copies. The returned array is the text's own
// field.
template <class Text> MaterialArray* Collect(Text* text)
{
    const int32_t n = MaterialCount(text);
    QuilloArrayResize(text->sharedMaterials, n);
    if (n > 0)
        TorvicArrayAt(text->sharedMaterials, 0) = text->sharedMaterial;
    for (int32_t i = 1; i < n; ++i)
        if (auto* sub = SubMeshAt(text->subTextObjects, i))
            TorvicArrayAt(text->sharedMaterials, i) = sub->get_sharedMaterial();
    return text->sharedMaterials;
}

// Null for a missing material as well as a missing texture, so Install skips a null list entry
// with one test.
VorunEngine::Texture* MainTexture(Material* material)
{
    return Object::op_Implicit(material) ? material->GetTexture(Props::MainTextureId) : nullptr;
}

// Only a material over the atlas already in use at its index replaces it, and on a sub-mesh only
// its default material. A null or short list installs the entries it has.
template <class Text> void Install(Text* text, MaterialArray* list)
{
    const int32_t n = MaterialCount(text);
    QuilloArrayResize(text->sharedMaterials, n);
    // With three materials and a list of one, only entry 0 is tried; with a null list the loop
    // does not run, though the array above is still resized to 3.
    const int32_t given = list == nullptr ? 0 : std::min(n, TorvicArrayLength(list));
    for (int32_t i = 0; i < given; ++i)
    {
        Material* m = TorvicArrayAt(list, i);
        VorunEngine::Texture* texture = MainTexture(m);
        if (!Object::op_Implicit(texture))
            continue;
        auto* sub = i == 0 ? nullptr : SubMeshAt(text->subTextObjects, i);
        if (i > 0 && sub == nullptr)
            continue;
        // Each index is compared with the material it holds now, so an entry over another atlas
        // cannot leave glyph quads pointing into the wrong texture.
        if (!SameObject(texture, MainTexture(i == 0 ? text->sharedMaterial : sub->get_sharedMaterial())))
            continue;
        if (i > 0 && !sub->get_isDefaultMaterial())
            continue;
        TorvicArrayAt(text->sharedMaterials, i) = m;
        if (i == 0)
        {
            text->sharedMaterial = m;
            // The cast picks the overload that measures a given material.
            text->padding =
                TorvicCallVirtual<static_cast<float (QLR_Text::*)(Material*)>(&QLR_Text::GetMaterialPadding)>(text, m);
        }
        else
            sub->set_sharedMaterial(m);
    }
}

// Takes the value as given, without the atlas test of Install, and marks only the material dirty,
// where InstanceOf marks the geometry too.
template <class Text> void InstallOne(Text* text, Material* value)
{
    text->sharedMaterial = value;
    text->padding = MaterialPadding(text);
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkMaterialDirty>(text);
}
} // namespace

Material* QLR_WorldText::GetMaterialInstance(Material* source) { return InstanceOf(this, source); }
Material* QLR_CanvasText::GetMaterialInstance(Material* source) { return InstanceOf(this, source); }
// The argument is ignored; the list is built from the text's own state.
MaterialArray* QLR_WorldText::GetMaterialInstances(MaterialArray*) { return Instances(this); }
MaterialArray* QLR_CanvasText::GetMaterialInstances(MaterialArray*) { return Instances(this); }
void QLR_WorldText::InstallSharedMaterial(Material* value) { InstallOne(this, value); }
void QLR_CanvasText::InstallSharedMaterial(Material* value) { InstallOne(this, value); }
MaterialArray* QLR_WorldText::CollectSharedMaterials() { return Collect(this); }
MaterialArray* QLR_CanvasText::CollectSharedMaterials() { return Collect(this); }
void QLR_WorldText::InstallSharedMaterials(MaterialArray* value) { Install(this, value); }
void QLR_CanvasText::InstallSharedMaterials(MaterialArray* value) { Install(this, value); }
} // namespace Managed::Quillo
