// The hover highlighters on texts laid out by the package: the enlarged, tinted and restored
// character and the darkened and brightened word of a UI text, its link popup, and the colours a
// 3D text's highlighter paints from the engine's generator.
#include "Samples/Demo/Scripts/TextHoverHighlighters.h"
#include "Samples/Demo/Scripts/TextScriptRoutines.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"

#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Managed;
using namespace Managed::Demo;
namespace Api = Managed::VorunEngine;
using Api::Color32;
using Api::Vector2;
using Api::Vector3;
using Quillo::QLR_MeshInfo;
using Quillo::QLR_TextInfo;

// Repeats the highlighter's own constant, which sits in an unnamed namespace of its source file
// and cannot be reached from here.
constexpr int32_t kLeftShift = 304;

// One quad's vertex data: positions, colours and both texture-coordinate sets.
struct Quad
{
    Vector3 positions[4];
    Color32 colours[4];
    Vector2 uvs0[4], uvs2[4];

    // Copies by value, so a captured quad keeps its data when the highlighter later edits the live
    // arrays.
    static Quad At(const QLR_MeshInfo& record, int32_t v)
    {
        Quad q{};
        for (int32_t k = 0; k < 4; ++k)
        {
            q.positions[k] = TorvicArrayAt(record.vertices, v + k);
            q.colours[k] = TorvicArrayAt(record.colors32, v + k);
            q.uvs0[k] = TorvicArrayAt(record.uvs0, v + k);
            q.uvs2[k] = TorvicArrayAt(record.uvs2, v + k);
        }
        return q;
    }
    // Exact comparison, floats included, is right here because restoring and swapping copy vertex
    // data without arithmetic. Scaled positions are checked with a tolerance instead.
    bool operator==(const Quad& o) const
    {
        for (int32_t k = 0; k < 4; ++k)
            if (!Same(positions[k], o.positions[k]) || !Same(colours[k], o.colours[k]) || !Same(uvs0[k], o.uvs0[k]) ||
                !Same(uvs2[k], o.uvs2[k]))
                return false;
        return true;
    }
    static bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    static bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
    static bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
};

// Drives the canvas highlighter frame by frame without an event system: tests set the pointer and
// keys, call the pointer handlers themselves and then run LateUpdate.
class CanvasTextHoverHighlighterTest : public TextScriptTest
{
  protected:
    void SetUp() override
    {
        TextScriptTest::SetUp();
        UseFullSizeGlyphs();
    }
    // The UI text of the string with its highlighter and a popup prefab of one UI text.
    void Show(const char16_t* shown)
    {
        auto* prefab = CanvasLabel("Popup");
        GameObject& object = MakeObject("Hovered", m_CanvasObject);
        // Kept inactive while the components are added, so that Awake runs after the font,
        // material and popup prefab are in place.
        object.SetActive(false);
        m_Text = AddScript<Quillo::QLR_CanvasText>(object);
        m_Text->fontAsset = m_Font;
        m_Text->sharedMaterial = m_Font->material;
        m_Highlighter = AddScript<CanvasTextHoverHighlighter>(object);
        m_Highlighter->popupPrefab = prefab->get_rectTransform();
        // Activation runs Awake, which creates the popup used two lines below, and OnEnable, which
        // starts listening before the rebuild further down.
        object.SetActive(true);
        DestroyAfterTest(m_Text->get_gameObject());
        DestroyAfterTest(m_Highlighter->popup->get_gameObject());
        m_Text->get_rectTransform()->set_sizeDelta(Vector2{1200.0f, 400.0f});
        m_Text->set_wordWrapping(false);
        m_Text->set_fontSize(36.0f);
        m_Text->set_text(AppText(shown));
        // This rebuild raises the text change that gives the highlighter its snapshot. The layout
        // pointer is read afterwards.
        RebuildTextNow(m_Text);
        m_Layout = m_Text->get_textInfo();
        // LateUpdate does nothing useful until hovering is set; the handler ignores its argument,
        // so null will do.
        m_Highlighter->HandlePointerEnter(nullptr);
    }
    void FrameAt(int32_t character)
    {
        s_Pointer = ScreenPointOver(m_Text, character);
        m_Highlighter->LateUpdate();
    }
    // Record 0 is enough, as these texts use a single font and material.
    const QLR_MeshInfo& Record() { return TorvicArrayAt(m_Layout->meshInfo, 0); }
    int32_t VertexOf(int32_t character) { return TorvicArrayAt(m_Layout->characterInfo, character).vertexIndex; }
    int32_t LastQuad() { return TorvicArrayLength(Record().vertices) - 4; }
    bool PopupShown() { return m_Highlighter->popup->get_gameObject()->get_activeSelf(); }

    Quillo::QLR_CanvasText* m_Text = nullptr;
    CanvasTextHoverHighlighter* m_Highlighter = nullptr;
    QLR_TextInfo* m_Layout = nullptr;
};

TEST_F(CanvasTextHoverHighlighterTest, ShiftEnlargesTheCharacterUnderThePointerAndLeavingItRestoresItExactly)
{
    // a0 b1 space2 c3 d4.
    Show(u"ab cd");
    ASSERT_NE(m_Highlighter->snapshot, nullptr) << "taken on the rebuild";
    std::vector<Quad> laidOut;
    // Captures every whole quad of the array, not just those of visible characters, because the
    // swap also involves the last one. Vertex index v is found at laidOut[v / 4].
    for (int32_t v = 0; v + 4 <= TorvicArrayLength(Record().vertices); v += 4)
        laidOut.push_back(Quad::At(Record(), v));
    const int32_t b = VertexOf(1), last = LastQuad();

    FrameAt(1);
    EXPECT_EQ(m_Highlighter->lastCharacter, -1) << "no Shift: nothing enlarged";
    // Compares a position and not the whole quad, because without Shift this frame has already
    // darkened the word "ab" and changed b's colours.
    EXPECT_TRUE(Quad::At(Record(), b).positions[0].x == laidOut[b / 4].positions[0].x);

    s_HeldKeys = {kLeftShift};
    // Same pointer position as before, now with Shift. It works because the earlier frame left
    // lastCharacter at -1 instead of recording character 1.
    FrameAt(1);
    ASSERT_EQ(m_Highlighter->lastCharacter, 1);
    const Quad enlarged = Quad::At(Record(), last);
    EXPECT_TRUE(Quad::At(Record(), b) == laidOut[last / 4]) << "the last quad took b's place";
    const Quad& original = laidOut[b / 4];
    const float midX = (original.positions[0].x + original.positions[2].x) / 2.0f;
    const float midY = (original.positions[0].y + original.positions[2].y) / 2.0f;
    for (int32_t k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(enlarged.positions[k].x, (original.positions[k].x - midX) * 1.5f + midX) << k;
        EXPECT_FLOAT_EQ(enlarged.positions[k].y, (original.positions[k].y - midY) * 1.5f + midY) << k;
        EXPECT_TRUE(Quad::Same(enlarged.colours[k], Color32{255, 255, 192, 255})) << k;
    }

    // Moving straight from b to c covers restore and enlarge in one frame. Had the last quad not
    // been restored first, c's slot would now hold b's enlarged quad. Shift also keeps "cd" from
    // being darkened, so the exact comparison holds.
    FrameAt(3);
    EXPECT_EQ(m_Highlighter->lastCharacter, 3);
    EXPECT_TRUE(Quad::At(Record(), b) == laidOut[b / 4]) << "b back as laid out";
    EXPECT_TRUE(Quad::At(Record(), VertexOf(3)) == laidOut[last / 4]) << "c swapped with the last quad";

    // The pointer stays over c while the exit handler clears hovering, so the restore must come
    // from the early branch of LateUpdate and not from a change of character.
    m_Highlighter->HandlePointerExit(nullptr);
    FrameAt(3);
    EXPECT_EQ(m_Highlighter->lastCharacter, -1);
    const int32_t c = VertexOf(3);
    EXPECT_TRUE(Quad::At(Record(), c) == laidOut[c / 4]) << "c restored the frame after leaving the text";
    EXPECT_TRUE(Quad::At(Record(), last) == laidOut[last / 4]);
}

TEST_F(CanvasTextHoverHighlighterTest, AWordIsDarkenedUnderThePointerAndBrightenedShortOfItsColourAfter)
{
    Show(u"ab cd");
    const int32_t a = VertexOf(0), c = VertexOf(3);
    struct Step
    {
        int32_t character;
        uint8_t a, c;
    };
    // 255 x 0.75 truncates to 191, 191 / 255 x 1.33333 x 255 to 254, and each round loses more.
    const Step steps[] = {{0, 191, 255}, {1, 191, 255}, {3, 254, 191}, {0, 190, 254}};
    // Traced for a: 255 to 191 on entry, unchanged at b because the word is the same, 254 once the
    // pointer is on c, then 254 x 0.75 = 190.5, stored as 190. c goes 255, 191, 254 along the same
    // steps.
    for (const Step& step : steps)
    {
        FrameAt(step.character);
        for (int32_t k = 0; k < 4; ++k)
        {
            const Color32 ca = TorvicArrayAt(Record().colors32, a + k), cc = TorvicArrayAt(Record().colors32, c + k);
            EXPECT_EQ(ca.r, step.a) << step.character;
            // Alpha is scaled together with the colour channels, so a darkened word is also more
            // transparent.
            EXPECT_EQ(ca.a, step.a) << step.character;
            EXPECT_EQ(cc.g, step.c) << step.character;
        }
    }
}

TEST_F(CanvasTextHoverHighlighterTest, TheKnownLinksShowTheirMessageInThePopupWhileThePointerIsOverThem)
{
    // a0 b1 space2 c3 d4 space5 e6 f7; "ab" links the first known id, "ef" an unknown one.
    Show(u"<link=\"id_01\">ab</link> cd <link=\"other\">ef</link>");
    ASSERT_FALSE(PopupShown()) << "hidden from the start";
    struct Step
    {
        const char* what;
        int32_t character;
        bool hovering;
        bool shown;
    };
    // Each step depends on the ones before it. The unknown link closes the popup without reopening
    // it, and the final step expects it to stay open because LateUpdate returns before its link
    // query once hovering is false.
    const Step steps[] = {
        {"over the first link", 0, true, true},
        {"along it", 1, true, true},
        {"plain text", 3, true, false},
        {"an unknown link", 6, true, false},
        {"back on the first link", 1, true, true},
        {"left the text over plain text", 3, false, true},
    };
    for (const Step& step : steps)
    {
        if (step.hovering)
            m_Highlighter->HandlePointerEnter(nullptr);
        else
            m_Highlighter->HandlePointerExit(nullptr);
        FrameAt(step.character);
        EXPECT_EQ(PopupShown(), step.shown) << step.what;
    }
    EXPECT_EQ(UnitsOf(m_Highlighter->popupText->get_text()), u"You have found the first link.");
    EXPECT_EQ(m_Highlighter->popup->get_parent(), m_Text->get_transform()->get_parent()) << "under the canvas";
    // Character 1 is where the pointer re-entered the link in the fifth step. The last frame moved
    // the pointer to character 3, so this also shows that the popup stays where it was opened.
    const Vector3 at = m_Highlighter->popup->get_position(), pointer = ScreenPointOver(m_Text, 1);
    EXPECT_FLOAT_EQ(at.x, pointer.x);
    EXPECT_FLOAT_EQ(at.y, pointer.y);
}

// Hovering needs no handler call in this fixture, since the 3D highlighter tests the text's
// rectangle itself in each LateUpdate.
class WorldTextHoverHighlighterTest : public TextScriptTest
{
  protected:
    void SetUp() override
    {
        TextScriptTest::SetUp();
        // A fixed seed makes the painted colours, and the check that two of them differ,
        // repeatable.
        GetGlobalRand().SetSeed(0);
        UseFullSizeGlyphs();
        m_Camera = MainCamera();
    }
    void Show(const char16_t* shown)
    {
        // The text first, for the highlighter's Awake to find it.
        GameObject& object = MakeObject("Hovered 3D");
        object.SetActive(false);
        m_Text = AddScript<Quillo::QLR_WorldText>(object);
        m_Text->fontAsset = m_Font;
        m_Text->sharedMaterial = m_Font->material;
        m_Text->set_text(AppText(shown));
        m_Text->get_transform()->set_position(Vector3{0.0f, 0.0f, 50.0f});
        m_Highlighter = AddScript<WorldTextHoverHighlighter>(object);
        Wake(m_Highlighter);
        // Awake has rebuilt the text by now, so the layout is filled without a separate rebuild.
        m_Layout = m_Text->get_textInfo();
    }
    std::vector<std::string> FrameAt(int32_t character)
    {
        s_Pointer = ScreenPointOver(m_Text, character, m_Camera);
        return MessagesLoggedBy([this] { m_Highlighter->LateUpdate(); });
    }
    // One vertex stands for the character, since painting gives all four corners the same colour.
    Color32 ColourOf(int32_t character)
    {
        return TorvicArrayAt(TorvicArrayAt(m_Layout->meshInfo, 0).colors32,
                             TorvicArrayAt(m_Layout->characterInfo, character).vertexIndex);
    }
    static Color32 Drawn()
    {
        // Mirrors one colour pick of the highlighter. Separate statements keep the red, green,
        // blue order that the replayed sequence depends on.
        const auto r = static_cast<uint8_t>(Api::Random::Range(0, 255));
        const auto g = static_cast<uint8_t>(Api::Random::Range(0, 255));
        const auto b = static_cast<uint8_t>(Api::Random::Range(0, 255));
        return {r, g, b, 255};
    }

    Api::Camera* m_Camera = nullptr;
    WorldTextHoverHighlighter* m_Highlighter = nullptr;
    Quillo::QLR_WorldText* m_Text = nullptr;
    QLR_TextInfo* m_Layout = nullptr;
};

TEST_F(WorldTextHoverHighlighterTest, WordsAndShiftedCharactersTakeRandomColoursAndLinksAreLoggedOnce)
{
    // a0 b1 space2 c3 d4; "cd" is a link.
    Show(u"ab <link=\"id_02\">cd</link>");
    ASSERT_EQ(m_Layout->characterCount, 5);
    // A copy of the generator's state, taken after layout and before the first painted frame.
    // Putting it back later replays the same numbers, so the expected colours need not be written
    // out.
    const Rand start = GetGlobalRand();
    EXPECT_TRUE(FrameAt(0).empty());
    EXPECT_TRUE(m_Highlighter->hovering);

    s_HeldKeys = {kLeftShift};
    const std::vector<std::string> logged = FrameAt(3);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "WorldTextHoverHighlighter: link [id_02] with text [cd] under the pointer.");
    // Character d lies in the same word and link as c, so this frame draws a single colour, for
    // the character, and logs nothing.
    EXPECT_TRUE(FrameAt(4).empty()) << "the same link again";

    // The draws in order: word ab, then character c, then word cd, then character d.
    GetGlobalRand() = start;
    // Declarators are initialised from left to right, so the order of names is the order of draws.
    // The colour c is overpainted but must still be drawn, or cd and d would be compared with the
    // wrong values.
    const Color32 ab = Drawn(), c = Drawn(), cd = Drawn(), d = Drawn();
    EXPECT_TRUE(Quad::Same(ColourOf(0), ab));
    EXPECT_TRUE(Quad::Same(ColourOf(1), ab));
    EXPECT_TRUE(Quad::Same(ColourOf(3), cd)) << "the word painted over the character in the same frame";
    EXPECT_TRUE(Quad::Same(ColourOf(4), d));
    // Guards the check on character 3: if both draws were equal, it could not tell which paint
    // came last.
    EXPECT_FALSE(Quad::Same(c, cd));
}
} // namespace
