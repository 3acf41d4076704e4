/*
 * Each call that takes a key converts it with ToDefaultsKey and goes straight to
 * UserDefaults::Standard(), so writers, readers, HasKey and DeleteKey agree on one spelling. The
 * getters look at the stored kind before using a value and fall back to the caller's default on a
 * mismatch. The only state held here is the callback list.
 */
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"

#include "Platform/Foundation/UserDefaults.h"

#include <cstring>

namespace
{
// The integer type codes: signed and unsigned char, int, short, long and long long.
constexpr const char* kIntegerTypeCodes = "cCiIsSlLqQ";
} // namespace

std::string PlayerPrefs::ToDefaultsKey(const EngineString& key)
{
    std::string converted(key.c_str(), key.size());
    for (char& c : converted)
        if (c == '@')
            c = '_';
    return converted;
}

bool PlayerPrefs::SetInt(const EngineString& key, int32_t value)
{
    // GetInt accepts an entry only if its code is in kIntegerTypeCodes, and 'q' is.
    UserDefaults::Standard().SetInteger(ToDefaultsKey(key), value, 'q');
    return true;
}

bool PlayerPrefs::SetString(const EngineString& key, const EngineString& value)
{
    UserDefaults::Standard().SetString(ToDefaultsKey(key), std::string(value.c_str(), value.size()));
    return true;
}

int32_t PlayerPrefs::GetInt(const EngineString& key, int32_t defaultValue)
{
    const std::optional<UserDefaultsValue> value = UserDefaults::Standard().ValueForKey(ToDefaultsKey(key));
    // The test for 0 has to come before strchr, which finds the terminator when asked for 0 and
    // would accept that code.
    if (!value || value->kind != UserDefaultsValue::kInteger || value->typeCode == 0 ||
        std::strchr(kIntegerTypeCodes, value->typeCode) == nullptr)
        return defaultValue;
    // Keeps the low 32 bits: a stored 2^32 + 6 reads as 6.
    return static_cast<int32_t>(value->integer);
}

EngineString PlayerPrefs::GetString(const EngineString& key, const EngineString& defaultValue)
{
    const std::optional<UserDefaultsValue> value = UserDefaults::Standard().ValueForKey(ToDefaultsKey(key));
    if (!value || value->kind != UserDefaultsValue::kString)
        return defaultValue;
    return EngineString(value->text.data(), value->text.size());
}

bool PlayerPrefs::HasKey(const EngineString& key)
{
    return UserDefaults::Standard().ValueForKey(ToDefaultsKey(key)).has_value();
}

void PlayerPrefs::DeleteKey(const EngineString& key)
{
    UserDefaults::Standard().RemoveObjectForKey(ToDefaultsKey(key));
}

void PlayerPrefs::Sync() { UserDefaults::Standard().Synchronize(); }

FixedCallbackList<int32_t>& PlayerPrefs::GetSaveAndRestoreCallbacks()
{
    static FixedCallbackList<int32_t> callbacks;
    return callbacks;
}
