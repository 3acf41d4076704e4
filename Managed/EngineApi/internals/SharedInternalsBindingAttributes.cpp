#include "Managed/EngineApi/internals/SharedInternalsBindingAttributes.h"

#include "Managed/EngineApi/internals/SharedInternalsAssembly.h"

#include <string>

namespace Managed::VorunEngine
{
namespace
{
TorvicString* Checked(TorvicString* text, const char* parameter)
{
    if (text == nullptr)
        TorvicRaiseArgumentNull(parameter);
    if (text->length == 0)
        TorvicThrow(TorvicClassOf<System::ArgumentException>(),
                    (std::string("The argument '") + parameter + "' must not be empty.").c_str());
    return text;
}

constexpr uint32_t kAttributeClass = kSharedInternalsClass;
constexpr uint32_t kSealedAttributeClass = kSharedInternalsClass | kTorvicTypeSealed;
} // namespace

void AssetExtensionAttribute::Construct(TorvicString* preferred, TorvicArrayOf<TorvicString*>* others)
{
    preferredExtension = preferred;
    otherExtensions = others;
}

void NativeCallAttribute::ConstructNamed(TorvicString* name) { Name = Checked(name, "name"); }

void NativeCallAttribute::ConstructFree(TorvicString* name, bool isFreeFunction)
{
    ConstructNamed(name);
    FreeFunction = isFreeFunction;
}

void NativeCallAttribute::ConstructFreeThreadSafe(TorvicString* name, bool isFreeFunction, bool isThreadSafe)
{
    ConstructFree(name, isFreeFunction);
    ThreadSafe = isThreadSafe;
}

void NativeFreeCallAttribute::ConstructFreeDefault() { FreeFunction = true; }
void NativeFreeCallAttribute::ConstructFreeNamed(TorvicString* name) { ConstructFree(name, true); }
void NativeFreeCallAttribute::ConstructFreeNamedThreadSafe(TorvicString* name, bool isThreadSafe)
{
    ConstructFreeThreadSafe(name, true, isThreadSafe);
}

void NativeConditionAttribute::Construct(TorvicString* condition)
{
    Condition = condition;
    Enabled = true;
}

void NativeIncludeAttribute::Construct(TorvicString* header) { Header = Checked(header, "header"); }
void NativeSymbolAttribute::Construct(TorvicString* name) { Name = Checked(name, "name"); }

void NativeLayoutAttribute::ConstructHeader(TorvicString* header)
{
    Header = Checked(header, "header");
    Options = 0;
}

void NativeLayoutAttribute::ConstructIntermediate(int32_t options, TorvicString* intermediateName)
{
    Options = options;
    IntermediateName = intermediateName;
}

void NativeStaticAccessAttribute::Construct(TorvicString* accessor, int32_t kind)
{
    Accessor = accessor;
    Kind = kind;
}

TORVIC_CLASS(kSharedInternalsAssembly, AssetExtensionAttribute, System::Attribute, "VorunEngine",
             "AssetExtensionAttribute", kSealedAttributeClass)
{
    Field("preferredExtension", &AssetExtensionAttribute::preferredExtension, kTorvicFieldPrivate);
    Field("otherExtensions", &AssetExtensionAttribute::otherExtensions, kTorvicFieldPrivate);
    Constructor<&AssetExtensionAttribute::Construct>();
    Method<&AssetExtensionAttribute::get_preferredExtension>("get_preferredExtension");
    Method<&AssetExtensionAttribute::get_otherExtensions>("get_otherExtensions");
}

TORVIC_CLASS(kSharedInternalsAssembly, NativeCallAttribute, System::Attribute, "VorunEngine", "NativeCallAttribute",
             kAttributeClass)
{
    Field("Name", &NativeCallAttribute::Name, kTorvicFieldPrivate);
    Field("ThreadSafe", &NativeCallAttribute::ThreadSafe, kTorvicFieldPrivate);
    Field("FreeFunction", &NativeCallAttribute::FreeFunction, kTorvicFieldPrivate);
    Field("AuxiliaryFlag", &NativeCallAttribute::AuxiliaryFlag, kTorvicFieldPrivate);
    Field("ExplicitThis", &NativeCallAttribute::ExplicitThis, kTorvicFieldPrivate);
    Constructor<&NativeCallAttribute::Construct>();
    Constructor<&NativeCallAttribute::ConstructNamed>();
    Constructor<&NativeCallAttribute::ConstructFree>();
    Constructor<&NativeCallAttribute::ConstructFreeThreadSafe>();
    Method<&NativeCallAttribute::get_Name>("get_Name");
    Method<&NativeCallAttribute::set_Name>("set_Name");
    Method<&NativeCallAttribute::get_ThreadSafe>("get_ThreadSafe");
    Method<&NativeCallAttribute::set_ThreadSafe>("set_ThreadSafe");
    Method<&NativeCallAttribute::get_FreeFunction>("get_FreeFunction");
    Method<&NativeCallAttribute::set_FreeFunction>("set_FreeFunction");
    Method<&NativeCallAttribute::get_AuxiliaryFlag>("get_AuxiliaryFlag");
    Method<&NativeCallAttribute::set_AuxiliaryFlag>("set_AuxiliaryFlag");
    Method<&NativeCallAttribute::get_ExplicitThis>("get_ExplicitThis");
    Method<&NativeCallAttribute::set_ExplicitThis>("set_ExplicitThis");
}

TORVIC_CLASS(kSharedInternalsAssembly, NativeFreeCallAttribute, NativeCallAttribute, "VorunEngine",
             "NativeFreeCallAttribute", kAttributeClass)
{
    Constructor<&NativeFreeCallAttribute::ConstructFreeDefault>();
    Constructor<&NativeFreeCallAttribute::ConstructFreeNamed>();
    Constructor<&NativeFreeCallAttribute::ConstructFreeNamedThreadSafe>();
}

TORVIC_CLASS(kSharedInternalsAssembly, NativeAccessorAttribute, NativeCallAttribute, "VorunEngine",
             "NativeAccessorAttribute", kAttributeClass)
{
    Constructor<&NativeAccessorAttribute::ConstructAccessor>();
}

TORVIC_CLASS(kSharedInternalsAssembly, NativeThreadSafeCallAttribute, NativeCallAttribute, "VorunEngine",
             "NativeThreadSafeCallAttribute", kAttributeClass)
{
    Constructor<&NativeThreadSafeCallAttribute::ConstructThreadSafe>();
}

TORVIC_CLASS(kSharedInternalsAssembly, NativeConditionAttribute, System::Attribute, "VorunEngine",
             "NativeConditionAttribute", kAttributeClass)
{
    Field("Condition", &NativeConditionAttribute::Condition, kTorvicFieldPrivate);
    Field("Enabled", &NativeConditionAttribute::Enabled, kTorvicFieldPrivate);
    Constructor<&NativeConditionAttribute::Construct>();
    Method<&NativeConditionAttribute::get_Condition>("get_Condition");
    Method<&NativeConditionAttribute::set_Condition>("set_Condition");
    Method<&NativeConditionAttribute::get_Enabled>("get_Enabled");
    Method<&NativeConditionAttribute::set_Enabled>("set_Enabled");
}

TORVIC_CLASS(kSharedInternalsAssembly, NativeIncludeAttribute, System::Attribute, "VorunEngine",
             "NativeIncludeAttribute", kAttributeClass)
{
    Field("Header", &NativeIncludeAttribute::Header, kTorvicFieldPrivate);
    Constructor<&NativeIncludeAttribute::Construct>();
    Method<&NativeIncludeAttribute::get_Header>("get_Header");
    Method<&NativeIncludeAttribute::set_Header>("set_Header");
}

TORVIC_CLASS(kSharedInternalsAssembly, NativeSymbolAttribute, System::Attribute, "VorunEngine", "NativeSymbolAttribute",
             kAttributeClass)
{
    Field("Name", &NativeSymbolAttribute::Name, kTorvicFieldPrivate);
    Constructor<&NativeSymbolAttribute::Construct>();
    Method<&NativeSymbolAttribute::get_Name>("get_Name");
    Method<&NativeSymbolAttribute::set_Name>("set_Name");
}

TORVIC_CLASS(kSharedInternalsAssembly, NativeFlagAttribute, System::Attribute, "VorunEngine", "NativeFlagAttribute",
             kAttributeClass)
{
    Field("Value", &NativeFlagAttribute::Value, kTorvicFieldPrivate);
    Constructor<&NativeFlagAttribute::Construct>();
    Method<&NativeFlagAttribute::get_Value>("get_Value");
    Method<&NativeFlagAttribute::set_Value>("set_Value");
}

TORVIC_CLASS(kSharedInternalsAssembly, NativeLayoutAttribute, System::Attribute, "VorunEngine", "NativeLayoutAttribute",
             kAttributeClass)
{
    Field("Header", &NativeLayoutAttribute::Header, kTorvicFieldPrivate);
    Field("IntermediateName", &NativeLayoutAttribute::IntermediateName, kTorvicFieldPrivate);
    Field("Options", &NativeLayoutAttribute::Options, kTorvicFieldPrivate);
    Constructor<&NativeLayoutAttribute::Construct>();
    Constructor<&NativeLayoutAttribute::ConstructOptions>();
    Constructor<&NativeLayoutAttribute::ConstructHeader>();
    Constructor<&NativeLayoutAttribute::ConstructIntermediate>();
    Method<&NativeLayoutAttribute::get_Header>("get_Header");
    Method<&NativeLayoutAttribute::set_Header>("set_Header");
    Method<&NativeLayoutAttribute::get_IntermediateName>("get_IntermediateName");
    Method<&NativeLayoutAttribute::set_IntermediateName>("set_IntermediateName");
    Method<&NativeLayoutAttribute::get_Options>("get_Options");
    Method<&NativeLayoutAttribute::set_Options>("set_Options");
}

TORVIC_CLASS(kSharedInternalsAssembly, NativeStaticAccessAttribute, System::Attribute, "VorunEngine",
             "NativeStaticAccessAttribute", kAttributeClass)
{
    Field("Accessor", &NativeStaticAccessAttribute::Accessor, kTorvicFieldPrivate);
    Field("Kind", &NativeStaticAccessAttribute::Kind, kTorvicFieldPrivate);
    Constructor<&NativeStaticAccessAttribute::Construct>();
    Method<&NativeStaticAccessAttribute::get_Accessor>("get_Accessor");
    Method<&NativeStaticAccessAttribute::set_Accessor>("set_Accessor");
    Method<&NativeStaticAccessAttribute::get_Kind>("get_Kind");
    Method<&NativeStaticAccessAttribute::set_Kind>("set_Kind");
}

TORVIC_CLASS(kSharedInternalsAssembly, NativeClassNameAttribute, System::Attribute, "VorunEngine",
             "NativeClassNameAttribute", kAttributeClass)
{
    Field("QualifiedName", &NativeClassNameAttribute::QualifiedName, kTorvicFieldPrivate);
    Constructor<&NativeClassNameAttribute::Construct>();
    Method<&NativeClassNameAttribute::get_QualifiedName>("get_QualifiedName");
    Method<&NativeClassNameAttribute::set_QualifiedName>("set_QualifiedName");
}

TORVIC_CLASS(kSharedInternalsAssembly, CalledFromNativeAttribute, System::Attribute, "VorunEngine",
             "CalledFromNativeAttribute", kAttributeClass)
{
    Field("Name", &CalledFromNativeAttribute::Name, kTorvicFieldPrivate);
    Field("Optional", &CalledFromNativeAttribute::Optional, kTorvicFieldPrivate);
    Constructor<&CalledFromNativeAttribute::Construct>();
    Constructor<&CalledFromNativeAttribute::ConstructNamed>();
    Method<&CalledFromNativeAttribute::get_Name>("get_Name");
    Method<&CalledFromNativeAttribute::set_Name>("set_Name");
    Method<&CalledFromNativeAttribute::get_Optional>("get_Optional");
    Method<&CalledFromNativeAttribute::set_Optional>("set_Optional");
}
} // namespace Managed::VorunEngine
