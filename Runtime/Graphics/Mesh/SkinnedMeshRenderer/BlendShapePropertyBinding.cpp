/*
 * Connects animation curves to blend-shape weights. A curve's attribute name is first reduced to a
 * hash without looking at a mesh; binding then searches the target's mesh for that hash and yields
 * a channel index, and later reads and writes use the index alone. Two further conversions
 * translate between serialized property paths and curve attributes. One shared binding object,
 * held in g_Binding, serves all renderers and exists from registration to unregistration.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/BlendShapePropertyBinding.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Utilities/CRC32.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr char kAttributePrefix[] = "blendShape.";
constexpr char kPathPrefix[] = "m_BlendShapeWeights.Array.data[";

// Owned here. A non-null value also makes a second registration do nothing.
BlendshapePropertyBinding* g_Binding = nullptr;

// The cast is unchecked: the bound target must be a SkinnedMeshRenderer, the class that the
// binding is registered for.
SkinnedMeshRenderer& RendererOf(const BoundCurve& bound)
{
    return *static_cast<SkinnedMeshRenderer*>(bound.targetObject);
}
} // namespace

float BlendshapePropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return RendererOf(bound).GetBlendShapeWeight(static_cast<int32_t>(bound.boundIndex));
}

void BlendshapePropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    RendererOf(bound).SetBlendShapeWeight(static_cast<int32_t>(bound.boundIndex), value);
}

bool BlendshapePropertyBinding::GenerateBinding(const EngineString& attribute, bool isPPtrCurve,
                                                GenericBinding& outBinding) const
{
    // Leaves out the terminating zero, giving 11 characters. The size test below comes first so
    // that the comparison does not read past a shorter attribute.
    constexpr size_t prefixLength = sizeof(kAttributePrefix) - 1;
    if (isPPtrCurve || attribute.size() < prefixLength ||
        std::memcmp(attribute.c_str(), kAttributePrefix, prefixLength) != 0)
        return false;
    // Hashes the name without its prefix, because BindValue compares the result with the channels'
    // nameHash. An unknown name still succeeds here and fails when bound.
    outBinding.attribute =
        CRC32End(CRC32Update(CRC32Begin(), attribute.c_str() + prefixLength, attribute.size() - prefixLength));
    return true;
}

const RuntimeType* BlendshapePropertyBinding::BindValue(void* targetObject, const GenericBinding& binding,
                                                        uint32_t& outBoundIndex) const
{
    const Mesh* mesh = static_cast<SkinnedMeshRenderer*>(targetObject)->GetMesh();
    if (mesh == nullptr)
        return nullptr;
    const dynamic_array<MeshBlendShapeChannel>& channels = mesh->GetBlendShapeData().channels;
    for (size_t i = 0; i < channels.size(); ++i)
    {
        if (channels[i].nameHash == binding.attribute)
        {
            // The position in the channel array is also the weight index that the renderer
            // expects. Without a match the output is left untouched.
            outBoundIndex = static_cast<uint32_t>(i);
            return &BuiltinType::Float;
        }
    }
    return nullptr;
}

EngineString BlendshapePropertyBinding::SerializedPropertyPathToCurveAttribute(void* targetObject,
                                                                               const char* propertyPath) const
{
    constexpr size_t prefixLength = sizeof(kPathPrefix) - 1;
    if (targetObject == nullptr || propertyPath == nullptr ||
        std::strncmp(propertyPath, kPathPrefix, prefixLength) != 0)
        return EngineString();
    // Goes through Object first, since the type must be confirmed before the pointer may be used
    // as a renderer.
    auto* object = static_cast<Object*>(targetObject);
    if (!object->Is(SkinnedMeshRenderer::GetClassType()))
        return EngineString();
    const Mesh* mesh = static_cast<SkinnedMeshRenderer*>(object)->GetMesh();
    if (mesh == nullptr)
        return EngineString();
    // strtol skips leading blanks and stops at the closing bracket, so "data[ 0]" gives 0.
    const long index = std::strtol(propertyPath + prefixLength, nullptr, 10);
    const dynamic_array<MeshBlendShapeChannel>& channels = mesh->GetBlendShapeData().channels;
    // The size is cast to long to keep the comparison signed. A negative index therefore passes,
    // and the test below keeps it away from the array, so -1 gives the bare prefix.
    if (index >= static_cast<long>(channels.size()))
        return EngineString();
    EngineString attribute(kAttributePrefix);
    if (index >= 0)
        attribute += channels[static_cast<size_t>(index)].name.c_str();
    return attribute;
}

// Prints the bound index without consulting the mesh, so an index beyond its channels still gives
// a path.
EngineString BlendshapePropertyBinding::CurveAttributeToSerializedPropertyPath(const BoundCurve& bound) const
{
    EngineString path(kPathPrefix);
    path += std::to_string(bound.boundIndex).c_str();
    path += "]";
    return path;
}

void RegisterBlendShapeAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    // Without an animation module nothing is created, so a later call can still register.
    if (animation == nullptr || g_Binding != nullptr)
        return;
    g_Binding = VORUN_NEW(BlendshapePropertyBinding, kMemAnimation)();
    animation->RegisterBindingInterface(SkinnedMeshRenderer::GetClassType(), kBlendShapeBindingKind, g_Binding);
}

void UnregisterBlendShapeAnimationBinding()
{
    if (g_Binding == nullptr)
        return;
    // The module must drop its pointer before the object is deleted. If the module is already
    // gone, the object is deleted all the same.
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterBinding(SkinnedMeshRenderer::GetClassType(), kBlendShapeBindingKind);
    VORUN_DELETE(g_Binding, kMemAnimation);
}
