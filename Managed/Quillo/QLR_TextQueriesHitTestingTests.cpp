// The hit tests over records filled by hand on a text whose rectangle sits at (100, 50): two lines
// "ab cd" and "ef", the space invisible, one word running from the first line into the second.
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Managed/Quillo/QuilloTestText.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace QLR_TextQueriesHitTestingTests
{
using namespace Managed::Quillo;
using Managed::QuilloTests::PlainText;
using Managed::VorunEngine::Vector3;

// Where the text's transform stands, and so the world place of local (0, 0). For the 20 x 10
// rectangle it is the centre, not a corner.
constexpr float kLeft = 100.0f;
constexpr float kBottom = 50.0f;

// A screen point over the local point of the text (no camera: screen and world share x and y).
Vector3 At(float x, float y) { return Vector3{x + kLeft, y + kBottom, 0.0f}; }

struct Character
{
    float left, right;
    int32_t line;
    bool visible = true;
    // Counted from 0, while the text's shownPage counts from 1.
    int32_t page = 0;
};

// Holds one text whose records are written directly, so a test can replace its characters, lines,
// words or links separately. The setters do not check one another: the indices given to lines,
// words and links have to fit the characters.
class QLR_TextQueriesHitTest : public QuilloTest
{
  protected:
    void SetUp() override
    {
        QuilloTest::SetUp();
        m_Text = reinterpret_cast<QLR_Text*>(MakeGraphicOf(TorvicClassOf<PlainText>(), "Text", nullptr, {20, 10}));
        m_Text->get_rectTransform()->set_position(Vector3{kLeft, kBottom, 0.0f});
        // At only adds the position, which turns local into world coordinates at scale 1 alone.
        ASSERT_FLOAT_EQ(m_Text->get_rectTransform()->get_lossyScale().x, 1.0f);
        // The setters below write through textInfo, so it has to be in place before them.
        m_Text->textInfo = QuilloNew<QLR_TextInfo>();
        // Line 0: glyph boxes from 0 to 60 within ascender 80 and descender -20; line 1 100 lower.
        SetCharacters({{0, 10, 0},
                       {10, 20, 0},
                       {20, 25, 0, false},
                       {25, 35, 0},
                       {35, 45, 0},
                       {0, 10, 1, true, 1},
                       {10, 20, 1, true, 1}});
        SetLines({{0, 4, 5}, {5, 6, 2}});
        // "ab" takes characters 0 and 1, the second word 3 to 6; the space at 2 belongs to
        // neither.
        SetWords({{0, 2}, {3, 4}});
        SetLinks({{0, 2}, {5, 2}});
    }

    void SetCharacters(const std::vector<Character>& characters)
    {
        QLR_TextInfo* info = m_Text->textInfo;
        QLR_TextInfo::ResizeArray(info->characterInfo, static_cast<int32_t>(characters.size()));
        for (size_t i = 0; i < characters.size(); ++i)
        {
            const Character& c = characters[i];
            const float shift = -100.0f * static_cast<float>(c.line);
            QLR_CharacterInfo& record = TorvicArrayAt(info->characterInfo, static_cast<int64_t>(i));
            record.bottomLeft = Vector3{c.left, shift, 0.0f};
            record.topRight = Vector3{c.right, 60.0f + shift, 0.0f};
            record.ascender = 80.0f + shift;
            record.descender = -20.0f + shift;
            record.lineNumber = c.line;
            record.pageNumber = c.page;
            record.isVisible = c.visible;
        }
        // The count is kept apart from the array's length; tests change it alone to steer how far
        // the queries look.
        info->characterCount = static_cast<int32_t>(characters.size());
    }
    // Each line as first, last and count of characters.
    void SetLines(const std::vector<std::vector<int32_t>>& lines)
    {
        QLR_TextInfo* info = m_Text->textInfo;
        QLR_TextInfo::ResizeArray(info->lineInfo, static_cast<int32_t>(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i)
        {
            QLR_LineInfo& line = TorvicArrayAt(info->lineInfo, static_cast<int64_t>(i));
            line.firstCharacterIndex = lines[i][0];
            line.lastCharacterIndex = lines[i][1];
            line.characterCount = lines[i][2];
            // The band follows the line's place in the list, not its characters: 80 to -20, then
            // -20 to -120, so neighbours share a bound. A single line gets the first band even if
            // it names characters of the second.
            line.ascender = 80.0f - 100.0f * static_cast<float>(i);
            line.descender = -20.0f - 100.0f * static_cast<float>(i);
        }
        info->lineCount = static_cast<int32_t>(lines.size());
    }
    // Each word as its first character and count.
    void SetWords(const std::vector<std::vector<int32_t>>& words)
    {
        QLR_TextInfo* info = m_Text->textInfo;
        QLR_TextInfo::ResizeArray(info->wordInfo, static_cast<int32_t>(words.size()));
        for (size_t i = 0; i < words.size(); ++i)
        {
            QLR_WordInfo& word = TorvicArrayAt(info->wordInfo, static_cast<int64_t>(i));
            word.firstCharacterIndex = words[i][0];
            word.characterCount = words[i][1];
            // Inclusive: {3, 4} ends at 3 + 4 - 1 = 6.
            word.lastCharacterIndex = words[i][0] + words[i][1] - 1;
        }
        info->wordCount = static_cast<int32_t>(words.size());
    }
    void SetLinks(const std::vector<std::vector<int32_t>>& links)
    {
        QLR_TextInfo* info = m_Text->textInfo;
        QLR_TextInfo::ResizeArray(info->linkInfo, static_cast<int32_t>(links.size()));
        for (size_t i = 0; i < links.size(); ++i)
        {
            QLR_LinkInfo& link = TorvicArrayAt(info->linkInfo, static_cast<int64_t>(i));
            link.linkTextFirstCharacterIndex = links[i][0];
            link.linkTextLength = links[i][1];
        }
        info->linkCount = static_cast<int32_t>(links.size());
    }

    QLR_Text* m_Text = nullptr;
};

// CharacterAt gives the lowest index whose box holds the point, edges included, or -1.
// NearestCharacter agrees on a hit and otherwise goes by the closest edge. With visibleOnly the
// space drops out: at x 22, b's edge at 20 is 2 away and c's at 25 is 3 away, so b wins. Ties go
// to the lower index.
TEST_F(QLR_TextQueriesHitTest, CharactersAreFoundInsideTheirBoxesOrByTheNearestEdge)
{
    const struct
    {
        const char* what;
        float x, y;
        bool visibleOnly;
        int32_t at;
        int32_t nearest;
    } cases[] = {
        {"inside a", 5, 30, false, 0, 0},
        {"on the edge a and b share: the lower index", 10, 30, false, 0, 0},
        {"on b's top edge", 15, 60, true, 1, 1},
        {"on the bottom-right corner of d", 45, 0, true, 4, 4},
        {"in the invisible space", 22, 30, false, 2, 2},
        {"in the space, visible only: b's edge is nearer than c's", 22, 30, true, -1, 1},
        {"level with the space, above: b's and c's corners tie", 22.5f, 200, true, -1, 1},
        {"left of everything", -50, 30, true, -1, 0},
        {"below the second line, nearest f", 18, -300, false, -1, 6},
        {"between the lines, nearer e", 5, -30, false, -1, 5},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(QLR_TextQueries::CharacterAt(m_Text, At(c.x, c.y), nullptr, c.visibleOnly), c.at) << c.what;
        EXPECT_EQ(QLR_TextQueries::NearestCharacter(m_Text, At(c.x, c.y), nullptr, c.visibleOnly), c.nearest) << c.what;
    }
    // A zero-width character (a joiner) before the others catches nothing beside it.
    SetCharacters({{0, 0, 0, false}, {0, 10, 0}, {10, 20, 0}});
    EXPECT_EQ(QLR_TextQueries::CharacterAt(m_Text, At(15, 30), nullptr, false), 2);
    EXPECT_EQ(QLR_TextQueries::CharacterAt(m_Text, At(300, 30), nullptr, false), -1);
    // The joiner and the character after it both have an edge at x 0, 1 away, so the lower index
    // wins.
    EXPECT_EQ(QLR_TextQueries::NearestCharacter(m_Text, At(-1, 30), nullptr, false), 0);

    // The records stay in the array; the count alone ends the search. The 0 from NearestCharacter
    // then looks like a find of character 0, so a caller has to check the count.
    m_Text->textInfo->characterCount = 0;
    EXPECT_EQ(QLR_TextQueries::CharacterAt(m_Text, At(5, 30), nullptr, false), -1);
    EXPECT_EQ(QLR_TextQueries::NearestCharacter(m_Text, At(5, 30), nullptr, false), 0) << "nothing examined";
}

// The search runs from the line's first character up to, but not including, its last. At x 40, on
// d, it gives c, whose right edge at 35 is closest. If no character qualifies, the last one is the
// answer: 5 for the line of one, 3 when the space is skipped as invisible.
TEST_F(QLR_TextQueriesHitTest, TheNearestCharacterOnALineLeavesOutItsLastCharacter)
{
    const struct
    {
        const char* what;
        std::vector<int32_t> line; // first, last, count
        float x, y;
        bool visibleOnly;
        int32_t nearest;
    } cases[] = {
        {"on d, the last of the line: c", {0, 4, 5}, 40, 30, false, 3},
        {"on a", {0, 4, 5}, 5, 30, false, 0},
        {"one character", {5, 5, 1}, 100, 30, false, 5},
        {"only the invisible space examined, visible only: the last", {2, 3, 2}, 22, 30, true, 3},
        {"the invisible space counts otherwise", {2, 3, 2}, 30, 30, false, 2},
    };
    for (const auto& c : cases)
    {
        // Leaves the case's line as the only one, so index 0 below names it.
        SetLines({c.line});
        EXPECT_EQ(QLR_TextQueries::NearestCharacterOnLine(m_Text, At(c.x, c.y), 0, nullptr, c.visibleOnly), c.nearest)
            << c.what;
    }
}

// LineAt leaves out both bounds: y 80 and -20 hit nothing, while -119 is inside the second line,
// which ends at -120. NearestLine measures to the bounds; -20 is level with both lines, and the
// lower index wins.
TEST_F(QLR_TextQueriesHitTest, LinesAreFoundByTheirBandsStrictlyOrByTheNearestBound)
{
    const struct
    {
        float y;
        int32_t at;
        int32_t nearest;
    } cases[] = {
        {30, 0, 0},   {-70, 1, 1},   {-20, -1, 0} /* on the bound both share */, {80, -1, 0}, {500, -1, 0},
        {-119, 1, 1}, {-500, -1, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(QLR_TextQueries::LineAt(m_Text, At(0, c.y), nullptr), c.at) << c.y;
        EXPECT_EQ(QLR_TextQueries::NearestLine(m_Text, At(0, c.y), nullptr), c.nearest) << c.y;
    }
    // Without lines NearestLine gives -1, where the character, word and link searches give 0.
    m_Text->textInfo->lineCount = 0;
    EXPECT_EQ(QLR_TextQueries::LineAt(m_Text, At(0, 30), nullptr), -1);
    EXPECT_EQ(QLR_TextQueries::NearestLine(m_Text, At(0, 30), nullptr), -1);
}

// Without a side, the result is a caret position: the character's index in its left half, one more
// in its right. On a, with its middle at 5, x 7 gives 1. With a side, the result is the
// character's index and the side names the half. This overload leaves out the line's last
// character, so on d it gives 3, which is c, and Right.
TEST_F(QLR_TextQueriesHitTest, CaretsStandBeforeOrAfterTheNearestCharacter)
{
    const struct
    {
        const char* what;
        float x, y;
        int32_t index;
        int32_t indexOnLine;
        QLR_CaretSide side;
    } cases[] = {
        {"left half of a", 2, 30, 0, 0, QLR_CaretSide::Left},
        {"right half of a", 7, 30, 1, 0, QLR_CaretSide::Right},
        {"right half of d, the line's last", 44, 30, 5, 3, QLR_CaretSide::Right},
        {"left half of e on the second line", 2, -70, 5, 5, QLR_CaretSide::Left},
        {"far right of the second line", 90, -70, 7, 5, QLR_CaretSide::Right},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(QLR_TextQueries::CaretIndexAt(m_Text, At(c.x, c.y), nullptr), c.index) << c.what;
        QLR_CaretSide side{};
        EXPECT_EQ(QLR_TextQueries::CaretIndexAt(m_Text, At(c.x, c.y), nullptr, side), c.indexOnLine) << c.what;
        EXPECT_EQ(side, c.side) << c.what;
    }

    // The second line now holds f alone, x 10 to 20. The point at 19 is in its right half, yet the
    // side is Left: a line of one character is not split.
    SetLines({{0, 4, 5}, {6, 6, 1}});
    QLR_CaretSide side = QLR_CaretSide::Right;
    EXPECT_EQ(QLR_TextQueries::CaretIndexAt(m_Text, At(19, -70), nullptr, side), 6);
    EXPECT_EQ(side, QLR_CaretSide::Left) << "a line of one character";

    SetLines({});
    // Set back to Right, so the Left expected below has to come from the call.
    side = QLR_CaretSide::Right;
    EXPECT_EQ(QLR_TextQueries::CaretIndexAt(m_Text, At(7, 30), nullptr, side), 0);
    EXPECT_EQ(side, QLR_CaretSide::Left) << "no lines";
}

// A word running over a line end has one region on each line: word 1 covers x 25 to 45 on the
// first and 0 to 20 on the second. Regions reach from descender to ascender, so y 75 hits though
// the glyphs end at 60. An invisible character opens no region: the word of characters 2 to 4
// starts at c, and x 22 misses it.
TEST_F(QLR_TextQueriesHitTest, WordsAreTestedOneRegionPerLine)
{
    const struct
    {
        const char* what;
        std::vector<std::vector<int32_t>> words;
        float x, y;
        int32_t at;
        int32_t nearest;
    } cases[] = {
        {"in c, on the first line", {{0, 2}, {3, 4}}, 30, 30, 1, 1},
        {"in e, the same word on the second line", {{0, 2}, {3, 4}}, 5, -70, 1, 1},
        {"above the glyphs, below the ascender", {{0, 2}, {3, 4}}, 30, 75, 1, 1},
        {"in the space between: nearer ab", {{0, 2}, {3, 4}}, 22, 30, -1, 0},
        {"right of d on the first line", {{0, 2}, {3, 4}}, 60, 30, -1, 1},
        {"midway between the words: the lower index", {{0, 2}, {3, 4}}, 22.5f, 30, -1, 0},
        {"the space does not open a word's region", {{2, 3}}, 22, 30, -1, 0},
        {"a one-character word", {{0, 2}, {6, 1}}, 15, -70, 1, 1},
        {"no words", {}, 5, 30, -1, 0},
    };
    for (const auto& c : cases)
    {
        SetWords(c.words);
        EXPECT_EQ(QLR_TextQueries::WordAt(m_Text, At(c.x, c.y), nullptr), c.at) << c.what;
        // At x 22.5 both words are 2.5 away and the first is kept. No words also give 0, so 0
        // alone does not prove that a word exists.
        EXPECT_EQ(QLR_TextQueries::NearestWord(m_Text, At(c.x, c.y), nullptr), c.nearest) << c.what;
    }
}

// In overflow mode 5 a link counts only on the shown page. The second link's characters have
// pageNumber 1, so it is found at shownPage 2 and not at 1. In mode 0 the page is ignored.
TEST_F(QLR_TextQueriesHitTest, LinksOnOtherPagesAreNeverFound)
{
    const struct
    {
        const char* what;
        int32_t overflowMode;
        int32_t shownPage;
        float x, y;
        int32_t at;
    } cases[] = {
        {"first link", 0, 1, 5, 30, 0},
        {"second link", 0, 1, 15, -70, 1},
        {"between them", 0, 1, 30, 30, -1},
        {"page mode, first page shown: the second link is on page 2", 5, 1, 15, -70, -1},
        {"page mode, first page shown: the first link", 5, 1, 5, 30, 0},
        {"page mode, second page shown", 5, 2, 15, -70, 1},
        {"page mode, second page shown: the first link is on page 1", 5, 2, 5, 30, -1},
    };
    for (const auto& c : cases)
    {
        m_Text->overflowMode = c.overflowMode;
        m_Text->shownPage = c.shownPage;
        EXPECT_EQ(QLR_TextQueries::LinkAt(m_Text, At(c.x, c.y), nullptr), c.at) << c.what;
        // On a hit the nearest link has to be the one hit; a miss fixes no such answer.
        if (c.at >= 0)
        {
            EXPECT_EQ(QLR_TextQueries::NearestLink(m_Text, At(c.x, c.y), nullptr), c.at) << c.what;
        }
    }
    // The point lies on f, inside the second link, but the shown page leaves only the first as a
    // candidate, however far away.
    m_Text->overflowMode = 5;
    m_Text->shownPage = 1;
    EXPECT_EQ(QLR_TextQueries::NearestLink(m_Text, At(15, -70), nullptr), 0) << "only the first page's link counts";
    SetLinks({});
    EXPECT_EQ(QLR_TextQueries::LinkAt(m_Text, At(5, 30), nullptr), -1);
    EXPECT_EQ(QLR_TextQueries::NearestLink(m_Text, At(5, 30), nullptr), 0);
}

// The half turn swaps the corners: a's bottom-left (0, 0) lands at (100, 50) and its top-right
// (10, 60) at (80, -70). Comparisons that expect the bottom-left to have the smaller world
// coordinates would find nothing.
TEST_F(QLR_TextQueriesHitTest, BoxesAndBandsAreComparedInWorldSpace)
{
    Managed::VorunEngine::RectTransform* rect = m_Text->get_rectTransform();
    // Turned half a turn about z and doubled: local (x, y) lies at (100 - 2x, 50 - 2y).
    rect->set_localScale(Vector3{2.0f, 2.0f, 1.0f});
    rect->set_rotation(Managed::VorunEngine::Quaternion::Euler(0.0f, 0.0f, 180.0f));
    const auto world = [](float x, float y) { return Vector3{kLeft - 2.0f * x, kBottom - 2.0f * y, 0.0f}; };
    EXPECT_EQ(QLR_TextQueries::CharacterAt(m_Text, world(5, 30), nullptr, false), 0);
    EXPECT_EQ(QLR_TextQueries::CharacterAt(m_Text, world(15, 30), nullptr, false), 1);
    // World (105, 80) is local (-2.5, -15) here, outside a's box on both axes.
    EXPECT_EQ(QLR_TextQueries::CharacterAt(m_Text, At(5, 30), nullptr, false), -1) << "not in local coordinates";
    EXPECT_EQ(QLR_TextQueries::WordAt(m_Text, world(5, -70), nullptr), 1);
    EXPECT_EQ(QLR_TextQueries::LinkAt(m_Text, world(15, -70), nullptr), 1);
}

TEST_F(QLR_TextQueriesHitTest, ThePlaneOfTheRectangleAndItsCorners)
{
    Managed::VorunEngine::RectTransform* rect = m_Text->get_rectTransform();
    rect->set_position(Vector3{kLeft, kBottom, 30.0f});
    // Filled with 9s so that a point the call leaves unwritten would show.
    Vector3 world{9, 9, 9};
    // Without a camera the point keeps its screen x and y and takes z 30 from the plane.
    EXPECT_TRUE(QLR_TextQueries::ScreenToRectPlane(rect, {3, 4}, nullptr, world));
    EXPECT_FLOAT_EQ(world.x, 3.0f);
    EXPECT_FLOAT_EQ(world.y, 4.0f);
    EXPECT_FLOAT_EQ(world.z, 30.0f);

    // The plane now lies behind the ray, and a miss clears the point to zero.
    rect->set_position(Vector3{kLeft, kBottom, -150.0f});
    world = Vector3{9, 9, 9};
    EXPECT_FALSE(QLR_TextQueries::ScreenToRectPlane(rect, {3, 4}, nullptr, world)) << "behind the ray's start";
    EXPECT_FLOAT_EQ(world.x, 0.0f);
    EXPECT_FLOAT_EQ(world.z, 0.0f);

    // The 20 x 10 rectangle around its centre (100, 50); edges count.
    rect->set_position(Vector3{kLeft, kBottom, 0.0f});
    const struct
    {
        float x, y;
        bool inside;
    } points[] = {{100, 50, true}, {90, 45, true}, {110, 55, true}, {110.5f, 50, false}, {100, 44, false}};
    for (const auto& p : points)
        EXPECT_EQ(QLR_TextQueries::PointInRectTransform(rect, Vector3{p.x, p.y, 0}, nullptr), p.inside)
            << p.x << "," << p.y;
}

TEST_F(QLR_TextQueriesHitTest, MissingTextsAndShortRecordArraysRaise)
{
    EXPECT_EQ(CorlibRaisedClassName([] { QLR_TextQueries::NearestCharacter(nullptr, At(0, 0), nullptr, false); }),
              "NullReferenceException");
    QLR_TextInfo* info = m_Text->textInfo;
    // One more than the array holds: a search bounded by the count reads past the last record and
    // raises.
    info->characterCount = TorvicArrayLength(info->characterInfo) + 1;
    info->lineCount = TorvicArrayLength(info->lineInfo) + 1;
    // (500, 500) lies in no box, so no hit can end the search before the absent record.
    EXPECT_EQ(CorlibRaisedClassName([&] { QLR_TextQueries::CharacterAt(m_Text, At(500, 500), nullptr, false); }),
              "IndexOutOfRangeException");
    EXPECT_EQ(CorlibRaisedClassName([&] { QLR_TextQueries::NearestLine(m_Text, At(500, 500), nullptr); }),
              "IndexOutOfRangeException");
    // Comes last because the checks above need the records.
    m_Text->textInfo = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { QLR_TextQueries::WordAt(m_Text, At(0, 0), nullptr); }),
              "NullReferenceException");
}
} // namespace QLR_TextQueriesHitTestingTests
