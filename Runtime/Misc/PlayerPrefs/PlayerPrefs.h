#pragma once
// Player preferences: the engine's small persistent key-value store of integers and strings,
// kept in the application's user defaults without a file or cache of its own. Every key is
// converted first (ToDefaultsKey), so a key with '@' and the same key with '_' in its place
// name one entry. Nothing is reported: a missing key or a value of another type reads as the
// default, and the setters always succeed. Any thread; the user defaults keep it consistent.
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <string>

class PlayerPrefs
{
  public:
    static bool SetInt(const EngineString& key, int32_t value);
    static bool SetString(const EngineString& key, const EngineString& value);
    // The value of an integer entry (any integer type code, truncated to 32 bits); otherwise
    // the default.
    static int32_t GetInt(const EngineString& key, int32_t defaultValue);
    // The value of a string entry; otherwise a copy of the default.
    static EngineString GetString(const EngineString& key, const EngineString& defaultValue);
    static bool HasKey(const EngineString& key);
    static void DeleteKey(const EngineString& key);
    // Writes the user defaults out (pause, shutdown, the analytics client).
    static void Sync();

    // Every "@" replaced by "_".
    static std::string ToDefaultsKey(const EngineString& key);

    // Listeners whose entries outlast a reset of the preferences: (0) before it they copy the
    // entries they keep, (1) after it they write them back. Main thread.
    static FixedCallbackList<int32_t>& GetSaveAndRestoreCallbacks();
};
