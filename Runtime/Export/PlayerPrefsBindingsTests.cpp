/*
 * Calls the preference functions directly, not through the call table, as one sequence: an
 * integer, a text under the same key, a deletion, then a null key. Later checks rely on what
 * earlier steps stored, so the order matters.
 */
#include "Runtime/Export/PlayerPrefsBindings.h"

#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace
{
std::string ToUTF8(ScriptingStringPtr string) { return ScriptingStringToCore(string).c_str(); }

TEST(PlayerPrefsBindingsTest, CallsConvertTheirManagedStrings)
{
    EnsureTestScriptingRuntime();
    ScopedTemporaryDirectory home;
    // Must come before the first preference call, so that the values land in the temporary folder.
    ASSERT_TRUE(SetPlatformHomeFolder(home.Path().c_str()));
    ScriptingStringPtr key = ScriptingStringNew("binding key@1");
    EXPECT_TRUE(PlayerPrefsTrySetInt(key, 12));
    EXPECT_TRUE(PlayerPrefsHasKey(ScriptingStringNew("binding key_1")));
    EXPECT_EQ(PlayerPrefsGetInt(key, 0), 12);
    // The key holds an integer at this point, so reading it as text gives the default.
    EXPECT_EQ(ToUTF8(PlayerPrefsGetString(key, ScriptingStringNew("d\xc3\xa9"))), "d\xc3\xa9");
    EXPECT_TRUE(PlayerPrefsTrySetSetString(key, ScriptingStringNew("text")));
    EXPECT_EQ(ToUTF8(PlayerPrefsGetString(key, nullptr)), "text");
    // Storing the text replaced the 12, so the integer read falls back to -1.
    EXPECT_EQ(PlayerPrefsGetInt(key, -1), -1);
    PlayerPrefsDeleteKey(key);
    EXPECT_FALSE(PlayerPrefsHasKey(key));
    // A null managed key names the empty key.
    EXPECT_TRUE(PlayerPrefsTrySetInt(nullptr, 3));
    EXPECT_EQ(PlayerPrefsGetInt(ScriptingStringNew(""), 0), 3);
    PlayerPrefsDeleteKey(nullptr);
}
} // namespace
