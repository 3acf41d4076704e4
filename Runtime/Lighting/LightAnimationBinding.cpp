/*
 * Connects the animation module to the light's properties through pairs of float read and write
 * functions. Reads take the stored record; writes go through the light's setters or through
 * MakeDataUnique, so jobs holding the old record are not disturbed. The table is created on
 * registration, and the module is given a plain pointer to it, so it must be unregistered before
 * it is deleted.
 */
#include "Runtime/Lighting/LightAnimationBinding.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Utilities/InterfaceSlots.h"

namespace
{
GenericPropertyBinding* g_Binding = nullptr;

Light& LightOf(void* object) { return *static_cast<Light*>(object); }
const SharedLightData& DataOf(void* object) { return LightOf(object).GetLightData(); }
// Values within 0.001 of zero count as false: 0.0005 is false, while -0.5 and 1 are true. NaN
// fails both comparisons and is false too.
bool BoolFromFloat(float value) { return value < -0.001f || value > 0.001f; }

// Animates one channel of the stored colour, not of the final colour derived from it.
template <float ColorRGBAf::*Channel> struct ColorChannel
{
    static float Read(void* object, const BoundCurve&) { return DataOf(object).m_Color.*Channel; }
    static void Write(void* object, const BoundCurve&, float value)
    {
        // Taken by value, because SetColor may replace the record that DataOf refers to. The other
        // three channels are written back unchanged.
        ColorRGBAf color = DataOf(object).m_Color;
        color.*Channel = value;
        LightOf(object).SetColor(color);
    }
};

// Shadow values are stored as they come; the light only hears that it changed.
template <float ShadowSettings::*Field> struct ShadowValue
{
    static float Read(void* object, const BoundCurve&) { return DataOf(object).m_Shadows.*Field; }
    static void Write(void* object, const BoundCurve&, float value)
    {
        Light& light = LightOf(object);
        // The record is made unique before the write, so a shadow job that holds it keeps the
        // value it started with. No range check is applied here.
        light.MakeDataUnique().m_Shadows.*Field = value;
        light.SetDirty();
    }
};

float ReadCookieSize(void* object, const BoundCurve&) { return DataOf(object).m_CookieSize; }
void WriteCookieSize(void* object, const BoundCurve&, float value) { LightOf(object).SetCookieSize(value); }

// A bool travels as a float: true reads as exactly 1 and false as 0.
float ReadDrawHalo(void* object, const BoundCurve&) { return DataOf(object).m_DrawHalo ? 1.0f : 0.0f; }
void WriteDrawHalo(void* object, const BoundCurve&, float value) { LightOf(object).SetDrawHalo(BoolFromFloat(value)); }

float ReadIntensity(void* object, const BoundCurve&) { return DataOf(object).m_Intensity; }
void WriteIntensity(void* object, const BoundCurve&, float value) { LightOf(object).SetIntensity(value); }

// An area light reports its derived range, while WriteRange still sets m_Range. What is read can
// therefore differ from what was written: after writing 4, a read may give about 7.05.
float ReadRange(void* object, const BoundCurve&)
{
    const SharedLightData& data = DataOf(object);
    return data.m_Type == kLightArea ? data.m_AreaRange : data.m_Range;
}
void WriteRange(void* object, const BoundCurve&, float value) { LightOf(object).SetRange(value); }

float ReadSpotAngle(void* object, const BoundCurve&) { return DataOf(object).m_SpotAngle; }
void WriteSpotAngle(void* object, const BoundCurve&, float value) { LightOf(object).SetSpotAngle(value); }

// The temperature is animated as a float: it is stored and the final colour follows.
float ReadColorTemperature(void* object, const BoundCurve&) { return DataOf(object).m_ColorTemperature; }
void WriteColorTemperature(void* object, const BoundCurve&, float value)
{
    Light& light = LightOf(object);
    // Stored without limits. Precompute must come after the store, because it derives the final
    // colour and refreshes the halo from it.
    light.MakeDataUnique().m_ColorTemperature = value;
    light.SetDirty();
    light.Precompute();
}

// The order of registration decides each property's bound index, from 0 for m_Color.r to 13 for
// m_ColorTemperature. The names are hashed into the keys used for lookup, so renaming one changes
// its key and moving one changes its index.
GenericPropertyBinding* CreateBinding()
{
    auto* binding = VORUN_NEW(GenericPropertyBinding, kMemAnimation)();
    const RuntimeType* floatType = &BuiltinType::Float;
    binding->Register("m_Color.r", floatType, &ColorChannel<&ColorRGBAf::r>::Read,
                      &ColorChannel<&ColorRGBAf::r>::Write);
    binding->Register("m_Color.g", floatType, &ColorChannel<&ColorRGBAf::g>::Read,
                      &ColorChannel<&ColorRGBAf::g>::Write);
    binding->Register("m_Color.b", floatType, &ColorChannel<&ColorRGBAf::b>::Read,
                      &ColorChannel<&ColorRGBAf::b>::Write);
    binding->Register("m_Color.a", floatType, &ColorChannel<&ColorRGBAf::a>::Read,
                      &ColorChannel<&ColorRGBAf::a>::Write);
    binding->Register("m_CookieSize", floatType, &ReadCookieSize, &WriteCookieSize);
    // Declared as a bool to the module, although its accessors exchange floats like the others.
    binding->Register("m_DrawHalo", &BuiltinType::Bool, &ReadDrawHalo, &WriteDrawHalo);
    binding->Register("m_Intensity", floatType, &ReadIntensity, &WriteIntensity);
    binding->Register("m_Range", floatType, &ReadRange, &WriteRange);
    using Strength = ShadowValue<&ShadowSettings::m_Strength>;
    using Bias = ShadowValue<&ShadowSettings::m_Bias>;
    using NormalBias = ShadowValue<&ShadowSettings::m_NormalBias>;
    using NearPlane = ShadowValue<&ShadowSettings::m_NearPlane>;
    binding->Register("m_Shadows.m_Strength", floatType, &Strength::Read, &Strength::Write);
    binding->Register("m_Shadows.m_Bias", floatType, &Bias::Read, &Bias::Write);
    binding->Register("m_Shadows.m_NormalBias", floatType, &NormalBias::Read, &NormalBias::Write);
    binding->Register("m_Shadows.m_NearPlane", floatType, &NearPlane::Read, &NearPlane::Write);
    binding->Register("m_SpotAngle", floatType, &ReadSpotAngle, &WriteSpotAngle);
    binding->Register("m_ColorTemperature", floatType, &ReadColorTemperature, &WriteColorTemperature);
    return binding;
}
} // namespace

const GenericPropertyBinding* GetLightAnimationBinding() { return g_Binding; }

void RegisterLightAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    // Without an animation module nothing is created, so registration can be tried again once
    // there is one. An existing table also ends the call, which keeps a second call from replacing
    // a pointer the module still holds.
    if (animation == nullptr || g_Binding != nullptr)
        return;
    g_Binding = CreateBinding();
    animation->RegisterBindingInterface(Light::GetClassType(), Light::kAnimationBindingKind, g_Binding);
}

void UnregisterLightAnimationBinding()
{
    if (g_Binding == nullptr)
        return;
    // The module may already be gone at shutdown. The table is then only deleted; otherwise the
    // module drops its pointer first, so it never refers to freed memory.
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterBinding(Light::GetClassType(), Light::kAnimationBindingKind);
    VORUN_DELETE(g_Binding, kMemAnimation);
}
