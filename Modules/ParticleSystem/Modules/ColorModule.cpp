/*
 * Multiplies render colours by a gradient looked up at each particle's normalised age. The store
 * keeps the age as a percentage while a record keeps lifetimes, so the two paths derive the time
 * differently, but they share the salt and thus the random number of a given seed.
 */
#include "Modules/ParticleSystem/Modules/ColorModule.h"

#include "Modules/ParticleSystem/Modules/ParticleColorTint.h"
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

void ColorModule::ResetToDefaults()
{
    enabled = false;
    gradient.Reset(kMinMaxGradientGradient);
}

void ColorModule::Update(const ParticleStore& store, ColorRGBA32* colors, size_t first, size_t end) const
{
    // An age of 25 percent becomes time 0.25.
    TintColors(gradient, store, colors, first, end, kRandomSalt, [&](size_t p) { return store.agePercent[p] * 0.01f; });
}

void ColorModule::ModulateParticleColor(const ParticleRecord& particle, ColorRGBA32& color) const
{
    // A start lifetime of 4 with 1 remaining gives 0.75; the test keeps a zero lifetime from
    // dividing by zero.
    const float t = particle.startLifetime > 0.0f
                        ? (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime
                        : 0.0f;
    const float r = ParticleRandom01(particle.randomSeed, kRandomSalt);
    ModulateColor(gradient, t, r, color);
}

namespace
{
constexpr ParticlePropertyDescription kColorProperties[] = {
    {"ColorModule.enabled", true},
    {"ColorModule.gradient.minColor.r", false},
    {"ColorModule.gradient.minColor.g", false},
    {"ColorModule.gradient.minColor.b", false},
    {"ColorModule.gradient.minColor.a", false},
    {"ColorModule.gradient.maxColor.r", false},
    {"ColorModule.gradient.maxColor.g", false},
    {"ColorModule.gradient.maxColor.b", false},
    {"ColorModule.gradient.maxColor.a", false},
};
} // namespace

ColorModulePropertyBindings::ColorModulePropertyBindings()
    : ModuleColorPropertyBindings(kColorProperties, sizeof(kColorProperties) / sizeof(kColorProperties[0]))
{
}

ModuleColorProperties ColorModulePropertyBindings::GetFields(ParticleSystem& system) const
{
    ColorModule& module = system.GetModules().colorModule;
    // Null tells the base class that this module has no range to expose.
    return {module.enabled, module.gradient, nullptr};
}
