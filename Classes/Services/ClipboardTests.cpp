/*
 * Checks the clipboard functions against the real general pasteboard, and the UTF-8 check against
 * a table of sequences. The pasteboard is shared by the process, so the first test clears it
 * before and after.
 */
#include "Classes/Services/Clipboard.h"

#include "Platform/UIKit/Views/UIPasteboard.h"

#include <gtest/gtest.h>

namespace
{
TEST(Clipboard, TextWithoutAUTF8FormIsTheEmptyString)
{
    UIPasteboard::General().Clear();
    EXPECT_EQ(VorunGetClipboardText(), "");
    VorunSetClipboardText("caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(VorunGetClipboardText(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    // 0xC3 announces two bytes and the text ends after one, so the length check refuses it.
    VorunSetClipboardText("bad \xC3");
    ASSERT_TRUE(UIPasteboard::General().GetString().has_value());
    EXPECT_EQ(*UIPasteboard::General().GetString(), "") << "the pasteboard's string is emptied";
    VorunSetClipboardText(nullptr);
    EXPECT_EQ(*UIPasteboard::General().GetString(), "");
    // Another application's text that has no UTF-8 form.
    UIPasteboard::General().SetString("\xED\xA0\x80");
    EXPECT_EQ(VorunGetClipboardText(), "");
    UIPasteboard::General().Clear();
}

TEST(Clipboard, UTF8ValidationRefusesEveryMalformedSequence)
{
    // The valid rows sit on limits: C2 80 is U+0080, the smallest two-byte value, and F4 8F BF BF
    // is U+10FFFF. F4 90 80 80 is one past it.
    const std::pair<const char*, bool> cases[] = {{"", true},
                                                  {"plain", true},
                                                  {"\xC2\x80", true},
                                                  {"\xEF\xBF\xBF", true},
                                                  {"\xF4\x8F\xBF\xBF", true},
                                                  {"\x80", false},
                                                  {"\xC0\xAF", false},
                                                  {"\xE0\x80\xAF", false},
                                                  {"\xED\xA0\x80", false},
                                                  {"\xF4\x90\x80\x80", false},
                                                  {"\xF5\x80\x80\x80", false},
                                                  {"\xE2\x82", false},
                                                  {"\xE2\x28\xA1", false}};
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidUTF8(text), valid) << testing::PrintToString(std::string(text));
}
} // namespace
