// The reveals stepped through their coroutine objects on real rich texts laid out by the package:
// the visible character limit and the wait of every step.
#include "Samples/Demo/Scripts/TextReveals.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"

#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace Managed;
using namespace Managed::Demo;
namespace Api = Managed::VorunEngine;
using Quillo::QLR_Text;

// A step as "limit/wait": the wait in seconds, or "frame".
using Trace = std::vector<std::string>;

class TextRevealsTest : public TextScriptTest
{
  protected:
    template <class E> E* OnText(const char16_t* shown, std::function<void(E*)> before = nullptr)
    {
        // The text comes first on the object, as in a scene, so it wakes before the script.
        GameObject& object = MakeObject("Revealed Text", nullptr);
        object.SetActive(false);
        auto* text = AddScript<Quillo::QLR_WorldText>(object);
        E* script = AddScript<E>(object);
        text->fontAsset = m_Font;
        text->sharedMaterial = m_Font->material;
        text->set_text(AppText(shown));
        if (before)
            before(script);
        Wake(script);
        return script;
    }
    static Trace Run(System::Collections::IEnumerator* routine, QLR_Text* text, int steps)
    {
        Trace trace;
        for (int i = 0; i < steps; ++i)
        {
            EXPECT_TRUE(TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(routine));
            auto* wait = reinterpret_cast<Api::WaitForSeconds*>(
                TorvicCallVirtual<&System::Collections::IEnumerator::get_Current>(routine));
            char step[32];
            if (wait == nullptr)
                std::snprintf(step, sizeof(step), "%d/frame", text->get_visibleCharacterLimit());
            else
                std::snprintf(step, sizeof(step), "%d/%.2f", text->get_visibleCharacterLimit(), wait->seconds);
            trace.push_back(step);
        }
        return trace;
    }
    static void Rebuild(QLR_Text* text)
    {
        TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UpdateMeshNow)>(text);
    }
};

TEST_F(TextRevealsTest, TheWordRevealShowsEachWordEndThenTheWholeTextAndStartsOver)
{
    auto* revealer = OnText<CharacterRevealer>(u"one two six");
    System::Collections::IEnumerator* words = revealer->RevealWords(revealer->text);
    // Word ends at 3 and 7; the whole text of 11 waits a second more before the next 0.
    EXPECT_EQ(Run(words, revealer->text, 7),
              (Trace{"0/0.10", "3/0.10", "7/0.10", "11/1.00", "11/0.10", "0/0.10", "3/0.10"}));
}

TEST_F(TextRevealsTest, TheCharacterRevealFollowsTheTextsLength)
{
    auto* revealer = OnText<CharacterRevealer>(u"abc");
    System::Collections::IEnumerator* characters = revealer->RevealCharacters(revealer->text);
    EXPECT_EQ(Run(characters, revealer->text, 6),
              (Trace{"0/frame", "1/frame", "2/frame", "3/frame", "3/1.00", "0/frame"}));
    // A longer text: its rebuild notifies the revealer, and the next frame reveals up to the new end.
    revealer->text->set_text(AppText("abcdef"));
    Rebuild(revealer->text);
    EXPECT_TRUE(revealer->textChanged);
    EXPECT_EQ(Run(characters, revealer->text, 7),
              (Trace{"1/frame", "2/frame", "3/frame", "4/frame", "5/frame", "6/frame", "6/1.00"}));
    EXPECT_FALSE(revealer->textChanged);
    // Any text's rebuild counts; disabled, it hears none.
    auto* other = OnText<CharacterRevealer>(u"x");
    other->set_enabled(false);
    Rebuild(other->text);
    EXPECT_TRUE(revealer->textChanged);
    EXPECT_FALSE(other->textChanged);

    // An empty text alternates a frame and a second.
    auto* empty = OnText<CharacterRevealer>(u"");
    System::Collections::IEnumerator* none = empty->RevealCharacters(empty->text);
    EXPECT_EQ(Run(none, empty->text, 5), (Trace{"0/frame", "0/1.00", "0/frame", "0/1.00", "0/frame"}));
}

TEST_F(TextRevealsTest, TheTypewriterTypesShowsTheSecondTextAndStartsOver)
{
    auto* typewriter = OnText<TypewriterCycle>(u"",
                                               [](TypewriterCycle* t)
                                               {
                                                   t->firstText = AppText("abc");
                                                   t->secondText = AppText("a b c d");
                                               });
    EXPECT_EQ(UnitsOf(typewriter->text->get_text()), u"abc");
    EXPECT_TRUE(typewriter->text->get_wordWrapping());
    EXPECT_EQ(typewriter->text->get_alignment(), 258);
    System::Collections::IEnumerator* typing = typewriter->Start();
    std::vector<std::u16string> shown;
    Trace trace;
    for (int i = 0; i < 10; ++i)
    {
        const Trace step = Run(typing, typewriter->text, 1);
        trace.push_back(step[0]);
        shown.push_back(UnitsOf(typewriter->text->get_text()));
    }
    EXPECT_EQ(trace, (Trace{"0/0.05", "1/0.05", "2/0.05", "3/1.00", "3/1.00", "3/1.00", "3/0.05", "0/0.05", "1/0.05",
                            "2/0.05"}));
    EXPECT_EQ(shown[4], u"a b c d") << "the second text, up to the first one's length";
    EXPECT_EQ(shown[5], u"abc");

    // An empty first text: the second and the first text in one-second steps.
    auto* blank = OnText<TypewriterCycle>(u"",
                                          [](TypewriterCycle* t)
                                          {
                                              t->firstText = AppText("");
                                              t->secondText = AppText("b");
                                          });
    EXPECT_EQ(Run(blank->Start(), blank->text, 5), (Trace{"0/1.00", "0/1.00", "0/1.00", "0/0.05", "0/1.00"}));

    // On an object without a rich text the wake-up raises the managed null reference.
    auto* textless = Script<TypewriterCycle>("Textless Typewriter");
    textless->Construct();
    EXPECT_EQ(CorlibRaisedClassName([&] { textless->Awake(); }), "NullReferenceException");
}
} // namespace
