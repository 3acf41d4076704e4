#include "Managed/EngineApi/core/CoreModulePlayerPrefs.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace CoreModulePlayerPrefsTests
{
using Managed::VorunEngine::PlayerPrefs;

// The store's side: whether it accepts writes, and what it saw last.
bool g_Accepts = true;
int g_Writes = 0;
std::string g_LastDefault;

bool TrySetInt(TorvicString*, int32_t)
{
    ++g_Writes;
    return g_Accepts;
}
bool TrySetString(TorvicString*, TorvicString*)
{
    ++g_Writes;
    return g_Accepts;
}
// Every key is missing: the default comes back.
TorvicString* GetString(TorvicString*, TorvicString* defaultValue)
{
    g_LastDefault = defaultValue != nullptr ? TorvicStringToUtf8(defaultValue) : "<null>";
    return defaultValue;
}
int32_t GetInt(TorvicString*, int32_t defaultValue) { return defaultValue; }

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

class CoreModulePlayerPrefsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.PlayerPrefs::TrySetInt", reinterpret_cast<const void*>(&TrySetInt));
        torvic_add_internal_call("VorunEngine.PlayerPrefs::TrySetSetString",
                                 reinterpret_cast<const void*>(&TrySetString));
        torvic_add_internal_call("VorunEngine.PlayerPrefs::GetString", reinterpret_cast<const void*>(&GetString));
        torvic_add_internal_call("VorunEngine.PlayerPrefs::GetInt", reinterpret_cast<const void*>(&GetInt));
        g_Accepts = true;
        g_Writes = 0;
    }
};

TEST_F(CoreModulePlayerPrefsTest, SettersRaiseOnlyWhenTheStoreRefusesTheWrite)
{
    using CoreModuleValueTests::ThrownClass;
    struct Case
    {
        const char* what;
        void (*set)();
    };
    const Case cases[] = {
        {"SetInt", [] { PlayerPrefs::SetInt(Text("k"), 3); }},
        {"SetString", [] { PlayerPrefs::SetString(Text("k"), Text("v")); }},
    };
    for (const Case& c : cases)
    {
        g_Accepts = true;
        EXPECT_EQ(ThrownClass(c.set), "") << c.what;
        g_Accepts = false;
        EXPECT_EQ(ThrownClass(c.set), "PreferenceStoreException") << c.what;
    }
    EXPECT_EQ(g_Writes, 4) << "each setter tries once";
    EXPECT_TRUE(torvic_class_is_subclass_of(TorvicClassOf<Managed::VorunEngine::PreferenceStoreException>(),
                                            TorvicClassOf<Managed::System::Exception>(), false));
}

TEST_F(CoreModulePlayerPrefsTest, TheOneArgumentReadsPassTheirDefaults)
{
    TorvicString* text = PlayerPrefs::GetString(Text("missing"));
    ASSERT_NE(text, nullptr) << "the empty string, not null";
    EXPECT_EQ(text->length, 0);
    EXPECT_EQ(g_LastDefault, "");
    EXPECT_EQ(TorvicStringToUtf8(PlayerPrefs::GetString(Text("missing"), Text("x"))), "x");
    EXPECT_EQ(PlayerPrefs::GetInt(Text("missing")), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(Text("missing"), -7), -7);
}
} // namespace CoreModulePlayerPrefsTests
