#include "Modules/ParticleSystem/ParticleModulePropertyBindings.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Utilities/CRC32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kMaxMagnitude = 100000.0f;

float* ColorChannel(MinMaxGradient& gradient, int part)
{
    ColorRGBAf& color = part < 4 ? gradient.minColor : gradient.maxColor;
    float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
    return channels[part % 4];
}

} // namespace

int32_t HashParticlePropertyPath(const char* path) { return static_cast<int32_t>(CRC32(path, std::strlen(path))); }

std::string ParticleModulePropertyBindings::Path(const char* field) const { return m_Module + "." + field; }

void ParticleModulePropertyBindings::AddBool(const char* field, bool* (*get)(ParticleSystem&), bool withModuleName)
{
    m_Properties.push_back(
        {withModuleName ? Path(field) : field, kBool, get, nullptr, nullptr, nullptr, 0, 0.0f, 0.0f});
}

void ParticleModulePropertyBindings::AddFloat(const char* field, float* (*get)(ParticleSystem&), float lo, float hi,
                                              bool withModuleName)
{
    m_Properties.push_back({withModuleName ? Path(field) : field, kFloat, nullptr, get, nullptr, nullptr, 0, lo, hi});
}

void ParticleModulePropertyBindings::AddCurve(const char* field, MinMaxCurve* (*get)(ParticleSystem&), float lo,
                                              float hi)
{
    m_Properties.push_back({Path(field) + ".scalar", kCurveScalar, nullptr, nullptr, get, nullptr, 0, lo, hi});
    m_Properties.push_back({Path(field) + ".minScalar", kCurveMinScalar, nullptr, nullptr, get, nullptr, 0, lo, hi});
}

void ParticleModulePropertyBindings::AddCurveScalar(const char* path, MinMaxCurve* (*get)(ParticleSystem&))
{
    m_Properties.push_back({path, kCurveScalar, nullptr, nullptr, get, nullptr, 0, -kInfinity, kInfinity});
}

void ParticleModulePropertyBindings::AddGradient(const char* field, MinMaxGradient* (*get)(ParticleSystem&))
{
    static const char* const kParts[8] = {".minColor.r", ".minColor.g", ".minColor.b", ".minColor.a",
                                          ".maxColor.r", ".maxColor.g", ".maxColor.b", ".maxColor.a"};
    for (int part = 0; part < 8; ++part)
        m_Properties.push_back(
            {Path(field) + kParts[part], kColorComponent, nullptr, nullptr, nullptr, get, part, 0.0f, 0.0f});
}

void ParticleModulePropertyBindings::GenerateBindings(dynamic_array<ParticleSystemPropertyEntry>& entries) const
{
    for (size_t i = 0; i < m_Properties.size(); ++i)
        entries.push_back({HashParticlePropertyPath(m_Properties[i].path.c_str()), this,
                           m_Properties[i].kind == kBool ? &BuiltinType::Bool : &BuiltinType::Float,
                           static_cast<int32_t>(i)});
}

float ParticleModulePropertyBindings::GetFloatValue(ParticleSystem& system, int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Properties.size())
        return 0.0f;
    const Property& p = m_Properties[static_cast<size_t>(index)];
    switch (p.kind)
    {
    case kBool: return *p.boolField(system) ? 1.0f : 0.0f;
    case kFloat: return *p.floatField(system);
    case kCurveScalar: return p.curveField(system)->scalar;
    case kCurveMinScalar: return p.curveField(system)->minScalar;
    case kColorComponent: return *ColorChannel(*p.gradientField(system), p.part);
    }
    return 0.0f;
}

void ParticleModulePropertyBindings::SetFloatValue(ParticleSystem& system, int32_t index, float value) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Properties.size())
        return;
    const Property& p = m_Properties[static_cast<size_t>(index)];
    // The update and geometry jobs read the modules.
    system.CompletePendingJobs(true);
    switch (p.kind)
    {
    case kBool: *p.boolField(system) = std::fabs(value) > 0.001f; break;
    case kFloat:
        // NaN goes to the lower bound, as the transfers clamp it; an unbounded field keeps it.
        *p.floatField(system) = p.lo == -kInfinity ? value : (value >= p.lo ? std::min(value, p.hi) : p.lo);
        break;
    case kCurveScalar:
    case kCurveMinScalar:
    {
        MinMaxCurve& curve = *p.curveField(system);
        (p.kind == kCurveScalar ? curve.scalar : curve.minScalar) = value;
        curve.UpdatePolynomialFlag();
        curve.ClampScalars(p.lo, p.hi);
        break;
    }
    case kColorComponent: *ColorChannel(*p.gradientField(system), p.part) = value; break;
    }
}

std::vector<ParticleModulePropertyBindings> MakeParticleModulePropertyTables()
{
    std::vector<ParticleModulePropertyBindings> tables;
    const auto module = [&tables](const char* name,
                                  bool* (*enabled)(ParticleSystem&)) -> ParticleModulePropertyBindings&
    {
        tables.emplace_back(name);
        tables.back().AddBool("enabled", enabled);
        return tables.back();
    };
    module("ClampVelocityModule", [](ParticleSystem& s) { return &s.GetModules().clampVelocityModule.enabled; });
    module("CollisionModule", [](ParticleSystem& s) { return &s.GetModules().collisionModule.enabled; });
    module("ColorBySpeedModule", [](ParticleSystem& s) { return &s.GetModules().colorBySpeedModule.enabled; });
    module("ColorModule", [](ParticleSystem& s) { return &s.GetModules().colorModule.enabled; })
        .AddGradient("gradient", [](ParticleSystem& s) { return &s.GetModules().colorModule.gradient; });
    module("CustomDataModule", [](ParticleSystem& s) { return &s.GetModules().customDataModule.enabled; });
    module("ExternalForcesModule", [](ParticleSystem& s) { return &s.GetModules().externalForcesModule.enabled; });
    {
        ParticleModulePropertyBindings& emission =
            module("EmissionModule", [](ParticleSystem& s) { return &s.GetModules().emissionModule.enabled; });
        emission.AddCurve(
            "rateOverTime", [](ParticleSystem& s) { return &s.GetModules().emissionModule.rateOverTime; }, 0.0f,
            kInfinity);
        emission.AddCurve(
            "rateOverDistance", [](ParticleSystem& s) { return &s.GetModules().emissionModule.rateOverDistance; }, 0.0f,
            kInfinity);
    }
    module("ForceModule", [](ParticleSystem& s) { return &s.GetModules().forceModule.enabled; });
    module("InheritVelocityModule", [](ParticleSystem& s) { return &s.GetModules().inheritVelocityModule.enabled; });
    {
        // The main module has no switch; the main settings come first, without the module name.
        tables.emplace_back("InitialModule");
        ParticleModulePropertyBindings& main = tables.back();
        main.AddBool(
            "looping", [](ParticleSystem& s) { return &s.GetMainSettings().looping; }, false);
        main.AddFloat(
            "simulationSpeed", [](ParticleSystem& s) { return &s.GetMainSettings().simulationSpeed; }, 0.0f, 100.0f,
            false);
        main.AddCurveScalar("startDelay", [](ParticleSystem& s) { return &s.GetMainSettings().startDelay; });
        main.AddCurve(
            "startLifetime", [](ParticleSystem& s) { return &s.GetModules().initialModule.startLifetime; }, 0.0001f,
            kInfinity);
        main.AddCurve(
            "startSpeed", [](ParticleSystem& s) { return &s.GetModules().initialModule.startSpeed; }, -kMaxMagnitude,
            kMaxMagnitude);
        main.AddCurve(
            "startSize", [](ParticleSystem& s) { return &s.GetModules().initialModule.startSize; }, 0.0f,
            kMaxMagnitude);
        main.AddCurve(
            "startSizeY", [](ParticleSystem& s) { return &s.GetModules().initialModule.startSizeY; }, 0.0f,
            kMaxMagnitude);
        main.AddCurve(
            "startSizeZ", [](ParticleSystem& s) { return &s.GetModules().initialModule.startSizeZ; }, 0.0f,
            kMaxMagnitude);
        main.AddCurve(
            "startRotationX", [](ParticleSystem& s) { return &s.GetModules().initialModule.startRotationX; },
            -kInfinity, kInfinity);
        main.AddCurve(
            "startRotationY", [](ParticleSystem& s) { return &s.GetModules().initialModule.startRotationY; },
            -kInfinity, kInfinity);
        main.AddCurve(
            "startRotation", [](ParticleSystem& s) { return &s.GetModules().initialModule.startRotation; }, -kInfinity,
            kInfinity);
        main.AddGradient("startColor", [](ParticleSystem& s) { return &s.GetModules().initialModule.startColor; });
        main.AddFloat(
            "randomizeRotationDirection",
            [](ParticleSystem& s) { return &s.GetModules().initialModule.randomizeRotationDirection; }, 0.0f, 1.0f);
        main.AddCurve(
            "gravityModifier", [](ParticleSystem& s) { return &s.GetModules().initialModule.gravityModifier; },
            -kMaxMagnitude, kMaxMagnitude);
    }
    module("LightsModule", [](ParticleSystem& s) { return &s.GetModules().lightsModule.enabled; });
    module("NoiseModule", [](ParticleSystem& s) { return &s.GetModules().noiseModule.enabled; });
    module("RotationBySpeedModule", [](ParticleSystem& s) { return &s.GetModules().rotationBySpeedModule.enabled; });
    module("RotationModule", [](ParticleSystem& s) { return &s.GetModules().rotationModule.enabled; });
    module("ShapeModule", [](ParticleSystem& s) { return &s.GetModules().shapeModule.enabled; });
    module("SizeBySpeedModule", [](ParticleSystem& s) { return &s.GetModules().sizeBySpeedModule.enabled; });
    module("SizeModule", [](ParticleSystem& s) { return &s.GetModules().sizeModule.enabled; });
    module("TrailModule", [](ParticleSystem& s) { return &s.GetModules().trailModule.enabled; });
    module("TriggerModule", [](ParticleSystem& s) { return &s.GetModules().triggerModule.enabled; });
    module("UVModule", [](ParticleSystem& s) { return &s.GetModules().uvModule.enabled; });
    {
        ParticleModulePropertyBindings& velocity =
            module("VelocityModule", [](ParticleSystem& s) { return &s.GetModules().velocityModule.enabled; });
        const struct
        {
            const char* name;
            MinMaxCurve* (*get)(ParticleSystem&);
        } curves[] = {
            {"x", [](ParticleSystem& s) { return &s.GetModules().velocityModule.x; }},
            {"y", [](ParticleSystem& s) { return &s.GetModules().velocityModule.y; }},
            {"z", [](ParticleSystem& s) { return &s.GetModules().velocityModule.z; }},
            {"orbitalX", [](ParticleSystem& s) { return &s.GetModules().velocityModule.orbitalX; }},
            {"orbitalY", [](ParticleSystem& s) { return &s.GetModules().velocityModule.orbitalY; }},
            {"orbitalZ", [](ParticleSystem& s) { return &s.GetModules().velocityModule.orbitalZ; }},
            {"orbitalOffsetX", [](ParticleSystem& s) { return &s.GetModules().velocityModule.orbitalOffsetX; }},
            {"orbitalOffsetY", [](ParticleSystem& s) { return &s.GetModules().velocityModule.orbitalOffsetY; }},
            {"orbitalOffsetZ", [](ParticleSystem& s) { return &s.GetModules().velocityModule.orbitalOffsetZ; }},
            {"radial", [](ParticleSystem& s) { return &s.GetModules().velocityModule.radial; }},
            {"speedModifier", [](ParticleSystem& s) { return &s.GetModules().velocityModule.speedModifier; }},
        };
        // The velocity module's transfer leaves its curves unclamped.
        for (const auto& curve : curves)
            velocity.AddCurve(curve.name, curve.get, -kInfinity, kInfinity);
    }
    return tables;
}
