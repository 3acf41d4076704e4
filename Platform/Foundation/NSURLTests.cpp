#include "Platform/Foundation/NSURL.h"

#include <gtest/gtest.h>

namespace
{
TEST(NSURL, TextWithCharactersAURLCannotHoldGivesANullURL)
{
    const std::pair<const char*, bool> cases[] = {{"https://example.com/a?b=1#c", true},
                                                  {"vorun://open%20now", true},
                                                  {"", true},
                                                  {"has space", false},
                                                  {"tab\there", false},
                                                  {"caf\xC3\xA9", false},
                                                  {"50%", false},
                                                  {"%zz", false},
                                                  {"a{b}", false}};
    for (const auto& [text, accepted] : cases)
        EXPECT_EQ(NSURLWithString(text).has_value(), accepted) << text;
    EXPECT_FALSE(NSURLWithString(nullptr).has_value());
}
} // namespace
