// The native side of the managed VorunEngine.Light's colour and intensity and of
// VorunEngine.LightProbes' baked coefficients. A null or destroyed wrapper raises
// System.NullReferenceException. Main thread.
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstring>
#include <iterator>

namespace
{
// Dereferences without a null test because the lookup raises instead of returning null. The four
// Light calls below resolve their wrapper here.
Light& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<Light>(self); }

// Reading goes straight to the light's current data record. Writes go through the setters of Light
// instead, because the record can be shared and another holder must keep seeing the old values.
void GetColor(ScriptingObjectPtr self, ColorRGBAf* color) { *color = Self(self).GetLightData().m_Color; }
void SetColor(ScriptingObjectPtr self, const ColorRGBAf* color) { Self(self).SetColor(*color); }
void SetColorTemperature(ScriptingObjectPtr self, float temperature) { Self(self).SetColorTemperature(temperature); }
void SetIntensity(ScriptingObjectPtr self, float intensity) { Self(self).SetIntensity(intensity); }

// A new array copied in one block; empty without coefficients.
ScriptingArrayPtr GetBakedProbes(ScriptingObjectPtr self)
{
    // Refers to the probes' own storage, not to a copy. A bad wrapper raises here, before an array
    // is allocated.
    const dynamic_array<SphericalHarmonicsL2>& baked =
        GetNativeObjectOrRaise<LightProbes>(self)->GetBakedCoefficients();
    // The element size is that of the native struct, so the managed struct must have the same
    // layout for the block copy to be right.
    ScriptingArrayPtr array =
        ScriptingArrayNew(GetCoreScriptingClasses()->SphericalHarmonicsL2, sizeof(SphericalHarmonicsL2), baked.size());
    // Without coefficients there is no element 0 to take the address of, so the copy is skipped
    // and the array of length 0 is returned.
    if (!baked.empty())
        std::memcpy(ScriptingArrayElementPtr(array, 0, sizeof(SphericalHarmonicsL2)), baked.data(),
                    baked.size() * sizeof(SphericalHarmonicsL2));
    return array;
}

int32_t GetCount(ScriptingObjectPtr self) { return GetNativeObjectOrRaise<LightProbes>(self)->GetProbeCount(); }

// The casts erase the function types, so the compiler cannot compare a function with its managed
// declaration: parameters and return type must be kept in step by hand.
const InternalCallDefinition kLightCalls[] = {
    {"VorunEngine.Light::get_color_Injected", reinterpret_cast<const void*>(&GetColor)},
    {"VorunEngine.Light::set_color_Injected", reinterpret_cast<const void*>(&SetColor)},
    {"VorunEngine.Light::set_colorTemperature", reinterpret_cast<const void*>(&SetColorTemperature)},
    {"VorunEngine.Light::set_intensity", reinterpret_cast<const void*>(&SetIntensity)},
    {"VorunEngine.LightProbes::get_bakedProbes", reinterpret_cast<const void*>(&GetBakedProbes)},
    {"VorunEngine.LightProbes::get_count", reinterpret_cast<const void*>(&GetCount)},
};
const InternalCallTable g_LightCalls(0, kLightCalls, std::size(kLightCalls));
} // namespace
