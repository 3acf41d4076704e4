/*
 * Decides which newly emitted particles carry a light, and lets property paths read and write the
 * settings behind that choice. AssignLights draws from m_Random or adds to m_RatioAccumulator, so
 * its result depends on earlier calls until SeedRandom restarts both. The bindings at the end
 * reach the same fields by table index, through FlagOf and CurveOf.
 */
#include "Modules/ParticleSystem/Modules/LightsModule.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleValueClamp.h"

#include <cmath>
#include <limits>

void LightsModule::ResetToDefaults()
{
    enabled = false;
    ratio = 0.0f;
    randomDistribution = true;
    color = true;
    range = true;
    intensity = true;
    rangeCurve.Reset(kMinMaxCurveConstant, 1.0f);
    intensityCurve.Reset(kMinMaxCurveConstant, 1.0f);
    maxLights = 20;
    m_RatioAccumulator = 0.0f;
}

void LightsModule::SeedRandom(uint32_t seed)
{
    m_Random.SetSeed(seed);
    m_RatioAccumulator = 0.0f;
}

void LightsModule::AssignLights(ParticleStore& store, size_t first, size_t end, size_t n)
{
    for (size_t i = first; i < end; ++i)
    {
        bool lit = false;
        if (i - first < n)
        {
            // The ratio test comes first, so ratio 0 takes no draw and leaves the generator's
            // sequence untouched. It also rejects a draw of exactly 0, which would pass the <=
            // test.
            if (randomDistribution)
                lit = ratio > 0.0f && m_Random.GetFloat() <= ratio;
            else
            {
                // Subtracting 1 instead of clearing keeps the remainder: ratio 0.4 reaches 1.2 on
                // the third particle and carries 0.2 on to the next.
                m_RatioAccumulator += ratio;
                lit = m_RatioAccumulator >= 1.0f;
                if (lit)
                    m_RatioAccumulator -= 1.0f;
            }
        }
        // Written for unlit particles too, so a slot does not keep an earlier flag.
        ParticleStore::SetBit(store.lightBits, i, lit);
    }
}

float LightsModule::SizeRangeFactor(float x, float y, float z, bool sizes3D, bool cubeRoot)
{
    if (!sizes3D)
        return x;
    return cubeRoot ? std::cbrt(x * y * z) : std::sqrt(x * y);
}

namespace
{
// The order is a contract with the index tests below: 0 to 5 match FlagOf, with ratio at 1; 6 and
// 7 are the range curve, 8 and 9 the intensity curve, even for scalar and odd for minScalar.
constexpr ParticlePropertyDescription kLightsProperties[] = {
    {"LightsModule.enabled", true},
    {"LightsModule.ratio", false},
    {"LightsModule.randomDistribution", true},
    {"LightsModule.useParticleColor", true},
    {"LightsModule.sizeAffectsRange", true},
    {"LightsModule.alphaAffectsIntensity", true},
    {"LightsModule.rangeCurve.scalar", false},
    {"LightsModule.rangeCurve.minScalar", false},
    {"LightsModule.intensityCurve.scalar", false},
    {"LightsModule.intensityCurve.minScalar", false},
};

bool* FlagOf(LightsModule& m, uint32_t index)
{
    // The null entry at 1 makes both callers fall through to ratio.
    bool* flags[6] = {&m.enabled, nullptr, &m.randomDistribution, &m.color, &m.range, &m.intensity};
    return index < 6 ? flags[index] : nullptr;
}

MinMaxCurve& CurveOf(LightsModule& m, uint32_t index) { return index < 8 ? m.rangeCurve : m.intensityCurve; }
} // namespace

LightsModulePropertyBindings::LightsModulePropertyBindings()
    : ModulePropertyTable(kLightsProperties, sizeof(kLightsProperties) / sizeof(kLightsProperties[0]))
{
}

float LightsModulePropertyBindings::ReadValue(ParticleSystem& system, uint32_t index) const
{
    LightsModule& m = system.GetModules().lightsModule;
    if (const bool* flag = FlagOf(m, index))
        return ParticlePropertyFloat(*flag);
    if (index == 1)
        return m.ratio;
    return ReadPropertyScalar(CurveOf(m, index), index % 2 == 0);
}

void LightsModulePropertyBindings::WriteValue(ParticleSystem& system, uint32_t index, float value) const
{
    LightsModule& m = system.GetModules().lightsModule;
    if (bool* flag = FlagOf(m, index))
        *flag = ParticlePropertyBool(value);
    else if (index == 1)
        m.ratio = ClampParticleFloat(value, 0.0f, 1.0f);
    else
    {
        MinMaxCurve& curve = CurveOf(m, index);
        WritePropertyScalar(curve, index % 2 == 0, value);
        // The clamp must follow the write: a written -2 is then stored as 0.
        curve.ClampScalars(0.0f, std::numeric_limits<float>::infinity());
    }
}
