/*
 * Lets animation curves drive a renderer's material slots, material properties, shadow receiving
 * and sorting order. Binding takes two steps: GenerateBinding packs an attribute string into a
 * 32-bit word, and BindValue turns that word into the index which the getters and setters later
 * find in BoundCurve. Material property values go into the renderer's property block and leave the
 * materials untouched; a material is read only when the block lacks the property. The binding
 * objects keep no renderer of their own, since the target comes with each call, and they are
 * unregistered from the animation module before they are deleted.
 */
#include "Runtime/Graphics/Renderer/RendererAnimationBinding.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/GenericPropertyBinding.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/IEnlighten.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr char kMaterialSlotPrefix[] = "m_Materials.Array.data[";
constexpr char kMaterialPropertyPrefix[] = "material.";

// The three pointers are set and deleted together, so a test of this one stands for all of them.
RendererAnimationBinding* g_MaterialSlots = nullptr;
RendererMaterialAnimationBinding* g_MaterialProperties = nullptr;
GenericPropertyBinding* g_Properties = nullptr;

// The pointer must hold the address of the Renderer itself. A cast from void* neither checks the
// type nor adjusts the address, so a pointer to the BaseRenderer part would be misread.
Renderer& RendererOf(void* target) { return *static_cast<Renderer*>(target); }

float ReadReceiveShadows(void* target, const BoundCurve&)
{
    return RendererOf(target).GetReceiveShadows() ? 1.0f : 0.0f;
}

void WriteReceiveShadows(void* target, const BoundCurve&, float value)
{
    // Curves carry floats, so the flag is on for anything further than 0.001 from zero: 0.0005
    // gives false, while 0.5 and -1 give true.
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

// The parts of a bound material property word.
struct MaterialProperty
{
    // Index -1 marks a name that was not found at bind time; reads then give 0 and writes do
    // nothing.
    FastPropertyName name;
    // 0 to 3, used directly as the index into a vector or colour; 0 for a plain float.
    uint32_t component;
    uint32_t kind;
};

MaterialProperty Decode(uint32_t word)
{
    using Binding = RendererMaterialAnimationBinding;
    MaterialProperty property;
    const uint32_t id = word & Binding::kNameMask;
    // An id with all its bits set is the marker BindValue stores for an unknown name, so it must
    // become -1 and not a large index.
    property.name.index = id == Binding::kNameMask ? -1 : static_cast<int32_t>(id);
    property.component = (word >> Binding::kComponentShift) & 3;
    property.kind = word >> Binding::kKindShift;
    return property;
}

// Gives null for an empty slot, for an id that resolves to nothing and for an object that is not a
// Material. The slot itself is not checked, so callers keep it below the material count.
Material* MaterialAt(const Renderer& renderer, int32_t slot)
{
    const InstanceID id = renderer.GetMaterial(slot);
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(Material::GetClassType()) ? static_cast<Material*>(object) : nullptr;
}

// The first material slot whose material has the property.
Material* FirstMaterialWith(const Renderer& renderer, FastPropertyName name)
{
    for (int32_t slot = 0; slot < renderer.GetMaterialCount(); ++slot)
    {
        Material* material = MaterialAt(renderer, slot);
        if (material != nullptr && material->HasProperty(name))
            return material;
    }
    return nullptr;
}

// The vector a component write starts from when the block lacks the property: the materials'.
Vector4f CurrentVector(const Renderer& renderer, FastPropertyName name)
{
    if (Material* material = FirstMaterialWith(renderer, name))
    {
        const ColorRGBAf colour = material->GetColor(name);
        return Vector4f(colour.r, colour.g, colour.b, colour.a);
    }
    return Vector4f(0, 0, 0, 0);
}
} // namespace

int32_t RoundSortingOrder(float value)
{
    // In double: in float, -2.5 + 0.5 - 0.99999994 rounds to -3 instead of staying above it.
    double v = static_cast<double>(value) + 0.5;
    if (v < 0.0)
        v -= 0.99999994;
    return static_cast<int32_t>(v);
}

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    Renderer& renderer = RendererOf(bound.targetObject);
    const auto slot = static_cast<int32_t>(bound.boundIndex);
    // The material list may have changed size since the curve was bound, and StoreMaterial does
    // not check its index. A slot outside the list is ignored; the list never grows here.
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
    // Parsing stops at the bracket, so "m_Materials.Array.data[3]" gives slot 3.
    const long slot = std::strtol(text + prefixLength, nullptr, 10);
    if (slot == -1)
        return false;
    outBinding.attribute = static_cast<uint32_t>(slot);
    return true;
}

const RuntimeType* RendererAnimationBinding::BindValue(void*, const GenericBinding& binding,
                                                       uint32_t& outBoundIndex) const
{
    // The attribute already is the slot number. Its range is tested at each read and write, not
    // here.
    outBoundIndex = binding.attribute;
    return Material::GetClassType();
}

float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    const Renderer& renderer = RendererOf(bound.targetObject);
    const MaterialProperty property = Decode(bound.boundIndex);
    if (!property.name.IsValid() || property.kind > kFloat)
        return 0.0f;
    // The block comes first because it holds what SetFloatValue wrote; otherwise an animated value
    // would read back as the material's.
    if (const ShaderPropertySheet* block = renderer.GetPropertyBlock())
    {
        const int32_t index =
            property.kind == kFloat ? block->FindFloat(property.name) : block->FindVector(property.name);
        if (index >= 0)
            return property.kind == kFloat ? block->GetFloat(index) : block->GetVector(index)[property.component];
    }
    Material* material = FirstMaterialWith(renderer, property.name);
    if (material == nullptr)
        return 0.0f;
    return property.kind == kFloat ? material->GetFloat(property.name)
                                   : material->GetColor(property.name)[property.component];
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Renderer& renderer = RendererOf(bound.targetObject);
    const MaterialProperty property = Decode(bound.boundIndex);
    if (!property.name.IsValid() || property.kind > kFloat)
        return;
    const auto component = static_cast<int32_t>(property.component);
    // The block is created on the first write, so a renderer without one gets it here.
    ShaderPropertySheet& block = renderer.GetOrCreatePropertyBlock();
    if (property.kind == kFloat)
        block.SetFloat(property.name, value);
    else
        block.SetVectorComponent(property.name, component, CurrentVector(renderer, property.name), value,
                                 property.kind == kColorComponent ? uint32_t(kShaderPropertyColor) : 0u);
    // Must follow the write, so that the hash covers the new value.
    block.ComputeHash();

    // The realtime GI runtime learns the emission once per colour, on its blue component.
    const FastPropertyName& emission = Renderer::GetEmissionColorPropertyName();
    IEnlighten* enlighten = GetIEnlighten();
    // Component 2 is blue. A curve on red or green alone sends nothing, and the colour sent holds
    // the red and green that are in the block at this moment. Lightmap indices above 0xFFFD are
    // left out.
    if (property.component != 2 || property.name != emission || renderer.GetRealtimeLightmapIndex() > 0xFFFD ||
        enlighten == nullptr)
        return;
    const int32_t index = block.FindVector(emission);
    if (index < 0)
        return;
    const Vector4f colour = block.GetVector(index);
    enlighten->SetRendererEmissiveColour(renderer, ColorRGBAf(colour.x, colour.y, colour.z, colour.w));
}

bool RendererMaterialAnimationBinding::GenerateBinding(const EngineString& attribute, bool isPPtrCurve,
                                                       GenericBinding& outBinding) const
{
    constexpr size_t prefixLength = sizeof(kMaterialPropertyPrefix) - 1;
    const char* text = attribute.c_str();
    if (isPPtrCurve || std::strncmp(text, kMaterialPropertyPrefix, prefixLength) != 0)
        return false;
    const char* rest = text + prefixLength;
    // The first dot ends the name, and exactly one suffix letter must follow: "material._Color.g"
    // is accepted, "material._Color.rg" is not. Without a dot the whole rest names a float.
    const char* dot = std::strchr(rest, '.');
    uint32_t kind = kFloat;
    uint32_t component = 0;
    if (dot != nullptr)
    {
        static constexpr char kColorSuffixes[] = "rgba";
        static constexpr char kVectorSuffixes[] = "xyzw";
        const char suffix = dot[1];
        // The empty suffix must be refused before the searches below: strchr also finds the
        // terminating zero, which would give component 4.
        if (suffix == '\0' || dot[2] != '\0')
            return false;
        if (const char* at = std::strchr(kColorSuffixes, suffix))
        {
            kind = kColorComponent;
            component = static_cast<uint32_t>(at - kColorSuffixes);
        }
        else if (const char* vector = std::strchr(kVectorSuffixes, suffix))
        {
            kind = kVectorComponent;
            component = static_cast<uint32_t>(vector - kVectorSuffixes);
        }
        else
        {
            return false;
        }
    }
    const std::string name = dot != nullptr ? std::string(rest, dot) : std::string(rest);
    FastPropertyName registered;
    registered.Init(name.c_str());
    // The three parts share one word, so the hash must stay within kNameMask. For
    // "material._Color.g" the word holds the hash of "_Color", component 1 and kColorComponent.
    outBinding.attribute = GetPropertyNameHash(name.c_str()) | component << kComponentShift | kind << kKindShift;
    return true;
}

const RuntimeType* RendererMaterialAnimationBinding::BindValue(void*, const GenericBinding& binding,
                                                               uint32_t& outBoundIndex) const
{
    FastPropertyName found;
    FindPropertyByNameHash(binding.attribute & kNameMask, found);
    const uint32_t id = found.IsValid() ? static_cast<uint32_t>(found.index) & kNameMask : kNameMask;
    // Only the name part changes, from hash to property index, so later reads and writes need no
    // hash lookup. Component and kind pass through for Decode.
    outBoundIndex = id | (binding.attribute & ~kNameMask);
    // Colours and vectors are also bound as floats, because each component has its own curve.
    return &BuiltinType::Float;
}

void Renderer::RegisterAnimationBindings()
{
    IAnimation* animation = GetIAnimation();
    // A repeated call does nothing, and without an animation module no binding is created.
    if (animation == nullptr || g_MaterialSlots != nullptr)
        return;
    g_MaterialSlots = VORUN_NEW(RendererAnimationBinding, kMemAnimation)();
    g_MaterialProperties = VORUN_NEW(RendererMaterialAnimationBinding, kMemAnimation)();
    g_Properties = VORUN_NEW(GenericPropertyBinding, kMemAnimation)();
    g_Properties->Register("m_ReceiveShadows", &BuiltinType::Float, &ReadReceiveShadows, &WriteReceiveShadows);
    g_Properties->Register("m_SortingOrder", &BuiltinType::Float, &ReadSortingOrder, &WriteSortingOrder);
    animation->RegisterBindingInterface(GetClassType(), kRendererBindingMaterialSlot, g_MaterialSlots);
    animation->RegisterBindingInterface(GetClassType(), kRendererBindingMaterialProperty, g_MaterialProperties);
    animation->RegisterBindingInterface(GetClassType(), kRendererBindingProperties, g_Properties);
}

void Renderer::DestroyAnimationBindings()
{
    if (g_MaterialSlots == nullptr)
        return;
    // The module holds plain pointers to these objects, so it must drop them before they are
    // deleted. If the module is already gone, only the deletion remains.
    if (IAnimation* animation = GetIAnimation())
    {
        animation->UnregisterBinding(GetClassType(), kRendererBindingMaterialSlot);
        animation->UnregisterBinding(GetClassType(), kRendererBindingMaterialProperty);
        animation->UnregisterBinding(GetClassType(), kRendererBindingProperties);
    }
    VORUN_DELETE(g_MaterialSlots, kMemAnimation);
    VORUN_DELETE(g_MaterialProperties, kMemAnimation);
    VORUN_DELETE(g_Properties, kMemAnimation);
}
