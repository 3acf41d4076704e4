// System.Object, the value types, primitives, strings, arrays, System.Type and the attributes.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibNumberFormat.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <bit>
#include <chrono>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

using namespace Managed::System;

namespace
{
// The length is passed along, so the text need not be measured again.
TorvicString* NewString(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }

std::string FullName(const TorvicClass* klass) { return torvic_type_get_name(&klass->byValType); }
} // namespace

// The default text is the full name of the object's runtime class, not of the static type it is
// called through.
TorvicString* Object::ToString() { return NewString(FullName(klass)); }

int32_t Object::GetHashCode()
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(this);
    // Dropping the low three bits and narrowing to 32 keeps address bits 3 to 34. The second shift
    // folds in the bits from 35 up, which the cast would otherwise lose. The hash stands for
    // identity, so it holds only while the object stays at its address.
    return static_cast<int32_t>((address >> 3) ^ (address >> 35));
}

bool Object::Equals(Object* other) { return this == other; }

TorvicObject* Object::GetType() { return torvic_class_get_system_type(klass); }

// Equality for value types without an override of their own: same class, then the same bytes. A
// reference field is thus compared by pointer, not by calling Equals on what it refers to.
bool ValueType::Equals(Object* other)
{
    if (other == nullptr || other->klass != klass)
        return false;
    // instanceSize counts the object header as well, while unboxing gives the address behind it.
    // Comparing the full size would read past the end of both values.
    const size_t size = static_cast<size_t>(klass->instanceSize) - kTorvicObjectHeaderSize;
    return std::memcmp(torvic_object_unbox(this), torvic_object_unbox(other), size) == 0;
}

namespace
{
// FNV-1a over bytes.
int32_t HashBytes(const void* data, size_t size)
{
    // Unsigned, so that the multiplication wraps as the hash needs. Each byte is mixed in before
    // the multiplication, and an input of no bytes returns this starting value.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 16777619u;
    return static_cast<int32_t>(hash);
}
} // namespace

int32_t ValueType::GetHashCode()
{
    // Covers exactly the bytes that ValueType::Equals compares, so equal values hash alike. A type
    // that overrides one of the two must override the other to match.
    return HashBytes(torvic_object_unbox(this), static_cast<size_t>(klass->instanceSize) - kTorvicObjectHeaderSize);
}

namespace
{
// System.String's overrides of System.Object: equality and hash by value. The runtime owns the
// string record (TorvicString); these methods are called with one as `this`.
struct StringOverrides : Object
{
    // A view of the same object, not a copy: the cast relies on the string record beginning with
    // the object header.
    const TorvicString* Text() const { return reinterpret_cast<const TorvicString*>(this); }
    bool Equals(TorvicObject* other);
    int32_t GetHashCode();
    // A string is its own text, so no new object is made.
    TorvicString* ToString() { return reinterpret_cast<TorvicString*>(this); }
};

bool StringOverrides::Equals(TorvicObject* other)
{
    if (other == nullptr || other->klass != klass)
        return false;
    const TorvicString* self = Text();
    const TorvicString* text = reinterpret_cast<const TorvicString*>(other);
    // The lengths are compared first, so the byte comparison stays inside both strings. It is an
    // ordinal match: letter case counts, and differently composed forms of one character are
    // different.
    return text->length == self->length &&
           std::memcmp(text->chars, self->chars, static_cast<size_t>(self->length) * sizeof(char16_t)) == 0;
}

int32_t StringOverrides::GetHashCode()
{
    // The length counts UTF-16 units, so a string of 3 hashes 6 bytes, the same bytes that Equals
    // compares.
    return HashBytes(Text()->chars, static_cast<size_t>(Text()->length) * sizeof(char16_t));
}
} // namespace

namespace
{
// System.Single's and System.Int32's overrides; called with `this` on the value inside the box.
struct SingleOverrides
{
    // Must stay the first and only data member, since `this` is laid over the bare value inside
    // the box.
    float m_value;
    bool Equals(Object* other)
    {
        // The class must match exactly, so a boxed Int32 of 1 does not equal 1.0f. The check also
        // comes before the unboxing, which reads the payload as a float.
        return other != nullptr && other->klass == TorvicClassOf<float>() &&
               SingleEquals(m_value, *static_cast<float*>(torvic_object_unbox(other)));
    }
    // Values that Equals pairs hash alike: -0 as 0, every NaN as one.
    int32_t GetHashCode()
    {
        // The comparison is true for -0 as well, whose sign bit would otherwise give it a
        // different hash from 0.
        if (m_value == 0.0f)
            return 0;
        // NaN is the one value that differs from itself. Its many bit patterns are all replaced by
        // a single one here.
        if (m_value != m_value)
            return std::bit_cast<int32_t>(std::numeric_limits<float>::quiet_NaN());
        return std::bit_cast<int32_t>(m_value);
    }
    // The result is dereferenced without a check, so FormatFloating must have an answer for the
    // empty format. A format given by the caller goes through NumberText, which checks.
    TorvicString* ToString() { return NewString(*FormatFloating(m_value, true, "")); }
    TorvicString* ToStringFormat(TorvicString* format) { return NumberText::SingleToString(m_value, format); }
};

// "True" and "False", as the class library's Boolean writes them.
struct BooleanOverrides
{
    bool m_value;
    TorvicString* ToString() { return NewString(m_value ? "True" : "False"); }
};

struct Int32Overrides
{
    // Laid over the boxed value as in SingleOverrides, so it too must remain the sole data member.
    int32_t m_value;
    bool Equals(Object* other)
    {
        // A boxed integer of another width is not equal, even when the number is the same.
        return other != nullptr && other->klass == TorvicClassOf<int32_t>() &&
               m_value == *static_cast<int32_t*>(torvic_object_unbox(other));
    }
    // The value is its own hash: equal numbers agree, and no two different ones collide.
    int32_t GetHashCode() { return m_value; }
    TorvicString* ToString() { return NewString(*FormatInteger(m_value, sizeof(m_value), "")); }
    TorvicString* ToStringFormat(TorvicString* format) { return NumberText::Int32ToString(m_value, format); }
};

// Turns a formatter's empty result, its sign of a format it cannot use, into a managed
// FormatException. The dereference below relies on TorvicThrow not returning.
TorvicString* FormattedOrThrow(const std::optional<std::string>& text)
{
    if (!text)
        TorvicThrow(TorvicClassOf<FormatException>(), "Format specifier was invalid.");
    return NewString(*text);
}

// A null format means the same as an empty one, so the formatters never see the difference.
std::string FormatOf(TorvicString* format) { return format != nullptr ? TorvicStringToUtf8(format) : std::string(); }

} // namespace

// Shared by Int32's ToString with a format and by callers outside this class. The format becomes
// UTF-8 first, then FormatInteger gets the value with its width of 4 bytes, and a rejected format
// ends in an exception rather than a null string.
TorvicString* NumberText::Int32ToString(int32_t value, TorvicString* format)
{
    return FormattedOrThrow(FormatInteger(value, sizeof(value), FormatOf(format)));
}

TorvicString* NumberText::SingleToString(float value, TorvicString* format)
{
    return FormattedOrThrow(FormatFloating(value, true, FormatOf(format)));
}

// The bare class name; get_FullName below goes through the runtime's type naming instead.
TorvicString* Type::get_Name() { return NewString(_impl->name); }

TorvicString* Type::get_FullName() { return NewString(FullName(_impl)); }

// Base flags for the class tables that follow; abstract and sealed are added where they apply.
constexpr uint32_t kPublicClass = kTorvicTypePublic | kTorvicTypeSerializable;
// Structs are sealed because a value type cannot be derived from, and sequential so that their
// fields keep the declared order.
constexpr uint32_t kPublicStruct =
    kTorvicTypePublic | kTorvicTypeSerializable | kTorvicTypeSealed | kTorvicTypeSequentialLayout;

// The void base marks the root of the hierarchy. The virtual methods registered here are the
// defaults for classes that register no override.
TORVIC_CLASS(kTorvicCorlib, Object, void, "System", "Object", kPublicClass)
{
    SetElementType(kTorvicTypeObject);
    // Finalize doubles as the constructor, so anything added to its body would also run when an
    // object is constructed.
    Constructor<&Object::Finalize>();
    Virtual<&Object::Equals>("Equals");
    // Family access is what C# calls protected.
    Virtual<&Object::Finalize>("Finalize", kTorvicMethodFamily);
    Virtual<&Object::GetHashCode>("GetHashCode");
    Method<&Object::GetType>("GetType");
    Virtual<&Object::ToString>("ToString");
}

// Replaces Object's identity comparison and address hash, so that two boxes holding the same bytes
// count as equal.
TORVIC_CLASS(kTorvicCorlib, ValueType, Object, "System", "ValueType", kPublicClass | kTorvicTypeAbstract)
{
    Virtual<&ValueType::Equals>("Equals");
    Virtual<&ValueType::GetHashCode>("GetHashCode");
}
// Registers no Equals or GetHashCode, so enum values compare and hash by their bytes, as ValueType
// does. The casts pick one Parse overload each, since a bare &Enum::Parse would be ambiguous.
TORVIC_CLASS(kTorvicCorlib, Enum, ValueType, "System", "Enum", kPublicClass | kTorvicTypeAbstract)
{
    Method<static_cast<Object* (*)(Type*, TorvicString*, bool)>(&Enum::Parse)>("Parse");
    Method<static_cast<Object* (*)(Type*, TorvicString*)>(&Enum::Parse)>("Parse");
    Virtual<&Enum::ToString>("ToString");
}
TORVIC_CLASS(kTorvicCorlib, Void, ValueType, "System", "Void", kPublicStruct) { SetElementType(kTorvicTypeVoid); }

// For primitives that need nothing beyond an element type; their equality and hash come from
// ValueType. Boolean, Int32 and Single are written out below because they register methods too.
// The C++ type is the key by which TorvicClassOf finds the class.
#define TORVIC_PRIMITIVE(Layout, Name, Code)                                                                           \
    TORVIC_CLASS(kTorvicCorlib, Layout, ValueType, "System", Name, kPublicStruct) { SetElementType(Code); }
TORVIC_PRIMITIVE(char16_t, "Char", kTorvicTypeChar)
TORVIC_PRIMITIVE(int8_t, "SByte", kTorvicTypeI1)
TORVIC_PRIMITIVE(uint8_t, "Byte", kTorvicTypeU1)
TORVIC_PRIMITIVE(int16_t, "Int16", kTorvicTypeI2)
TORVIC_PRIMITIVE(uint16_t, "UInt16", kTorvicTypeU2)
TORVIC_PRIMITIVE(uint32_t, "UInt32", kTorvicTypeU4)
TORVIC_PRIMITIVE(int64_t, "Int64", kTorvicTypeI8)
TORVIC_PRIMITIVE(uint64_t, "UInt64", kTorvicTypeU8)
TORVIC_PRIMITIVE(double, "Double", kTorvicTypeR8)
#undef TORVIC_PRIMITIVE

TORVIC_CLASS(kTorvicCorlib, bool, ValueType, "System", "Boolean", kPublicStruct)
{
    SetElementType(kTorvicTypeBoolean);
    // Only the text is overridden; equality and hash remain ValueType's comparison of the stored
    // byte.
    Virtual<&BooleanOverrides::ToString>("ToString");
}
TORVIC_CLASS(kTorvicCorlib, int32_t, ValueType, "System", "Int32", kPublicStruct)
{
    SetElementType(kTorvicTypeI4);
    Virtual<&Int32Overrides::Equals>("Equals");
    Virtual<&Int32Overrides::GetHashCode>("GetHashCode");
    Virtual<&Int32Overrides::ToString>("ToString");
    // A separate overload, not an override: it takes a format and shares just the managed name.
    // The different C++ name keeps the member pointer unambiguous without a cast.
    Method<&Int32Overrides::ToStringFormat>("ToString");
}
TORVIC_CLASS(kTorvicCorlib, float, ValueType, "System", "Single", kPublicStruct)
{
    SetElementType(kTorvicTypeR4);
    // Needed because ValueType's byte comparison would tell 0 from -0. Equals and GetHashCode must
    // be registered as a pair.
    Virtual<&SingleOverrides::Equals>("Equals");
    Virtual<&SingleOverrides::GetHashCode>("GetHashCode");
    Virtual<&SingleOverrides::ToString>("ToString");
    Method<&SingleOverrides::ToStringFormat>("ToString");
}

// Registers a field but no methods, so equality and hash are those of ValueType, over the
// pointer-sized value.
TORVIC_CLASS(kTorvicCorlib, IntPtr, ValueType, "System", "IntPtr", kPublicStruct)
{
    SetElementType(kTorvicTypeI);
    Field("m_value", &IntPtr::m_value, kTorvicFieldPrivate);
}
TORVIC_CLASS(kTorvicCorlib, UIntPtr, ValueType, "System", "UIntPtr", kPublicStruct)
{
    SetElementType(kTorvicTypeU);
    Field("_pointer", &UIntPtr::_pointer, kTorvicFieldPrivate);
}
// The layout is the runtime's own string record. Its length is the one field registered; the
// characters are reached through the record, not through field metadata.
TORVIC_CLASS(kTorvicCorlib, TorvicString, Object, "System", "String", kPublicClass | kTorvicTypeSealed)
{
    SetElementType(kTorvicTypeString);
    Field("m_stringLength", &TorvicString::length, kTorvicFieldPrivate);
    Virtual<&StringOverrides::Equals>("Equals");
    Virtual<&StringOverrides::GetHashCode>("GetHashCode");
    Virtual<&StringOverrides::ToString>("ToString");
    // Comes from StringInstanceMethods, whereas the Format overloads below are plain functions of
    // StringMethods that take the format string as their first argument.
    Method<&StringInstanceMethods::ToLowerInvariant>("ToLowerInvariant");
    // The array form takes any number of arguments; the other three take one, two or three without
    // an array.
    Method<static_cast<TorvicString* (*)(TorvicString*, TorvicArrayOf<Object*>*)>(&StringMethods::Format)>("Format");
    Method<static_cast<TorvicString* (*)(TorvicString*, Object*)>(&StringMethods::Format)>("Format");
    Method<static_cast<TorvicString* (*)(TorvicString*, Object*, Object*)>(&StringMethods::Format)>("Format");
    Method<static_cast<TorvicString* (*)(TorvicString*, Object*, Object*, Object*)>(&StringMethods::Format)>("Format");
}

TORVIC_CLASS(kTorvicCorlib, Array, Object, "System", "Array", kPublicClass | kTorvicTypeAbstract)
{
    Method<&Array::get_Length>("get_Length");
}

// _impl points to the runtime class that the object describes, and the name getters read straight
// from it.
TORVIC_CLASS(kTorvicCorlib, Type, Object, "System", "Type", kPublicClass | kTorvicTypeAbstract)
{
    Field("_impl", &Type::_impl, kTorvicFieldPrivate);
    Method<&Type::get_Name>("get_Name");
    Method<&Type::get_FullName>("get_FullName");
    Method<&Type::InvokeMember>("InvokeMember");
    Method<&Type::get_BaseType>("get_BaseType");
    Method<&Type::GetCustomAttributes>("GetCustomAttributes");
    Method<&Type::GetMethod>("GetMethod");
    // Published under the same managed name as the entry above, so managed code sees two overloads
    // of GetMethod.
    Method<&Type::GetMethodByName>("GetMethod");
    Method<&Type::GetProperty>("GetProperty");
    Method<&Type::GetField>("GetField");
    Method<&Type::get_IsPrimitive>("get_IsPrimitive", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Type::get_AssemblyQualifiedName>("get_AssemblyQualifiedName",
                                             kTorvicMethodPublic | kTorvicMethodSpecialName);
    // The static lookup by name, which shares its name with the instance method of Object. The
    // static flag is given explicitly here.
    Method<&Type::GetType>("GetType", kTorvicMethodPublic | kTorvicMethodStatic);
}

TORVIC_CLASS(kTorvicCorlib, Attribute, Object, "System", "Attribute", kPublicClass | kTorvicTypeAbstract) {}

TORVIC_CLASS(kTorvicCorlib, AttributeUsageAttribute, Attribute, "System", "AttributeUsageAttribute",
             kPublicClass | kTorvicTypeSealed)
{
    Field("valid_on", &AttributeUsageAttribute::valid_on, kTorvicFieldPrivate);
    Field("allow_multiple", &AttributeUsageAttribute::allow_multiple, kTorvicFieldPrivate);
    Field("inherited", &AttributeUsageAttribute::inherited, kTorvicFieldPrivate);
}
TORVIC_CLASS(kTorvicCorlib, SerializableAttribute, Attribute, "System", "SerializableAttribute",
             kPublicClass | kTorvicTypeSealed)
{
}
// Fills in an attribute from a native message and flag. The message must be non-null and end in a
// zero, because strlen measures it, and the managed string is made when this runs, not when the
// notice is declared.
void ObsoleteAttribute::Notice::operator()(ObsoleteAttribute* attribute) const
{
    attribute->Construct(torvic_string_new_utf8(message, std::strlen(message)), error);
}

using ConstructObsolete = void (ObsoleteAttribute::*)(TorvicString*);
using ConstructObsoleteError = void (ObsoleteAttribute::*)(TorvicString*, bool);

// Three constructors share the name Construct, so each is picked by a cast to its exact signature;
// the two aliases above keep those casts short.
TORVIC_CLASS(kTorvicCorlib, ObsoleteAttribute, Attribute, "System", "ObsoleteAttribute",
             kPublicClass | kTorvicTypeSealed)
{
    Field("_message", &ObsoleteAttribute::_message, kTorvicFieldPrivate);
    Field("_error", &ObsoleteAttribute::_error, kTorvicFieldPrivate);
    Constructor<static_cast<void (ObsoleteAttribute::*)()>(&ObsoleteAttribute::Construct)>();
    Constructor<static_cast<ConstructObsolete>(&ObsoleteAttribute::Construct)>();
    Constructor<static_cast<ConstructObsoleteError>(&ObsoleteAttribute::Construct)>();
    Method<&ObsoleteAttribute::get_Message>("get_Message");
    Method<&ObsoleteAttribute::get_IsError>("get_IsError");
}

// The using declaration in the body shortens the name for the member pointers; the macro's
// arguments lie outside that scope and need it qualified.
TORVIC_CLASS(kTorvicCorlib, Runtime::CompilerServices::FixedBufferAttribute, Attribute,
             "System.Runtime.CompilerServices", "FixedBufferAttribute", kPublicClass | kTorvicTypeSealed)
{
    using Runtime::CompilerServices::FixedBufferAttribute;
    Field("elementType", &FixedBufferAttribute::elementType, kTorvicFieldPrivate);
    Field("length", &FixedBufferAttribute::length, kTorvicFieldPrivate);
}

// MulticastDelegate and, through it, each Func and Action below inherit these fields and methods,
// so a field added here changes the layout of them all.
TORVIC_CLASS(kTorvicCorlib, Delegate, Object, "System", "Delegate", kPublicClass | kTorvicTypeAbstract)
{
    Field("method_ptr", &Delegate::method_ptr, kTorvicFieldPrivate);
    Field("m_target", &Delegate::m_target, kTorvicFieldPrivate);
    Field("method", &Delegate::method, kTorvicFieldPrivate);
    Method<&Delegate::Combine>("Combine");
    Method<&Delegate::Remove>("Remove");
    // The two CreateDelegate overloads differ in their parameters: this one also takes a target
    // object and a flag, the next just the delegate type and the method.
    Method<static_cast<Delegate* (*)(Type*, Object*, Reflection::MethodInfo*, bool)>(&Delegate::CreateDelegate)>(
        "CreateDelegate");
    Method<static_cast<Delegate* (*)(Type*, Reflection::MethodInfo*)>(&Delegate::CreateDelegate)>("CreateDelegate");
    Virtual<&Delegate::GetInvocationList>("GetInvocationList");
    Virtual<&Delegate::Equals>("Equals");
    Virtual<&Delegate::GetHashCode>("GetHashCode");
}
// Adds the delegates field to what Delegate holds; the methods, GetInvocationList among them, are
// inherited.
TORVIC_CLASS(kTorvicCorlib, MulticastDelegate, Delegate, "System", "MulticastDelegate",
             kPublicClass | kTorvicTypeAbstract)
{
    Field("delegates", &MulticastDelegate::delegates, kTorvicFieldPrivate);
}
// The number after the backtick counts type parameters, by the metadata naming rule, and must
// match the real count. Func`1 has its result type alone, so it takes no arguments.
TORVIC_CLASS(kTorvicCorlib, Func_1, MulticastDelegate, "System", "Func`1", kPublicClass | kTorvicTypeSealed)
{
    SetGenericDefinition();
}
// Has no type parameters, so unlike its neighbours it is an ordinary class and not marked as a
// generic definition.
TORVIC_CLASS(kTorvicCorlib, Action, MulticastDelegate, "System", "Action", kPublicClass | kTorvicTypeSealed) {}
TORVIC_CLASS(kTorvicCorlib, Func_2, MulticastDelegate, "System", "Func`2", kPublicClass | kTorvicTypeSealed)
{
    SetGenericDefinition();
}
// Three type parameters: two arguments and the result.
TORVIC_CLASS(kTorvicCorlib, Func_3, MulticastDelegate, "System", "Func`3", kPublicClass | kTorvicTypeSealed)
{
    SetGenericDefinition();
}
// An Action returns nothing, so here the number equals the count of arguments.
TORVIC_CLASS(kTorvicCorlib, Action_1, MulticastDelegate, "System", "Action`1", kPublicClass | kTorvicTypeSealed)
{
    SetGenericDefinition();
}
TORVIC_CLASS(kTorvicCorlib, Action_2, MulticastDelegate, "System", "Action`2", kPublicClass | kTorvicTypeSealed)
{
    SetGenericDefinition();
}

// The base is void because an interface has no base class, not even Object.
TORVIC_CLASS(kTorvicCorlib, IDisposable, void, "System", "IDisposable",
             kTorvicTypePublic | kTorvicTypeInterface | kTorvicTypeAbstract)
{
    // Declares the method without a body; an implementing class supplies it.
    Abstract<&IDisposable::Dispose>("Dispose");
}
