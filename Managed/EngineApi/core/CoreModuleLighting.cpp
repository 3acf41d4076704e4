/*
 * Implements the spherical-harmonics probe value and forwards lights, baked probes and ambient
 * settings to the engine. The probe's indexer, equality and hash work directly on its 27 floats,
 * without an engine call. Colours and the ambient probe cross by address through the _Injected
 * methods, while plain numbers, the enum and object references cross as they are. Each forwarding
 * method has its own static slot, which it hands to TorvicInternalCall with the managed signature
 * to get the function to call.
 */
#include "Managed/EngineApi/core/CoreModuleLighting.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

#include <atomic>

namespace Managed::VorunEngine::Rendering
{
namespace
{
// Has to match the length of SphericalHarmonicsL2::coefficients: the index check, both loops over
// a probe and the field registration rely on it.
constexpr int32_t kCoefficientCount = 27;

// The class library's hash of a single (boxed, so -0 and NaN hash as it says).
int32_t SingleHash(float value)
{
    // Boxes one float a call, so hashing a probe boxes 27 of them.
    return TorvicCallVirtual<&System::Object::GetHashCode>(
        reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<float>(), &value)));
}

// Returns a reference so that reading and writing share one bounds check. (1, -1) gives 9 - 1 = 8
// and is accepted, although the coefficient is negative; (3, 0) gives 27 and raises.
float& Coefficient(SphericalHarmonicsL2& probe, int32_t rgb, int32_t coefficient)
{
    // In the managed language's wrapping 32-bit arithmetic, so that no channel and coefficient
    // overflow: a sum that wraps into range addresses that coefficient.
    const auto index = static_cast<int32_t>(static_cast<uint32_t>(rgb) * 9u + static_cast<uint32_t>(coefficient));
    // The unsigned comparison covers both ends at once: -1 becomes 4294967295, which is not below
    // 27. The array access after it relies on the throw not returning.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kCoefficientCount))
        TorvicThrow(TorvicClassOf<System::IndexOutOfRangeException>(), "Invalid index!");
    return probe.coefficients[index];
}
} // namespace

void SphericalHarmonicsL2::set_Item(int32_t rgb, int32_t coefficient, float value)
{
    // The index is checked before the store, so a call that raises leaves the probe as it was.
    Coefficient(*this, rgb, coefficient) = value;
}

float SphericalHarmonicsL2::get_Item(int32_t rgb, int32_t coefficient) { return Coefficient(*this, rgb, coefficient); }

bool SphericalHarmonicsL2::op_Equality(SphericalHarmonicsL2 lhs, SphericalHarmonicsL2 rhs)
{
    for (int32_t index = 0; index < kCoefficientCount; ++index)
    {
        // Comparing floats rather than bytes makes 0 and -0 equal. The first pair that differs
        // ends the loop.
        if (!(lhs.coefficients[index] == rhs.coefficients[index]))
            return false;
    }
    return true;
}

bool SphericalHarmonicsL2::Equals(System::Object* other)
{
    // A null result stands for null or a boxed value of another type, so both answer false instead
    // of raising.
    const SphericalHarmonicsL2* probe = UnboxedValue<SphericalHarmonicsL2>(other);
    return probe != nullptr && op_Equality(*this, *probe);
}

int32_t SphericalHarmonicsL2::GetHashCode()
{
    // Kept unsigned because signed overflow is undefined in C++, and 27 rounds of x 23 do overflow
    // 32 bits. The cast back to int32_t comes last.
    uint32_t hash = 17;
    for (int32_t index = 0; index < kCoefficientCount; ++index)
        hash = hash * 23u + static_cast<uint32_t>(SingleHash(coefficients[index]));
    return static_cast<int32_t>(hash);
}

TORVIC_CLASS(kCoreModuleAssembly, SphericalHarmonicsL2, System::ValueType, "VorunEngine.Rendering",
             "SphericalHarmonicsL2", kCoreModuleStruct)
{
    // One float field a coefficient, "shr0" to "shb8", in index order after the header.
    static const char* const kNames[kCoefficientCount] = {
        "shr0", "shr1", "shr2", "shr3", "shr4", "shr5", "shr6", "shr7", "shr8", "shg0", "shg1", "shg2", "shg3", "shg4",
        "shg5", "shg6", "shg7", "shg8", "shb0", "shb1", "shb2", "shb3", "shb4", "shb5", "shb6", "shb7", "shb8"};
    // The coefficients are one C++ array, with no member of its own for each managed field, so the
    // offsets are computed: index 9, "shg0", lies 9 x 4 = 36 bytes after the header.
    for (int32_t index = 0; index < kCoefficientCount; ++index)
        AddField(kNames[index], TorvicTypeOf<float>(),
                 static_cast<int32_t>(kTorvicObjectHeaderSize + sizeof(float) * static_cast<size_t>(index)),
                 kTorvicFieldPrivate, nullptr);
    Method<&SphericalHarmonicsL2::get_Item>("get_Item", kCoreModuleAccessor);
    Method<&SphericalHarmonicsL2::set_Item>("set_Item", kCoreModuleAccessor);
    Method<&SphericalHarmonicsL2::op_Equality>("op_Equality");
    Method<&SphericalHarmonicsL2::op_Inequality>("op_Inequality");
    Virtual<&SphericalHarmonicsL2::Equals>("Equals");
    Virtual<&SphericalHarmonicsL2::GetHashCode>("GetHashCode");
}

TORVIC_CLASS(kCoreModuleAssembly, AmbientMode, System::Enum, "VorunEngine.Rendering", "AmbientMode",
             kCoreModuleClass | kTorvicTypeSealed)
{
}
} // namespace Managed::VorunEngine::Rendering

namespace Managed::VorunEngine
{
Color Light::get_color()
{
    // If the native side fills only some channels, the others read as 0 and not as whatever was on
    // the stack.
    Color color{};
    get_color_Injected(color);
    return color;
}

// The address handed on is that of this by-value parameter, which is gone once the call returns;
// native code has to copy the colour and not keep the pointer.
void Light::set_color(Color value) { set_color_Injected(value); }

void Light::set_intensity(float value)
{
    // The function type in the slot has to match the registered native function, with the object
    // first for an instance method; the compiler cannot check one against the other. If nothing is
    // registered under the name, the call raises MissingMethodException.
    static std::atomic<void (*)(Light*, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.Light::set_intensity(System.Single)")(this, value);
}

void Light::set_colorTemperature(float value)
{
    static std::atomic<void (*)(Light*, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.Light::set_colorTemperature(System.Single)")(this, value);
}

void Light::get_color_Injected(Color& ret)
{
    static std::atomic<void (*)(Light*, Color*)> slot;
    // A by-reference parameter, "Color&" in the managed signature, crosses as a plain pointer.
    TorvicInternalCall(slot, "VorunEngine.Light::get_color_Injected(VorunEngine.Color&)")(this, &ret);
}

void Light::set_color_Injected(Color& value)
{
    static std::atomic<void (*)(Light*, Color*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Light::set_color_Injected(VorunEngine.Color&)")(this, &value);
}

TorvicArrayOf<Rendering::SphericalHarmonicsL2>* LightProbes::get_bakedProbes()
{
    static std::atomic<TorvicArrayOf<Rendering::SphericalHarmonicsL2>* (*)(LightProbes*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.LightProbes::get_bakedProbes()")(this);
}

int32_t LightProbes::get_count()
{
    static std::atomic<int32_t (*)(LightProbes*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.LightProbes::get_count()")(this);
}

LightProbes* LightmapSettings::get_lightProbes()
{
    static std::atomic<LightProbes* (*)()> slot;
    // Static members pass no object, so the slot's function type has no leading parameter for one.
    return TorvicInternalCall(slot, "VorunEngine.LightmapSettings::get_lightProbes()")();
}

void RenderSettings::set_ambientMode(Rendering::AmbientMode value)
{
    static std::atomic<void (*)(Rendering::AmbientMode)> slot;
    TorvicInternalCall(slot, "VorunEngine.RenderSettings::set_ambientMode(VorunEngine.Rendering.AmbientMode)")(value);
}

// As with a light's colour, the engine sees the address of a local copy, here 27 x 4 = 108 bytes,
// valid for the length of the call.
void RenderSettings::set_ambientProbe(Rendering::SphericalHarmonicsL2 value) { set_ambientProbe_Injected(value); }

void RenderSettings::set_ambientProbe_Injected(Rendering::SphericalHarmonicsL2& value)
{
    static std::atomic<void (*)(Rendering::SphericalHarmonicsL2*)> slot;
    TorvicInternalCall(
        slot,
        "VorunEngine.RenderSettings::set_ambientProbe_Injected(VorunEngine.Rendering.SphericalHarmonicsL2&)")(&value);
}

TORVIC_CLASS(kCoreModuleAssembly, Light, Behaviour, "VorunEngine", "Light", kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&Light::get_color>("get_color", kCoreModuleAccessor);
    Method<&Light::set_color>("set_color", kCoreModuleAccessor);
    Method<&Light::set_intensity>("set_intensity", kCoreModuleAccessor);
    Method<&Light::set_colorTemperature>("set_colorTemperature", kCoreModuleAccessor);
    // The by-address forms are registered as private methods, which leaves get_color and set_color
    // as the public way in.
    Method<&Light::get_color_Injected>("get_color_Injected", kTorvicMethodPrivate);
    Method<&Light::set_color_Injected>("set_color_Injected", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, LightProbes, Object, "VorunEngine", "LightProbes",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&LightProbes::get_bakedProbes>("get_bakedProbes", kCoreModuleAccessor);
    Method<&LightProbes::get_count>("get_count", kCoreModuleAccessor);
}

TORVIC_CLASS(kCoreModuleAssembly, LightmapSettings, Object, "VorunEngine", "LightmapSettings",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&LightmapSettings::get_lightProbes>("get_lightProbes", kCoreModuleAccessor);
}

TORVIC_CLASS(kCoreModuleAssembly, RenderSettings, Object, "VorunEngine", "RenderSettings",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&RenderSettings::set_ambientMode>("set_ambientMode", kCoreModuleAccessor);
    Method<&RenderSettings::set_ambientProbe>("set_ambientProbe", kCoreModuleAccessor);
    Method<&RenderSettings::set_ambientProbe_Injected>("set_ambientProbe_Injected", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
