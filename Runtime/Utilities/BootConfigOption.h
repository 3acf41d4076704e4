#pragma once
// Boot options: a key of the boot configuration read as a switch.
#include "Runtime/Utilities/BootConfigData.h"

// Null, "", "true", "yes", "1" and "on" give true; "false", "no", "0" and "off" give false (ASCII
// case folded); any other text gives `defaultValue`.
bool ParseBootConfigBool(const char* text, bool defaultValue);

// Declared where the option is used, e.g. {GetBootConfigData(), "wait-for-native-debugger",
// false}. The default when the key is absent, else the first value parsed with that default, so
// a key given without value reads as true.
class BootConfigOption
{
  public:
    BootConfigOption(const BootConfigData& store, const char* key, bool defaultValue)
        : m_Store(store), m_Key(key), m_Default(defaultValue)
    {
    }

    bool Get() const;
    const char* GetKey() const { return m_Key; }

  private:
    const BootConfigData& m_Store;
    const char* m_Key;
    bool m_Default;
};
