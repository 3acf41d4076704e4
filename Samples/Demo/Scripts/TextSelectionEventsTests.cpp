// The selection events of a UI text laid out by the package, read through the logger's messages:
// which picks a pointer position raises, in which order, and that each kind reports only a new
// element.
#include "Samples/Demo/Scripts/TextScriptRoutines.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"
#include "Samples/Demo/Scripts/TextSelectionEvents.h"

#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_Sprite.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Managed;
using namespace Managed::Demo;
namespace Api = Managed::VorunEngine;
using Api::Vector3;

// Fixture that drives a source by hand: Show lays out one text with a source and a listening
// logger, then each PicksAt moves the pointer and runs a single LateUpdate. Show has to come
// first, because PicksAt and Over both use the objects it creates.
class TextSelectionEventsTest : public TextScriptTest
{
  protected:
    void SetUp() override
    {
        TextScriptTest::SetUp();
        UseFullSizeGlyphs();
    }
    // A UI text of the string, unwrapped, with a source and its logger.
    void Show(const char16_t* shown, Quillo::QLR_SpriteAsset* sprites = nullptr)
    {
        m_Text = CanvasLabel("Selectable");
        m_Text->get_rectTransform()->set_sizeDelta(Api::Vector2{1200.0f, 600.0f});
        m_Text->set_wordWrapping(false);
        m_Text->set_fontSize(36.0f);
        // The asset, size and wrapping are all set before RebuildTextNow, so the character indices
        // and screen points the tests use come from the finished layout.
        if (sprites != nullptr)
            m_Text->set_spriteAsset(sprites);
        m_Text->set_text(AppText(shown));
        RebuildTextNow(m_Text);
        // The source goes on the text's own game object, where it finds the component; the first
        // test checks that its text is m_Text.
        m_Source =
            AddScript<TextSelectionEventSource>(*static_cast<GameObject*>(m_Text->get_gameObject()->m_CachedPtr));
        m_Logger = Script<TextSelectionEventLogger>("Logger");
        // Assigned before Wake, so the logger already has its source when it is enabled. A logger
        // woken without one subscribes to nothing, as the last test shows.
        m_Logger->source = m_Source;
        Wake(m_Logger);
    }
    // The messages one frame logs with the pointer there.
    std::vector<std::string> PicksAt(Vector3 pointer)
    {
        s_Pointer = pointer;
        // LateUpdate is called directly, so the result holds the messages of exactly one frame.
        return MessagesLoggedBy([this] { m_Source->LateUpdate(); });
    }
    Vector3 Over(int32_t character) { return ScreenPointOver(m_Text, character); }

    Quillo::QLR_CanvasText* m_Text = nullptr;
    TextSelectionEventSource* m_Source = nullptr;
    TextSelectionEventLogger* m_Logger = nullptr;
};

using Picks = std::vector<std::string>;

TEST_F(TextSelectionEventsTest, EachFramePicksTheNewCharacterWordLineAndLinkInThatOrder)
{
    // Characters: a0 b1 space2 c3 d4 newline5 e6 f7; the link covers "cd".
    Show(u"ab <link=\"id_01\">cd</link>\nef");
    // The link tags take up no character records, while the space and the newline take one each.
    ASSERT_EQ(m_Text->get_textInfo()->characterCount, 8);
    EXPECT_EQ(m_Source->text, m_Text);
    EXPECT_EQ(m_Source->eventCamera, nullptr) << "an overlay canvas";
    // 2000 to the left of the first character is further than the whole 1200 width of the
    // rectangle.
    Vector3 outside = Over(0);
    outside.x -= 2000.0f;
    struct Step
    {
        const char* what;
        Vector3 pointer;
        Picks picks;
    };
    const Step steps[] = {
        {"outside the rectangle", outside, {}},
        {"over c",
         Over(3),
         {"Character [c] at index 3 picked.", "Word [cd] from index 3, characters 2 picked.",
          "Line [ab cd\n] from index 0, characters 6 picked.", "Link 0 with id [id_01] and text [cd] followed."}},
        {"on to d, the same word, line and link", Over(4), {"Character [d] at index 4 picked."}},
        {"off the text", outside, {}},
        {"back on d", Over(4), {}},
        {"a, off the link",
         Over(0),
         {"Character [a] at index 0 picked.", "Word [ab] from index 0, characters 2 picked."}},
        {"the second line",
         Over(7),
         {"Character [f] at index 7 picked.", "Word [ef] from index 6, characters 2 picked.",
          "Line [ef] from index 6, characters 2 picked."}},
        {"back on the link",
         Over(3),
         {"Character [c] at index 3 picked.", "Word [cd] from index 3, characters 2 picked.",
          "Line [ab cd\n] from index 0, characters 6 picked."}},
    };
    for (const Step& step : steps)
        EXPECT_EQ(PicksAt(step.pointer), step.picks) << step.what;
    EXPECT_EQ(m_Source->lastLink, 0) << "kept while the pointer was off the link";
}

TEST_F(TextSelectionEventsTest, ALinePickCarriesItsCharactersFromItsFirstRecord)
{
    // The third line starts at character 30 and holds 12.
    Show(u"abcdefghijklmn\nopqrstuvwxyzab\ncdefghijklmn");
    // Two lines of 14 letters and a newline make 30 records, and the last 12 letters bring them to
    // 42.
    ASSERT_EQ(m_Text->get_textInfo()->characterCount, 42);
    const Picks picks = PicksAt(Over(35));
    // Character, word and line, in that order; with no link in the text, the line pick is the
    // last, at index 2.
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_EQ(picks[2], "Line [cdefghijklmn] from index 30, characters 12 picked.");
}

TEST_F(TextSelectionEventsTest, AnInlineSpriteRaisesTheSpritePickAlone)
{
    Quillo::QLR_SpriteAsset* sprites = SpriteAssetOf("Icons", {{"smile", 0xE001}});
    Api::Texture2D* sheet = Atlas();
    sprites->m_SpriteSheet = sheet;
    sprites->material = MaterialOf("Sprite Material", {}, {}, sheet);
    Quillo::QLR_Sprite* sprite = sprites->m_SpriteList->get_Item(0);
    // The metrics are filled in by hand to give the sprite an area that the pointer can be placed
    // over.
    sprite->width = sprite->height = sprite->xAdvance = 40.0f;
    sprite->scale = 1.0f;
    Show(u"ab <sprite=0> cd", sprites);
    // Records 0 to 2 are a, b and the space, so the sprite is record 3.
    const Quillo::QLR_CharacterInfo& record = TorvicArrayAt(m_Text->get_textInfo()->characterInfo, 3);
    ASSERT_EQ(record.elementType, 1);
    const Picks picks = PicksAt(Over(3));
    ASSERT_FALSE(picks.empty());
    // The expected text is built from the record's own character, so the test does not assume
    // which code the layout stores for a sprite.
    EXPECT_EQ(picks[0], "Sprite [" + TorvicStringToUtf8(AppText(std::u16string(1, char16_t(record.character)))) +
                            "] at index 3 picked.");
    // Other kinds of pick may follow the sprite's, but none may be a character pick.
    for (const std::string& pick : picks)
        EXPECT_EQ(pick.find("Character"), std::string::npos) << pick;
}

TEST_F(TextSelectionEventsTest, ALoggerWithoutASourceListensToNothing)
{
    Show(u"ab");
    auto* idle = Script<TextSelectionEventLogger>("Idle Logger");
    Wake(idle);
    // Switching it off and on takes the logger through its disable and enable paths with a null
    // source.
    idle->set_enabled(false);
    idle->set_enabled(true);
    EXPECT_EQ(PicksAt(Over(0)).size(), 3u) << "only the source's own logger writes";
    // Moving on to b is a new character for the source, so silence here comes from the logger
    // having unsubscribed and not from a repeated element.
    m_Logger->set_enabled(false);
    EXPECT_TRUE(PicksAt(Over(1)).empty()) << "a disabled logger has let go of the events";
}
} // namespace
