/*
 * Reads and writes single fields of a particle system's shape module as floats, addressed by
 * property index. FieldOf turns an index into a Field, which pairs a pointer into the live module
 * with the rule a write must follow; a read follows that pointer, and a write switches on the
 * rule. The property table, the switch in FieldOf and the separately handled integer index share
 * one numbering, so they have to change together.
 */
#include "Modules/ParticleSystem/Modules/ShapeModulePropertyBindings.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleValueClamp.h"
#include "Modules/ParticleSystem/ShapeModule.h"

#include <limits>

namespace
{
// Position in this array is the property index, so an entry inserted in the middle shifts each
// later index and needs the same shift in FieldOf and kMaterialIndex. The flag is true for the
// four bool fields; the integer material index is marked false.
constexpr ParticlePropertyDescription kShapeProperties[] = {
    {"ShapeModule.enabled", true},
    {"ShapeModule.radius.value", false},
    {"ShapeModule.radius.spread", false},
    {"ShapeModule.radius.speed.scalar", false},
    {"ShapeModule.radius.speed.minScalar", false},
    {"ShapeModule.radiusThickness", false},
    {"ShapeModule.angle", false},
    {"ShapeModule.length", false},
    {"ShapeModule.boxThickness.x", false},
    {"ShapeModule.boxThickness.y", false},
    {"ShapeModule.boxThickness.z", false},
    {"ShapeModule.arc.value", false},
    {"ShapeModule.arc.spread", false},
    {"ShapeModule.arc.speed.scalar", false},
    {"ShapeModule.arc.speed.minScalar", false},
    {"ShapeModule.m_MeshMaterialIndex", false},
    {"ShapeModule.m_MeshNormalOffset", false},
    {"ShapeModule.alignToDirection", true},
    {"ShapeModule.randomDirectionAmount", false},
    {"ShapeModule.sphericalDirectionAmount", false},
    {"ShapeModule.randomPositionAmount", false},
    {"ShapeModule.m_UseMeshMaterialIndex", true},
    {"ShapeModule.m_UseMeshColors", true},
    {"ShapeModule.m_Position.x", false},
    {"ShapeModule.m_Position.y", false},
    {"ShapeModule.m_Position.z", false},
    {"ShapeModule.m_Rotation.x", false},
    {"ShapeModule.m_Rotation.y", false},
    {"ShapeModule.m_Rotation.z", false},
    {"ShapeModule.m_Scale.x", false},
    {"ShapeModule.m_Scale.y", false},
    {"ShapeModule.m_Scale.z", false},
    {"ShapeModule.m_TextureClipThreshold", false},
};

// As an upper bound this leaves large values alone, so a clamp given no hi enforces only its lower
// limit.
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

enum class Rule
{
    Bool,
    Clamp,       // into [lo, hi]
    Unchanged,   // stored as written
    CurveScalar, // stored, the curve rebuilt
    UnitVector,  // stored, then all three components into [0, 1]
    ScaleVector, // stored, then all three components at least 0
};

// Points into the module it was made from and owns nothing, so it must not outlive that module.
// Bool sets flag and the other rules set value; curve and vector are filled only where a write
// touches more than the one float.
struct Field
{
    Rule rule;
    bool* flag = nullptr;
    float* value = nullptr;
    float lo = 0.0f;
    float hi = kUnbounded;
    MinMaxCurve* curve = nullptr;
    Vector3f* vector = nullptr;
};

Field Flag(bool& b) { return {Rule::Bool, &b}; }
Field Clamped(float& v, float lo, float hi = kUnbounded) { return {Rule::Clamp, nullptr, &v, lo, hi}; }
Field Plain(float& v) { return {Rule::Unchanged, nullptr, &v}; }
// Carries the curve beside the chosen scalar because the write has to refresh the curve after
// storing.
Field Scalar(MinMaxCurve& c, bool scalarPart)
{
    return {Rule::CurveScalar, nullptr, scalarPart ? &c.scalar : &c.minScalar, 0.0f, kUnbounded, &c};
}
// value addresses the one component being written and vector the whole it belongs to, so index 9
// yields axis 1 and a pointer to boxThickness.y.
Field Component(Rule rule, Vector3f& v, int axis) { return {rule, nullptr, &v[axis], 0.0f, kUnbounded, nullptr, &v}; }

// The field of index 0..32 other than the material index (15).
Field FieldOf(ShapeModule& s, uint32_t index)
{
    switch (index)
    {
    case 0: return Flag(s.enabled);
    case 1: return Clamped(s.radius.value, 0.01f);
    case 2: return Clamped(s.radius.spread, 0.0f, 1.0f);
    case 3: return Scalar(s.radius.speed, true);
    case 4: return Scalar(s.radius.speed, false);
    case 5: return Clamped(s.radiusThickness, 0.0f, 1.0f);
    case 6: return Clamped(s.angle, 0.0f, 90.0f);
    case 7: return Clamped(s.length, 0.0f);
    case 8:
    case 9:
    case 10: return Component(Rule::UnitVector, s.boxThickness, static_cast<int>(index - 8));
    case 11: return Clamped(s.arc.value, 0.0f, 360.0f);
    case 12: return Clamped(s.arc.spread, 0.0f, 1.0f);
    case 13: return Scalar(s.arc.speed, true);
    case 14: return Scalar(s.arc.speed, false);
    case 16: return Plain(s.m_MeshNormalOffset);
    case 17: return Flag(s.alignToDirection);
    case 18: return Clamped(s.randomDirectionAmount, 0.0f, 1.0f);
    case 19: return Clamped(s.sphericalDirectionAmount, 0.0f, 1.0f);
    case 20: return Clamped(s.randomPositionAmount, 0.0f);
    case 21: return Flag(s.m_UseMeshMaterialIndex);
    case 22: return Flag(s.m_UseMeshColors);
    case 23:
    case 24:
    case 25: return Component(Rule::Unchanged, s.m_Position, static_cast<int>(index - 23));
    case 26:
    case 27:
    case 28: return Component(Rule::Unchanged, s.m_Rotation, static_cast<int>(index - 26));
    case 29:
    case 30:
    case 31: return Component(Rule::ScaleVector, s.m_Scale, static_cast<int>(index - 29));
    // Serves index 32, but would also catch 15 or an index without a case of its own, so a
    // property added without a case would read and write the clip threshold.
    default: return Clamped(s.m_TextureClipThreshold, 0.0f, 1.0f);
    }
}

// The one integer field. Field has no pointer for it, so reads and writes handle this index before
// they call FieldOf.
constexpr uint32_t kMaterialIndex = 15;
} // namespace

ShapeModulePropertyBindings::ShapeModulePropertyBindings()
    : ModulePropertyTable(kShapeProperties, sizeof(kShapeProperties) / sizeof(kShapeProperties[0]))
{
}

float ShapeModulePropertyBindings::ReadValue(ParticleSystem& system, uint32_t index) const
{
    ShapeModule& shape = system.GetModules().shapeModule;
    if (index == kMaterialIndex)
        return static_cast<float>(shape.m_MeshMaterialIndex);
    const Field field = FieldOf(shape, index);
    // flag is null unless the rule is Bool, and value is null when it is, so the rule must be
    // checked before either pointer is followed.
    return field.rule == Rule::Bool ? ParticlePropertyFloat(*field.flag) : *field.value;
}

void ShapeModulePropertyBindings::WriteValue(ParticleSystem& system, uint32_t index, float value) const
{
    ShapeModule& shape = system.GetModules().shapeModule;
    if (index == kMaterialIndex)
    {
        // Converted to an integer first, then held at 0 or above: 2.9 is stored as 2 and -3 as 0.
        shape.m_MeshMaterialIndex = ClampParticleInt(ParticlePropertyInt(value), 0);
        return;
    }
    // const covers only the pointers; the module fields behind them stay writable.
    const Field field = FieldOf(shape, index);
    switch (field.rule)
    {
    case Rule::Bool: *field.flag = ParticlePropertyBool(value); break;
    case Rule::Clamp: *field.value = ClampParticleFloat(value, field.lo, field.hi); break;
    case Rule::Unchanged: *field.value = value; break;
    case Rule::CurveScalar:
        *field.value = value;
        // Has to come after the store, because the curve's fast form is rebuilt from the new
        // scalar.
        field.curve->UpdatePolynomialFlag();
        break;
    case Rule::UnitVector:
    case Rule::ScaleVector:
        *field.value = value;
        // Clamps the two components that were not written as well. With boxThickness at (-1, 0.5,
        // 4), writing 2 to y first gives (-1, 2, 4) and then (0, 1, 1).
        for (int axis = 0; axis < 3; ++axis)
            (*field.vector)[axis] = field.rule == Rule::UnitVector
                                        ? ClampParticleFloat((*field.vector)[axis], 0.0f, 1.0f)
                                        : ClampParticleFloat((*field.vector)[axis], 0.0f);
        break;
    }
}
