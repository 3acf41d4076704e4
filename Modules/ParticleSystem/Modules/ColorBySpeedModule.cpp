/*
 * Multiplies render colours by a gradient looked up at each particle's speed, either for a block
 * of the store or for one record. Both paths add the animated velocity before taking the speed,
 * map it through the same range and use the same salt, so a particle's tint does not depend on the
 * path. The bindings at the end reach the same fields by index.
 */
#include "Modules/ParticleSystem/Modules/ColorBySpeedModule.h"

#include "Modules/ParticleSystem/Modules/ParticleColorTint.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

void ColorBySpeedModule::ResetToDefaults()
{
    enabled = false;
    range = Vector2f(0.0f, 1.0f);
    gradient.Reset(kMinMaxGradientGradient);
}

void ColorBySpeedModule::Update(const ParticleStore& store, ColorRGBA32* colors, size_t first, size_t end) const
{
    // Worked out once per call because the range is the same for the whole block; with 0 to 10, a
    // speed of 5 becomes time 0.5.
    const InverseLerpOffsetScale map = CalculateInverseLerpOffsetScale(range.x, range.y);
    TintColors(gradient, store, colors, first, end, kRandomSalt,
               [&](size_t p)
               {
                   const Vector3f v(store.velocity[0][p] + store.animatedVelocity[0][p],
                                    store.velocity[1][p] + store.animatedVelocity[1][p],
                                    store.velocity[2][p] + store.animatedVelocity[2][p]);
                   return ParticleModuleKernels::SpeedTime(v, map);
               });
}

void ColorBySpeedModule::ModulateParticleColor(const ParticleRecord& particle, ColorRGBA32& color) const
{
    const float t = ParticleModuleKernels::SpeedTime(particle.velocity + particle.animatedVelocity,
                                                     CalculateInverseLerpOffsetScale(range.x, range.y));
    ModulateColor(gradient, t, ParticleRandom01(particle.randomSeed, kRandomSalt), color);
}

namespace
{
// Position is the property index: 0 is the switch, 1 to 8 the colour channels, 9 and 10 the range,
// so reordering redirects reads and writes.
constexpr ParticlePropertyDescription kColorBySpeedProperties[] = {
    {"ColorBySpeedModule.enabled", true},
    {"ColorBySpeedModule.gradient.minColor.r", false},
    {"ColorBySpeedModule.gradient.minColor.g", false},
    {"ColorBySpeedModule.gradient.minColor.b", false},
    {"ColorBySpeedModule.gradient.minColor.a", false},
    {"ColorBySpeedModule.gradient.maxColor.r", false},
    {"ColorBySpeedModule.gradient.maxColor.g", false},
    {"ColorBySpeedModule.gradient.maxColor.b", false},
    {"ColorBySpeedModule.gradient.maxColor.a", false},
    {"ColorBySpeedModule.range.x", false},
    {"ColorBySpeedModule.range.y", false},
};
} // namespace

ColorBySpeedModulePropertyBindings::ColorBySpeedModulePropertyBindings()
    : ModuleColorPropertyBindings(kColorBySpeedProperties,
                                  sizeof(kColorBySpeedProperties) / sizeof(kColorBySpeedProperties[0]))
{
}

ModuleColorProperties ColorBySpeedModulePropertyBindings::GetFields(ParticleSystem& system) const
{
    ColorBySpeedModule& module = system.GetModules().colorBySpeedModule;
    // The range goes by address so that writes land in the live module.
    return {module.enabled, module.gradient, &module.range};
}
