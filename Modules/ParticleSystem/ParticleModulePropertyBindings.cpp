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
    // Every module has a table of its own (GetOwnParticleModuleTables).
    return {};
}
