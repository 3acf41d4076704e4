#include "Runtime/GfxDevice/GraphicsPluginInterface.h"

#include "Runtime/GfxDevice/NativePluginEvents.h"
#include "Runtime/GfxDevice/ShaderCompilerExtensions.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <vector>

namespace
{
std::vector<int32_t>& Heard()
{
    static std::vector<int32_t> s_Heard;
    return s_Heard;
}
void Listen(int32_t eventType) { Heard().push_back(eventType); }

TEST(GraphicsPluginInterface, IsAddedUnderItsIdAndReportsTheRenderer)
{
    AddGraphicsPluginInterface();
    const auto* table = static_cast<const GraphicsPluginInterface*>(
        GetPluginInterfaceRegistry().LookUpInterfaceByHalves(0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull));
    ASSERT_EQ(table, &GetGraphicsPluginInterface());
    EXPECT_EQ(table->GetRendererCode(), 4);

    Heard().clear();
    table->AddDeviceEventCallback(&Listen);
    DispatchGfxDeviceEvent(16, 0);
    EXPECT_EQ(table->GetRendererCode(), 16);
    table->RemoveDeviceEventCallback(&Listen);
    table->RemoveDeviceEventCallback(&Listen);
    DispatchGfxDeviceEvent(16, 1);
    EXPECT_EQ(Heard(), std::vector<int32_t>{0});
}

void PluginHandler(int32_t eventType) { Heard().push_back(100 + eventType); }

TEST(GraphicsPluginInterface, LoadedPluginsHearDeviceEventsAfterTheCallbacks)
{
    const GraphicsPluginInterface& table = GetGraphicsPluginInterface();
    Heard().clear();
    table.AddDeviceEventCallback(&Listen);
    AddNativePluginEventHandler(&PluginHandler);
    DispatchGfxDeviceEvent(16, 0);
    DispatchGfxDeviceEvent(16, 1);
    RemoveNativePluginEventHandler(&PluginHandler);
    table.RemoveDeviceEventCallback(&Listen);
    EXPECT_EQ(Heard(), (std::vector<int32_t>{0, 100, 1, 101}));
}

TEST(GraphicsPluginInterfaceDeathTest, EventIdsAreReservedFromNine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const GraphicsPluginInterface& table = GetGraphicsPluginInterface();
            const int32_t first = table.ReserveEventIds(2);
            const int32_t second = table.ReserveEventIds(2);
            std::exit(first == 11 && second == 13 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

template <int N> void Numbered(int32_t) {}

template <int... N> void RegisterAll(const GraphicsPluginInterface& table, std::integer_sequence<int, N...>)
{
    (table.AddDeviceEventCallback(&Numbered<N>), ...);
}

template <int... N> void RemoveAll(const GraphicsPluginInterface& table, std::integer_sequence<int, N...>)
{
    (table.RemoveDeviceEventCallback(&Numbered<N>), ...);
}

TEST(GraphicsPluginInterface, The129thCallbackIsRefused)
{
    const GraphicsPluginInterface& table = GetGraphicsPluginInterface();
    LogCapture log;
    RegisterAll(table, std::make_integer_sequence<int, 129>());
    EXPECT_EQ(log.CountMessage("Callback registration failed. Increase kMaxCallback."), 1u);
    RemoveAll(table, std::make_integer_sequence<int, 129>());
}

TEST(ShaderCompilerExtensions, EmptyListsAnswerNo)
{
    for (int32_t mode = 0; mode < 4; ++mode)
        EXPECT_FALSE(QueryExtensions(8, mode)) << mode;
    EXPECT_FALSE(ExtensionHandlesGpuProgramType(3));
    EXPECT_FALSE(ExtensionHandlesVariantKind(3));
    NotifyExtensionEvent(1, nullptr);
}

uint32_t AnswerOne(int32_t, int32_t) { return 1; }
uint32_t AnswerTwo(int32_t, int32_t) { return 2; }

TEST(ShaderCompilerExtensions, QueriesAskEveryCallbackAndCombineBitZero)
{
    dynamic_array<ExtensionEventEntry>& events = GetExtensionEventList();
    events.push_back(ExtensionEventEntry{nullptr, nullptr, nullptr});
    EXPECT_TRUE(QueryExtensions(8, 0));
    EXPECT_FALSE(QueryExtensions(8, 1));
    events.push_back(ExtensionEventEntry{nullptr, nullptr, &AnswerTwo});
    events.push_back(ExtensionEventEntry{nullptr, nullptr, &AnswerOne});
    EXPECT_TRUE(QueryExtensions(8, 1));
    EXPECT_FALSE(QueryExtensions(8, 0));
    EXPECT_FALSE(QueryExtensions(8, 2));
    events.clear();

    dynamic_array<ExtensionProgramEntry>& programs = GetExtensionProgramList();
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
    VorunShaderCompilerExtPluginConfigure& configure = GetShaderCompilerExtPluginConfigure();
    configure.ReserveKeywordName("EXTENSION_SHUTDOWN_KEYWORD");
    configure.AddPrimaryMask(1);
    configure.AddSecondaryMask(2);
    uint64_t keywords[4] = {~uint64_t(0), ~uint64_t(0), ~uint64_t(0), ~uint64_t(0)};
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
    configure.ReserveKeywordName("EXTENSION_KNOWN_KEYWORD");
    EXPECT_EQ(ReservedCount(configure), 1);
    EXPECT_TRUE(IsReserved(configure, known));
    configure.ReserveKeywordName("EXTENSION_NEW_KEYWORD");
    const int32_t added = ShaderKeywords::GetOrCreateIndex("EXTENSION_NEW_KEYWORD");
    EXPECT_NE(added, known);
    EXPECT_EQ(ReservedCount(configure), 2);
    EXPECT_TRUE(IsReserved(configure, added));
    configure.AddPrimaryMask(1);
    configure.AddPrimaryMask(4);
    EXPECT_EQ(configure.GetPrimaryMask(), 5u);

    const uint64_t notReserved[4] = {1, 0, 0, 0};
    EXPECT_FALSE(KeywordSetHasReservedKeyword(notReserved));
}
} // namespace
