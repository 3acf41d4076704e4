/*
 * Pins the code-to-name table at the borders of each family and checks that the reverse lookup
 * agrees with it. StringToKey needs the map from InitializeKeyNameMap, which must exist before
 * these tests run.
 */
#include "Runtime/Input/InputKeyNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(InputKeyNamesTests, NamesOfTheCodeFamilies)
{
    // Most entries are the first or last code of a run, or an unnamed neighbour, so a run that is
    // shifted or too long shows up. 670 and -1 lie just outside the table.
    const struct
    {
        int32_t code;
        const char* name;
    } cases[] = {
        {0, ""},
        {8, "backspace"},
        {13, "return"},
        {27, "escape"},
        {32, "space"},
        {33, "!"},
        {37, ""},
        {48, "0"},
        {64, "@"},
        {65, ""},
        {90, ""},
        {92, "\\"},
        {96, "`"},
        {97, "a"},
        {122, "z"},
        {123, ""},
        {127, "delete"},
        {159, ""},
        {160, "world 0"},
        {255, "world 95"},
        {256, "[0]"},
        {265, "[9]"},
        {266, "[.]"},
        {271, "enter"},
        {272, "equals"},
        {273, "up"},
        {281, "page down"},
        {282, "f1"},
        {296, "f15"},
        {297, ""},
        {299, ""},
        {300, "numlock"},
        {306, "left ctrl"},
        {322, "undo"},
        {323, "mouse 0"},
        {329, "mouse 6"},
        {330, "joystick button 0"},
        {349, "joystick button 19"},
        {350, "joystick 1 button 0"},
        {669, "joystick 16 button 19"},
        {670, ""},
        {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(KeyToString(c.code).c_str()), c.name) << c.code;
}

TEST(InputKeyNamesTests, EveryNamedCodeRoundTripsAndNoNameRepeats)
{
    std::set<std::string> seen;
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
    {
        const EngineString name = KeyToString(code);
        // Unnamed codes share the empty name and cannot round-trip: it reads back as 0.
        if (name.empty())
            continue;
        EXPECT_TRUE(seen.insert(name.c_str()).second) << name.c_str();
        EXPECT_EQ(StringToKey(name), code) << name.c_str();
    }
    // The number of named codes; adding or removing a key name changes it.
    EXPECT_EQ(seen.size(), 578u);
}

TEST(InputKeyNamesTests, UnknownAndEmptyNamesAreNoKey)
{
    // Near misses: one past the last function key, joystick or mouse button, a capital letter and
    // a trailing blank. Matching is exact.
    for (const char* name : {"", "f16", "A", "joystick 17 button 0", "mouse 7", "space "})
        EXPECT_EQ(StringToKey(name), 0) << name;
    EXPECT_EQ(StringToKey("joystick 16 button 19"), 669);
}
