#pragma once
// Attributes that describe engine classes and API methods for tools: the qualified name of a
// class's native counterpart, and the rule by which a method's result type follows from a type
// argument; and the lookup of a class's first attribute of a type. Nothing at run time reads
// the two attributes.
#include "Managed/EngineApi/core/CoreModuleObject.h"

#include <cstdint>
#include <cstring>

namespace Managed::VorunEngine
{
struct NativeTypeNameAttribute : System::Attribute
{
    TorvicString* nativeName;

    void Construct(TorvicString* name) { nativeName = name; }
    void set_Name(TorvicString* value) { nativeName = value; }
};

// The initialiser of the attribute naming that native class, for a class's description:
//   Attribute<NativeTypeNameAttribute>(NativeTypeNamed("UI::Canvas"));
inline auto NativeTypeNamed(const char* name)
{
    return [name](NativeTypeNameAttribute* attribute)
    { attribute->Construct(torvic_string_new_utf8(name, std::strlen(name))); };
}

enum class TypeInferenceRules : int32_t
{
    // The result is of the type the first, or the second, argument names.
    FirstArgumentType = 0,
    SecondArgumentType = 1,
};

struct TypeInferenceRuleAttribute : System::Attribute
{
    TorvicString* rule;

    // Stores the value's own text.
    void Construct(TypeInferenceRules value);
    void Construct(TorvicString* text) { rule = text; }
    TorvicString* ToString() { return rule; }
};

struct ScriptAttributeQuery : System::Object
{
    // The class's first attribute of type T, inherited ones included; null when it has none.
    // System.NullReferenceException for a null class type.
    template <class T> static T* FirstAttribute(System::Type* klass)
    {
        if (klass == nullptr)
            TorvicRaiseNullReference();
        TorvicArrayOf<System::Object*>* found = klass->GetCustomAttributes(TypeOf<T>(), true);
        if (found == nullptr || TorvicArrayLength(found) == 0)
            return nullptr;
        return CastTo<T>(TorvicArrayAt(found, 0));
    }
};
} // namespace Managed::VorunEngine
