#pragma once
// The small value records of the core module: the curve key, whose layout is the engine's float
// curve key (arrays of it are copied to and from the engine byte for byte), the layer mask and
// the hashed property name.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct Keyframe
{
    float time;
    float value;
    float inTangent;
    float outTangent;
    int32_t weightedMode;
    float inWeight;
    float outWeight;

    // Every other field 0, the weights included.
    void Construct(float inTime, float inValue);
    float get_value() { return value; }
};

struct LayerMask
{
    int32_t mask;

    static LayerMask op_Implicit(int32_t intVal) { return LayerMask{intVal}; }
    static int32_t op_Implicit(LayerMask mask) { return mask.mask; }
};

struct PropertyName
{
    // The CRC-32 of the name's UTF-8 text; 0 for a null or empty name.
    int32_t id;

    void Construct(int32_t inId);
    void ConstructFromPropertyName(PropertyName other) { id = other.id; }
    // The id that PropertyNameUtils gives the name.
    void ConstructFromName(TorvicString* name);
    static PropertyName op_Implicit(TorvicString* name);
    static PropertyName op_Implicit(int32_t inId) { return PropertyName{inId}; }
    static bool op_Equality(PropertyName lhs, PropertyName rhs) { return lhs.id == rhs.id; }
    static bool op_Inequality(PropertyName lhs, PropertyName rhs) { return lhs.id != rhs.id; }
    // Only a boxed PropertyName of the same id is equal; a boxed integer is not.
    bool Equals(System::Object* other);
    int32_t GetHashCode() { return id; }
    TorvicString* ToString();
};

struct PropertyNameUtils : System::Object
{
    static PropertyName PropertyNameFromString(TorvicString* name);
    // The engine writes the name's id into the record.
    static void PropertyNameFromString_Injected(TorvicString* name, PropertyName& result);
};
} // namespace Managed::VorunEngine
