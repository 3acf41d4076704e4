/*
 * Checks how names become ids: requests queued by static initialisers, plain and built-in ids, the
 * hash look-up, concurrent registration and a rebuild of the table. The tests share one
 * process-wide table, so they compare ids with a neighbour registered just before instead of with
 * fixed numbers. The names must therefore be unused elsewhere, or the expected steps of one would
 * not appear. The last test destroys and recreates the table, which invalidates ids held from
 * earlier.
 */
#include "Runtime/Shaders/FastPropertyName.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ConcurrentRegistrationTestHelper.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace
{
// Resolved by the runtime's start-up, in this order.
FastPropertyName g_StaticFirst("_StaticRequestFirst");
FastPropertyName g_StaticSecond("_StaticRequestSecond");
// A repeat of the first name: it must get the first id again and use up none.
FastPropertyName g_StaticFirstAgain("_StaticRequestFirst");
FastPropertyName g_StaticBuiltin("_Time");

TEST(FastPropertyName, StaticRequestsResolveAtStartUpInRequestOrder)
{
    // Above 0 because start-up registers the empty name before the queued ones.
    EXPECT_GT(g_StaticFirst.index, 0);
    EXPECT_EQ(g_StaticSecond.index, g_StaticFirst.index + 1);
    EXPECT_EQ(g_StaticFirstAgain.index, g_StaticFirst.index);
    EXPECT_STREQ(g_StaticSecond.GetName(), "_StaticRequestSecond");
    EXPECT_TRUE(g_StaticBuiltin.IsBuiltin());
}

TEST(FastPropertyName, EmptyNameIsZeroAndNewNamesCountUp)
{
    EXPECT_EQ(FastPropertyName("").index, 0);
    EXPECT_STREQ(FastPropertyName().GetName(), "<noninit>");
    FastPropertyName zero;
    zero.index = 0;
    EXPECT_STREQ(zero.GetName(), "");

    const int32_t first = FastPropertyName("_FastPropertyNameTestA").index;
    // Holds only while both names are new and nothing else registers between the two lines.
    EXPECT_EQ(FastPropertyName("_FastPropertyNameTestB").index, first + 1);
    EXPECT_EQ(FastPropertyName("_FastPropertyNameTestA").index, first);
    EXPECT_STREQ(FastPropertyName("_FastPropertyNameTestB").GetName(), "_FastPropertyNameTestB");
    EXPECT_EQ(FastPropertyName("<noninit>").index, -1);
    FastPropertyName pastTheEnd;
    // Far beyond the list but still below 0x40000000, so the id keeps the plain tag and reaches
    // the bounds check in GetName.
    pastTheEnd.index = first + 1000000;
    EXPECT_STREQ(pastTheEnd.GetName(), "<noninit>");
}

TEST(FastPropertyName, BuiltinNamesGetTaggedIdsWithoutUsingAPlainId)
{
    const int32_t before = FastPropertyName("_FastPropertyNameTestBeforeBuiltin").index;
    int32_t vectorIndex = -1;
    ASSERT_TRUE(FindBuiltinVector("_Time", vectorIndex));
    const FastPropertyName time("_Time");
    EXPECT_EQ(time.index, 0x40000000 | vectorIndex);
    EXPECT_STREQ(time.GetName(), "_Time");
    // Registering "_Time" in between must not move the plain counter, so the two plain names are
    // neighbours.
    EXPECT_EQ(FastPropertyName("_FastPropertyNameTestAfterBuiltin").index, before + 1);

    int32_t matrixIndex = -1;
    ASSERT_TRUE(FindBuiltinMatrix("vorun_MatrixVP", matrixIndex));
    // Combined as unsigned, since 0x80000000 does not fit a positive int32_t.
    EXPECT_EQ(FastPropertyName("vorun_MatrixVP").index, int32_t(0x80000000u | uint32_t(matrixIndex)));
    EXPECT_STREQ(FastPropertyName("vorun_MatrixVP").GetName(), "vorun_MatrixVP");

    const struct
    {
        // Each id has a genuine tag but an index past its table, so the name look-ups themselves
        // must answer "<noninit>".
        uint32_t id;
    } pastTheTables[] = {{0x40000000u | 120}, {0x80000000u | 21}, {0xC0000000u | 23}};
    for (const auto& c : pastTheTables)
    {
        FastPropertyName name;
        name.index = int32_t(c.id);
        EXPECT_STREQ(name.GetName(), "<noninit>") << std::hex << c.id;
    }
}

TEST(FastPropertyName, NameHashIsZlibCrc32Masked)
{
    // The last name has bytes above 0x7F, which would give another hash if characters were
    // sign-extended on the way into the CRC.
    for (const char* name : {"", "_MainTex", "_Color", "_Glossiness", "a", "\xff\x80 high bytes"})
    {
        const uint32_t expected =
            uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)))) & 0x0FFFFFFFu;
        EXPECT_EQ(GetPropertyNameHash(name), expected) << name;
        EXPECT_EQ(GetPropertyNameHash(name) & 0xF0000000u, 0u);
    }
    EXPECT_EQ(GetPropertyNameHash(""), 0u);
}

TEST(FastPropertyName, FindByHashAnswersTheLaterNameOfASharedHash)
{
    // Search two names whose masked hashes collide among pseudo-random probes (a fixed seed, so
    // every run finds the same pair).
    std::string first;
    std::string second;
    {
        std::mt19937 random(12345);
        std::vector<std::pair<uint32_t, std::string>> seen;
        // 100000 names form about 5 billion pairs; spread over 2^28 hashes, that makes some 19
        // collisions likely, so a pair is all but certain.
        for (int32_t i = 0; i < 100000; ++i)
        {
            std::string name = "_P";
            for (int32_t c = 0; c < 10; ++c)
                name += char('a' + random() % 26);
            const uint32_t hash = GetPropertyNameHash(name.c_str());
            seen.emplace_back(hash, name);
        }
        // Sorting by hash first puts equal hashes side by side, so comparing neighbours finds a
        // pair.
        std::sort(seen.begin(), seen.end());
        for (size_t i = 1; i < seen.size() && second.empty(); ++i)
        {
            if (seen[i].first == seen[i - 1].first)
            {
                first = std::min(seen[i].second, seen[i - 1].second);
                second = std::max(seen[i].second, seen[i - 1].second);
            }
        }
    }
    ASSERT_FALSE(second.empty()) << "no colliding pair among the probes";
    // The later name is registered first and gets the smaller id. An answer based on registration
    // order or on the highest id would therefore pick the wrong name and fail.
    const FastPropertyName later(second.c_str());
    const FastPropertyName earlier(first.c_str());
    FastPropertyName found;
    FindPropertyByNameHash(GetPropertyNameHash(first.c_str()), found);
    EXPECT_EQ(found.index, later.index);
    EXPECT_NE(found.index, earlier.index);

    FindPropertyByNameHash(GetPropertyNameHash("_NeverRegisteredForTheHashTest"), found);
    EXPECT_EQ(found.index, -1);
    // The look-up covers registered names only; "_Time" is among them because g_StaticBuiltin
    // requested it at start-up.
    FindPropertyByNameHash(GetPropertyNameHash("_Time"), found);
    EXPECT_EQ(found.index, FastPropertyName("_Time").index);
}

TEST(FastPropertyName, EightThreadsRegisteringTheSameNamesGetDenseUniqueIds)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < 300; ++i)
        names.push_back("_ThreadedPropertyName" + std::to_string(i));
    // The marker name takes the next free id, so the 300 names must fill exactly first to first +
    // 299, whichever thread wins each one.
    const int32_t first = FastPropertyName("_ThreadedPropertyNameFirst").index + 1;
    const auto ids = RegisterFromEightThreads(names, [](const char* name) { return FastPropertyName(name).index; });
    EXPECT_TRUE(IdsAreDenseAndAgree(ids, first));
    for (size_t i = 0; i < names.size(); ++i)
    {
        FastPropertyName name;
        // Thread 0's ids stand for all, as the check above requires every thread to agree.
        name.index = ids[0][i];
        EXPECT_EQ(names[i], name.GetName());
    }
}

// Runs last in this file: the table is rebuilt, so ids made before are gone.
FastPropertyName g_ManyPending[600];
TEST(FastPropertyName, ThePendingTableGrowsPastFiveHundredRequests)
{
    // With the table gone, Init goes back to queueing, which lets a running test reach the
    // start-up path.
    CleanupFastPropertyNames();
    // Static because the queue keeps the character pointers after the test has returned.
    static std::vector<std::string> s_Names;
    s_Names.clear();
    for (int32_t i = 0; i < 600; ++i)
        s_Names.push_back("_Pending" + std::to_string(i));
    // Starts only once s_Names is complete: growing the vector could move short strings and leave
    // queued pointers dangling. The 600 requests exceed the 500 inline slots, so the last ones go
    // to the overflow array.
    for (int32_t i = 0; i < 600; ++i)
        g_ManyPending[i].Init(s_Names[size_t(i)].c_str());
    // Still unset, which shows that the request was queued and not resolved.
    EXPECT_EQ(g_ManyPending[599].index, -1);
    InitializeFastPropertyNames();
    for (int32_t i = 0; i < 600; ++i)
    {
        ASSERT_STREQ(g_ManyPending[i].GetName(), s_Names[size_t(i)].c_str());
        if (i > 0)
        {
            EXPECT_EQ(g_ManyPending[i].index, g_ManyPending[i - 1].index + 1);
        }
    }
    EXPECT_EQ(FastPropertyName("").index, 0);
    // The static requests are still at the front of the queue, so the rebuild resolved them again,
    // in the same order.
    EXPECT_EQ(g_StaticSecond.index, g_StaticFirst.index + 1);
}
} // namespace
