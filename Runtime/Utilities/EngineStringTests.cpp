/*
 * Exercises EngineString through its public interface, with most tests checking the text along
 * with where it lives: inline, in an owned heap buffer or in foreign memory. Buffer addresses,
 * capacities and labels are compared before and after an operation to tell reuse, copying and
 * handing over apart. Table-driven cases cover the edges of positions and counts, and a tracking
 * label counts the heap blocks. The later groups cover concatenation, three-way comparison,
 * substrings, reverse search and the assertion on a bad substring start.
 */
#include "Runtime/Utilities/EngineString.h"

#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/TestSupport/TrackedLabel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Built from pointer and size, so embedded NULs are kept and the checks do not depend on
// EngineString's own comparison operators.
std::string Text(const EngineString& s) { return std::string(s.c_str(), s.size()); }

TEST(EngineString, FifteenCharactersStayInlineSixteenGoToTheHeap)
{
    EngineString fifteen("123456789012345");
    EXPECT_FALSE(fifteen.owns_heap_buffer());
    EXPECT_EQ(15u, fifteen.capacity());
    // Inline characters lie within the object itself, so their address falls between the start of
    // the object and its end.
    EXPECT_GE(fifteen.c_str(), reinterpret_cast<const char*>(&fifteen));
    EXPECT_LT(fifteen.c_str(), reinterpret_cast<const char*>(&fifteen + 1));

    EngineString sixteen("1234567890123456");
    EXPECT_TRUE(sixteen.owns_heap_buffer());
    // The heap capacity counts characters without the terminator, which sits one past it at index
    // 16.
    EXPECT_EQ(16u, sixteen.capacity());
    EXPECT_EQ(0, reinterpret_cast<uintptr_t>(sixteen.c_str()) % 16);
    EXPECT_EQ('\0', sixteen.c_str()[16]);
    EXPECT_EQ("1234567890123456", Text(sixteen));

    EngineString empty;
    EXPECT_FALSE(empty.owns_heap_buffer());
    EXPECT_EQ(0u, empty.size());
    EXPECT_STREQ("", empty.c_str());
}

TEST(EngineString, LabelsAreKeptByConstructionAndCopy)
{
    EXPECT_EQ(MemLabelId(kMemString), EngineString("a").get_memory_label());
    EngineString labelled("a long text on the heap", kMemTypeTree);
    EXPECT_EQ(MemLabelId(kMemTypeTree), labelled.get_memory_label());
    EngineString copy(labelled);
    EXPECT_EQ(MemLabelId(kMemTypeTree), copy.get_memory_label());
    // An explicit label wins over the source's label, while the plain copy above takes the
    // source's.
    EngineString relabelled(labelled, kMemFile);
    EXPECT_EQ(MemLabelId(kMemFile), relabelled.get_memory_label());
    EXPECT_EQ(labelled, relabelled);
    EngineString fromStd(std::string("from std"), kMemFile);
    EXPECT_EQ(MemLabelId(kMemFile), fromStd.get_memory_label());
    EXPECT_EQ("from std", Text(fromStd));

    // Assignment keeps the target's label.
    EngineString target(kMemSerialization);
    target = labelled;
    EXPECT_EQ(MemLabelId(kMemSerialization), target.get_memory_label());
}

TEST(EngineString, AssignReusesEnoughCapacityAndReplacesTooLittle)
{
    EngineString s("a text long enough for the heap");
    // The text has 31 characters, so "short" fits the existing buffer and the address must not
    // change. The later text has 57 and needs a new buffer of exactly that capacity.
    const char* buffer = s.c_str();
    s.assign("short");
    EXPECT_EQ(buffer, s.c_str());
    EXPECT_EQ("short", Text(s));
    s.assign("an even longer text that cannot fit the old buffer at all");
    EXPECT_NE(buffer, s.c_str());
    EXPECT_EQ(57u, s.capacity());
}

TEST(EngineString, AssignFromOwnCharactersKeepsTheRightCharacters)
{
    struct Case
    {
        const char* initial;
        size_t offset;
        size_t count;
        const char* expected;
    };
    // The 6-character rows run inline and the 26-character ones on the heap. Offset 6 points at
    // the terminator, which still counts as the string's own, so nothing is left to copy. In the
    // last row source bytes 1 to 20 overlap target bytes 0 to 19, which only a memmove handles.
    const Case cases[] = {
        {"abcdef", 2, 3, "cde"},
        {"abcdef", 0, 6, "abcdef"},
        {"abcdef", 4, 100, "ef"}, // clamped to the characters after the offset
        {"abcdef", 6, 1, ""},
        {"0123456789abcdefghijklmnop", 10, 16, "abcdefghijklmnop"},
        {"0123456789abcdefghijklmnop", 1, 20, "123456789abcdefghijk"},
    };
    for (const Case& c : cases)
    {
        EngineString s(c.initial);
        s.assign(s.c_str() + c.offset, c.count);
        EXPECT_EQ(c.expected, Text(s)) << c.initial << " at " << c.offset;
        EXPECT_EQ('\0', s.c_str()[s.size()]);
    }
}

TEST(EngineString, AppendingAStringToItselfDoublesIt)
{
    // The three lengths take different paths. Eight characters become 16 and leave the inline
    // storage, 20 become 40 and need a larger heap buffer, and one becomes two and stays inline.
    for (const char* text : {"abcdefgh", "0123456789abcdefghij", "x"})
    {
        EngineString s(text);
        s.append(s);
        const std::string doubled = std::string(text) + text;
        EXPECT_EQ(doubled, Text(s));
        // A part of itself, read after the buffer moved.
        s.append(s.c_str() + 1, 1);
        EXPECT_EQ(doubled + doubled.substr(1, 1), Text(s));
    }
}

TEST(EngineString, AppendGrowsByDoublingAssignAndReserveTakeExactly)
{
    EngineString s;
    std::vector<size_t> capacities;
    for (int i = 0; i < 100; ++i)
    {
        s += 'x';
        // Records a capacity only when it changes, so the list holds the growth steps and not one
        // entry per append.
        if (capacities.empty() || capacities.back() != s.capacity())
            capacities.push_back(s.capacity());
    }
    // The 16th character takes 15 to 30, the 31st takes 30 to 60 and the 61st takes 60 to 120,
    // which is enough for all 100.
    EXPECT_EQ((std::vector<size_t>{15, 30, 60, 120}), capacities);
    EXPECT_EQ(std::string(100, 'x'), Text(s));

    // A single append larger than double the capacity takes exactly what it needs.
    EngineString big("abc");
    big.append(std::string(40, 'y').c_str());
    // 3 + 40 = 43 is beyond twice the inline 15, so doubling does not apply.
    EXPECT_EQ(43u, big.capacity());

    EngineString reserved;
    reserved.reserve(20);
    EXPECT_EQ(20u, reserved.capacity());
}

TEST(EngineString, ReserveMovesBetweenInlineAndHeap)
{
    EngineString s("hello");
    s.reserve(15);
    EXPECT_FALSE(s.owns_heap_buffer());
    s.reserve(100);
    EXPECT_TRUE(s.owns_heap_buffer());
    EXPECT_EQ(100u, s.capacity());
    EXPECT_EQ("hello", Text(s));
    // reserve also shrinks: from 100 to 40 here, and below back into the inline storage, because
    // the five characters fit there.
    s.reserve(40);
    EXPECT_EQ(40u, s.capacity());
    s.reserve(3); // never below the size, which fits inline
    EXPECT_FALSE(s.owns_heap_buffer());
    EXPECT_EQ("hello", Text(s));

    EngineString longer("a string of twenty c");
    longer.reserve(5);
    // The 20 characters do not fit inline, so the request for 5 is raised to the size.
    EXPECT_EQ(20u, longer.capacity());
    EXPECT_EQ("a string of twenty c", Text(longer));
}

TEST(EngineString, ResizeWritesTheTerminatorAndDoublesWithTheGrowFlag)
{
    EngineString s("abc");
    s.resize(20, true);
    // 20 is less than twice 15, so the flag raises the capacity to 30.
    EXPECT_EQ(30u, s.capacity());
    EXPECT_EQ(20u, s.size());
    EXPECT_EQ('\0', s.c_str()[20]);
    // The characters from 3 to 19 were never written, so the text is compared only after cutting
    // back to the two known ones.
    s.resize(2);
    EXPECT_EQ("ab", Text(s));
    s.resize(100, true); // beyond double: exactly n
    EXPECT_EQ(100u, s.capacity());

    EngineString exact("abc");
    exact.resize(20, false);
    EXPECT_EQ(20u, exact.capacity());
}

TEST(EngineString, CopyOfAnExternalStringSharesTheCharactersUntilChanged)
{
    static const char kText[] = "type tree name that lives for ever";
    EngineString external;
    // The sizeof of the array includes the terminator, so one is taken off to get the length.
    external.assign_external(kText, sizeof(kText) - 1);
    EXPECT_TRUE(external.is_external());
    // With no spare capacity, an external string cannot grow in place.
    EXPECT_EQ(external.size(), external.capacity());

    EngineString copy(external);
    EXPECT_TRUE(copy.is_external());
    // Equal addresses prove that the copy constructor shared the text and did not duplicate it.
    EXPECT_EQ(kText, copy.c_str());

    // copy is not const, so this picks the mutable accessor, which moves the text into owned
    // storage before handing out a pointer.
    char* owned = copy.data();
    EXPECT_NE(kText, owned);
    EXPECT_FALSE(copy.is_external());
    owned[0] = 'T';
    EXPECT_EQ('t', kText[0]);
    // Only the copy became owned; the string it was copied from still refers to the original
    // characters.
    EXPECT_EQ(kText, external.c_str());
    EXPECT_EQ(std::string("T") + (kText + 1), Text(copy));
}

TEST(EngineString, MutatingAnExternalStringNeverWritesTheForeignText)
{
    // Read-only text: any write through the string would fault.
    static const char kText[] = "0123456789abcdefghij";
    const std::string original(kText);
    using Mutation = void (*)(EngineString&);
    // Some of these look like no-ops but must still make the string owned: resizing to the current
    // size, and reserving less than the size. Writing through end() is covered too, since the
    // non-const end() goes through data().
    const Mutation mutations[] = {
        [](EngineString& s) { s.resize(5); },
        [](EngineString& s) { s.resize(s.size()); },
        [](EngineString& s) { s.erase(2, 3); },
        [](EngineString& s) { s.append("!"); },
        [](EngineString& s) { s.end()[-1] = '#'; },
        [](EngineString& s) { s.reserve(4); },
        [](EngineString& s) { s.assign(s.c_str() + 3, 4); },
        [](EngineString& s) { s.clear(); },
    };
    for (Mutation mutate : mutations)
    {
        EngineString s;
        // Only 12 of the 20 characters are used, so the byte after them is 'c' and not a NUL.
        // Finding a terminator there afterwards shows that the string no longer reads the foreign
        // text.
        s.assign_external(kText, 12);
        mutate(s);
        EXPECT_FALSE(s.is_external());
        EXPECT_EQ('\0', s.c_str()[s.size()]);
    }
    EXPECT_EQ(original, kText);

    EngineString cut;
    cut.assign_external(kText, 12);
    cut.resize(12);
    EXPECT_EQ("0123456789ab", Text(cut));
    cut.assign_external(kText, 12);
    // The source pointer lies in the string's own external text, which stays readable while the
    // string switches to owned storage.
    cut.assign(cut.c_str() + 3, 4);
    EXPECT_EQ("3456", Text(cut));
}

TEST(EngineString, EraseRemovesWhatExists)
{
    struct Case
    {
        size_t pos;
        size_t count;
        const char* expected;
    };
    // The text has 20 characters. Position 5 with count 100 removes the 15 that exist, count 0 and
    // positions 20 and 25 remove nothing, and npos from 19 removes just the last character.
    const Case cases[] = {
        {0, 2, "cdefghijklmnopqrst"},    {5, 100, "abcde"},
        {3, 0, "abcdefghijklmnopqrst"},  {20, 1, "abcdefghijklmnopqrst"},
        {25, 1, "abcdefghijklmnopqrst"}, {19, EngineString::npos, "abcdefghijklmnopqrs"},
    };
    for (const Case& c : cases)
    {
        EngineString s("abcdefghijklmnopqrst");
        s.erase(c.pos, c.count);
        EXPECT_EQ(c.expected, Text(s)) << c.pos << "," << c.count;
        EXPECT_EQ('\0', s.c_str()[s.size()]);
    }
}

TEST(EngineString, ClearDeallocReturnsToEmptyInline)
{
    EngineString s("a string long enough for the heap");
    // clear_dealloc gives the buffer back and returns to the inline capacity, whereas clear below
    // keeps the buffer and only sets the size to 0.
    s.clear_dealloc();
    EXPECT_FALSE(s.owns_heap_buffer());
    EXPECT_EQ(15u, s.capacity());
    EXPECT_STREQ("", s.c_str());

    EngineString kept("a string long enough for the heap");
    kept.clear();
    EXPECT_TRUE(kept.owns_heap_buffer());
    EXPECT_STREQ("", kept.c_str());
}

TEST(EngineString, MovingHandsOverTheBuffer)
{
    EngineString source("a string long enough for the heap");
    const char* buffer = source.c_str();
    EngineString moved(std::move(source));
    EXPECT_EQ(buffer, moved.c_str());
    // Reading source after the move is intended: the move constructor must leave it empty, so that
    // two strings never own one buffer.
    EXPECT_TRUE(source.empty());

    EngineString sameLabel;
    // Both strings carry the default label, so the buffer itself changes hands and its address
    // stays the same.
    sameLabel = std::move(moved);
    EXPECT_EQ(buffer, sameLabel.c_str());

    // Another label cannot free this buffer: the characters are copied instead.
    EngineString otherLabel(kMemFile);
    otherLabel = std::move(sameLabel);
    EXPECT_NE(buffer, otherLabel.c_str());
    EXPECT_EQ("a string long enough for the heap", Text(otherLabel));
    EXPECT_EQ(MemLabelId(kMemFile), otherLabel.get_memory_label());
}

TEST(EngineString, OrderIsUnsignedBytewiseWithTheShorterFirst)
{
    EXPECT_LT(EngineString("ab"), EngineString("abc"));
    EXPECT_LT(EngineString("abc"), EngineString("abd"));
    // 0xE9 is 233 as an unsigned byte and sorts after 'z' (122). Compared as signed char it would
    // be negative and come first.
    EXPECT_LT(EngineString("z"), EngineString("\xE9"));
    EXPECT_FALSE(EngineString("abc") < EngineString("abc"));
    EXPECT_FALSE(EngineString("abd") < EngineString("abc"));
    EXPECT_LT(EngineString(""), EngineString("a"));
    // Embedded NULs count as bytes.
    EXPECT_LT(EngineString("a\0b", 3), EngineString("a\0c", 3));

    std::map<EngineString, int> map;
    // The keys go in unsorted, so the order read back comes from operator< alone. "B" (66)
    // precedes the lower-case letters, which start at 97.
    for (const char* key : {"\xE9t\xE9", "abd", "ab", "zebra", "abc", "B"})
        map[EngineString(key)] = 0;
    std::vector<std::string> order;
    for (const auto& entry : map)
        order.push_back(Text(entry.first));
    EXPECT_EQ((std::vector<std::string>{"B", "ab", "abc", "abd", "zebra", "\xE9t\xE9"}), order);
}

TEST(EngineString, CompareAndFind)
{
    EngineString abc("abc");
    EXPECT_EQ(0, abc.compare("abc"));
    EXPECT_LT(abc.compare("abd"), 0);
    EXPECT_GT(abc.compare("ab"), 0);
    EXPECT_LT(abc.compare("abcd"), 0);
    EXPECT_GT(EngineString("\xE9").compare("z"), 0);

    EngineString text("one.two.three");
    EXPECT_EQ(3u, text.find('.'));
    EXPECT_EQ(7u, text.find('.', 4));
    EXPECT_EQ(EngineString::npos, text.find('!'));
    EXPECT_EQ(4u, text.find("two"));
    EXPECT_EQ(8u, text.find("three", 8));
    // From 9 only four characters remain, fewer than the five of the pattern; starting at 8, the
    // last possible place, succeeds.
    EXPECT_EQ(EngineString::npos, text.find("three", 9));
    EXPECT_EQ(5u, text.find("", 5));
    // An empty pattern is found up to position 13, the size, and 14 is past it.
    EXPECT_EQ(EngineString::npos, text.find("", 14));
    EXPECT_EQ(EngineString::npos, EngineString("a").find("ab"));
    EXPECT_EQ(2u, EngineString("aaab").find("ab"));
}

TEST(EngineString, StandardVectorsGrowWithoutLosingCharacters)
{
    std::vector<EngineString> strings;
    // Lengths 0 to 99 put both inline and heap strings through the vector's reallocations. The
    // move constructor is noexcept, so the vector moves its elements when it grows.
    for (int i = 0; i < 100; ++i)
        strings.emplace_back(std::string(static_cast<size_t>(i), static_cast<char>('a' + i % 26)).c_str());
    std::vector<EngineString> copy = strings;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(std::string(static_cast<size_t>(i), static_cast<char>('a' + i % 26)), Text(copy[i]));
}

TEST(EngineString, HeapBuffersAreAllocatedAndFreedUnderTheStringsLabel)
{
    // Declared outside the block so that it outlives the strings and can count what their
    // destructors release.
    TrackedLabel label;
    {
        EngineString fifteen("123456789012345", label);
        EXPECT_EQ(0, label.allocations());

        EngineString sixteen("1234567890123456", label);
        EXPECT_EQ(1, label.live_blocks());
        // 16 characters and the terminator make 17 bytes; likewise a capacity of 40 takes 41
        // below.
        EXPECT_EQ(17u, label.size_of(sixteen.c_str()));
        EXPECT_EQ(16u, label.last_align());

        sixteen.reserve(40);
        EXPECT_EQ(41u, label.size_of(sixteen.c_str()));
        // Cutting the size alone keeps the heap buffer. The reserve that follows finds that five
        // characters fit inline and frees it.
        sixteen.resize(5);
        sixteen.reserve(3); // back inline
        EXPECT_EQ(0, label.live_blocks());

        // The copy takes the tracked label from its source, so the block needed for 15 + 8
        // characters is counted here.
        EngineString copy(fifteen);
        copy.append("and more");
        EXPECT_EQ(1, label.live_blocks());
        copy.clear_dealloc();
        EXPECT_EQ(0, label.live_blocks());

        static const char kText[] = "external text that is long";
        // The total is compared, not the live blocks, so even a block that was allocated and freed
        // again would show up.
        const int allocationsBefore = label.allocations();
        EngineString external(label.label());
        external.assign_external(kText, sizeof(kText) - 1);
        EngineString externalCopy(external);
        EXPECT_EQ(allocationsBefore, label.allocations());
        // Called only for its effect: the mutable accessor copies the foreign text into one owned
        // block.
        externalCopy.data();
        EXPECT_EQ(1, label.live_blocks());
    }
    // Destroying the external string freed nothing; the owned copy was freed.
    EXPECT_EQ(0, label.live_blocks());
}

} // namespace

TEST(EngineStringOperations, ConcatenationTakesTheStringOperandsLabel)
{
    const EngineString left("0123456789", MemLabelId(kMemTempAlloc));
    const EngineString right("abcdefghij", MemLabelId(kMemResource));
    // The operands have different labels, so the result shows which one was taken. Ten and ten
    // characters exceed the inline 15.
    const EngineString both = left + right;
    EXPECT_EQ(both, "0123456789abcdefghij");
    EXPECT_TRUE(both.owns_heap_buffer());
    EXPECT_EQ(both.get_memory_label(), MemLabelId(kMemTempAlloc));
    const EngineString withText = left + "xyz";
    EXPECT_EQ(withText, "0123456789xyz");
    EXPECT_EQ(withText.get_memory_label(), MemLabelId(kMemTempAlloc));
    const EngineString textFirst = "xyz" + right;
    EXPECT_EQ(textFirst, "xyzabcdefghij");
    EXPECT_EQ(textFirst.get_memory_label(), MemLabelId(kMemResource));
}

TEST(EngineStringOperations, CompareWithTextIsThreeWay)
{
    const EngineString abc("abc");
    const struct
    {
        const char* text;
        int sign;
    } cases[] = {{"abc", 0}, {"abd", -1}, {"ab", 1}, {"abcd", -1}, {"abb", 1}, {"", 1}};
    for (const auto& c : cases)
    {
        const int result = abc.compare(c.text);
        // Folds the result to -1, 0 or 1, because the size of the difference varies by case.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.text;
    }
    // All three bytes match, so the result is minus the next byte of the text. An empty string
    // skips the loop and compares just the first byte.
    EXPECT_EQ(abc.compare("abcd"), -'d');
    EXPECT_EQ(EngineString().compare("b"), -'b');
    EXPECT_EQ(EngineString().compare(""), 0);
    // An embedded NUL where the text ends.
    EXPECT_EQ(EngineString("ab\0c", 4).compare("ab"), 1);
}

TEST(EngineStringOperations, CompareWithAStringGivesTheFirstByteDifferenceElseTheLengthDifference)
{
    // Exact values are checked here, not only signs. "abz" against "aba" differs at index 2 and
    // gives 'z' - 'a' = 25, while "abc" against "abcde" has no differing byte and gives 3 - 5 =
    // -2.
    const struct
    {
        const char* left;
        const char* right;
        int result;
    } cases[] = {{"abc", "abc", 0},  {"abc", "abcde", -2}, {"abcde", "abc", 2},      {"", "abcd", -4},
                 {"abc", "abd", -1}, {"abz", "aba", 25},   {"\xE9", "z", 0xE9 - 'z'}};
    for (const auto& c : cases)
        EXPECT_EQ(EngineString(c.left).compare(EngineString(c.right)), c.result) << c.left << " / " << c.right;
    // Bytes past a NUL count.
    EXPECT_EQ(EngineString("ab\0c", 4).compare(EngineString("ab", 2)), 2);
}

TEST(EngineStringOperations, SubstringAndReverseFind)
{
    const EngineString source("one.two.three", MemLabelId(kMemResource));
    const EngineString middle(source, 4, 3);
    EXPECT_EQ(middle, "two");
    EXPECT_EQ(middle.get_memory_label(), MemLabelId(kMemResource));
    EXPECT_EQ(EngineString(source, 8, 100), "three");
    // Position 13 equals the size, which is still allowed and gives an empty string.
    EXPECT_EQ(EngineString(source, 13, 5), "");

    // The source has 13 characters with dots at 3 and 7. "three" from 100 starts at 13 - 5 = 8 and
    // matches at once. "thr" occurs at 8 but may start no later than 7, so it is not found. "one"
    // at 0 checks that index 0 is tested before the search gives up.
    const struct
    {
        const char* text;
        size_t position;
        size_t n;
        size_t expected;
    } cases[] = {{".", EngineString::npos, 1, 7},
                 {".", 6, 1, 3},
                 {".", 2, 1, EngineString::npos},
                 {"one", 0, 3, 0},
                 {"", 4, 0, 4},
                 {"", 99, 0, 13},
                 {"three", 100, 5, 8},
                 {"thr", 7, 3, EngineString::npos}};
    for (const auto& c : cases)
        EXPECT_EQ(source.rfind(c.text, c.position, c.n), c.expected) << c.text << " " << c.position;
    EXPECT_EQ(EngineString("a").rfind("ab", EngineString::npos, 2), EngineString::npos);
}

TEST(EngineStringOperations, EnsureCapacityReservesOnlyWhenNeeded)
{
    EngineString inlineText("short");
    inlineText.ensure_capacity(10);
    EXPECT_FALSE(inlineText.owns_heap_buffer());
    inlineText.ensure_capacity(40);
    EXPECT_TRUE(inlineText.owns_heap_buffer());
    EXPECT_GE(inlineText.capacity(), 40u);
    EXPECT_EQ(inlineText, "short");

    static const char kLongText[] = "a long text that this string does not own";
    EngineString external;
    external.assign_external(kLongText, sizeof(kLongText) - 1);
    // The external capacity is the text's 41 characters, already greater than 5, so nothing
    // happens. Asking for exactly 41 is not less than the capacity, so reserve runs and makes the
    // string owned.
    external.ensure_capacity(5);
    EXPECT_TRUE(external.is_external());
    external.ensure_capacity(sizeof(kLongText) - 1);
    EXPECT_FALSE(external.is_external());
    EXPECT_EQ(external, kLongText);
}

TEST(EngineStringDeathTest, SubstringStartingPastTheEndAsserts)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // The threadsafe style runs the test binary again for the child process, which avoids forking
    // in the middle of a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const EngineString source("abc");
    // A start equal to the size must pass the assertion, which pins the limit between 3 and 4.
    EXPECT_EQ(EngineString(source, 3, 5), "");
    EXPECT_DEATH(EngineString(source, 4, 1), "starts inside the source");
}
