#include "Managed/PluginScripts/TextTools.h"

#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace TextToolsTests
{
using Managed::TextTools;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

TEST(TextTools, HmacSha256HexIsLowerCaseHexOfTheUtf8Bytes)
{
    EnsureTestScriptingRuntime();
    struct Case
    {
        const char* key;
        const char* message;
        const char* hex;
    };
    for (const Case& c : {
             Case{"Jefe", "what do ya want for nothing?",
                  "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
             Case{"key", "The quick brown fox jumps over the lazy dog",
                  "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8"},
             Case{"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
             Case{"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
                  "Gr\xc3\xbc\xc3\x9f"
                  "e",
                  "cd933c4c6135a875d6a57305b06535f9fd87e14f84863be70d97f3b3532d4496"},
         })
        EXPECT_EQ(TorvicStringToUtf8(TextTools::HmacSha256Hex(Text(c.key), Text(c.message))), c.hex) << c.message;
    EXPECT_EQ(CoreModuleValueTests::ThrownClass([] { TextTools::HmacSha256Hex(nullptr, Text("m")); }),
              "ArgumentNullException");
}

TEST(TextTools, RandomStringEscapeCharAndLength)
{
    EnsureTestScriptingRuntime();
    // The default seed is the clock's milliseconds, so texts made within one are alike.
    for (int i = 0; i < 20; ++i)
    {
        const std::string text = TorvicStringToUtf8(TextTools::RandomString());
        ASSERT_EQ(text.size(), 8u);
        EXPECT_EQ(text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos) << text;
    }

    struct Escape
    {
        int32_t code;
        const char* text;
    };
    for (const Escape& e : {Escape{35, "%35"}, Escape{36, "%36"}, Escape{34, "\\34"}, Escape{50, "@50"},
                            Escape{65, "&65"}, Escape{-1, "&-1"}, Escape{0x1F600, "&128512"}})
        EXPECT_EQ(TorvicStringToUtf8(TextTools::EscapeChar(e.code)), e.text) << e.code;

    struct Length
    {
        int32_t length;
        bool shortEnough;
    };
    for (const Length& l : {Length{0, true}, Length{36, true}, Length{37, false}, Length{-1, false},
                            Length{INT32_MIN, false}, Length{INT32_MAX, false}})
        EXPECT_EQ(TextTools::IsShortEnough(l.length), l.shortEnough) << l.length;
}
} // namespace TextToolsTests
