#pragma once
// The attributes with which the managed engine API describes its native bindings. At run time
// they only hold their values; reflection constructs them when asked for a member's attributes.
// The checked constructors raise System.ArgumentNullException for a null text and
// System.ArgumentException for an empty one.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>
#include <cstring>

namespace Managed::VorunEngine
{
struct AssetExtensionAttribute : System::Attribute
{
    TorvicString* preferredExtension;
    TorvicArrayOf<TorvicString*>* otherExtensions;

    void Construct(TorvicString* preferred, TorvicArrayOf<TorvicString*>* others);
    TorvicString* get_preferredExtension() { return preferredExtension; }
    TorvicArrayOf<TorvicString*>* get_otherExtensions() { return otherExtensions; }
};

struct NativeCallAttribute : System::Attribute
{
    TorvicString* Name;
    bool ThreadSafe;
    bool FreeFunction;
    bool AuxiliaryFlag;
    bool ExplicitThis;

    void Construct() {}
    // Checked.
    void ConstructNamed(TorvicString* name);
    void ConstructFree(TorvicString* name, bool isFreeFunction);
    void ConstructFreeThreadSafe(TorvicString* name, bool isFreeFunction, bool isThreadSafe);

    TorvicString* get_Name() { return Name; }
    void set_Name(TorvicString* value) { Name = value; }
    bool get_ThreadSafe() { return ThreadSafe; }
    void set_ThreadSafe(bool value) { ThreadSafe = value; }
    bool get_FreeFunction() { return FreeFunction; }
    void set_FreeFunction(bool value) { FreeFunction = value; }
    bool get_AuxiliaryFlag() { return AuxiliaryFlag; }
    void set_AuxiliaryFlag(bool value) { AuxiliaryFlag = value; }
    bool get_ExplicitThis() { return ExplicitThis; }
    void set_ExplicitThis(bool value) { ExplicitThis = value; }
};

// FreeFunction is always true.
struct NativeFreeCallAttribute : NativeCallAttribute
{
    void ConstructFreeDefault();
    void ConstructFreeNamed(TorvicString* name);
    void ConstructFreeNamedThreadSafe(TorvicString* name, bool isThreadSafe);
};

struct NativeAccessorAttribute : NativeCallAttribute
{
    void ConstructAccessor(TorvicString* name) { ConstructNamed(name); }
};

struct NativeThreadSafeCallAttribute : NativeCallAttribute
{
    void ConstructThreadSafe() { ThreadSafe = true; }
};

struct NativeConditionAttribute : System::Attribute
{
    TorvicString* Condition;
    bool Enabled;

    void Construct(TorvicString* condition);
    TorvicString* get_Condition() { return Condition; }
    void set_Condition(TorvicString* value) { Condition = value; }
    bool get_Enabled() { return Enabled; }
    void set_Enabled(bool value) { Enabled = value; }
};

struct NativeIncludeAttribute : System::Attribute
{
    TorvicString* Header;

    // Checked.
    void Construct(TorvicString* header);
    TorvicString* get_Header() { return Header; }
    void set_Header(TorvicString* value) { Header = value; }
};

struct NativeSymbolAttribute : System::Attribute
{
    TorvicString* Name;

    // Checked.
    void Construct(TorvicString* name);
    TorvicString* get_Name() { return Name; }
    void set_Name(TorvicString* value) { Name = value; }
};

struct NativeFlagAttribute : System::Attribute
{
    bool Value;

    void Construct() { Value = true; }
    bool get_Value() { return Value; }
    void set_Value(bool value) { Value = value; }
};

struct NativeLayoutAttribute : System::Attribute
{
    TorvicString* Header;
    TorvicString* IntermediateName;
    int32_t Options;

    void Construct() { Options = 0; }
    void ConstructOptions(int32_t options) { Options = options; }
    // Checked; Options 0.
    void ConstructHeader(TorvicString* header);
    void ConstructIntermediate(int32_t options, TorvicString* intermediateName);

    TorvicString* get_Header() { return Header; }
    void set_Header(TorvicString* value) { Header = value; }
    TorvicString* get_IntermediateName() { return IntermediateName; }
    void set_IntermediateName(TorvicString* value) { IntermediateName = value; }
    int32_t get_Options() { return Options; }
    void set_Options(int32_t value) { Options = value; }
};

struct NativeStaticAccessAttribute : System::Attribute
{
    TorvicString* Accessor;
    // 0: a call expression, 1: a singleton's instance getter, 2: a class or scope name.
    int32_t Kind;

    void Construct(TorvicString* accessor, int32_t kind);
    TorvicString* get_Accessor() { return Accessor; }
    void set_Accessor(TorvicString* value) { Accessor = value; }
    int32_t get_Kind() { return Kind; }
    void set_Kind(int32_t value) { Kind = value; }
};

struct NativeClassNameAttribute : System::Attribute
{
    TorvicString* QualifiedName;

    void Construct(TorvicString* qualifiedName) { QualifiedName = qualifiedName; }
    TorvicString* get_QualifiedName() { return QualifiedName; }
    void set_QualifiedName(TorvicString* value) { QualifiedName = value; }
};

struct CalledFromNativeAttribute : System::Attribute
{
    TorvicString* Name;
    bool Optional;

    void Construct() {}
    void ConstructNamed(TorvicString* name) { Name = name; }
    TorvicString* get_Name() { return Name; }
    void set_Name(TorvicString* value) { Name = value; }
    bool get_Optional() { return Optional; }
    void set_Optional(bool value) { Optional = value; }
};

// Initialisers for class descriptions, for example
//   Attribute<NativeIncludeAttribute>(NativeHeader("Runtime/Camera/Camera"));
//   Method<&Camera::RaycastTry>("RaycastTry").Attribute<NativeCallAttribute>(NativeCallNamed(…, kNativeFree));
inline TorvicString* BindingText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
enum NativeCallOptions : uint32_t
{
    kNativeFree = 1u << 0,
    kNativeThreadSafe = 1u << 1,
    kNativeExplicitThis = 1u << 2,
};
inline auto NativeCallNamed(const char* name, uint32_t options = 0)
{
    return [name, options](NativeCallAttribute* attribute)
    {
        attribute->ConstructFreeThreadSafe(BindingText(name), (options & kNativeFree) != 0,
                                           (options & kNativeThreadSafe) != 0);
        attribute->ExplicitThis = (options & kNativeExplicitThis) != 0;
    };
}
inline auto NativeHeader(const char* header)
{
    return [header](NativeIncludeAttribute* attribute) { attribute->Construct(BindingText(header)); };
}
inline auto NativeAccessorNamed(const char* name)
{
    return [name](NativeAccessorAttribute* attribute) { attribute->ConstructAccessor(BindingText(name)); };
}
inline auto NativeSymbolNamed(const char* name)
{
    return [name](NativeSymbolAttribute* attribute) { attribute->Construct(BindingText(name)); };
}
inline auto NativeConditionText(const char* condition)
{
    return [condition](NativeConditionAttribute* attribute) { attribute->Construct(BindingText(condition)); };
}
inline auto NativeStaticAccessor(const char* accessor, int32_t kind)
{
    return [accessor, kind](NativeStaticAccessAttribute* attribute)
    { attribute->Construct(BindingText(accessor), kind); };
}
} // namespace Managed::VorunEngine
