/*
 * Implements the child object that draws the part of a text using another material than the text's
 * own renderer. AddChildMesh builds the game object, ties it to its owner and copies in the font,
 * sprite and material of the reference. Components and the mesh are looked up or created on first
 * use by the getters, which also refresh the cached fields that the other methods then read
 * directly. Changes to vertices are reported to the owning text, while material changes go
 * straight to the child's renderer. Enabling attaches the mesh, disabling detaches it, and
 * destruction frees it.
 */
#include "Managed/Quillo/QLR_ChildMesh.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloSubMesh.h"

#include <algorithm>
#include <string>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Object;
bool Live(Object* object) { return Object::op_Implicit(object); }
} // namespace

// The owner is checked before anything is created, so a null owner leaves no stray object in the
// scene.
QLR_ChildMesh* QLR_ChildMesh::AddChildMesh(QLR_Text* owner, MaterialReference reference)
{
    if (owner == nullptr)
        TorvicRaiseNullReference();
    auto* types = System::Collections::Generic::TorvicNewArrayOf<System::Type*>(1);
    TorvicArrayAt(types, 0) = VorunEngine::TypeOf<QLR_ChildMesh>();
    auto* child =
        reinterpret_cast<VorunEngine::GameObject*>(torvic_object_new(TorvicClassOf<VorunEngine::GameObject>()));
    if (child == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // The component type is passed to the constructor, and the dependency attribute registered
    // below asks the engine for a mesh filter and a mesh renderer along with it.
    child->Construct(QuilloSubMeshName(u"QLR Child Mesh [", reference.material), types);
    auto* subMesh = child->GetComponent<QLR_ChildMesh>();
    // The engine refused the component (it names the reason in the log).
    if (!Live(subMesh))
        TorvicRaiseNullReference();

    VorunEngine::Transform* transform = subMesh->get_transform();
    // The false argument keeps the local values instead of the world position. Together with the
    // zero position, identity rotation and unit scale set next, the child coincides with its owner
    // and vertices need no conversion.
    transform->SetParent(owner->get_transform(), false);
    transform->set_localPosition({0.0f, 0.0f, 0.0f});
    transform->set_localRotation({0.0f, 0.0f, 0.0f, 1.0f});
    transform->set_localScale({1.0f, 1.0f, 1.0f});
    // Cameras choose what to draw by layer, so the child must be on the owner's layer to appear in
    // the same views.
    child->set_layer(owner->get_gameObject()->get_layer());

    subMesh->meshFilter = subMesh->GetComponent<VorunEngine::MeshFilter>();
    subMesh->textComponent = owner;
    subMesh->fontAsset = reference.fontAsset;
    subMesh->spriteAsset = reference.spriteAsset;
    subMesh->isDefaultMaterial = reference.isDefaultMaterial;
    subMesh->sharedMaterial = reference.material;
    // ComputePadding reads textComponent and sharedMaterial, so both must be assigned before this.
    subMesh->padding = subMesh->ComputePadding();
    VorunEngine::Renderer* renderer = subMesh->get_renderer();
    renderer->set_sharedMaterial(subMesh->sharedMaterial);

    // A 3D text draws with its own renderer; one without keeps the defaults.
    auto* ownerRenderer = owner->GetComponent<VorunEngine::Renderer>();
    // Copying the sorting layer and order keeps the child at the same place in the draw order as
    // the owner's renderer.
    if (Live(ownerRenderer))
    {
        renderer->set_sortingLayerID(ownerRenderer->get_sortingLayerID());
        renderer->set_sortingOrder(ownerRenderer->get_sortingOrder());
    }
    return subMesh;
}

// The component is looked up again whenever the cached one is not live. The result can still be
// null, so callers test it before use.
VorunEngine::Renderer* QLR_ChildMesh::get_renderer()
{
    if (!Live(renderer))
        renderer = GetComponent<VorunEngine::Renderer>();
    return renderer;
}

VorunEngine::MeshFilter* QLR_ChildMesh::get_meshFilter()
{
    if (!Live(meshFilter))
        meshFilter = GetComponent<VorunEngine::MeshFilter>();
    return meshFilter;
}

// The mesh is created on first request and then kept, also while the object is disabled. It is
// returned even if there is no filter to attach it to.
VorunEngine::Mesh* QLR_ChildMesh::get_mesh()
{
    if (!Live(mesh))
    {
        mesh = QuilloNewSubMeshMesh();
        // The getter refreshes the meshFilter field, which is why the next line can use the field
        // directly.
        if (Live(get_meshFilter()))
            meshFilter->set_mesh(mesh);
    }
    return mesh;
}

// An existing collider on the object is used as it is. Only when there is none are a collider and
// a rigid body added.
VorunEngine::BoxCollider* QLR_ChildMesh::get_boxCollider()
{
    if (!Live(boxCollider))
    {
        VorunEngine::GameObject* object = get_gameObject();
        boxCollider = object->GetComponent<VorunEngine::BoxCollider>();
        if (!Live(boxCollider))
        {
            boxCollider = object->AddComponent<VorunEngine::BoxCollider>();
            auto* body = object->AddComponent<VorunEngine::Rigidbody>();
            // A kinematic body is not moved by forces or gravity, so the child stays where its
            // owner puts it.
            if (Live(body))
                body->set_isKinematic(true);
        }
    }
    return boxCollider;
}

// Fits the box to the first vertexCount vertices of the mesh, so the count must not exceed the
// vertex array. Asking for the collider adds one if the object had none.
void QLR_ChildMesh::UpdateCollider(int32_t vertexCount)
{
    if (!Live(get_boxCollider()))
        return;
    TorvicArrayOf<VorunEngine::Vector3>* vertices = get_mesh()->get_vertices();
    // The start values are reversed extremes, so the first vertex within plus or minus 32767
    // replaces both.
    VorunEngine::Vector2 min{32767.0f, 32767.0f};
    VorunEngine::Vector2 max{-32767.0f, -32767.0f};
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        const VorunEngine::Vector3& vertex = TorvicArrayAt(vertices, i);
        min.x = std::min(min.x, vertex.x);
        min.y = std::min(min.y, vertex.y);
        max.x = std::max(max.x, vertex.x);
        max.y = std::max(max.y, vertex.y);
    }
    // For x from -10 to 30 and y from 0 to 20 the centre is (10, 10, 0) and the size (40, 20,
    // 0.1). Depth is ignored, and the box gets a fixed thin one.
    boxCollider->set_center({(min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f, 0.0f});
    boxCollider->set_size({max.x - min.x, max.y - min.y, 0.1f});
}

// Returns a new material with the source's keywords and a suffixed name; the source is not
// changed. The child does not store the copy here, so keeping and destroying it is up to the
// caller.
VorunEngine::Material* QLR_ChildMesh::CreateMaterialInstance(Material* source)
{
    if (source == nullptr)
        TorvicRaiseArgumentNull("source");
    auto* copy = reinterpret_cast<Material*>(torvic_object_new(TorvicClassOf<Material>()));
    if (copy == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    copy->ConstructCopy(source);
    copy->set_shaderKeywords(source->get_shaderKeywords());
    TorvicString* name = copy->get_name();
    // A null name counts as empty, so the copy is then named by the suffix alone. Copying a copy
    // appends the suffix a second time.
    std::u16string named = name != nullptr ? std::u16string(name->chars, static_cast<size_t>(name->length)) : u"";
    // Each char is widened by itself, which is correct only while the suffix is plain ASCII.
    for (const char* c = kMaterialInstanceSuffix; *c != '\0'; ++c)
        named += static_cast<char16_t>(*c);
    copy->set_name(torvic_string_new_utf16(named.data(), static_cast<int32_t>(named.size())));
    return copy;
}

VorunEngine::Material* QLR_ChildMesh::GetMaterialInstance(Material* source)
{
    return QuilloSubMeshMaterialInstance(this, source);
}

void QLR_ChildMesh::set_material(Material* value) { QuilloSubMeshSetMaterial(this, value); }
void QLR_ChildMesh::set_fallbackMaterial(Material* value) { QuilloSubMeshSetFallbackMaterial(this, value); }
void QLR_ChildMesh::SetSharedMaterial(Material* value) { QuilloSubMeshSetSharedMaterial(this, value); }
// Only computes the value from the owner and the material. Unlike UpdatePadding it leaves the
// padding field alone, so the caller has to store the result.
float QLR_ChildMesh::ComputePadding() { return QuilloSubMeshPadding(textComponent, sharedMaterial); }

float QLR_ChildMesh::UpdatePadding(bool isExtraPadding, bool isUsingBold)
{
    padding = QLR_ShaderProperties::ComputePadding(sharedMaterial, isExtraPadding, isUsingBold);
    return padding;
}

// The child does not rebuild itself; it tells the owning text that something changed. A disabled
// child reports nothing.
void QLR_ChildMesh::SetVerticesDirty()
{
    if (get_enabled())
        QuilloMarkOwnerChanged(textComponent);
}

// The material is pushed even when the component is disabled, because only the vertex half tests
// for that.
void QLR_ChildMesh::PushVerticesAndMaterial()
{
    SetVerticesDirty();
    UpdateMaterial();
}

void QLR_ChildMesh::UpdateMaterial()
{
    if (Live(get_renderer()))
        renderer->set_sharedMaterial(sharedMaterial);
}

// Reads what the renderer currently holds, which can differ from the sharedMaterial field until
// UpdateMaterial has run.
VorunEngine::Material* QLR_ChildMesh::GetSharedMaterial()
{
    return Live(get_renderer()) ? renderer->get_sharedMaterial() : nullptr;
}

// Takes the whole game object with it, not just this component, and after a delay of one second,
// so the child still exists when the call returns.
void QLR_ChildMesh::DestroySelf() { Object::Destroy(get_gameObject(), 1.0f); }

void QLR_ChildMesh::OnEnable()
{
    // Without its mesh filter (taken away, or never added) the object draws nothing.
    if (Live(get_meshFilter()))
        meshFilter->set_sharedMesh(get_mesh());
    // AddChildMesh assigns the material only after the component has been constructed, so it can
    // still be null here.
    if (sharedMaterial != nullptr)
    {
        // The property id must be set up before it is used to write the vector.
        QLR_ShaderProperties::EnsureInitialized();
        sharedMaterial->SetVector(QLR_ShaderProperties::ClipRectId, {-32767.0f, -32767.0f, 32767.0f, 32767.0f});
    }
}

void QLR_ChildMesh::OnDisable()
{
    // Only the filter's reference is cleared. The mesh itself survives in the field, and OnEnable
    // attaches it again.
    if (Live(get_meshFilter()))
        meshFilter->set_sharedMesh(nullptr);
    QuilloSubMeshReleaseFallback(this);
}

void QLR_ChildMesh::OnDestroy()
{
    // The child made this mesh for itself, so it has to free it. The test covers a child whose
    // mesh was never requested.
    if (Live(mesh))
        Object::DestroyImmediate(mesh);
    // OnDisable releases the fallback as well, so this call has to cope with one that is already
    // gone.
    QuilloSubMeshReleaseFallback(this);
}

TORVIC_CLASS(kQuilloAssembly, QLR_ChildMesh, VorunEngine::MonoBehaviour, "Quillo", "QLR_ChildMesh", kQuilloClass)
{
    using Self = QLR_ChildMesh;
    using VorunEngine::ComponentDependencyAttribute;
    // AddChildMesh and the getters rely on this pair: without the filter the mesh is not attached,
    // and without the renderer the material has nowhere to go.
    Attribute<ComponentDependencyAttribute>(
        [](ComponentDependencyAttribute* attribute)
        {
            attribute->ConstructWithTwo(VorunEngine::TypeOf<VorunEngine::MeshFilter>(),
                                        VorunEngine::TypeOf<VorunEngine::MeshRenderer>());
        });
    Field("fontAsset", &Self::fontAsset, kTorvicFieldPrivate);
    Field("spriteAsset", &Self::spriteAsset, kTorvicFieldPrivate);
    Field("material", &Self::material, kTorvicFieldPrivate);
    Field("sharedMaterial", &Self::sharedMaterial, kTorvicFieldPrivate);
    Field("fallbackMaterial", &Self::fallbackMaterial, kTorvicFieldPrivate);
    Field("fallbackSourceMaterial", &Self::fallbackSourceMaterial, kTorvicFieldPrivate);
    Field("isDefaultMaterial", &Self::isDefaultMaterial, kTorvicFieldPrivate);
    Field("padding", &Self::padding, kTorvicFieldPrivate);
    Field("renderer", &Self::renderer, kTorvicFieldPrivate);
    Field("meshFilter", &Self::meshFilter, kTorvicFieldPrivate);
    Field("mesh", &Self::mesh, kTorvicFieldPrivate);
    Field("boxCollider", &Self::boxCollider, kTorvicFieldPrivate);
    Field("textComponent", &Self::textComponent, kTorvicFieldPrivate);
    Constructor<&Self::Construct>();
    Method<&Self::AddChildMesh>("AddChildMesh");
    Method<&Self::get_fontAsset>("get_fontAsset");
    Method<&Self::set_fontAsset>("set_fontAsset");
    Method<&Self::get_spriteAsset>("get_spriteAsset");
    Method<&Self::set_spriteAsset>("set_spriteAsset");
    Method<&Self::get_material>("get_material");
    Method<&Self::set_material>("set_material");
    Method<&Self::get_sharedMaterial>("get_sharedMaterial");
    Method<&Self::set_sharedMaterial>("set_sharedMaterial");
    Method<&Self::get_fallbackMaterial>("get_fallbackMaterial");
    Method<&Self::set_fallbackMaterial>("set_fallbackMaterial");
    Method<&Self::get_fallbackSourceMaterial>("get_fallbackSourceMaterial");
    Method<&Self::set_fallbackSourceMaterial>("set_fallbackSourceMaterial");
    Method<&Self::get_isDefaultMaterial>("get_isDefaultMaterial");
    Method<&Self::set_isDefaultMaterial>("set_isDefaultMaterial");
    Method<&Self::get_padding>("get_padding");
    Method<&Self::set_padding>("set_padding");
    Method<&Self::get_renderer>("get_renderer");
    Method<&Self::get_meshFilter>("get_meshFilter");
    Method<&Self::get_mesh>("get_mesh");
    Method<&Self::get_boxCollider>("get_boxCollider");
    Method<&Self::get_textComponent>("get_textComponent");
    Method<&Self::GetMaterialInstance>("GetMaterialInstance");
    Method<&Self::CreateMaterialInstance>("CreateMaterialInstance");
    Method<&Self::SetSharedMaterial>("SetSharedMaterial");
    Method<&Self::ComputePadding>("ComputePadding");
    Method<&Self::UpdatePadding>("UpdatePadding");
    Method<&Self::SetVerticesDirty>("SetVerticesDirty");
    Method<&Self::SetMaterialDirty>("SetMaterialDirty");
    Method<&Self::UpdateMaterial>("UpdateMaterial", kTorvicMethodFamily);
    Method<&Self::GetSharedMaterial>("GetSharedMaterial");
    Method<&Self::UpdateCollider>("UpdateCollider");
    Method<&Self::DestroySelf>("DestroySelf");
    // These three are registered as private under the names the runtime looks up, so the strings
    // must stay as they are even if the C++ methods are renamed.
    Method<&Self::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&Self::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&Self::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo
