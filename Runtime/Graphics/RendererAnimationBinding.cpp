/*
 * Connects animation curves to renderers through two binding objects: one stores material instance
 * IDs into slots, the other reads and writes two float properties through pairs of plain
 * functions. A slot curve's path is parsed by GenerateBinding into a slot number, which BindValue
 * passes on as the bound index; SetPPtrValue and GetPPtrValue then check that index against the
 * renderer's material count. Both objects are made and registered together, and unregistered and
 * deleted together.
 */
#include "Runtime/Graphics/RendererAnimationBinding.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/GenericPropertyBinding.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Shaders/Material.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr char kMaterialSlotPrefix[] = "m_Materials.Array.data[";

RendererAnimationBinding* g_MaterialSlots = nullptr;
// Made and deleted together with g_MaterialSlots, whose null check stands for both.
GenericPropertyBinding* g_Properties = nullptr;

Renderer& RendererOf(void* target) { return *static_cast<Renderer*>(target); }

float ReadReceiveShadows(void* target, const BoundCurve&)
{
    return RendererOf(target).GetReceiveShadows() ? 1.0f : 0.0f;
}

void WriteReceiveShadows(void* target, const BoundCurve&, float value)
{
    // Values within 0.001 of zero count as off, so 0.0005 gives false while -0.5 gives true.
    RendererOf(target).SetReceiveShadows(value < -0.001f || value > 0.001f);
}

float ReadSortingOrder(void* target, const BoundCurve&)
{
    return static_cast<float>(RendererOf(target).GetSortingOrder());
}

void WriteSortingOrder(void* target, const BoundCurve&, float value)
{
    RendererOf(target).SetSortingOrder(static_cast<int16_t>(RoundSortingOrder(value)));
}
} // namespace

int32_t RoundSortingOrder(float value)
{
    // In double: in float, -2.5 + 0.5 - 0.99999994 rounds to -3 instead of staying above it.
    double v = static_cast<double>(value) + 0.5;
    // The cast below drops the fraction towards zero, so a negative sum is first moved down by
    // almost one: -2.6 becomes -2.1, then about -3.1, and gives -3, while -2.5 becomes -2.0, then
    // -2.99999994, and gives -2.
    if (v < 0.0)
        v -= 0.99999994;
    return static_cast<int32_t>(v);
}

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    Renderer& renderer = RendererOf(bound.targetObject);
    const auto slot = static_cast<int32_t>(bound.boundIndex);
    // Checked on each write, since binding a curve never looks at the renderer's slots.
    if (slot >= 0 && slot < renderer.GetMaterialCount())
        renderer.StoreMaterial(instanceID, slot);
}

int32_t RendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    const Renderer& renderer = RendererOf(bound.targetObject);
    const auto slot = static_cast<int32_t>(bound.boundIndex);
    return slot >= 0 && slot < renderer.GetMaterialCount() ? renderer.GetMaterial(slot) : 0;
}

bool RendererAnimationBinding::GenerateBinding(const EngineString& attribute, bool isPPtrCurve,
                                               GenericBinding& outBinding) const
{
    constexpr size_t prefixLength = sizeof(kMaterialSlotPrefix) - 1;
    const char* text = attribute.c_str();
    if (!isPPtrCurve || std::strchr(text, ']') == nullptr || std::strncmp(text, kMaterialSlotPrefix, prefixLength) != 0)
        return false;
    // Other negative numbers pass: -2 is stored as 4294967294 and turns back into -2 in
    // SetPPtrValue and GetPPtrValue, whose slot >= 0 check refuses it.
    const long slot = std::strtol(text + prefixLength, nullptr, 10);
    if (slot == -1)
        return false;
    outBinding.attribute = static_cast<uint32_t>(slot);
    return true;
}

const RuntimeType* RendererAnimationBinding::BindValue(void*, const GenericBinding& binding,
                                                       uint32_t& outBoundIndex) const
{
    outBoundIndex = binding.attribute;
    return Material::GetClassType();
}

void Renderer::RegisterAnimationBindings()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || g_MaterialSlots != nullptr)
        return;
    g_MaterialSlots = VORUN_NEW(RendererAnimationBinding, kMemAnimation)();
    g_Properties = VORUN_NEW(GenericPropertyBinding, kMemAnimation)();
    g_Properties->Register("m_ReceiveShadows", &BuiltinType::Float, &ReadReceiveShadows, &WriteReceiveShadows);
    g_Properties->Register("m_SortingOrder", &BuiltinType::Float, &ReadSortingOrder, &WriteSortingOrder);
    animation->RegisterBinding(GetClassType(), kRendererBindingMaterialSlot, g_MaterialSlots);
    animation->RegisterBinding(GetClassType(), kRendererBindingProperties, g_Properties);
}

void Renderer::DestroyAnimationBindings()
{
    if (g_MaterialSlots == nullptr)
        return;
    // Unregistering comes before deletion because the module was given raw pointers; without a
    // module only the deletion remains.
    if (IAnimation* animation = GetIAnimation())
    {
        animation->UnregisterBinding(GetClassType(), kRendererBindingMaterialSlot);
        animation->UnregisterBinding(GetClassType(), kRendererBindingProperties);
    }
    VORUN_DELETE(g_MaterialSlots, kMemAnimation);
    VORUN_DELETE(g_Properties, kMemAnimation);
}
