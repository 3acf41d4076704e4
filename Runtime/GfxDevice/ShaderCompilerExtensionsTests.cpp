/*
 * Checks the extension lists, their queries and the reserved keyword bits. Apart from the last
 * test, which works on a configuration of its own, the tests fill the process-wide state behind
 * the getters. They must therefore empty it again before they end, or the test that expects empty
 * lists would depend on the order of the run.
 */
#include "Runtime/GfxDevice/ShaderCompilerExtensions.h"

#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <bit>

namespace
{
TEST(ShaderCompilerExtensions, EmptyListsAnswerNo)
{
    // Modes 0 to 2 are the valid ones, and 3 stands for a mode out of range.
    for (int32_t mode = 0; mode < 4; ++mode)
        EXPECT_FALSE(QueryExtensions(8, mode)) << mode;
    EXPECT_FALSE(ExtensionHandlesGpuProgramType(3));
    EXPECT_FALSE(ExtensionHandlesVariantKind(3));
    NotifyExtensionEvent(1, nullptr);
}

uint32_t AnswerOne(int32_t, int32_t) { return 1; }
// Bit 0 of 2 is clear, so this answer counts as a no although it is not zero.
uint32_t AnswerTwo(int32_t, int32_t) { return 2; }

TEST(ShaderCompilerExtensions, QueriesAskEveryCallbackAndCombineBitZero)
{
    dynamic_array<ExtensionEventEntry>& events = GetExtensionEventList();
    // An entry without callbacks still makes the list non-empty. Nobody answers yes, so mode 0
    // turns true and mode 1 stays false.
    events.push_back(ExtensionEventEntry{nullptr, nullptr, nullptr});
    EXPECT_TRUE(QueryExtensions(8, 0));
    EXPECT_FALSE(QueryExtensions(8, 1));
    events.push_back(ExtensionEventEntry{nullptr, nullptr, &AnswerTwo});
    // The yes comes last, behind a null callback and a no, so mode 1 must get past both to find
    // it.
    events.push_back(ExtensionEventEntry{nullptr, nullptr, &AnswerOne});
    EXPECT_TRUE(QueryExtensions(8, 1));
    EXPECT_FALSE(QueryExtensions(8, 0));
    EXPECT_FALSE(QueryExtensions(8, 2));
    events.clear();

    dynamic_array<ExtensionProgramEntry>& programs = GetExtensionProgramList();
    // The variant mask 2 has bit 1 set. Kind 33 wraps to 33 % 32 = 1 and matches; kind 2 tests bit
    // 2 and does not.
    programs.push_back(ExtensionProgramEntry{{}, 0, 2});
    EXPECT_TRUE(ExtensionHandlesVariantKind(33));
    EXPECT_FALSE(ExtensionHandlesVariantKind(2));
    programs.clear();
}

// Runtime shutdown empties the lists and the configuration: the next run starts with none of the
// earlier run's callbacks, which may belong to plug-ins that are gone.
TEST(ShaderCompilerExtensions, RuntimeShutdownEmptiesTheListsAndTheConfiguration)
{
    GetExtensionEventList().push_back(ExtensionEventEntry{nullptr, nullptr, &AnswerOne});
    GetExtensionProgramList().push_back(ExtensionProgramEntry{{}, 1u << 3, 1u << 3});
    // This reference is used again after the release, which works because the configuration is
    // reset in place.
    VorunShaderCompilerExtPluginConfigure& configure = GetShaderCompilerExtPluginConfigure();
    configure.ReserveKeywordName("EXTENSION_SHUTDOWN_KEYWORD");
    configure.AddPrimaryMask(1);
    configure.AddSecondaryMask(2);
    // With all 256 bits set, the check finds the reserved keyword whatever index the table gave
    // it.
    uint64_t keywords[4] = {~uint64_t(0), ~uint64_t(0), ~uint64_t(0), ~uint64_t(0)};
    // These two asserts prove that there was something to empty; without them the checks after the
    // release could pass on a state that was never filled.
    ASSERT_TRUE(QueryExtensions(8, 1));
    ASSERT_TRUE(KeywordSetHasReservedKeyword(keywords));

    ReleaseShaderCompilerExtensions();
    EXPECT_TRUE(GetExtensionEventList().empty());
    EXPECT_TRUE(GetExtensionProgramList().empty());
    EXPECT_FALSE(QueryExtensions(8, 1));
    EXPECT_FALSE(ExtensionHandlesGpuProgramType(3));
    EXPECT_FALSE(KeywordSetHasReservedKeyword(keywords));
    EXPECT_EQ(configure.GetPrimaryMask(), 0u);
    EXPECT_EQ(configure.GetSecondaryMask(), 0u);
}

// Splits the index as ReserveKeywordName does, and expects it to lie within 0 to 255.
bool IsReserved(const VorunShaderCompilerExtPluginConfigure& configure, int32_t index)
{
    return (configure.GetReservedKeywords()[index / 64] >> (index % 64)) & 1;
}

int32_t ReservedCount(const VorunShaderCompilerExtPluginConfigure& configure)
{
    int32_t count = 0;
    for (int32_t word = 0; word < 4; ++word)
        count += std::popcount(configure.GetReservedKeywords()[word]);
    return count;
}

TEST(ShaderCompilerExtensions, ReservedKeywordsAreBitsOfTheKeywordTablesIndices)
{
    VorunShaderCompilerExtPluginConfigure configure;
    configure.ReserveKeywordName(nullptr);
    EXPECT_EQ(ReservedCount(configure), 0);
    // A name the table knows already, and one it adds.
    const int32_t known = ShaderKeywords::GetOrCreateIndex("EXTENSION_KNOWN_KEYWORD");
    configure.ReserveKeywordName("EXTENSION_KNOWN_KEYWORD");
    // Reserving a name twice sets the same bit again, so the count stays 1.
    configure.ReserveKeywordName("EXTENSION_KNOWN_KEYWORD");
    EXPECT_EQ(ReservedCount(configure), 1);
    EXPECT_TRUE(IsReserved(configure, known));
    configure.ReserveKeywordName("EXTENSION_NEW_KEYWORD");
    const int32_t added = ShaderKeywords::GetOrCreateIndex("EXTENSION_NEW_KEYWORD");
    EXPECT_NE(added, known);
    EXPECT_EQ(ReservedCount(configure), 2);
    EXPECT_TRUE(IsReserved(configure, added));
    // The masks gather bits and do not replace them: 1 | 4 = 5.
    configure.AddPrimaryMask(1);
    configure.AddPrimaryMask(4);
    EXPECT_EQ(configure.GetPrimaryMask(), 5u);

    // This asks the process-wide configuration, not the local one filled above, so the local
    // reservations cannot turn the answer to true.
    const uint64_t notReserved[4] = {1, 0, 0, 0};
    EXPECT_FALSE(KeywordSetHasReservedKeyword(notReserved));
}
} // namespace
