/*
 * Gives scripts access to the player preferences: each function converts its managed strings,
 * makes one PlayerPrefs call and hands the result back. The table at the end ties the managed
 * method names to these functions, and constructing the global object below it passes that table
 * on, so a new call needs both a function and a row. The functions hold no state of their own.
 */
#include "Runtime/Export/PlayerPrefsBindings.h"

#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

bool PlayerPrefsTrySetInt(ScriptingStringPtr key, int32_t value)
{
    return PlayerPrefs::SetInt(ScriptingStringArgument(key).ToUTF8(), value);
}

bool PlayerPrefsTrySetSetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    return PlayerPrefs::SetString(ScriptingStringArgument(key).ToUTF8(), ScriptingStringArgument(value).ToUTF8());
}

int32_t PlayerPrefsGetInt(ScriptingStringPtr key, int32_t defaultValue)
{
    return PlayerPrefs::GetInt(ScriptingStringArgument(key).ToUTF8(), defaultValue);
}

// The default takes the same path as a key, through UTF-8 and back, so the script receives a new
// string and not the default object it passed in.
ScriptingStringPtr PlayerPrefsGetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    const EngineString value =
        PlayerPrefs::GetString(ScriptingStringArgument(key).ToUTF8(), ScriptingStringArgument(defaultValue).ToUTF8());
    return ScriptingStringNewLength(value.c_str(), value.size());
}

bool PlayerPrefsHasKey(ScriptingStringPtr key) { return PlayerPrefs::HasKey(ScriptingStringArgument(key).ToUTF8()); }

void PlayerPrefsDeleteKey(ScriptingStringPtr key) { PlayerPrefs::DeleteKey(ScriptingStringArgument(key).ToUTF8()); }

namespace
{
// The casts erase the signatures, so the compiler cannot compare them with the managed
// declarations; parameter types and order have to be kept in step by hand.
const InternalCallDefinition kPlayerPrefsCalls[] = {
    {"VorunEngine.PlayerPrefs::TrySetInt", reinterpret_cast<const void*>(&PlayerPrefsTrySetInt)},
    {"VorunEngine.PlayerPrefs::TrySetSetString", reinterpret_cast<const void*>(&PlayerPrefsTrySetSetString)},
    {"VorunEngine.PlayerPrefs::GetInt", reinterpret_cast<const void*>(&PlayerPrefsGetInt)},
    {"VorunEngine.PlayerPrefs::GetString", reinterpret_cast<const void*>(&PlayerPrefsGetString)},
    {"VorunEngine.PlayerPrefs::HasKey", reinterpret_cast<const void*>(&PlayerPrefsHasKey)},
    {"VorunEngine.PlayerPrefs::DeleteKey", reinterpret_cast<const void*>(&PlayerPrefsDeleteKey)},
};
const InternalCallTable g_PlayerPrefsCalls(0, kPlayerPrefsCalls, std::size(kPlayerPrefsCalls));
} // namespace
