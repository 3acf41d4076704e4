/*
 * Checks how ExtractIfdefBlocks divides a text into block bodies and a remainder. A table drives
 * the parsing cases, and each row runs both with and without a remainder. Separate tests cover
 * what a table of literals cannot show: the memory label of the result, one string used as source
 * and remainder, and a source that has no terminator.
 */
#include "Runtime/GfxDevice/ShaderSourceBlocks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace
{
struct BlockCase
{
    const char* label;
    const char* name;
    const char* source;
    const char* result;
    const char* remainder;
};

// In "adjacent blocks" the first "#endif" starts at 10, so kept text would resume at 10 + 7 = 17,
// but the next key already starts at 16: there is nothing to keep between them. The second
// "#endif" starts at 26, and the remainder resumes at 33 with "tail". In "same name nested inside"
// the search goes on behind the outer "#endif", so the inner block is part of one body and is not
// extracted a second time.
const BlockCase kBlockCases[] = {
    {"no key", "VERTEX", "void main() {}\n", "", "void main() {}\n"},
    {"longer name is not a block", "VERTEX", "#ifdef VERTEXLM\nlm\n#endif\n", "", "#ifdef VERTEXLM\nlm\n#endif\n"},
    {"longer name skipped, later block taken", "VERTEX", "#ifdef VERTEXLM\nlm\n#endif\n#ifdef VERTEX\nv\n#endif\nz",
     "\nv\n", "#ifdef VERTEXLM\nlm\n#endif\nz"},
    {"key ends the text", "V", "abc#ifdef V", "", "abc#ifdef V"},
    {"nested conditional stays in the body", "VERTEX", "#ifdef VERTEX\n#if A\na\n#endif\nv\n#endif\nshared",
     "\n#if A\na\n#endif\nv\n", "shared"},
    {"same name nested inside", "V", "#ifdef V\n#ifdef V\ninner\n#endif\nouter\n#endif\n",
     "\n#ifdef V\ninner\n#endif\nouter\n", ""},
    {"first block unterminated", "V", "x\n#ifdef V\na\n", "", "x\n#ifdef V\na\n"},
    {"later block unterminated", "V", "p\n#ifdef V\na\n#endif\nq\n#ifdef V\nb\n", "\na\n", "p\nq\n#ifdef V\nb\n"},
    {"the seven-line example", "V", "#ifdef V\nA\n#endif\nX\n#ifdef V\nB\n#endif\n", "\nA\n\nB\n", "X\n"},
    {"character behind #endif is dropped", "V", "#ifdef V\ta#endifXrest", "\ta", "rest"},
    {"block ends the text", "V", "s#ifdef V b#endif", " b", "s"},
    {"ifndef counts as a level", "V", "#ifdef V\n#ifndef B\nb\n#endif\n#endif\nr", "\n#ifndef B\nb\n#endif\n", "r"},
    {"else is not a level", "V", "#ifdef V\na\n#else\nb\n#endif\nr", "\na\n#else\nb\n", "r"},
    // A key right behind the previous "#endif": nothing between the blocks is kept.
    {"adjacent blocks", "V", "#ifdef V a#endif#ifdef V b#endif tail", " a b", "tail"},
    {"adjacent blocks ending the text", "V", "#ifdef V a#endif#ifdef V b#endif", " a b", ""},
};

class ExtractIfdefBlocksTest : public testing::TestWithParam<BlockCase>
{
};

TEST_P(ExtractIfdefBlocksTest, GivesBodiesAndRemainder)
{
    const BlockCase& c = GetParam();
    // Starts with text in it, to show that the call replaces the remainder and does not append to
    // it.
    EngineString remainder("stale text that must go");
    const EngineString result = ExtractIfdefBlocks(c.name, c.source, &remainder);
    EXPECT_EQ(result.to_std_string(), c.result);
    EXPECT_EQ(remainder.to_std_string(), c.remainder);
    // Leaving the remainder out must not change the bodies.
    EXPECT_EQ(ExtractIfdefBlocks(c.name, c.source, nullptr).to_std_string(), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtractIfdefBlocksTest, testing::ValuesIn(kBlockCases),
                         [](const testing::TestParamInfo<BlockCase>& info)
                         {
                             // Test names may hold only letters, digits and underscores, so "no
                             // key" becomes "no_key". Two labels must not become equal this way,
                             // as the names within a suite have to be unique.
                             std::string name;
                             for (const char* c = info.param.label; *c != 0; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(ExtractIfdefBlocks, ResultCarriesTheSourceLabel)
{
    // The label differs from the one a plain literal would get, so a result built under a default
    // label would be noticed.
    const EngineString source("#ifdef V\nlong enough to live on the heap\n#endif\n", kMemTempAlloc);
    EXPECT_EQ(ExtractIfdefBlocks("V", source, nullptr).get_memory_label(), source.get_memory_label());
}

TEST(ExtractIfdefBlocks, SplitsStagesThroughTheRemainderInPlace)
{
    // The builder's order: each stage reads what the previous call left, here in the same string.
    EngineString text("common\n#ifdef VERTEX\nvs\n#endif\n#ifdef FRAGMENT\nfs\n#endif\nend\n");
    // The first call leaves "common\n#ifdef FRAGMENT\nfs\n#endif\nend\n" in text, which the second
    // then reads. This works because the function writes the remainder after its last read of the
    // source.
    const EngineString vertex = ExtractIfdefBlocks("VERTEX", text, &text);
    const EngineString fragment = ExtractIfdefBlocks("FRAGMENT", text, &text);
    EXPECT_EQ(vertex.to_std_string(), "\nvs\n");
    EXPECT_EQ(fragment.to_std_string(), "\nfs\n");
    EXPECT_EQ(text.to_std_string(), "common\nend\n");
}

TEST(ExtractIfdefBlocks, ReadsAnExternalSourceWithinItsLength)
{
    // No terminator behind the text: every read must stay inside the given length.
    const char bytes[] = {'#', 'i', 'f', 'd', 'e', 'f', ' ', 'V', ' ', 'x', '#', 'e', 'n', 'd', 'i', 'f', '!', '#'};
    EngineString source;
    // The length leaves out the final '#'. The "#endif" starts at 10, and with the '!' behind it
    // the block ends at 17, exactly the length given. A read beyond it would bring the '#' into
    // the remainder.
    source.assign_external(bytes, sizeof(bytes) - 1);
    EngineString remainder;
    EXPECT_EQ(ExtractIfdefBlocks("V", source, &remainder).to_std_string(), " x");
    EXPECT_EQ(remainder.to_std_string(), "");
}
} // namespace
