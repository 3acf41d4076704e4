/*
 * Checks the parsing of switch words on its own, then options reading a store that is refilled
 * between checks.
 */
#include "Runtime/Utilities/BootConfigOption.h"

#include <gtest/gtest.h>

namespace
{
TEST(BootConfigOptionTest, ParseBootConfigBoolKnowsItsWordsInAnyCase)
{
    struct Case
    {
        const char* text;
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    };
    // Each text is parsed with both defaults; differing results mark a text that matched no word.
    // "tru" and "truely" guard against prefix matches, and " on" shows that the parser trims
    // nothing.
    const Case cases[] = {
        {nullptr, true, true}, {"", true, true},      {"true", true, true},    {"YES", true, true},
        {"1", true, true},     {"On", true, true},    {"false", false, false}, {"No", false, false},
        {"0", false, false},   {"OFF", false, false}, {"maybe", false, true},  {"truely", false, true},
        {"tru", false, true},  {" on", false, true},  {"2", false, true},      {"\xc3\xa9", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        EXPECT_EQ(ParseBootConfigBool(c.text, false), c.whenDefaultFalse);
        EXPECT_EQ(ParseBootConfigBool(c.text, true), c.whenDefaultTrue);
    }
}

TEST(BootConfigOptionTest, ReadsTheFirstValueOrTheDefault)
{
    BootConfigData store;
    // The options are built on an empty store and see later contents, since they keep a reference
    // and read nothing yet.
    const BootConfigOption nativeDebugger(store, "wait-for-native-debugger", false);
    const BootConfigOption mtRendering(store, "gfx-disable-mt-rendering", true);

    const char* keyOnly[] = {"-wait-for-native-debugger"};
    store.InitFromArguments(keyOnly, 1);
    EXPECT_TRUE(nativeDebugger.Get());
    EXPECT_TRUE(mtRendering.Get());

    // The first of the two values, "off", decides. "sometimes" is no known word, so the default
    // true stands.
    store.InitFromText(nullptr, 0,
                       "wait-for-native-debugger=off\nwait-for-native-debugger=on\n"
                       "gfx-disable-mt-rendering = sometimes");
    EXPECT_FALSE(nativeDebugger.Get());
    EXPECT_TRUE(mtRendering.Get());

    // A line without "=" stores an empty text, which reads as true.
    store.InitFromText(nullptr, 0, "wait-for-native-debugger\n");
    EXPECT_TRUE(nativeDebugger.Get());
}
} // namespace
