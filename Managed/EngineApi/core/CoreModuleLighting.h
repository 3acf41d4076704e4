#pragma once
// VorunEngine.Light, VorunEngine.LightmapSettings, VorunEngine.LightProbes,
// VorunEngine.RenderSettings and the spherical-harmonics value they exchange: what scripts that
// follow the real world's lighting set on a scene light and its ambient probe. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"

#include <cstdint>

namespace Managed::VorunEngine::Rendering
{
// 27 coefficients: (colour channel, coefficient) at channel x 9 + coefficient.
struct SphericalHarmonicsL2
{
    float coefficients[27];

    // The combined index alone is checked: (0, 9) writes index 9.
    void set_Item(int32_t rgb, int32_t coefficient, float value);
    float get_Item(int32_t rgb, int32_t coefficient);
    // Float comparison: a NaN coefficient never compares equal.
    static bool op_Equality(SphericalHarmonicsL2 lhs, SphericalHarmonicsL2 rhs);
    static bool op_Inequality(SphericalHarmonicsL2 lhs, SphericalHarmonicsL2 rhs) { return !op_Equality(lhs, rhs); }
    bool Equals(System::Object* other);
    // 17, then h x 23 + each coefficient's float hash in index order, wrapping.
    int32_t GetHashCode();
};

// Passed to the engine as its 32-bit value.
enum class AmbientMode : int32_t
{
};
} // namespace Managed::VorunEngine::Rendering

namespace Managed::VorunEngine
{
struct Light : Behaviour
{
    // Read into a zeroed local.
    Color get_color();
    void set_color(Color value);
    // A negative intensity is stored as 0 by the engine.
    void set_intensity(float value);
    void set_colorTemperature(float value);

    void get_color_Injected(Color& ret);
    void set_color_Injected(Color& value);
};

struct LightProbes : Object
{
    // A new copy on every read.
    TorvicArrayOf<Rendering::SphericalHarmonicsL2>* get_bakedProbes();
    int32_t get_count();
};

struct LightmapSettings : Object
{
    static LightProbes* get_lightProbes();
};

struct RenderSettings : Object
{
    static void set_ambientMode(Rendering::AmbientMode value);
    // The engine changes nothing when every coefficient is within 1e-5 of its own.
    static void set_ambientProbe(Rendering::SphericalHarmonicsL2 value);
    static void set_ambientProbe_Injected(Rendering::SphericalHarmonicsL2& value);
};
} // namespace Managed::VorunEngine
