#pragma once
// Animatable module fields: each module has one table that lists its properties by path and reads
// and writes them as floats on a particle system. The particle system's animation binding
// gathers the tables' entries into one list sorted by key. Tables hold no state; writes run on
// the main thread and complete the system's pending jobs first.
#include "Modules/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class MinMaxCurve;
class MinMaxGradient;
class ParticleSystem;
struct RuntimeType;
struct Vector2f;

using ParticlePropertyBindingList = dynamic_array<ParticleSystemPropertyEntry>;

void AppendPropertyBinding(ParticlePropertyBindingList& list, int32_t key,
                           const IParticleSystemModulePropertyBindings* table, const RuntimeType* valueType,
                           int32_t index);

// One property of a module table: its path and whether it is a boolean.
struct ParticlePropertyDescription
{
    const char* path;
    bool isBool;
};
// Appends the properties of one table, index i for description i.
void AppendPropertyBindings(ParticlePropertyBindingList& list, const IParticleSystemModulePropertyBindings* table,
                            const ParticlePropertyDescription* properties, int32_t count);

// A written float as a bool: set outside [-0.001, 0.001]; NaN is false.
inline bool ParticlePropertyBool(float value) { return value < -0.001f || value > 0.001f; }
inline float ParticlePropertyFloat(bool value) { return value ? 1.0f : 0.0f; }
// A written float as an int: truncated toward zero, saturating at the int range, NaN giving 0.
int32_t ParticlePropertyInt(float value);

// A curve's scalar (scalarPart) or minScalar as stored.
float ReadPropertyScalar(const MinMaxCurve& curve, bool scalarPart);
// Stores the scalar or minScalar and rebuilds the evaluation curves; the caller clamps after.
void WritePropertyScalar(MinMaxCurve& curve, bool scalarPart, float value);

// The common head of a module's table: index 0 the module switch, then for each curve k its
// scalar at 1 + 2k and minScalar at 2 + 2k (stored unclamped, evaluation curves rebuilt), then
// for a by-speed module its speed range's x and y (negative ends raised to 0).
struct ModuleCurveProperties
{
    bool& enabled;
    MinMaxCurve* curves[11];
    uint32_t curveCount;
    Vector2f* range = nullptr;

    uint32_t Count() const { return 1 + 2 * curveCount + (range != nullptr ? 2 : 0); }
    // False, out untouched, for an index past the head.
    bool Get(uint32_t index, float& out) const;
    // False for an index past the head. The caller has completed the system's pending jobs.
    bool Set(uint32_t index, float value) const;
};

// A table over a fixed list of properties: reads past the list give 0, writes past it do
// nothing, and every write completes the system's pending jobs first.
class ModulePropertyTable : public IParticleSystemModulePropertyBindings
{
  public:
    void GenerateBindings(ParticlePropertyBindingList& list) const override;
    float GetFloatValue(ParticleSystem& system, int32_t index) const override;
    void SetFloatValue(ParticleSystem& system, int32_t index, float value) const override;

  protected:
    ModulePropertyTable(const ParticlePropertyDescription* properties, uint32_t count)
        : m_Properties(properties), m_Count(count)
    {
    }
    ~ModulePropertyTable() = default;
    // index is within the list.
    virtual float ReadValue(ParticleSystem& system, uint32_t index) const = 0;
    virtual void WriteValue(ParticleSystem& system, uint32_t index, float value) const = 0;

  private:
    const ParticlePropertyDescription* m_Properties;
    uint32_t m_Count;
};

// A table of the common head (ModuleCurveProperties) and, in a derived table, more properties
// after it. No value is clamped unless AfterWrite does.
class ModuleCurvePropertyBindings : public ModulePropertyTable
{
  protected:
    using ModulePropertyTable::ModulePropertyTable;
    ~ModuleCurvePropertyBindings() = default;
    virtual ModuleCurveProperties GetHead(ParticleSystem& system) const = 0;
    // The properties past the head; none by default.
    virtual float GetTailValue(ParticleSystem&, uint32_t) const { return 0.0f; }
    virtual void SetTailValue(ParticleSystem&, uint32_t, float) const {}
    // After every write: the module's clamps; none by default.
    virtual void AfterWrite(ParticleSystem&) const {}

  private:
    float ReadValue(ParticleSystem& system, uint32_t index) const final;
    void WriteValue(ParticleSystem& system, uint32_t index, float value) const final;
};

// The fields of a colour module's table: index 0 the module switch, 1 to 4 the gradient's
// minColor r, g, b, a and 5 to 8 its maxColor (stored unclamped), then for a by-speed module its
// speed range's x and y (negative ends raised to 0).
struct ModuleColorProperties
{
    bool& enabled;
    MinMaxGradient& gradient;
    Vector2f* range;
};

class ModuleColorPropertyBindings : public ModulePropertyTable
{
  protected:
    using ModulePropertyTable::ModulePropertyTable;
    ~ModuleColorPropertyBindings() = default;
    virtual ModuleColorProperties GetFields(ParticleSystem& system) const = 0;

  private:
    float ReadValue(ParticleSystem& system, uint32_t index) const final;
    void WriteValue(ParticleSystem& system, uint32_t index, float value) const final;
    // The field of index (1 to 10) or null.
    static float* FieldOf(const ModuleColorProperties& fields, uint32_t index);
};
