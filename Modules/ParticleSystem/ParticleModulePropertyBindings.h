#pragma once
// The animatable properties of the particle system's modules: each module's table lists its
// properties by path and reads and writes them by index as floats. Writes come from the
// animation system on the main thread and complete the system's jobs first.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>
#include <string>
#include <vector>

class MinMaxCurve;
class MinMaxGradient;
class ParticleSystem;
class ParticleSystemModules;
struct ParticleSystemMainSettings;
struct RuntimeType;
class IParticleSystemModulePropertyBindings;

struct ParticleSystemPropertyEntry
{
    int32_t hash; // CRC-32 of the path
    const IParticleSystemModulePropertyBindings* bindings;
    const RuntimeType* valueType; // bool or float
    int32_t propertyIndex;
};

class IParticleSystemModulePropertyBindings
{
  public:
    virtual void GenerateBindings(dynamic_array<ParticleSystemPropertyEntry>& entries) const = 0;
    // Booleans read as 1 or 0; an index outside the table reads 0.
    virtual float GetFloatValue(ParticleSystem& system, int32_t index) const = 0;
    // Booleans become true when |value| > 0.001; curve scalars rebuild their fast forms and are
    // clamped as their transfer clamps them.
    virtual void SetFloatValue(ParticleSystem& system, int32_t index, float value) const = 0;

  protected:
    ~IParticleSystemModulePropertyBindings() = default;
};

// The table of one module, built from its property list.
class ParticleModulePropertyBindings final : public IParticleSystemModulePropertyBindings
{
  public:
    enum Kind
    {
        kBool,
        kFloat,
        kCurveScalar,
        kCurveMinScalar,
        kColorComponent, // part 0-3 minColor r, g, b, a; 4-7 maxColor
    };
    struct Property
    {
        std::string path;
        Kind kind;
        bool* (*boolField)(ParticleSystem&);
        float* (*floatField)(ParticleSystem&);
        MinMaxCurve* (*curveField)(ParticleSystem&);
        MinMaxGradient* (*gradientField)(ParticleSystem&);
        int part;
        float lo, hi; // the clamp of floats and of both curve scalars
    };

    explicit ParticleModulePropertyBindings(const char* moduleName) : m_Module(moduleName) {}

    // "<Module>.<field>", or the field alone without the module name.
    void AddBool(const char* field, bool* (*get)(ParticleSystem&), bool withModuleName = true);
    void AddFloat(const char* field, float* (*get)(ParticleSystem&), float lo, float hi, bool withModuleName = true);
    // "<field>.scalar" and "<field>.minScalar".
    void AddCurve(const char* field, MinMaxCurve* (*get)(ParticleSystem&), float lo, float hi);
    // The scalar of a curve under the path as given, unclamped.
    void AddCurveScalar(const char* path, MinMaxCurve* (*get)(ParticleSystem&));
    // "<field>.minColor.r" to "<field>.maxColor.a".
    void AddGradient(const char* field, MinMaxGradient* (*get)(ParticleSystem&));

    void GenerateBindings(dynamic_array<ParticleSystemPropertyEntry>& entries) const override;
    float GetFloatValue(ParticleSystem& system, int32_t index) const override;
    void SetFloatValue(ParticleSystem& system, int32_t index, float value) const override;

    const std::vector<Property>& GetProperties() const { return m_Properties; }

  private:
    std::string Path(const char* field) const;

    std::string m_Module;
    std::vector<Property> m_Properties;
};

// The CRC-32 of a property path as a signed value.
int32_t HashParticlePropertyPath(const char* path);

// The tables of the modules that have no table of their own yet, in the binding's order: each
// module's switch and the fields its records hold so far. The other modules' tables come from
// GetOwnParticleModuleTables (Modules/ParticleModuleTableList.h).
std::vector<ParticleModulePropertyBindings> MakeParticleModulePropertyTables();
