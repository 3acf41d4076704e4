#include "Managed/PluginScripts/PluginVersionLookup.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Platform/Torvic/ClassLibrary/CorlibAppDomain.h"
#include "Platform/Torvic/ClassLibrary/CorlibConvert.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicException.h"

#include <string>
#include <string_view>

namespace Managed
{
using System::Reflection::BindingFlags;

const PluginVersionLookup::Sources PluginVersionLookup::kSources = {
    "Vorun.Packages.PackageRecord",
    "Vorun.Packages.PackageAnchor",
    "FindForType",
    "version",
    "PluginScriptsVersion",
    "Text",
};

namespace
{
constexpr char kQualifier[] = ", PluginScripts, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr char kMajorWarning[] = "PluginVersionLookup: the version's major part is no number: ";
constexpr auto kPublicStatic =
    static_cast<BindingFlags>(static_cast<int32_t>(BindingFlags::Static) | static_cast<int32_t>(BindingFlags::Public));

bool IsText(System::Object* value) { return value != nullptr && value->klass == TorvicClassOf<TorvicString>(); }

// (string)value.
TorvicString* CastToText(System::Object* value)
{
    if (value != nullptr && !IsText(value))
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), "Specified cast is not valid.");
    return reinterpret_cast<TorvicString*>(value);
}

std::u16string_view View(TorvicString* text) { return {text->chars, static_cast<size_t>(text->length)}; }

// The record's version, when the record class finds one for the anchor type.
TorvicString* RecordVersion(System::Type* record, System::Type* anchor, const PluginVersionLookup::Sources& sources)
{
    System::Reflection::MethodInfo* find = record->GetMethodByName(ScriptText(sources.findMethod), kPublicStatic);
    if (find == nullptr)
        return nullptr;
    TorvicArrayOf<System::Object*>* arguments = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(1);
    TorvicArrayAt(arguments, 0) = anchor;
    System::Object* found = find->Invoke(nullptr, arguments);
    System::Reflection::PropertyInfo* property = record->GetProperty(ScriptText(sources.versionProperty));
    if (found == nullptr || property == nullptr)
        return nullptr;
    System::Object* value = property->GetValue(found, nullptr);
    return IsText(value) ? reinterpret_cast<TorvicString*>(value) : nullptr;
}
} // namespace

TorvicString* PluginVersionLookup::GetVersionText(const Sources& sources)
{
    TorvicString* version = ScriptText(kDefaultVersion);
    TorvicArrayOf<System::Reflection::Assembly*>* assemblies = System::AppDomain::get_CurrentDomain()->GetAssemblies();
    for (int32_t i = 0; i < TorvicArrayLength(assemblies); ++i)
    {
        System::Reflection::Assembly* assembly = TorvicArrayAt(assemblies, i);
        System::Type* record = assembly->GetType(ScriptText(sources.recordType));
        System::Type* anchor = assembly->GetType(ScriptText(sources.anchorType));
        if (record == nullptr || anchor == nullptr)
            continue;
        if (TorvicString* found = RecordVersion(record, anchor, sources))
            version = found;
        break;
    }

    TorvicString* holderName = ScriptText(sources.holderType);
    System::Type* holder = System::Type::GetType(ScriptText(std::string(sources.holderType) + kQualifier));
    if (holder == nullptr)
        holder = System::Type::GetType(holderName);
    TorvicString* fieldName = ScriptText(sources.holderField);
    if (holder != nullptr)
    {
        System::Reflection::FieldInfo* field = holder->GetField(fieldName, kPublicStatic);
        return field != nullptr ? CastToText(field->GetValue(nullptr)) : version;
    }
    for (int32_t i = 0; i < TorvicArrayLength(assemblies); ++i)
    {
        System::Type* type = TorvicArrayAt(assemblies, i)->GetType(holderName);
        System::Reflection::FieldInfo* field = type != nullptr ? type->GetField(fieldName, kPublicStatic) : nullptr;
        System::Object* value = field != nullptr ? field->GetValue(nullptr) : nullptr;
        if (value != nullptr)
            version = CastToText(value);
    }
    return version;
}

int32_t PluginVersionLookup::GetMajorVersion(const Sources& sources)
{
    TorvicString* version = GetVersionText(sources);
    if (version == nullptr)
        TorvicRaiseNullReference();
    constexpr std::u16string_view kDefault = u"Unknown";
    static_assert(kDefault.size() == sizeof(kDefaultVersion) - 1);
    const std::u16string_view text = View(version);
    if (text == kDefault)
        return 0;
    const std::u16string_view major = text.substr(0, text.find(u'.'));
    try
    {
        return System::Convert::ToInt32(torvic_string_new_utf16(major.data(), static_cast<int32_t>(major.size())));
    }
    catch (const TorvicManagedException& e)
    {
        if (!e.IsInstanceOf(TorvicClassOf<System::Exception>()))
            throw;
        auto* error = reinterpret_cast<System::Exception*>(e.GetObject());
        TorvicString* message = TorvicCallVirtual<&System::Exception::get_Message>(error);
        VorunEngine::Debug::LogWarning(
            reinterpret_cast<System::Object*>(ScriptText(kMajorWarning + TorvicStringToUtf8(message))));
        return 0;
    }
}

TORVIC_CLASS(kPluginScriptsAssembly, PluginVersionLookup, System::Object, "", "PluginVersionLookup",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<static_cast<TorvicString* (*)()>(&PluginVersionLookup::GetVersionText)>("GetVersionText");
    Method<static_cast<int32_t (*)()>(&PluginVersionLookup::GetMajorVersion)>("GetMajorVersion");
}
} // namespace Managed
