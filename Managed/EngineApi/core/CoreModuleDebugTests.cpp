// Script logging as scripts use it: the logger's type filter, the default sink's formatting and
// the enumeration parser that reports through it, over a recording log call.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleEnumParsing.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace CoreModuleDebugTests
{
using namespace Managed::VorunEngine;
using namespace CoreModuleValueTests;
// The managed log type, not the engine's of the same name.
using Managed::VorunEngine::LogType;

class CoreModuleDebugTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.DebugLogHandler::Internal_Log",
                                 reinterpret_cast<const void*>(&RecordLogEntry));
        g_LoggedEntries.clear();
    }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
};

TEST_F(CoreModuleDebugTest, TheLoggerFiltersByTypeBeforeAnythingIsFormatted)
{
    auto* handler = reinterpret_cast<DebugLogHandler*>(torvic_object_new(TorvicClassOf<DebugLogHandler>()));
    auto* logger = reinterpret_cast<ScriptLogger*>(torvic_object_new(TorvicClassOf<ScriptLogger>()));
    logger->Construct(reinterpret_cast<ILogSink*>(handler));
    const struct
    {
        bool enabled;
        LogType filter;
        const char* passed; // per type 0 to 4
    } cases[] = {
        {true, LogType::Log, "11111"},   {true, LogType::Warning, "11101"}, {true, LogType::Exception, "00001"},
        {true, LogType::Error, "10001"}, {false, LogType::Log, "00000"},
    };
    for (const auto& c : cases)
    {
        logger->set_enabled(c.enabled);
        logger->set_filterType(c.filter);
        std::string passed;
        for (int32_t type = 0; type <= 4; ++type)
            passed += logger->IsTypeAllowed(static_cast<LogType>(type)) ? '1' : '0';
        EXPECT_EQ(passed, c.passed) << static_cast<int32_t>(c.filter) << " " << c.enabled;
    }
    // A filtered call never formats: a null format would raise if it were.
    logger->set_enabled(true);
    logger->set_filterType(LogType::Warning);
    EXPECT_EQ(ThrownClass([&] { logger->LogFormat(LogType::Log, nullptr, nullptr, nullptr); }), "");
    EXPECT_EQ(ThrownClass([&] { logger->LogFormat(LogType::Warning, nullptr, nullptr, nullptr); }),
              "ArgumentNullException");
    logger->Log(LogType::Warning, nullptr);
    logger->Log(LogType::Log, nullptr);
    EXPECT_EQ(g_LoggedEntries, (std::vector<std::string>{"2 Null"}));
}

TEST_F(CoreModuleDebugTest, TheDefaultLoggerPassesEveryTypeAndFormatsWithTheCallersArguments)
{
    auto* args = Managed::System::Collections::Generic::TorvicNewArrayOf<Managed::System::Object*>(1);
    TorvicArrayAt(args, 0) = reinterpret_cast<Managed::System::Object*>(Text("world"));
    Debug::LogWarningFormat(nullptr, Text("hello {0}"), args);
    Debug::LogError(reinterpret_cast<Managed::System::Object*>(Text("bad")));
    Debug::Log(nullptr);
    EXPECT_EQ(g_LoggedEntries, (std::vector<std::string>{"2 hello world", "0 bad", "3 Null"}));
    EXPECT_EQ(ThrownClass([&] { Debug::LogErrorFormat(nullptr, nullptr, args); }), "ArgumentNullException")
        << "formatting errors reach the caller";
}

TEST_F(CoreModuleDebugTest, ParsingAnEnumerationIgnoresCaseAndTurnsFailuresIntoOneWarning)
{
    const struct
    {
        const char* text;
        LogType value;
        size_t warnings;
    } cases[] = {
        {"warning", LogType::Warning, 0}, {"EXCEPTION", LogType::Exception, 0},
        {"2", LogType::Warning, 0},       {"Chatter", LogType::Error, 1},
        {"", LogType::Error, 1},          {nullptr, LogType::Error, 1},
    };
    for (const auto& c : cases)
    {
        g_LoggedEntries.clear();
        EXPECT_EQ(ParseEnumOrDefault<LogType>(c.text != nullptr ? Text(c.text) : nullptr), c.value)
            << (c.text ? c.text : "null");
        ASSERT_EQ(g_LoggedEntries.size(), c.warnings) << (c.text ? c.text : "null");
        if (c.warnings > 0)
        {
            EXPECT_EQ(g_LoggedEntries[0].substr(0, 2), "2 ");
        }
    }
    g_LoggedEntries.clear();
    ParseEnumOrDefault<LogType>(Text("Chatter"));
    EXPECT_NE(g_LoggedEntries.at(0).find("Requested value 'Chatter' was not found."), std::string::npos);
}

struct DrawnLine
{
    Vector3 start, end;
    Color color;
    float duration;
    bool depthTest;
};
std::vector<DrawnLine> g_Lines;
void RecordLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest)
{
    g_Lines.push_back({start, end, color, duration, depthTest});
}

TEST_F(CoreModuleDebugTest, LinesAndRaysReachTheDrawCallWithTheirEndAndDepthTest)
{
    torvic_add_internal_call("VorunEngine.Debug::DrawLine_Injected", reinterpret_cast<const void*>(&RecordLine));
    g_Lines.clear();
    const Color red{1, 0, 0, 1};
    Debug::DrawLine(Vector3{1, 2, 3}, Vector3{4, 5, 6}, red, 2.0f, false);
    Debug::DrawRay(Vector3{1, 2, 3}, Vector3{0, 0, -5}, red, 0.5f, false);
    Debug::DrawRay(Vector3{1, 2, 3}, Vector3{1, 1, 1}, red, 0.0f);
    ASSERT_EQ(g_Lines.size(), 3u);
    const struct
    {
        Vector3 end;
        float duration;
        bool depthTest;
    } expected[] = {{{4, 5, 6}, 2.0f, false}, {{1, 2, -2}, 0.5f, false}, {{2, 3, 4}, 0.0f, true}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(g_Lines[i].start.x, 1.0f) << i;
        EXPECT_EQ(g_Lines[i].end.x, expected[i].end.x) << i;
        EXPECT_EQ(g_Lines[i].end.y, expected[i].end.y) << i;
        EXPECT_EQ(g_Lines[i].end.z, expected[i].end.z) << i;
        EXPECT_EQ(g_Lines[i].color.r, 1.0f) << i;
        EXPECT_EQ(g_Lines[i].duration, expected[i].duration) << i;
        EXPECT_EQ(g_Lines[i].depthTest, expected[i].depthTest) << i;
    }
}
} // namespace CoreModuleDebugTests
