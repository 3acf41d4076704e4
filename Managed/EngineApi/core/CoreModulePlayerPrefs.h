#pragma once
// VorunEngine.PlayerPrefs: the engine's persistent integers and strings by key. A setter raises
// VorunEngine.PreferenceStoreException only when the store refuses the write. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct PreferenceStoreException : System::Exception
{
    void Construct(TorvicString* error) { _message = error; }
};

struct PlayerPrefs : System::Object
{
    static bool TrySetInt(TorvicString* key, int32_t value);
    static bool TrySetSetString(TorvicString* key, TorvicString* value);
    static void SetInt(TorvicString* key, int32_t value);
    static void SetString(TorvicString* key, TorvicString* value);
    // The default for a missing key or a value of another kind.
    static int32_t GetInt(TorvicString* key, int32_t defaultValue);
    static int32_t GetInt(TorvicString* key) { return GetInt(key, 0); }
    static TorvicString* GetString(TorvicString* key, TorvicString* defaultValue);
    // "" for a missing key, never null.
    static TorvicString* GetString(TorvicString* key);
    static bool HasKey(TorvicString* key);
    static void DeleteKey(TorvicString* key);
};
} // namespace Managed::VorunEngine
