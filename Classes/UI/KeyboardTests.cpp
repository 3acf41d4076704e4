/*
 * Exercises the keyboard functions without a keyboard, through showing and closing, and with
 * limits and selections. The keyboard is shared by the whole process, so the fixture destroys it
 * after each test, and tests that need one create their own.
 */
#include "Classes/UI/Keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class KeyboardTest : public testing::Test
{
  protected:
    void TearDown() override { VorunKeyboardDestroyView(); }
};

TEST_F(KeyboardTest, WithoutAKeyboardEveryQueryAnswersItsDefault)
{
    VorunKeyboardDestroyView();
    VorunKeyboardShow();
    VorunKeyboardSetText("ignored");
    EXPECT_FALSE(VorunKeyboardIsActive());
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardCanceled);
    EXPECT_STREQ(VorunKeyboardGetText(), "");
    EXPECT_FALSE(VorunKeyboardCanGetSelection());
    // Non-zero starting values prove that the call writes both outputs.
    int32_t start = 5;
    int32_t length = 5;
    VorunKeyboardGetSelection(&start, &length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
}

TEST_F(KeyboardTest, TheKeyboardIsShownLaterAndClosesWithTheButtonsStatus)
{
    VorunKeyboardCreate(0, true, false, false, false, "hi", "name", 0);
    EXPECT_FALSE(VorunKeyboardIsActive());
    VorunKeyboardShow();
    EXPECT_TRUE(VorunKeyboardIsActive());
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardVisible);
    VorunKeyboardTextInputDone();
    EXPECT_FALSE(VorunKeyboardIsActive());
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardDone);
    // Closing does not destroy the keyboard, so it can be shown again without another create.
    VorunKeyboardShow();
    VorunKeyboardTextInputCancel();
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardCanceled);
    VorunKeyboardShow();
    VorunKeyboardHide();
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardLostFocus);
}

// The limit counts characters, not bytes, and the selection stays inside the text.
TEST_F(KeyboardTest, TheCharacterLimitCutsBetweenCharactersAndKeepsTheSelectionInside)
{
    // The é takes two bytes, so a limit of 2 keeps three bytes. The hex escape ends at the l,
    // which is not a hex digit.
    VorunKeyboardCreate(0, false, false, false, false, "h\xC3\xA9llo", nullptr, 2);
    EXPECT_EQ(std::string(VorunKeyboardGetText()), "h\xC3\xA9");
    // Without lifting the limit, the next text would be cut to "ab".
    VorunKeyboardSetCharacterLimit(0);
    VorunKeyboardSetText("abcdef");
    VorunKeyboardSetSelection(2, 3);
    // One byte remains after start 2 in "abc", so the length shrinks from 3 to 1.
    VorunKeyboardSetCharacterLimit(3);
    int32_t start = 0;
    int32_t length = 0;
    VorunKeyboardGetSelection(&start, &length);
    EXPECT_STREQ(VorunKeyboardGetText(), "abc");
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 1);
    // The start rises to 0 first, which then leaves room for a length of 3.
    VorunKeyboardSetSelection(-4, 100);
    VorunKeyboardGetSelection(&start, &length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 3);
}
} // namespace
