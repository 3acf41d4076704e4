/*
 * Maps flat property indices to fields of particle modules, so that animation can read and write
 * them as floats. GenerateBindings publishes one entry per property, and its index comes back
 * through GetFloatValue or SetFloatValue. Those check it against the table's count, then hand it
 * to the virtual ReadValue or WriteValue. The curve and colour tables there turn the index into a
 * field by arithmetic, so path order and index layout must agree.
 */
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleValueClamp.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Math/Vector2.h"

#include <cmath>

void AppendPropertyBinding(ParticlePropertyBindingList& list, int32_t key,
                           const IParticleSystemModulePropertyBindings* table, const RuntimeType* valueType,
                           int32_t index)
{
    list.push_back({key, table, valueType, index});
}

// The loop index becomes the entry's property index, so reordering the descriptions changes which
// field each path drives.
void AppendPropertyBindings(ParticlePropertyBindingList& list, const IParticleSystemModulePropertyBindings* table,
                            const ParticlePropertyDescription* properties, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        AppendPropertyBinding(list, HashParticlePropertyPath(properties[i].path), table,
                              properties[i].isBool ? &BuiltinType::Bool : &BuiltinType::Float, i);
}

int32_t ParticlePropertyInt(float value)
{
    // NaN is the one value unequal to itself. It must leave here, since it would fail both range
    // tests below and reach a cast that is undefined for it.
    if (!(value == value))
        return 0;
    const float truncated = std::trunc(value);
    // 2^31 is the first float past the int range.
    if (truncated >= 2147483648.0f)
        return INT32_MAX;
    if (truncated <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(truncated);
}

float ReadPropertyScalar(const MinMaxCurve& curve, bool scalarPart)
{
    return scalarPart ? curve.scalar : curve.minScalar;
}

// The flag is refreshed on each write because it depends on the curve's current scalars.
void WritePropertyScalar(MinMaxCurve& curve, bool scalarPart, float value)
{
    (scalarPart ? curve.scalar : curve.minScalar) = value;
    curve.UpdatePolynomialFlag();
}

bool ModuleCurveProperties::Get(uint32_t index, float& out) const
{
    const uint32_t curveEnd = 1 + 2 * curveCount;
    // Without a range, Count() equals curveEnd, so the last branch is never reached with a null
    // range. With two curves and a range, curveEnd is 5: index 3 is curve 1's scalar, 4 its
    // minScalar, 5 range x and 6 range y.
    if (index >= Count())
        return false;
    if (index == 0)
        out = ParticlePropertyFloat(enabled);
    else if (index < curveEnd)
        out = ReadPropertyScalar(*curves[(index - 1) / 2], index % 2 == 1);
    else
        out = index == curveEnd ? range->x : range->y;
    return true;
}

bool ModuleCurveProperties::Set(uint32_t index, float value) const
{
    const uint32_t curveEnd = 1 + 2 * curveCount;
    if (index >= Count())
        return false;
    if (index == 0)
        enabled = ParticlePropertyBool(value);
    else if (index < curveEnd)
        WritePropertyScalar(*curves[(index - 1) / 2], index % 2 == 1, value);
    else
    {
        (index == curveEnd ? range->x : range->y) = value;
        // Clamps the pair after either end is written.
        ClampSpeedRange(*range);
    }
    return true;
}

void ModulePropertyTable::GenerateBindings(ParticlePropertyBindingList& list) const
{
    AppendPropertyBindings(list, this, m_Properties, static_cast<int32_t>(m_Count));
}

float ModulePropertyTable::GetFloatValue(ParticleSystem& system, int32_t index) const
{
    // A negative index falls outside the list as a large unsigned one.
    const uint32_t i = static_cast<uint32_t>(index);
    return i < m_Count ? ReadValue(system, i) : 0.0f;
}

void ModulePropertyTable::SetFloatValue(ParticleSystem& system, int32_t index, float value) const
{
    const uint32_t i = static_cast<uint32_t>(index);
    // Rejected before the jobs are completed, so a bad index costs no wait.
    if (i >= m_Count)
        return;
    system.CompletePendingJobs(true);
    WriteValue(system, i, value);
}

float ModuleCurvePropertyBindings::ReadValue(ParticleSystem& system, uint32_t index) const
{
    float value = 0.0f;
    if (!GetHead(system).Get(index, value))
        value = GetTailValue(system, index);
    return value;
}

void ModuleCurvePropertyBindings::WriteValue(ParticleSystem& system, uint32_t index, float value) const
{
    // The tail receives the whole table index, not an offset past the head: after a head of 3
    // properties, the first tail property is index 3.
    if (!GetHead(system).Set(index, value))
        SetTailValue(system, index, value);
    AfterWrite(system);
}

float* ModuleColorPropertyBindings::FieldOf(const ModuleColorProperties& fields, uint32_t index)
{
    if (index == 0)
        return nullptr;
    // Index 7 gives maxColor, component (7 - 1) % 4 = 2, which is blue.
    if (index <= 8)
        return &(index <= 4 ? fields.gradient.minColor : fields.gradient.maxColor)[static_cast<int>((index - 1) % 4)];
    if (fields.range == nullptr)
        return nullptr;
    return index == 9 ? &fields.range->x : &fields.range->y;
}

float ModuleColorPropertyBindings::ReadValue(ParticleSystem& system, uint32_t index) const
{
    const ModuleColorProperties fields = GetFields(system);
    if (index == 0)
        return ParticlePropertyFloat(fields.enabled);
    const float* field = FieldOf(fields, index);
    return field != nullptr ? *field : 0.0f;
}

void ModuleColorPropertyBindings::WriteValue(ParticleSystem& system, uint32_t index, float value) const
{
    const ModuleColorProperties fields = GetFields(system);
    if (index == 0)
    {
        fields.enabled = ParticlePropertyBool(value);
        // The switch has no float field to point at, so it is handled apart from FieldOf.
        return;
    }
    if (float* field = FieldOf(fields, index))
        *field = value;
    if (fields.range != nullptr)
        ClampSpeedRange(*fields.range);
}
