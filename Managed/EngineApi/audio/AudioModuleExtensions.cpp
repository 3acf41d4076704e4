#include "Managed/EngineApi/audio/AudioModuleExtensions.h"

#include "Managed/EngineApi/audio/AudioModuleAssembly.h"
#include "Managed/EngineApi/audio/AudioModuleExtensionManager.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <string>

namespace Managed::VorunEngine
{
namespace
{
System::Type* TypeNamed(const std::string& name)
{
    return System::Type::GetType(torvic_string_new_utf8(name.data(), name.size()));
}
} // namespace

void AudioSourcePluginExtension::Construct()
{
    updateSlot = -1;
    ScriptableObject::Construct();
}

void AudioSourcePluginExtension::OnDestroy()
{
    TorvicCallVirtual<&AudioSourcePluginExtension::OnStop>(this);
    AudioExtensionManager::UntrackSourceExtension(this);
    if (source == nullptr)
        return;
    if (source->spatializerExtension == this)
        source->spatializerExtension = nullptr;
    if (source->ambisonicExtension == this)
        source->ambisonicExtension = nullptr;
}

System::Type* AudioExtensionTypeInfo::GetExtensionType()
{
    if (cachedType != nullptr)
        return cachedType;
    std::string name = TorvicStringToUtf8(namespaceName);
    if (!name.empty())
        name += ".";
    name += TorvicStringToUtf8(typeName);
    // Looked for in the named assembly, then, failing that, by the bare name.
    const std::string assembly = TorvicStringToUtf8(assemblyName);
    System::Type* type = assembly.empty() ? nullptr : TypeNamed(name + ", " + assembly);
    if (type == nullptr)
        type = TypeNamed(name + ", " + kAudioModuleAssembly);
    if (type == nullptr)
        type = TypeNamed(name);
    cachedType = type;
    return type;
}

TORVIC_CLASS(kAudioModuleAssembly, AudioSourcePluginExtension, ScriptableObject, "VorunEngine",
             "AudioSourcePluginExtension", kCoreModuleClass | kTorvicTypeAbstract)
{
    Field("source", &AudioSourcePluginExtension::source, kTorvicFieldPrivate);
    Field("updateSlot", &AudioSourcePluginExtension::updateSlot, kTorvicFieldPrivate);
    Constructor<&AudioSourcePluginExtension::Construct>();
    Virtual<&AudioSourcePluginExtension::ReadProperty>("ReadProperty");
    Virtual<&AudioSourcePluginExtension::WriteProperty>("WriteProperty");
    Virtual<&AudioSourcePluginExtension::OnPlay>("OnPlay");
    Virtual<&AudioSourcePluginExtension::OnStop>("OnStop");
    Virtual<&AudioSourcePluginExtension::OnTick>("OnTick");
    Method<&AudioSourcePluginExtension::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
}

TORVIC_CLASS(kAudioModuleAssembly, AudioListenerPluginExtension, ScriptableObject, "VorunEngine",
             "AudioListenerPluginExtension", kCoreModuleClass | kTorvicTypeAbstract)
{
    Field("listener", &AudioListenerPluginExtension::listener, kTorvicFieldPrivate);
    Constructor<&AudioListenerPluginExtension::Construct>();
    Virtual<&AudioListenerPluginExtension::ReadProperty>("ReadProperty");
    Virtual<&AudioListenerPluginExtension::WriteProperty>("WriteProperty");
    Virtual<&AudioListenerPluginExtension::OnTick>("OnTick");
}

TORVIC_CLASS(kAudioModuleAssembly, AudioExtensionTypeInfo, System::Object, "VorunEngine", "AudioExtensionTypeInfo",
             kCoreModuleClass)
{
    Field("assemblyName", &AudioExtensionTypeInfo::assemblyName);
    Field("namespaceName", &AudioExtensionTypeInfo::namespaceName);
    Field("typeName", &AudioExtensionTypeInfo::typeName);
    Field("cachedType", &AudioExtensionTypeInfo::cachedType, kTorvicFieldPrivate);
    Method<&AudioExtensionTypeInfo::GetExtensionType>("GetExtensionType");
}

TORVIC_CLASS(kAudioModuleAssembly, AudioSpatializerExtensionEntry, System::Object, "VorunEngine",
             "AudioSpatializerExtensionEntry", kCoreModuleClass)
{
    Field("pluginName", &AudioSpatializerExtensionEntry::pluginName);
    Field("typeInfo", &AudioSpatializerExtensionEntry::typeInfo);
}

TORVIC_CLASS(kAudioModuleAssembly, AudioAmbisonicExtensionEntry, System::Object, "VorunEngine",
             "AudioAmbisonicExtensionEntry", kCoreModuleClass)
{
    Field("pluginName", &AudioAmbisonicExtensionEntry::pluginName);
    Field("typeInfo", &AudioAmbisonicExtensionEntry::typeInfo);
}
} // namespace Managed::VorunEngine
