// The text generator's cache, fault reporting and lazy result lists over the recording engine of
// TextRenderingTestNatives, which counts the generations and list fills and injects faults; what
// the real calls can show runs over them in the bindings' tests.
#include "Managed/EngineApi/textrendering/TextGenerationTestSettings.h"
#include "Managed/EngineApi/textrendering/TextRenderingGenerator.h"
#include "Managed/EngineApi/textrendering/TextRenderingTestNatives.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace TextRenderingTests;

// Gives every test a freshly installed recording engine, one generator and one set of plain
// settings, so counts start anew for each test.
class TextGeneratorTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The engine must be installed first, because constructing a generator already calls into
        // it through Init.
        InstallRecordingTextEngine();
        m_Generator = MakeGenerator();
        m_Settings = Settings(MakeFont(true));
    }
    static TextGenerationSettings Settings(Font* font) { return TestGenerationSettings(font); }
    // Counts the layouts the engine was really asked for; requests answered from the cache do not
    // show up here.
    size_t Generations() const { return TextEngine().generations.size(); }

    TextGenerator* m_Generator = nullptr;
    TextGenerationSettings m_Settings{};
};

// Changes one setting at a time between two requests for the same string and checks whether the
// second reaches the engine.
TEST_F(TextGeneratorTest, OnlyAChangeBeyondTheTolerancesGeneratesAgain)
{
    Font* otherFont = MakeFont(true, "Sans");
    // Each row names its change for the failure message, applies it to a copy of the settings and
    // says whether it must cause a layout. Taking 1e-7 off red must not; setting red to 0.5 must.
    // A new field in the settings needs a row here.
    const struct
    {
        const char* change;
        std::function<void(TextGenerationSettings&)> apply;
        bool regenerates;
    } cases[] = {
        {"nothing", [](TextGenerationSettings&) {}, false},
        {"keepOutOfBoundsGlyphs", [](TextGenerationSettings& s) { s.keepOutOfBoundsGlyphs = true; }, false},
        {"red within tolerance", [](TextGenerationSettings& s) { s.color.r -= 1e-7f; }, false},
        {"scale within tolerance", [](TextGenerationSettings& s) { s.scaleFactor += 1e-7f; }, false},
        {"pivot within tolerance", [](TextGenerationSettings& s) { s.pivot.y += 1e-8f; }, false},
        {"red", [](TextGenerationSettings& s) { s.color.r = 0.5f; }, true},
        {"alpha", [](TextGenerationSettings& s) { s.color.a = 0.99f; }, true},
        {"markup", [](TextGenerationSettings& s) { s.markup = true; }, true},
        {"fontSize", [](TextGenerationSettings& s) { s.fontSize = 12; }, true},
        {"lineSpacing", [](TextGenerationSettings& s) { s.lineSpacing = 1.5f; }, true},
        {"fontStyle", [](TextGenerationSettings& s) { s.fontStyle = FontStyle::Bold; }, true},
        {"anchor", [](TextGenerationSettings& s) { s.anchor = TextAnchor::LowerRight; }, true},
        {"alignToGlyphGeometry", [](TextGenerationSettings& s) { s.alignToGlyphGeometry = true; }, true},
        {"bestFit", [](TextGenerationSettings& s) { s.bestFit = true; }, true},
        {"bestFitMinSize", [](TextGenerationSettings& s) { s.bestFitMinSize = 4; }, true},
        {"bestFitMaxSize", [](TextGenerationSettings& s) { s.bestFitMaxSize = 40; }, true},
        {"computeBounds", [](TextGenerationSettings& s) { s.computeBounds = true; }, true},
        {"verticalOverflow", [](TextGenerationSettings& s) { s.verticalOverflow = 1; }, true},
        {"horizontalOverflow", [](TextGenerationSettings& s) { s.horizontalOverflow = 1; }, true},
        {"extents", [](TextGenerationSettings& s) { s.extents.x = 101.0f; }, true},
        {"pivot", [](TextGenerationSettings& s) { s.pivot.x = 0.0f; }, true},
        {"font", [otherFont](TextGenerationSettings& s) { s.font = otherFont; }, true},
    };
    for (const auto& test : cases)
    {
        // A new generator for each row keeps the previous row's last request from taking part in
        // the comparison.
        TextGenerator* generator = MakeGenerator();
        EXPECT_TRUE(generator->Populate(Text("hello"), m_Settings));
        TextGenerationSettings changed = m_Settings;
        test.apply(changed);
        // Taken after the first request, so the difference covers only the second: 0 when it was
        // answered from the cache, 1 when it was generated.
        const size_t before = Generations();
        EXPECT_TRUE(generator->Populate(Text("hello"), changed));
        EXPECT_EQ(Generations() - before, test.regenerates ? 1u : 0u) << test.change;
    }
}

TEST_F(TextGeneratorTest, TheStringDecidesByOrdinalEqualityAndInvalidateForcesAGeneration)
{
    // The first request always generates, even with a null string, because nothing has been
    // generated before; the second matches it.
    m_Generator->Populate(nullptr, m_Settings);
    m_Generator->Populate(nullptr, m_Settings);
    EXPECT_EQ(Generations(), 1u) << "two nulls are equal";
    // An empty string is not null and generates the second layout, \"Hello\" the third and
    // \"hello\" the fourth, since case counts. The repeated \"hello\" adds none, which leaves 4.
    m_Generator->Populate(Text(""), m_Settings);
    m_Generator->Populate(Text("Hello"), m_Settings);
    m_Generator->Populate(Text("hello"), m_Settings);
    m_Generator->Populate(Text("hello"), m_Settings);
    EXPECT_EQ(Generations(), 4u);
    // The string and settings stay the same here, so the fifth layout can come only from the
    // invalidation.
    m_Generator->Invalidate();
    m_Generator->Populate(Text("hello"), m_Settings);
    EXPECT_EQ(Generations(), 5u);
    EXPECT_TRUE(TextEngine().generations[0].nullText);
    EXPECT_EQ(TextEngine().generations[3].text, "hello");
}

TEST_F(TextGeneratorTest, ReportingLogsTheSizeAndStyleFaultsAsErrors)
{
    // The faults are bits and the errors are the log entries expected. 3 sets both size and style
    // and logs two; 4 is the missing font and logs none; 5 combines it with the size and logs one.
    const struct
    {
        uint32_t faults;
        size_t errors;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 0}, {5, 1}};
    for (const auto& test : cases)
    {
        // The log is shared by all rows, so it is emptied before each one is counted.
        TextEngine().logged.clear();
        TextEngine().faults = test.faults;
        // The string and settings are the same in every row; a reused generator would return the
        // first row's stored fault and never see the injected one.
        TextGenerator* generator = MakeGenerator();
        // Any fault makes the result false, including 4, for which no error is logged.
        EXPECT_EQ(generator->PopulateAndReport(Text("a"), m_Settings, nullptr), test.faults == 0) << test.faults;
        ASSERT_EQ(TextEngine().logged.size(), test.errors) << test.faults;
        for (const std::string& entry : TextEngine().logged)
        {
            // Searching backwards from position 0 can match only at the start, so this checks the
            // prefix of the entry.
            EXPECT_EQ(entry.rfind("0 ", 0), 0u) << entry;
            EXPECT_NE(entry.find("font Serif"), std::string::npos) << entry;
        }
    }
    TextEngine().faults = 0;
}

TEST_F(TextGeneratorTest, PreferredSizesUnlimitTheOverflowsTheyMeasure)
{
    // Width and height differ, so returning the wrong one of the two would show.
    TextEngine().extents = {0.0f, 0.0f, 321.0f, 45.0f};
    EXPECT_EQ(m_Generator->GetPreferredWidth(Text("a b"), m_Settings), 321.0f);
    EXPECT_EQ(m_Generator->GetPreferredHeight(Text("a b"), m_Settings), 45.0f);
    // The width query changes the horizontal overflow and the height query leaves it at 0, so the
    // second cannot be answered from the first.
    ASSERT_EQ(Generations(), 2u);
    const Generation& width = TextEngine().generations[0];
    const Generation& height = TextEngine().generations[1];
    EXPECT_EQ(width.horizontalOverflow, 1);
    EXPECT_EQ(width.verticalOverflow, 1);
    EXPECT_TRUE(width.computeBounds);
    EXPECT_EQ(height.horizontalOverflow, 0) << "wrapped at the extents' width";
    EXPECT_EQ(height.verticalOverflow, 1);
    EXPECT_TRUE(height.computeBounds);

    m_Generator->GetPreferredHeight(Text("a b"), m_Settings);
    EXPECT_EQ(Generations(), 2u) << "the same query again";
    // The last request held the height query's settings, with unlimited vertical overflow and
    // computed bounds, so the plain settings no longer match.
    m_Generator->Populate(Text("a b"), m_Settings);
    EXPECT_EQ(Generations(), 3u) << "a normal request after a query";
}

TEST_F(TextGeneratorTest, ListsAreFetchedWhenReadAtMostOncePerGeneration)
{
    // The three counts differ, which would expose a list filled from the wrong source.
    TextEngine().vertexCount = 8;
    TextEngine().characterCount = 3;
    TextEngine().lineCount = 2;
    m_Generator->Populate(Text("ab"), m_Settings);
    // Generating alone fetches no list; the fills below come from the reads.
    EXPECT_EQ(TextEngine().vertexFills + TextEngine().characterFills + TextEngine().lineFills, 0);
    auto* vertices = m_Generator->get_vertices();
    EXPECT_EQ(m_Generator->get_vertices(), vertices) << "the owned list, refilled in place";
    EXPECT_EQ(vertices->get_Count(), 8);
    m_Generator->get_characters();
    // The second read finds the flag set, so the count of character fills stays at 1.
    m_Generator->get_characters();
    m_Generator->get_lines();
    EXPECT_EQ(TextEngine().vertexFills, 1);
    EXPECT_EQ(TextEngine().characterFills, 1);
    EXPECT_EQ(TextEngine().lineFills, 1);
    // The engine's count of 3, less one.
    EXPECT_EQ(m_Generator->get_visibleCharacterCount(), 2);

    m_Generator->Populate(Text("ab"), m_Settings);
    m_Generator->get_vertices();
    EXPECT_EQ(TextEngine().vertexFills, 1) << "a cached request keeps the lists";
    // A different string generates and clears the flags. The first read afterwards fills the list
    // and the second does not, giving 2 fills in total.
    m_Generator->Populate(Text("abc"), m_Settings);
    m_Generator->get_vertices();
    m_Generator->get_vertices();
    EXPECT_EQ(TextEngine().vertexFills, 2);

    // A caller's list is filled directly; the owned list stays current.
    auto* own = Managed::System::Collections::Generic::List<UIVertex>::New();
    // This is the third fill. It goes into the caller's list, and the read of the owned list after
    // it adds none.
    m_Generator->GetVertices(own);
    EXPECT_EQ(own->get_Count(), 8);
    EXPECT_TRUE(m_Generator->verticesCached);
    m_Generator->get_vertices();
    EXPECT_EQ(TextEngine().vertexFills, 3);

    // Without a font the flags clear, so the next read asks the engine again.
    TextGenerationSettings noFont = Settings(nullptr);
    // The changed font defeats the cache, and the flags are cleared before the missing font is
    // found. The read that follows makes the fourth fill, into the same list object as before.
    m_Generator->Populate(Text("abc"), noFont);
    EXPECT_EQ(m_Generator->get_vertices(), vertices);
    EXPECT_EQ(TextEngine().vertexFills, 4);
}

TEST_F(TextGeneratorTest, TheEngineGeneratorIsReleasedOnceAndThenMissing)
{
    // The first Dispose releases the record and clears the field; the finalization and the second
    // Dispose then find nothing to release.
    m_Generator->Dispose();
    m_Generator->Finalize();
    m_Generator->Dispose();
    EXPECT_EQ(TextEngine().releases, 1);
    // Each of these calls needs the engine's generator. get_lines belongs here because no list has
    // been fetched yet, so it cannot be answered from the cached one.
    const std::vector<std::function<void()>> members = {
        [&] { m_Generator->Populate(Text("a"), m_Settings); }, [&] { m_Generator->get_rectExtents(); },
        [&] { m_Generator->get_characterCount(); }, [&] { m_Generator->get_lines(); }};
    for (const auto& member : members)
        EXPECT_EQ(CorlibRaisedClassName(member), "NullReferenceException");
}

TEST_F(TextGeneratorTest, TheVertexClassConstructorSetsItsDefaults)
{
    // The class constructor is run explicitly, as reading the static through C++ does not trigger
    // it.
    torvic_class_init(TorvicClassOf<UIVertex>());
    const UIVertex& simple = UIVertex::s_SimpleVertex;
    EXPECT_EQ(simple.normal.z, -1.0f);
    EXPECT_EQ(simple.tangent.x, 1.0f);
    EXPECT_EQ(simple.tangent.w, -1.0f);
    EXPECT_EQ(simple.color.r, 255);
    EXPECT_EQ(simple.color.a, 255);
    EXPECT_EQ(simple.position.x + simple.position.y + simple.position.z, 0.0f);
    EXPECT_EQ(simple.uv3.x + simple.uv3.y, 0.0f);
}
} // namespace
