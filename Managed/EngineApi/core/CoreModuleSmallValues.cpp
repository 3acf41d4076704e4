/*
 * Implements the parts of the small value records that need the engine or the runtime, and
 * registers all of them for scripts. A name becomes a PropertyName along one path: the conversion
 * and the constructor both call PropertyNameFromString, which has the engine fill in the id
 * through an internal call. From then on equality, hash and text use the id alone, and the name
 * cannot be recovered from the record. Keyframe's layout is checked against the engine's at
 * compile time, because arrays of it are copied as raw bytes.
 */
#include "Managed/EngineApi/core/CoreModuleSmallValues.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Runtime/Math/Keyframe.h"

#include <atomic>
#include <cstddef>

namespace Managed::VorunEngine
{
using EngineKeyframe = KeyframeTpl<float>;
// Seven fields of 4 bytes each make 28, which leaves no room for padding on either side.
static_assert(sizeof(Keyframe) == sizeof(EngineKeyframe) && sizeof(Keyframe) == 28);
// Equal size alone would not notice two fields that had changed places, so the offsets are
// compared too. The engine calls the tangents slopes; only the position has to match, not the
// name.
static_assert(offsetof(Keyframe, value) == offsetof(EngineKeyframe, value) &&
              offsetof(Keyframe, inTangent) == offsetof(EngineKeyframe, inSlope) &&
              offsetof(Keyframe, outTangent) == offsetof(EngineKeyframe, outSlope) &&
              offsetof(Keyframe, weightedMode) == offsetof(EngineKeyframe, weightedMode) &&
              offsetof(Keyframe, inWeight) == offsetof(EngineKeyframe, inWeight) &&
              offsetof(Keyframe, outWeight) == offsetof(EngineKeyframe, outWeight));

// Assigns all seven fields, so nothing that the storage held before survives.
void Keyframe::Construct(float inTime, float inValue)
{
    time = inTime;
    value = inValue;
    inTangent = 0.0f;
    outTangent = 0.0f;
    weightedMode = 0;
    inWeight = 0.0f;
    outWeight = 0.0f;
}

void PropertyName::Construct(int32_t inId) { id = inId; }

void PropertyName::ConstructFromName(TorvicString* name) { id = PropertyNameUtils::PropertyNameFromString(name).id; }

PropertyName PropertyName::op_Implicit(TorvicString* name) { return PropertyNameUtils::PropertyNameFromString(name); }

// A null or an object of another type yields no unboxed pointer and therefore compares as unequal
// instead of raising an exception.
bool PropertyName::Equals(System::Object* other)
{
    const PropertyName* name = UnboxedValue<PropertyName>(other);
    return name != nullptr && name->id == id;
}

// Gives the id as a decimal number, not the name: an id of -12 reads "-12". Format takes objects,
// so the integer is boxed first.
TorvicString* PropertyName::ToString()
{
    return System::StringMethods::Format(
        torvic_string_new_utf8("{0}", 3),
        reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<int32_t>(), &id)));
}

PropertyName PropertyNameUtils::PropertyNameFromString(TorvicString* name)
{
    // The id starts at 0 and the engine call writes over it through the reference.
    PropertyName result = {0};
    PropertyNameFromString_Injected(name, result);
    return result;
}

void PropertyNameUtils::PropertyNameFromString_Injected(TorvicString* name, PropertyName& result)
{
    // One slot serves all calls, and being atomic it can be shared by threads without a data race.
    // The string must spell the managed signature exactly, with the ampersand marking the
    // by-reference record.
    static std::atomic<void (*)(TorvicString*, PropertyName&)> slot;
    TorvicInternalCall(slot, "VorunEngine.PropertyNameUtils::PropertyNameFromString_Injected(System.String,"
                             "VorunEngine.PropertyName&)")(name, result);
}

TORVIC_CLASS(kCoreModuleAssembly, Keyframe, System::ValueType, "VorunEngine", "Keyframe", kCoreModuleStruct)
{
    Field("time", &Keyframe::time);
    Field("value", &Keyframe::value);
    Field("inTangent", &Keyframe::inTangent);
    Field("outTangent", &Keyframe::outTangent);
    Field("weightedMode", &Keyframe::weightedMode);
    Field("inWeight", &Keyframe::inWeight);
    Field("outWeight", &Keyframe::outWeight);
    Constructor<&Keyframe::Construct>();
    Method<&Keyframe::get_value>("get_value", kCoreModuleAccessor);
}

TORVIC_CLASS(kCoreModuleAssembly, LayerMask, System::ValueType, "VorunEngine", "LayerMask", kCoreModuleStruct)
{
    Field("mask", &LayerMask::mask);
    // op_Implicit is overloaded, so its bare address would be ambiguous as a template argument;
    // the cast selects one overload by its parameter and return type.
    Method<static_cast<LayerMask (*)(int32_t)>(&LayerMask::op_Implicit)>("op_Implicit", kCoreModuleAccessor);
    Method<static_cast<int32_t (*)(LayerMask)>(&LayerMask::op_Implicit)>("op_Implicit", kCoreModuleAccessor);
}

TORVIC_CLASS(kCoreModuleAssembly, PropertyName, System::ValueType, "VorunEngine", "PropertyName", kCoreModuleStruct)
{
    Field("id", &PropertyName::id);
    // The three constructors have separate native names but become overloads of one managed
    // constructor, told apart by an integer, a PropertyName or a string.
    Constructor<&PropertyName::Construct>();
    Constructor<&PropertyName::ConstructFromPropertyName>();
    Constructor<&PropertyName::ConstructFromName>();
    Method<static_cast<PropertyName (*)(TorvicString*)>(&PropertyName::op_Implicit)>("op_Implicit",
                                                                                     kCoreModuleAccessor);
    Method<static_cast<PropertyName (*)(int32_t)>(&PropertyName::op_Implicit)>("op_Implicit", kCoreModuleAccessor);
    Method<&PropertyName::op_Equality>("op_Equality", kCoreModuleAccessor);
    Method<&PropertyName::op_Inequality>("op_Inequality", kCoreModuleAccessor);
    // Equals and GetHashCode have to be kept in step: both rest on the id, so equal names have
    // equal hashes and work as dictionary keys.
    Virtual<&PropertyName::Equals>("Equals");
    Virtual<&PropertyName::GetHashCode>("GetHashCode");
    Virtual<&PropertyName::ToString>("ToString");
}

TORVIC_CLASS(kCoreModuleAssembly, PropertyNameUtils, System::Object, "VorunEngine", "PropertyNameUtils",
             kCoreModuleClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&PropertyNameUtils::PropertyNameFromString>("PropertyNameFromString");
    Method<&PropertyNameUtils::PropertyNameFromString_Injected>("PropertyNameFromString_Injected");
}
} // namespace Managed::VorunEngine
