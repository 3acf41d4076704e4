/*
 * Checks the text cache from outside: what counts as the same request, when entries expire, how
 * the module drives the purge, and how carets and points map to each other. The tests set the
 * frame count by hand through m_Time and work with the font from MakeLetterFont. The expected
 * numbers follow from that font, so changing its metrics changes them.
 */
#include "Modules/TextRendering/Text/TextGenerationCache.h"

#include "Modules/TextRendering/Text/TextTestFixture.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using TextRendering::AcquireCachedText;
using TextRendering::CachedTextMesh;
using TextRendering::CachedTextRequest;

namespace
{
// Tests start from m_Request, which already names the test font, and copy it to vary single
// fields. Acquire without a request uses it unchanged.
class TextGenerationCacheTest : public TextTest
{
  protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = &MakeLetterFont();
        m_Request.font = m_Font;
    }
    CachedTextMesh* Acquire(const std::u16string& text) { return Acquire(text, m_Request); }
    CachedTextMesh* Acquire(const std::u16string& text, const CachedTextRequest& request)
    {
        return AcquireCachedText(text.data(), text.size(), request);
    }

    TextRendering::Font* m_Font = nullptr;
    CachedTextRequest m_Request;
};

TEST_F(TextGenerationCacheTest, IdenticalRequestsShareAnEntryAndTheColourIsPartOfTheKey)
{
    CachedTextMesh* first = Acquire(u"abc\nde");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->mesh, nullptr);
    // The six characters, newline included, and the end of the text: 7 * 4 = 28 vertices, and
    // likewise 7 carets.
    EXPECT_EQ(first->mesh->GetVertexCount(), 28u);
    EXPECT_EQ(first->mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(first->carets.size(), 7u);
    EXPECT_FLOAT_EQ(first->textRect.width, 18.0f);
    EXPECT_FLOAT_EQ(first->textRect.height, 22.0f);

    EXPECT_EQ(Acquire(u"abc\nde"), first);
    CachedTextRequest red = m_Request;
    red.colour = ColorRGBA32(255, 0, 0, 255);
    CachedTextMesh* redEntry = Acquire(u"abc\nde", red);
    EXPECT_NE(redEntry, first);
    EXPECT_EQ(Acquire(u"abc\nde", red), redEntry);
    // Any anchor finds an entry of another anchor.
    CachedTextRequest any = m_Request;
    any.anchor = TextRendering::kAnyTextAnchor;
    EXPECT_EQ(Acquire(u"abc\nde", any), first);
    EXPECT_NE(Acquire(u"abc\ndf"), first);
    // The plain, the red and the altered text; the request for any anchor added nothing.
    EXPECT_EQ(TextRendering::GetCachedTextCount(), 3u);
}

TEST_F(TextGenerationCacheTest, EntriesUnusedForLongerThanTheirFramesArePurged)
{
    m_Time.frameCount = 10;
    CachedTextMesh* kept = Acquire(u"kept");
    Acquire(u"dropped");
    // Exactly the default 5 frames after both were used, so the purge must leave both.
    m_Time.frameCount = 15;
    TextRendering::PurgeCachedText();
    EXPECT_EQ(TextRendering::GetCachedTextCount(), 2u);
    // Also renews the entry in frame 15, which is why it outlives "dropped" one frame later, when
    // that one is 6 frames old.
    EXPECT_EQ(Acquire(u"kept"), kept);
    m_Time.frameCount = 16;
    TextRendering::PurgeCachedText();
    ASSERT_EQ(TextRendering::GetCachedTextCount(), 1u);
    // The same pointer shows that the entry survived and was not generated again.
    EXPECT_EQ(Acquire(u"kept"), kept);
    TextRendering::FlushCachedText();
    EXPECT_EQ(TextRendering::GetCachedTextCount(), 0u);
}

TEST_F(TextGenerationCacheTest, TheRunningModulePurgesOncePerFrameAndFlushesWhenItStops)
{
    InitializeTextRenderingModule();
    PlayerLoopUpdateFunction hook = GetPlayerLoopCallbacks().cleanupCachedDataCallback;
    // The purge itself is the callback, so calling the hook below stands for one frame's cleanup.
    ASSERT_EQ(hook, &TextRendering::PurgeCachedText);
    Acquire(u"old");
    m_Time.frameCount = 6;
    Acquire(u"new");
    // "old" was last used before the count moved to 6 and is now beyond its 5 frames, while "new"
    // was used in this very frame.
    hook();
    EXPECT_EQ(TextRendering::GetCachedTextCount(), 1u);
    CleanupTextRenderingModule();
    EXPECT_EQ(GetPlayerLoopCallbacks().cleanupCachedDataCallback, nullptr);
    EXPECT_EQ(TextRendering::GetCachedTextCount(), 0u);
}

TEST_F(TextGenerationCacheTest, StaticFontsRefuseSizeAndStyleOverrides)
{
    CachedTextRequest sized = m_Request;
    sized.fontSize = 20;
    sized.style = 1;
    LogCapture log;
    CachedTextMesh* entry = Acquire(u"ab", sized);
    ASSERT_NE(entry, nullptr);
    // One warning covers size and style together.
    EXPECT_EQ(log.CountMessage("Font size and style overrides are only supported for dynamic fonts."), 1u);
    EXPECT_EQ(entry->fontSize, 0);
    EXPECT_EQ(entry->style, 0);
    // The plain request finds the same generation.
    EXPECT_EQ(Acquire(u"ab"), entry);
}

TEST_F(TextGenerationCacheTest, AnchorsPlaceTheTextAndPointsFindCharacters)
{
    const Rectf rect(100.0f, 50.0f, 40.0f, 30.0f);
    struct Case
    {
        int32_t anchor;
        float x, y;
    };
    // The text rectangle is 22 high.
    for (const Case c : {Case{0, 100.0f, 50.0f}, Case{4, 120.0f, 54.0f}, Case{8, 140.0f, 58.0f}, Case{9, 0.0f, 0.0f}})
    {
        // Built by hand without font or mesh: TextOffset needs only the anchor, the rounding flag
        // and the text rectangle. For anchor 8, x is 100 + 40 = 140 and y is 50 + 30 - 22 = 58.
        CachedTextMesh entry;
        entry.anchor = c.anchor;
        entry.textRect = Rectf(0.0f, 0.0f, 18.0f, 22.0f);
        const Vector2f offset = entry.TextOffset(rect);
        EXPECT_FLOAT_EQ(offset.x, c.x) << c.anchor;
        EXPECT_FLOAT_EQ(offset.y, c.y) << c.anchor;
    }

    CachedTextMesh* entry = Acquire(u"abc\nde");
    ASSERT_NE(entry, nullptr);
    const Rectf origin(0.0f, 0.0f, 100.0f, 100.0f);
    struct PointCase
    {
        float x, y;
        int32_t index;
    };
    // Above the first line: 0; below the last: the last character (the final newline).
    const PointCase points[] = {{-5.0f, -50.0f, 0}, {1.0f, 2.0f, 0},    {8.0f, 2.0f, 1},
                                {7.0f, 14.0f, 5},   {50.0f, 500.0f, 6}, {16.0f, 3.0f, 3}};
    // The nearest caret wins, not the character under the point: x 16 is closer to the end of the
    // first line at 18 than to the caret before it, hence 3, the newline.
    for (const PointCase& p : points)
        EXPECT_EQ(TextRendering::CharacterIndexAtPoint(*entry, origin, Vector2f(p.x, p.y)), p.index)
            << p.x << ", " << p.y;
    // Index 4 is "d", the first character of the second line: no shift in x, and 12 below the
    // rectangle's top at 50.
    const Vector2f caret = TextRendering::CaretPositionForIndex(*entry, rect, 4);
    EXPECT_FLOAT_EQ(caret.x, 100.0f);
    EXPECT_FLOAT_EQ(caret.y, 62.0f);
    EXPECT_FLOAT_EQ(TextRendering::CaretPositionForIndex(*entry, rect, -3).x, 100.0f);
    // 99 is cut to 6, the end of the text, which is 12 to the right of the rectangle's edge.
    EXPECT_FLOAT_EQ(TextRendering::CaretPositionForIndex(*entry, rect, 99).x, 112.0f);
}
} // namespace

namespace
{
// At shutdown every object goes before the module flushes its cache.
TEST_F(TextGenerationCacheTest, AMeshDestroyedElsewhereIsNotDestroyedAgain)
{
    CachedTextMesh* entry = Acquire(u"gone");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->mesh, nullptr);
    // The entry still holds its pointer to the destroyed mesh. The flush has to notice through the
    // id that the mesh is gone and free just the entry.
    DestroySingleObject(entry->mesh);
    TextRendering::FlushCachedText();
    EXPECT_EQ(TextRendering::GetCachedTextCount(), 0u);
}
} // namespace
