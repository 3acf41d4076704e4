/*
 * Checks what the string holds, whether it owns its buffer and which label that buffer is charged
 * to. Contents are compared as vectors of units, because the data has no terminator, and
 * TrackedLabel supplies the block sizes and counts.
 */
#include "Runtime/Utilities/UTF16String.h"

#include "Runtime/TestSupport/TrackedLabel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<char16_t> Units(const UTF16String& s) { return std::vector<char16_t>(s.data(), s.data() + s.length()); }

TEST(UTF16String, ConvertsFromUTF8UnderItsLabel)
{
    UTF16String ascii("abc", kMemFont);
    EXPECT_EQ((std::vector<char16_t>{u'a', u'b', u'c'}), Units(ascii));
    EXPECT_TRUE(ascii.owns_data());
    EXPECT_EQ(MemLabelId(kMemFont), ascii.get_memory_label());
    EXPECT_EQ(0, reinterpret_cast<uintptr_t>(ascii.data()) % 16);

    // Sequences of two, three and four bytes give one unit each; the four-byte character lies
    // beyond 0xFFFF and becomes 0xFFFD.
    UTF16String multibyte("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80!", kMemFont);
    EXPECT_EQ((std::vector<char16_t>{0x00E9, 0x20AC, 0xFFFD, u'!'}), Units(multibyte));

    UTF16String empty("", kMemFont);
    EXPECT_EQ(nullptr, empty.data());
    EXPECT_EQ(0, empty.length());
    EXPECT_FALSE(empty.owns_data());

    // One bad sequence discards the whole text, including the "ab" before it.
    UTF16String illegal("ab\xC0\x80", kMemFont);
    EXPECT_EQ(0, illegal.length());
}

TEST(UTF16String, CopiesAreOwnedUnderTheGivenLabel)
{
    UTF16String source("text", kMemFont);
    UTF16String copy(source, kMemUtility);
    EXPECT_NE(source.data(), copy.data());
    EXPECT_EQ(Units(source), Units(copy));
    EXPECT_TRUE(copy.owns_data());
    EXPECT_EQ(MemLabelId(kMemUtility), copy.get_memory_label());

    UTF16String fromEmpty(UTF16String(kMemFont), kMemUtility);
    EXPECT_EQ(nullptr, fromEmpty.data());
    EXPECT_FALSE(fromEmpty.owns_data());

    UTF16String assigned("something else entirely", kMemUtility);
    // Assignment replaces the characters but keeps the target's own label.
    assigned = source;
    EXPECT_EQ(Units(source), Units(assigned));
    EXPECT_EQ(MemLabelId(kMemUtility), assigned.get_memory_label());
    const UTF16String& alias = assigned;
    // Self-assignment has to leave the buffer alone.
    assigned = alias;
    EXPECT_EQ(Units(source), Units(assigned));
    assigned = UTF16String(kMemFont);
    EXPECT_EQ(nullptr, assigned.data());
    EXPECT_FALSE(assigned.owns_data());
}

TEST(UTF16String, BuffersAreAllocatedAndFreedUnderTheLabel)
{
    TrackedLabel label;
    {
        // The inner scope ends before the last check, so both destructors have run by then.
        UTF16String s("h\xC3\xA9llo", label);
        EXPECT_EQ(5, s.length());
        EXPECT_EQ(12u, label.size_of(s.data())); // one unit per input byte
        UTF16String copy(s, label);
        // The copy is sized by units, not by source bytes: 5 * 2 = 10.
        EXPECT_EQ(10u, label.size_of(copy.data()));
        EXPECT_EQ(2, label.live_blocks());
    }
    EXPECT_EQ(0, label.live_blocks());
}

} // namespace
