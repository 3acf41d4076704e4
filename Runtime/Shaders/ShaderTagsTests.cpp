/*
 * Checks the tag registry against literal ids, then the light-mode look-up and registration from
 * several threads. The registry is shared by the whole process and is not reset between tests, so
 * strings added by one test move the ids that later ones receive. The tests therefore depend on
 * running in the order written.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Shaders/ConcurrentRegistrationTestHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ShaderTags, WellKnownStringsHaveTheirIdsOnEveryRun)
{
    const char* const expected[] = {
        "<invalid>",
        "LIGHTMODE",
        "SHADOWCASTER",
        "SHADOWCOLLECTOR",
        "Vertex",
        "VertexLM",
        "VertexLMRGBM",
        "true",
        "QUEUE",
        "REQUIREOPTIONS",
        "FORCENOSHADOWCASTING",
        "IGNOREPROJECTOR",
        "SHADOWSUPPORT",
        "PASSFLAGS",
        "RenderType",
        "DisableBatching",
        "LodFading",
        "RenderPipeline",
        "ALWAYS",
        "VERTEX",
        "VERTEXLM",
        "VERTEXLMRGBM",
        "FORWARDBASE",
        "FORWARDADD",
        "PREPASSBASE",
        "PREPASSFINAL",
        "DEFERRED",
        "META",
        "MOTIONVECTORS",
        "NEVEREXECUTED",
        "SRPDEFAULTUNLIT",
    };
    // Looking up strings that are already registered adds nothing, so the next free id is still 31
    // after this loop.
    for (int32_t id = 0; id < int32_t(std::size(expected)); ++id)
    {
        EXPECT_EQ(ShaderTagNameToID(expected[id]), id) << expected[id];
        // Id 0 is left out because it reads back as the empty string, not as "<invalid>".
        if (id != 0)
        {
            EXPECT_STREQ(ShaderTagIDToName(id).c_str(), expected[id]);
        }
    }
    // Tag ids by light-mode index. Indices 8 and 9 reuse the well-known ids 2 and 3, so the run 18
    // to 25 resumes with 26 at index 10.
    const int32_t lightModes[] = {18, 19, 20, 21, 22, 23, 24, 25, 2, 3, 26, 27, 28, 29, 30};
    for (int32_t index = 0; index < kShaderLightModeCount; ++index)
        EXPECT_EQ(GetLightModeTagID(index), lightModes[index]) << index;
}

// Holds only while nothing beyond the 31 start-up strings, ids 0 to 30, has been registered
// earlier in the process.
TEST(ShaderTags, TheNextStringIs31AndUnknownIdsHaveAName)
{
    EXPECT_EQ(ShaderTagNameToID("MyCustomTag"), 31);
    EXPECT_EQ(ShaderTagNameToID("MyCustomTag"), 31);
    // Names are case-sensitive, so the lower-case spelling is a new string with its own id.
    EXPECT_EQ(ShaderTagNameToID("mycustomtag"), 32);
    EXPECT_EQ(ShaderTagNameToID(""), 0);
    EXPECT_STREQ(ShaderTagIDToName(0).c_str(), "");
    EXPECT_STREQ(ShaderTagIDToName(9999).c_str(), "<unknown tag>");
    EXPECT_STREQ(ShaderTagIDToName(-5).c_str(), "<unknown tag>");
    EXPECT_EQ(ShaderTagNameToID("Vertex"), 4);
    EXPECT_EQ(ShaderTagNameToID("VERTEX"), 19);
}

TEST(ShaderTags, LightModeIndexOfAPass)
{
    struct Case
    {
        const char* lightMode; // null: no LIGHTMODE tag
        int32_t index;
    };
    // An empty value is stored as tag id 0, which no light mode has, so it gives 13, while a
    // missing tag gives the default.
    const Case cases[] = {
        {nullptr, 0},        {"ALWAYS", 0},    {"FORWARDBASE", 4},      {"ShadowCaster", 13},  {"SHADOWCASTER", 8},
        {"ForwardBase", 13}, {"Deferred", 13}, {"SRPDEFAULTUNLIT", 14}, {"SomethingElse", 13}, {"", 13},
    };
    for (const Case& c : cases)
    {
        ShaderTagMap tags;
        tags[ShaderTagNameToID("QUEUE")] = ShaderTagNameToID("Geometry");
        if (c.lightMode != nullptr)
            tags[kShaderTagLightMode] = ShaderTagNameToID(c.lightMode);
        EXPECT_EQ(GetPassLightModeIndex(tags, 0), c.index) << (c.lightMode ? c.lightMode : "(none)");
    }
    EXPECT_EQ(GetPassLightModeIndex(ShaderTagMap(), 5), 5);
}

TEST(ShaderTags, EightThreadsRegisteringTheSameStringsGetDenseUniqueIds)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < 300; ++i)
        names.push_back("ThreadedTag" + std::to_string(i));
    // The marker string takes the last id in use, so the threaded names should start one above it,
    // whatever the earlier tests registered.
    const int32_t first = ShaderTagNameToID("ThreadedTagFirst") + 1;
    const auto ids = RegisterFromEightThreads(names, [](const char* name) { return ShaderTagNameToID(name); });
    EXPECT_TRUE(IdsAreDenseAndAgree(ids, first));
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], ShaderTagIDToName(ids[0][i]).c_str());
}
} // namespace
