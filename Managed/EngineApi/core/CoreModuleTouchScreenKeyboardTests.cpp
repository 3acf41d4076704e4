// The managed keyboard's argument packing, openers and platform test over recording internal
// calls.
#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace CoreModuleTouchScreenKeyboardTests
{
using Managed::VorunEngine::TouchScreenKeyboard;
using Managed::VorunEngine::TouchScreenKeyboard_InternalConstructorHelperArguments;
using Managed::VorunEngine::TouchScreenKeyboardType;

// What the constructor's internal call received.
struct Request
{
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
    std::string text;
    std::string placeholder;

    bool operator==(const Request& other) const
    {
        return std::memcmp(&arguments, &other.arguments, sizeof(arguments)) == 0 && text == other.text &&
               placeholder == other.placeholder;
    }
};
std::vector<Request> g_Requests;
int g_Record;

void RecordConstruction(TouchScreenKeyboard* self, TouchScreenKeyboard_InternalConstructorHelperArguments* arguments,
                        TorvicString* text, TorvicString* placeholder)
{
    g_Requests.push_back({*arguments, TorvicStringToUtf8(text), TorvicStringToUtf8(placeholder)});
    self->nativeKeyboard = &g_Record;
}

int32_t g_Platform = 8;
int32_t Platform() { return g_Platform; }

class ManagedTouchScreenKeyboardTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                                 reinterpret_cast<const void*>(&RecordConstruction));
        torvic_add_internal_call("VorunEngine.Application::get_platform", reinterpret_cast<const void*>(&Platform));
        g_Requests.clear();
    }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
};

TEST_F(ManagedTouchScreenKeyboardTest, TheShortOpenersAskForTheFullFormsDefaults)
{
    const auto type = TouchScreenKeyboardType::NumberPad;
    TouchScreenKeyboard* full = TouchScreenKeyboard::Show(Text("abc"), type, true, true, false, false, Text(""), 0);
    TouchScreenKeyboard::Show(Text("abc"), type, true, true);
    TouchScreenKeyboard::Show(Text("abc"), type, true, true, false);
    ASSERT_EQ(g_Requests.size(), 3u);
    EXPECT_EQ(g_Requests[1], g_Requests[0]) << "four arguments";
    EXPECT_EQ(g_Requests[2], g_Requests[0]) << "five arguments";
    EXPECT_EQ(full->nativeKeyboard, &g_Record);
}

TEST_F(ManagedTouchScreenKeyboardTest, TheConstructorPacksEachFlagAsOneOrZero)
{
    TouchScreenKeyboard::Show(Text("text"), TouchScreenKeyboardType::EmailAddress, true, false, true, false,
                              Text("hint"), 12);
    TouchScreenKeyboard::Show(Text(""), TouchScreenKeyboardType::Default, false, true, false, true, Text(""), -1);
    ASSERT_EQ(g_Requests.size(), 2u);
    const TouchScreenKeyboard_InternalConstructorHelperArguments first = {7, 1, 0, 1, 0, 12};
    const TouchScreenKeyboard_InternalConstructorHelperArguments second = {0, 0, 1, 0, 1, -1};
    EXPECT_EQ(g_Requests[0], (Request{first, "text", "hint"}));
    EXPECT_EQ(g_Requests[1], (Request{second, "", ""}));
}

TEST_F(ManagedTouchScreenKeyboardTest, OnlyThePhoneAndTabletPlatformsSupportIt)
{
    const struct
    {
        int32_t platform;
        bool supported;
    } cases[] = {{8, true},   {11, true},  {23, true},  {31, true}, {32, true},
                 {18, false}, {19, false}, {20, false}, {0, false}, {-1, false}};
    for (const auto& test : cases)
    {
        g_Platform = test.platform;
        EXPECT_EQ(TouchScreenKeyboard::get_isSupported(), test.supported) << test.platform;
    }
    g_Platform = 8;
}
} // namespace CoreModuleTouchScreenKeyboardTests
