// Styles drawn on the recording device: the state's background, the text, clipping, the
// text-editing selection, underline and cursor, the control-id flags, and the measurements.
#include "Modules/IMGUI/Module/GUIDrawingTestFixture.h"
#include "Modules/IMGUI/Module/GUITextureDrawing.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
constexpr ColorRGBAf kCursor(1.0f, 0.0f, 0.0f, 1.0f);
constexpr ColorRGBAf kSelection(0.0f, 0.0f, 1.0f, 0.5f);

// Adds style helpers to the recording fixture. The tests draw into m_State, read the quads back
// through Drawn(), and call ClearDrawn() between draws whose quads must not mix.
class GUIStyleDrawingTest : public GUIDrawingTest
{
  protected:
    // Reads the texture still set on the shared clip material, so it names the last texture drawn
    // through it. Text does not disturb this: after a background and its text the background is
    // still reported. An image drawn later does replace it.
    InstanceID LastBackground() { return GetGUITextureClipMaterial()->GetTexture(FastPropertyName("_MainTex")); }
    // Draws with hover, active and on false and keyboard focus true. Equal first and last give a
    // bare cursor; different ones give a selection, or an underlined composition when that flag is
    // set.
    void DrawSelection(const GUIStyle& style, const Rectf& rect, const std::u16string& text, int32_t first,
                       int32_t last, bool composition = false)
    {
        style.DrawWithTextSelection(*m_State, rect, Content(text), false, false, false, true, composition, first, last,
                                    kCursor, kSelection);
    }
    // The drawn quads of one colour.
    std::vector<Rectf> QuadsOf(ColorRGBA32 color)
    {
        std::vector<Rectf> rects;
        for (const DrawnGUIQuad& quad : Drawn())
        {
            // The vertex count keeps plain rectangles such as the cursor, a selection band or the
            // underline. It drops the text mesh, which in the composition test has the same colour
            // as the underline.
            if (quad.color == color && quad.vertexCount == 4)
                rects.push_back(quad.rect);
        }
        return rects;
    }
};

TEST_F(GUIStyleDrawingTest, TheChosenStatesBackgroundIsDrawnGrownByTheOverflowThenTheText)
{
    // States 0 and 2 get a background here, while hover and on-normal have none. The cases can
    // therefore see both the chosen state and the fallback to normal.
    Texture2D& normal = MakeTexture(8, 8);
    Texture2D& active = MakeTexture(8, 8);
    GUIStyle style;
    style.m_States[0].background = normal.GetInstanceID();
    style.m_States[0].textColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    style.m_States[2].background = active.GetInstanceID();
    style.m_States[2].textColor = ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
    style.m_Border = RectOffset{2, 2, 2, 2};
    // The sides are left, right, top and bottom. The rectangle 10, 20, 40, 16 grows to x 10 - 1 =
    // 9, y 20 - 3 = 17, width 40 + 1 + 2 = 43 and height 16 + 3 + 4 = 23.
    style.m_Overflow = RectOffset{1, 2, 3, 4};
    const std::u16string ab = u"ab";

    struct Case
    {
        bool isHover, isActive, on;
        const Texture2D* background;
        ColorRGBA32 text;
    } const cases[] = {
        // No hover background: the hovered style shows m_Normal.
        {true, false, false, &normal, ColorRGBA32(255, 0, 0, 255)},
        {true, true, false, &active, ColorRGBA32(0, 255, 0, 255)},
        // Active counts only while hovered.
        {false, true, false, &normal, ColorRGBA32(255, 0, 0, 255)},
        // No on-normal background: the plain normal state.
        {false, false, true, &normal, ColorRGBA32(255, 0, 0, 255)},
    };
    for (const Case& c : cases)
    {
        ClearDrawn();
        style.Draw(*m_State, Rectf(10.0f, 20.0f, 40.0f, 16.0f), Content(ab), c.isHover, c.isActive, c.on, false);
        const std::vector<DrawnGUIQuad> quads = Drawn();
        // An assertion that ends the test, because the lines below index both quads. The order
        // matters too: background first, then text on top.
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ(LastBackground(), c.background->GetInstanceID());
        EXPECT_EQ(quads[0].rect, Rectf(9.0f, 17.0f, 43.0f, 23.0f));
        EXPECT_EQ(quads[0].vertexCount, 16u) << "the border slices the background";
        EXPECT_EQ(quads[0].color, ColorRGBA32(255, 255, 255, 255));
        EXPECT_EQ(quads[1].color, c.text);
    }
}

TEST_F(GUIStyleDrawingTest, ADisabledGUIDrawsTheNormalStateAtHalfAlpha)
{
    Texture2D& normal = MakeTexture(8, 8);
    Texture2D& hover = MakeTexture(8, 8);
    Texture2D& image = MakeTexture(4, 4);
    GUIStyle style;
    style.m_States[0].background = normal.GetInstanceID();
    style.m_States[1].background = hover.GetInstanceID();
    // The text colour tells which state was used, since the image drawn last hides the
    // background's texture from LastBackground.
    style.m_States[0].textColor = ColorRGBAf(0.0f, 0.0f, 1.0f, 0.8f);
    m_State->enabled = 0;
    m_State->backgroundColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 0.5f);
    const std::u16string ab = u"ab";
    // Hover is passed as true and state 1 has a background, yet the text colour expected below is
    // the one set on state 0.
    style.Draw(*m_State, Rectf(0.0f, 0.0f, 60.0f, 20.0f), Content(ab, image.GetInstanceID()), true, false, false,
               false);
    const std::vector<DrawnGUIQuad> quads = Drawn();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(LastBackground(), image.GetInstanceID()) << "the image comes last, through the same material";
    // The background's own tint of 0.5 is halved again by the disabled GUI: 0.25 x 255 = 63.75,
    // which rounds to 64.
    EXPECT_EQ(quads[0].color.a, 64) << "0.5 x 0.5";
    EXPECT_EQ(quads[1].color, ColorRGBA32(0, 0, 255, 102)) << "0.8 x 0.5 for the text";
    EXPECT_EQ(quads[2].color, ColorRGBA32(255, 255, 255, 128)) << "half the tint for the image";
    // Image left of the text, centred on the 10 pixels high line.
    EXPECT_EQ(quads[2].rect, Rectf(0.0f, 3.0f, 4.0f, 4.0f));
}

TEST_F(GUIStyleDrawingTest, ClippedTextOutsideTheVisibleRectangleIsNotDrawn)
{
    Vector2f scroll(0.0f, 0.0f);
    // The visible area ends at x 50, so a rectangle starting at x 100 lies wholly outside it.
    m_State->clip.Push(m_State->event, Rectf(0.0f, 0.0f, 50.0f, 50.0f), scroll, Vector2f(0.0f, 0.0f), false);
    GUIStyle style;
    // Letters advance 6 pixels. Eight of them are 48 wide and overflow the 20 pixel rectangle,
    // while three are 18 wide and fit. Overflow, clipping and position must all coincide before
    // the draw is skipped.
    struct Case
    {
        Rectf rect;
        const char16_t* text;
        int32_t clipping;
        size_t drawn;
    } const cases[] = {
        {Rectf(100.0f, 0.0f, 20.0f, 20.0f), u"abcdefgh", 1, 0u},
        // Without clipping the text is drawn and the clip texture hides it.
        {Rectf(100.0f, 0.0f, 20.0f, 20.0f), u"abcdefgh", 0, 1u},
        // Text that fits is not clipped to its rectangle, wherever that is.
        {Rectf(100.0f, 0.0f, 20.0f, 20.0f), u"abc", 1, 1u},
        // Wider than its rectangle but visible: drawn, clipped to the padded rectangle.
        {Rectf(10.0f, 0.0f, 20.0f, 20.0f), u"abcdefgh", 1, 1u},
    };
    for (const Case& c : cases)
    {
        ClearDrawn();
        style.m_TextClipping = c.clipping;
        const std::u16string text = c.text;
        style.Draw(*m_State, c.rect, Content(text), false, false, false, false);
        EXPECT_EQ(Drawn().size(), c.drawn) << c.rect.x << " clipping " << c.clipping << " length " << text.size();
        // Drawing clipped text may narrow the clip rectangle for a while. It has to be put back,
        // or whatever is drawn next would be cut to this style's text area.
        EXPECT_EQ(GetGUIClipRect(), Rectf(0.0f, 0.0f, 50.0f, 50.0f)) << "the visible rectangle again";
    }
}

TEST_F(GUIStyleDrawingTest, TheCursorAfterTheTextOnTheRightEdgeMovesOnePixelLeft)
{
    GUIStyle style;
    // Alignment 2 is the upper right, so the 12 pixels of "ab" end exactly on the rectangle's
    // right edge at 40.
    style.m_Alignment = 2;
    const std::u16string ab = u"ab";
    const Rectf rect(0.0f, 0.0f, 40.0f, 20.0f);
    struct Case
    {
        int32_t index;
        // The text starts at 40 - 12 = 28, so index 1 is at 34 and index 2 at 40. A bar one pixel
        // wide at 40 would lie outside the rectangle, hence 39. The other two positions are not
        // moved.
        float x;
    } const cases[] = {{2, 39.0f}, {1, 34.0f}, {0, 28.0f}};
    for (const Case& c : cases)
    {
        ClearDrawn();
        DrawSelection(style, rect, ab, c.index, c.index);
        const std::vector<Rectf> bars = QuadsOf(ColorRGBA32(255, 0, 0, 255));
        ASSERT_EQ(bars.size(), 1u) << c.index;
        // The bar is as high as the line, 12, and not as the 10 pixels of the text.
        EXPECT_EQ(bars[0], Rectf(c.x, 0.0f, 1.0f, 12.0f)) << c.index;
    }
}

TEST_F(GUIStyleDrawingTest, SelectionsCoverTheirLinesAndTheBandBetween)
{
    GUIStyle style;
    // Left and right padding of 2 leave the lines of the 44 pixel rectangle running from x 2 to x
    // 42. The band and first-line widths below follow from these edges.
    style.m_Padding = RectOffset{2, 2, 0, 0};
    const Rectf rect(0.0f, 0.0f, 44.0f, 60.0f);
    const ColorRGBA32 blue(0, 0, 255, 128);
    const std::u16string one = u"abcd";
    // The indices are given in reverse, as when selecting backwards, and must give the same result
    // as 1 to 3.
    DrawSelection(style, rect, one, 3, 1);
    // Index 1 is at 2 + 6 = 8 and index 3 at 2 + 18 = 20. The width is those 12 pixels plus one.
    EXPECT_EQ(QuadsOf(blue), (std::vector<Rectf>{Rectf(8.0f, 0.0f, 13.0f, 12.0f)}));

    ClearDrawn();
    const std::u16string three = u"ab\ncd\nef";
    // Index 1 is before the b and index 7 between e and f, counting each newline as one character.
    DrawSelection(style, rect, three, 1, 7);
    // The first line runs from x 8 to the padded edge at 42, so 34 wide. The middle band takes the
    // full 40. The last line covers one letter plus one pixel: 6 + 1 = 7.
    EXPECT_EQ(QuadsOf(blue), (std::vector<Rectf>{Rectf(8.0f, 0.0f, 34.0f, 12.0f), Rectf(2.0f, 12.0f, 40.0f, 12.0f),
                                                 Rectf(2.0f, 24.0f, 7.0f, 12.0f)}));

    // Ending at the start of a line leaves that line out.
    ClearDrawn();
    const std::u16string two = u"ab\ncd";
    // Index 3 is just after the newline, at the start of "cd", so the selection covers the b and
    // the rest of its line.
    DrawSelection(style, rect, two, 1, 3);
    EXPECT_EQ(QuadsOf(blue), (std::vector<Rectf>{Rectf(8.0f, 0.0f, 34.0f, 12.0f)}));

    // Nothing without keyboard focus or while disabled.
    ClearDrawn();
    // Here the GUI is enabled but the focus flag is false. The second draw has focus but a
    // disabled GUI. Nothing is cleared between them, so the one check at the end covers both.
    style.DrawWithTextSelection(*m_State, rect, Content(one), false, false, false, false, false, 1, 3, kCursor,
                                kSelection);
    m_State->enabled = 0;
    DrawSelection(style, rect, one, 1, 3);
    EXPECT_TRUE(QuadsOf(blue).empty());
}

TEST_F(GUIStyleDrawingTest, ACompositionIsUnderlinedAndTheCursorSitsAtItsEnd)
{
    GUIStyle style;
    style.m_States[0].textColor = ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
    const std::u16string text = u"abcd";
    // The composition flag turns the range 1 to 3 into an underline in the text colour.
    DrawSelection(style, Rectf(0.0f, 0.0f, 60.0f, 20.0f), text, 1, 3, true);
    // Line height 12: thickness 1, 12 x 0.95 - 1 below the line's top.
    const std::vector<Rectf> underline = QuadsOf(ColorRGBA32(0, 255, 0, 255));
    ASSERT_EQ(underline.size(), 1u);
    // The underline starts after one letter, at 6, and is two letters plus one pixel wide, like a
    // selection of the same range.
    EXPECT_EQ(underline[0].x, 6.0f);
    EXPECT_EQ(underline[0].width, 13.0f);
    EXPECT_EQ(underline[0].height, 1.0f);
    EXPECT_EQ(underline[0].y, 10.0f) << "10.4, aligned to the pixel";
    // Index 3 is at 3 x 6 = 18: the cursor takes the end of the composition, not its start.
    EXPECT_EQ(QuadsOf(ColorRGBA32(255, 0, 0, 255)), (std::vector<Rectf>{Rectf(18.0f, 0.0f, 1.0f, 12.0f)}));
}

TEST_F(GUIStyleDrawingTest, DrawCursorTintsByTheGUIColourAndNeedsAnEnabledGUI)
{
    GUIStyle style;
    style.clipOffset = Vector2f(6.0f, 0.0f);
    // The GUI colour multiplies the cursor's alpha: 1.0 x 0.5 gives the 128 looked for below.
    m_State->color = ColorRGBAf(1.0f, 1.0f, 1.0f, 0.5f);
    const std::u16string text = u"abc";
    style.DrawCursor(*m_State, Rectf(0.0f, 0.0f, 60.0f, 20.0f), Content(text), 2, kCursor);
    // The clip offset moves the position one way and the bar back.
    EXPECT_EQ(QuadsOf(ColorRGBA32(255, 0, 0, 128)), (std::vector<Rectf>{Rectf(12.0f, 0.0f, 1.0f, 12.0f)}));
    ClearDrawn();
    m_State->enabled = 0;
    style.DrawCursor(*m_State, Rectf(0.0f, 0.0f, 60.0f, 20.0f), Content(text), 2, kCursor);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(GUIStyleDrawingTest, ControlIDsGiveHoverActiveFocusAndTooltips)
{
    Texture2D& normal = MakeTexture(8, 8);
    Texture2D& hover = MakeTexture(8, 8);
    Texture2D& active = MakeTexture(8, 8);
    Texture2D& focused = MakeTexture(8, 8);
    GUIStyle style;
    style.m_States[0].background = normal.GetInstanceID();
    style.m_States[1].background = hover.GetInstanceID();
    style.m_States[2].background = active.GetInstanceID();
    style.m_States[3].background = focused.GetInstanceID();
    // The content has a tooltip but no text or image, so the background is the last texture set on
    // the material.
    GUIContent content;
    content.tooltip.AssignFromUTF8("tip");
    const Rectf rect(10.0f, 10.0f, 20.0f, 20.0f);
    // The control drawn has id 7. Hot 7 means this control holds the mouse, 9 that another one
    // does, and 0 that none does. The rectangle spans x 10 to 30, so a mouse at 15 is over it and
    // one at 50 is not.
    struct Case
    {
        Vector2f mouse;
        int32_t hot;
        int32_t keyboard;
        const Texture2D* background;
        // The mouse tooltip appears when the pointer is over the control, even while another is
        // hot, and also when this control is hot with the pointer elsewhere. The keyboard tooltip
        // needs keyboard control.
        bool mouseTooltip, keyboardTooltip;
    } const cases[] = {
        {Vector2f(15.0f, 15.0f), 0, 0, &hover, true, false},
        {Vector2f(15.0f, 15.0f), 7, 0, &active, true, false},
        // Another control holds the mouse.
        {Vector2f(15.0f, 15.0f), 9, 0, &normal, true, false},
        {Vector2f(50.0f, 15.0f), 0, 7, &focused, false, true},
        {Vector2f(50.0f, 15.0f), 7, 0, &normal, true, false},
    };
    for (const Case& c : cases)
    {
        // The state is shared by the cases, so tooltips and the mouse flag are cleared first. A
        // value left by the previous case would otherwise satisfy the checks below.
        m_State->mouseTooltip = UTF16String();
        m_State->keyboardTooltip = UTF16String();
        m_State->mouseUsed = 0;
        m_State->event.mousePosition = c.mouse;
        // Called after the mouse position is set, because it is given the event that holds that
        // position.
        m_State->clip.BeginOnGUI(m_State->event);
        m_Shared.hotControl = c.hot;
        m_State->SetKeyboardControl(c.keyboard);
        style.DrawWithControlID(*m_State, rect, content, 7, false);
        EXPECT_EQ(LastBackground(), c.background->GetInstanceID()) << c.mouse.x << " hot " << c.hot;
        // Follows the pointer alone: it is set while another control is hot, and stays 0 when this
        // control is hot but the pointer has left it.
        EXPECT_EQ(m_State->mouseUsed, c.mouse.x < 30.0f ? 1 : 0);
        EXPECT_EQ(!m_State->mouseTooltip.empty(), c.mouseTooltip) << c.mouse.x << " hot " << c.hot;
        EXPECT_EQ(!m_State->keyboardTooltip.empty(), c.keyboardTooltip) << c.mouse.x << " hot " << c.hot;
    }
}

TEST_F(GUIStyleDrawingTest, SizesComeFromTheGeneratedTextPaddingAndFixedSizes)
{
    GUIStyle style;
    style.m_Padding = RectOffset{2, 3, 4, 5};
    const std::u16string abc = u"abc";
    const std::u16string empty;
    // Three letters are 18 wide and 10 high. Padding adds 2 + 3 across and 4 + 5 down: 23 by 19.
    EXPECT_EQ(style.CalcSize(*m_State, Content(abc)), Vector2f(23.0f, 19.0f));
    EXPECT_EQ(style.CalcSize(*m_State, Content(empty)), Vector2f(5.0f, 21.0f)) << "an empty line is a line high";
    EXPECT_FLOAT_EQ(style.CalcHeight(*m_State, Content(abc), 100.0f), 19.0f);
    float minWidth = -1.0f;
    float maxWidth = -1.0f;
    style.CalcMinMaxWidth(*m_State, Content(abc), minWidth, maxWidth);
    // Without word wrap the text cannot be narrowed, so the least and greatest widths are equal.
    EXPECT_EQ(minWidth, 23.0f);
    EXPECT_EQ(maxWidth, 23.0f);

    style.m_FixedHeight = 20.0f;
    // A fixed height replaces the measured height with its padding, so 20 stays 20 while the width
    // is still measured.
    EXPECT_EQ(style.CalcSize(*m_State, Content(abc)), Vector2f(23.0f, 20.0f));
    EXPECT_EQ(style.CalcHeight(*m_State, Content(abc), 100.0f), 20.0f);

    // Word-wrapped text asks for at most 32 pixels plus padding at the least.
    style.m_WordWrap = 1;
    const std::u16string words = u"abcdef ghijkl mnopqr";
    style.CalcMinMaxWidth(*m_State, Content(words), minWidth, maxWidth);
    // The least width is 32 + 5 = 37. The greatest is the unwrapped line: 18 letters x 6 + 5 =
    // 113.
    EXPECT_EQ(minWidth, 37.0f);
    EXPECT_EQ(maxWidth, 113.0f) << "the letter font's spaces do not advance";
    // The fixed height has to be cleared first, or CalcHeight would return 20 whatever the
    // wrapping.
    style.m_FixedHeight = 0.0f;
    // Padding leaves 50 - 5 = 45 pixels. One word is 36 wide and two are 72, so each word gets its
    // own line. The first two lines count 12 each, the last its 10 pixels of text, and padding
    // adds 9.
    EXPECT_FLOAT_EQ(style.CalcHeight(*m_State, Content(words), 50.0f), 12.0f + 12.0f + 10.0f + 9.0f) << "three lines";
}

TEST_F(GUIStyleDrawingTest, PixelPositionsAndStringIndicesMapBothWays)
{
    GUIStyle style;
    style.m_Padding = RectOffset{3, 0, 2, 0};
    style.m_ContentOffset = Vector2f(5.0f, 0.0f);
    const std::u16string text = u"abc\nde";
    const Rectf rect(10.0f, 20.0f, 80.0f, 40.0f);
    // Index 0 is at x 10 + 3 + 5 = 18 and y 20 + 2 = 22: the rectangle's corner plus padding plus
    // content offset.
    EXPECT_EQ(style.GetCursorPixelPosition(*m_State, rect, Content(text), 0), Vector2f(18.0f, 22.0f));
    // Index 5 is after the d on the second line: 18 + 6 = 24 across and 22 + 12 = 34 down.
    EXPECT_EQ(style.GetCursorPixelPosition(*m_State, rect, Content(text), 5), Vector2f(24.0f, 34.0f));
    // Runs up to 6, the length of the text, so the position after the last letter is covered too.
    for (int32_t index = 0; index <= 6; ++index)
    {
        const Vector2f at = style.GetCursorPixelPosition(*m_State, rect, Content(text), index);
        // One pixel right and down moves the point off the boundary into the line. Index 3 ends
        // the first line and index 4 starts the second, so the y coordinate must take part in the
        // lookup.
        EXPECT_EQ(style.GetCursorStringIndex(*m_State, rect, Content(text), at + Vector2f(1.0f, 1.0f)), index);
    }
}
} // namespace
