#include "Managed/EngineApi/core/CoreModulePlayerPrefs.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
[[noreturn]] void RaiseRefusedWrite()
{
    static constexpr char kText[] = "Could not store the player preference.";
    auto* exception =
        reinterpret_cast<PreferenceStoreException*>(torvic_object_new(TorvicClassOf<PreferenceStoreException>()));
    if (exception == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    exception->Construct(torvic_string_new_utf8(kText, sizeof(kText) - 1));
    torvic_raise_exception(exception);
}
} // namespace

bool PlayerPrefs::TrySetInt(TorvicString* key, int32_t value)
{
    static std::atomic<bool (*)(TorvicString*, int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)")(key, value);
}

bool PlayerPrefs::TrySetSetString(TorvicString* key, TorvicString* value)
{
    static std::atomic<bool (*)(TorvicString*, TorvicString*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.PlayerPrefs::TrySetSetString(System.String,System.String)")(key,
                                                                                                             value);
}

void PlayerPrefs::SetInt(TorvicString* key, int32_t value)
{
    if (!TrySetInt(key, value))
        RaiseRefusedWrite();
}

void PlayerPrefs::SetString(TorvicString* key, TorvicString* value)
{
    if (!TrySetSetString(key, value))
        RaiseRefusedWrite();
}

int32_t PlayerPrefs::GetInt(TorvicString* key, int32_t defaultValue)
{
    static std::atomic<int32_t (*)(TorvicString*, int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.PlayerPrefs::GetInt(System.String,System.Int32)")(key, defaultValue);
}

TorvicString* PlayerPrefs::GetString(TorvicString* key, TorvicString* defaultValue)
{
    static std::atomic<TorvicString* (*)(TorvicString*, TorvicString*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.PlayerPrefs::GetString(System.String,System.String)")(key,
                                                                                                       defaultValue);
}

TorvicString* PlayerPrefs::GetString(TorvicString* key) { return GetString(key, torvic_string_empty()); }

bool PlayerPrefs::HasKey(TorvicString* key)
{
    static std::atomic<bool (*)(TorvicString*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.PlayerPrefs::HasKey(System.String)")(key);
}

void PlayerPrefs::DeleteKey(TorvicString* key)
{
    static std::atomic<void (*)(TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.PlayerPrefs::DeleteKey(System.String)")(key);
}

TORVIC_CLASS(kCoreModuleAssembly, PreferenceStoreException, System::Exception, "VorunEngine",
             "PreferenceStoreException", kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&PreferenceStoreException::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, PlayerPrefs, System::Object, "VorunEngine", "PlayerPrefs", kCoreModuleClass)
{
    Method<&PlayerPrefs::TrySetInt>("TrySetInt", kTorvicMethodPrivate);
    Method<&PlayerPrefs::TrySetSetString>("TrySetSetString", kTorvicMethodPrivate);
    Method<&PlayerPrefs::SetInt>("SetInt");
    Method<&PlayerPrefs::SetString>("SetString");
    Method<static_cast<int32_t (*)(TorvicString*, int32_t)>(&PlayerPrefs::GetInt)>("GetInt");
    Method<static_cast<int32_t (*)(TorvicString*)>(&PlayerPrefs::GetInt)>("GetInt");
    Method<static_cast<TorvicString* (*)(TorvicString*, TorvicString*)>(&PlayerPrefs::GetString)>("GetString");
    Method<static_cast<TorvicString* (*)(TorvicString*)>(&PlayerPrefs::GetString)>("GetString");
    Method<&PlayerPrefs::HasKey>("HasKey");
    Method<&PlayerPrefs::DeleteKey>("DeleteKey");
}
} // namespace Managed::VorunEngine
