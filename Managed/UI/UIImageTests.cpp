// The image on real objects with real sprites and textures: defaults and change-only setters, the
// repair of loaded fill values, the simple, sliced, tiled and filled geometries, sizes, and sprites
// whose sizes or tile counts would divide by zero.
#include "Managed/UI/TestSupport/UIManagedWorld.h"
#include "Managed/UI/UIGraphicTestFixture.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIImageGeometryFuzzSeed.h"
#include "Managed/UI/UIOutline.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace UIImageTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::FillKind;
using Api::UI::Image;
using Api::UI::ImageKind;

// The comma expression runs the registration while the program's globals are initialised, so the
// sprite class is on the list before the first test's set-up. The constant itself only gives that
// call somewhere to stand.
const bool g_SpritesRegistered = (AddCanvasTestClasses(&RegisterSpriteClass), true);

// The fixture's own class lookup knows no sprites; the script manager's does.
ScriptingClassPtr ManagedClassOf(const RuntimeType* type) { return GetMonoManager().GetScriptingClassForType(type); }

// A test makes an image with MakeImage or Drawing, changes it through its setters and calls Run to
// rebuild what is dirty. Vertices, Xs and VertexAt then read the mesh built last. Without a Run
// after a change they still show the earlier mesh, and with several images in a test they show the
// one rebuilt last.
class ImageTest : public GraphicTest
{
  protected:
    // The base set-up goes first, so that a class lookup installed there cannot replace the one
    // set here. Without the script manager's lookup, sprites would have no managed class to be
    // wrapped in.
    void SetUp() override
    {
        GraphicTest::SetUp();
        SetScriptingClassForNativeTypeLookup(&ManagedClassOf);
    }
    Image* MakeImage(Vector2f size = Vector2f(100.0f, 100.0f))
    {
        // The cast is unchecked. It holds because the class handed over is the one of Image
        // itself.
        return static_cast<Image*>(MakeGraphicOf(TorvicClassOf<Image>(), "image", nullptr, size));
    }
    // A sprite of the whole of a new texture of its size (wrap mode clamp unless asked).
    Api::Sprite* MakeSprite(Vector2f size, Vector4f border = Vector4f(0, 0, 0, 0), float pixelsPerUnit = 100.0f,
                            int32_t wrapMode = 1)
    {
        Texture2D& texture = Produce<Texture2D>();
        // Fractional sizes round up and 0 becomes 1, so the texture has at least one texel on each
        // axis: a sprite 0.3 wide gets 1 texel, and so does one of size 0. The sprite keeps its
        // exact size.
        const int32_t width = std::max(1, static_cast<int32_t>(std::ceil(size.x)));
        const int32_t height = std::max(1, static_cast<int32_t>(std::ceil(size.y)));
        EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatRGBA32, 0));
        texture.SetWrapMode(wrapMode);
        Sprite& sprite = Produce<Sprite>();
        const Rectf whole(0, 0, size.x, size.y);
        // The same rectangle serves as the sprite's rectangle and as its packed part, with a zero
        // offset, so these sprites have no padding. The border runs left, bottom, right, top.
        EXPECT_TRUE(ReadSpriteFields(sprite, texture.GetInstanceID(), {whole, border, pixelsPerUnit, whole, {}}));
        return WrapperOf<Api::Sprite>(sprite);
    }
    // Only prepares the image. The caller may change more properties before its Run, and all of
    // them go into one rebuild.
    Image* Drawing(Api::Sprite* sprite, ImageKind kind, Vector2f size)
    {
        Image* image = MakeImage(size);
        image->set_sprite(sprite);
        image->set_kind(kind);
        return image;
    }
    static int32_t Vertices() { return Built()->get_vertexCount(); }
    // The x positions in vertex order. A quad's corners run lower left, upper left, upper right,
    // lower right, so its left edge is at entries 0 and 1 and its right edge at 2 and 3.
    static std::vector<float> Xs()
    {
        std::vector<float> xs;
        for (int32_t i = 0; i < Vertices(); ++i)
            xs.push_back(VertexAt(i).position.x);
        return xs;
    }
    // Catches both NaN and infinity, which a division by a zero size or tile count would leave in
    // the positions. A mesh with no vertices passes too.
    static void ExpectAllFinite()
    {
        for (int32_t i = 0; i < Vertices(); ++i)
        {
            const Api::UIVertex v = VertexAt(i);
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << "vertex " << i;
        }
    }
};

TEST_F(ImageTest, ANewImageHasTheDefaultsAndDrawsOneQuadInItsColour)
{
    Image* image = MakeImage(Vector2f(40.0f, 20.0f));
    EXPECT_EQ(image->get_kind(), ImageKind::Simple);
    EXPECT_TRUE(image->get_drawCenter());
    EXPECT_EQ(image->get_fillKind(), FillKind::Radial360);
    EXPECT_EQ(image->get_fillFraction(), 1.0f);
    EXPECT_TRUE(image->get_clockwise());
    EXPECT_EQ(image->get_fillStart(), 0);
    EXPECT_EQ(image->get_alphaHitTestMinimumThreshold(), 0.0f);
    EXPECT_EQ(image->get_sprite(), nullptr);
    EXPECT_EQ(image->get_preferredWidth(), 0.0f);
    Run();
    ASSERT_EQ(Vertices(), 4);
    // A width of 40 around a centred pivot runs from -20 to 20.
    EXPECT_EQ(Xs(), (std::vector<float>{-20.0f, -20.0f, 20.0f, 20.0f}));
}

TEST_F(ImageTest, SettersStoreOnlyChangesAndLoadedFillValuesAreRepaired)
{
    Image* image = MakeImage();
    Run();
    image->set_fillStart(3);
    // Radial360 is already the default, so this call changes nothing and must not reach the code
    // that resets the start.
    image->set_fillKind(FillKind::Radial360);
    EXPECT_EQ(image->get_fillStart(), 3) << "the same fill kind keeps the start";
    image->set_fillKind(FillKind::Radial90);
    EXPECT_EQ(image->get_fillStart(), 0) << "another fill kind resets it";
    image->set_fillFraction(1.7f);
    EXPECT_EQ(image->get_fillFraction(), 1.0f);
    image->set_fillFraction(-0.2f);
    EXPECT_EQ(image->get_fillFraction(), 0.0f);
    // Clears the dirty flag raised by the fill setters above. The check below then shows that
    // setting the kind to the value it already has, or the hit threshold, which is no part of the
    // mesh, asks for no rebuild.
    Run();
    image->set_kind(ImageKind::Simple);
    image->set_alphaHitTestMinimumThreshold(0.5f);
    EXPECT_FALSE(image->geometryDirty);
    Api::Sprite* sprite = MakeSprite(Vector2f(10.0f, 10.0f));
    image->set_sprite(sprite);
    EXPECT_EQ(image->get_spriteOverride(), sprite) << "no override reads as the sprite";

    // A start outside its fill kind's range goes back to 0 and is not clamped to the nearest valid
    // one: the linear kinds have starts 0 and 1, the radial ones 0 to 3, so Horizontal with 2 and
    // Radial360 with 4 both give 0. The fraction is clamped instead: 5 becomes 1 and -3 becomes 0.
    const struct
    {
        FillKind kind;
        int32_t start;
        float fraction;
        int32_t repairedStart;
        float repairedFraction;
    } loaded[] = {
        {FillKind::Horizontal, 2, 0.5f, 0, 0.5f}, {FillKind::Vertical, 1, 0.5f, 1, 0.5f},
        {FillKind::Radial90, 3, 0.5f, 3, 0.5f},   {FillKind::Radial360, 4, 0.5f, 0, 0.5f},
        {FillKind::Radial180, -1, 5.0f, 0, 1.0f}, {FillKind::Radial90, 2, -3.0f, 2, 0.0f},
    };
    for (const auto& c : loaded)
    {
        // The fields are written directly, as a load does. The setters would reset the start with
        // a new kind and clamp the fraction, leaving nothing to repair.
        image->m_FillKind = c.kind;
        image->m_FillStart = c.start;
        image->m_FillFraction = c.fraction;
        image->OnAfterDeserialize();
        EXPECT_EQ(image->m_FillStart, c.repairedStart) << static_cast<int32_t>(c.kind) << " " << c.start;
        EXPECT_EQ(image->m_FillFraction, c.repairedFraction) << static_cast<int32_t>(c.kind) << " " << c.start;
    }
}

TEST_F(ImageTest, ASlicedImageDrawsNineQuadsOrEightAndFitsBordersThatDoNotFit)
{
    // At 100 pixels per unit a sprite pixel is one canvas unit. Across, the borders need 20 + 20 =
    // 40 of the 30 there are, so both scale by 30 / 40 to 15. In height 40 of 60 fit, and the
    // borders stay as they are.
    Image* image = Drawing(MakeSprite(Vector2f(60.0f, 60.0f), Vector4f(20, 20, 20, 20), 100.0f), ImageKind::Sliced,
                           Vector2f(30.0f, 60.0f));
    Run();
    // The empty middle column still emits its quads: 9 * 4 = 36. The grid goes column by column,
    // three quads each, so the columns begin at vertices 0, 12 and 24.
    EXPECT_EQ(Vertices(), 36);
    const std::vector<float> xs = Xs();
    EXPECT_FLOAT_EQ(xs[0], -15.0f);
    EXPECT_FLOAT_EQ(xs[2], 0.0f) << "the left border shrinks to 15";
    EXPECT_FLOAT_EQ(xs[12], 0.0f);
    EXPECT_FLOAT_EQ(xs[14], 0.0f) << "the middle column is empty";
    EXPECT_FLOAT_EQ(xs[26], 15.0f);
    image->set_drawCenter(false);
    Run();
    EXPECT_EQ(Vertices(), 32);

    Image* plain = Drawing(MakeSprite(Vector2f(60.0f, 60.0f)), ImageKind::Sliced, Vector2f(30.0f, 60.0f));
    plain->set_keepAspect(true);
    Run();
    EXPECT_EQ(Vertices(), 4) << "no borders: the simple quad, not fitted";
    EXPECT_EQ(Xs(), (std::vector<float>{-15.0f, -15.0f, 15.0f, 15.0f}));
}

TEST_F(ImageTest, KeepAspectFitsTheSpriteAroundThePivot)
{
    for (const float pivotY : {0.5f, 0.0f})
    {
        // A 2:1 sprite in a 100 by 100 rectangle keeps the width and gets a height of 50, leaving
        // 50 spare. Pivot 0.5 puts 25 of that below the quad, which then runs from -25 to 25.
        // Pivot 0 puts none below, and it runs from 0 to 50.
        Image* image = Drawing(MakeSprite(Vector2f(200.0f, 100.0f)), ImageKind::Simple, Vector2f(100.0f, 100.0f));
        image->set_keepAspect(true);
        static_cast<RectTransform*>(image->get_rectTransform()->m_CachedPtr)->SetPivot(Vector2f(0.5f, pivotY));
        Run();
        ASSERT_EQ(Vertices(), 4);
        const Api::Rect r = image->get_rectTransform()->get_rect();
        EXPECT_FLOAT_EQ(VertexAt(0).position.x, r.x) << pivotY;
        EXPECT_FLOAT_EQ(VertexAt(2).position.x, r.x + 100.0f) << pivotY;
        EXPECT_FLOAT_EQ(VertexAt(0).position.y, r.y + 50.0f * pivotY) << "the spare height goes by the pivot";
        EXPECT_FLOAT_EQ(VertexAt(1).position.y - VertexAt(0).position.y, 50.0f) << pivotY;
    }
}

TEST_F(ImageTest, PixelsPerUnitAndPreferredSizesFollowTheSprite)
{
    Image* image = Drawing(MakeSprite(Vector2f(60.0f, 40.0f), Vector4f(5, 6, 7, 8), 50.0f), ImageKind::Simple,
                           Vector2f(10.0f, 10.0f));
    EXPECT_FLOAT_EQ(image->get_pixelsPerUnit(), 0.5f) << "50 sprite pixels on a canvas of 100";
    // Sizes are sprite pixels divided by the pixels per unit: 60 / 0.5 = 120 across and 40 / 0.5 =
    // 80 up.
    EXPECT_FLOAT_EQ(image->get_preferredWidth(), 120.0f);
    EXPECT_FLOAT_EQ(image->get_preferredHeight(), 80.0f);
    image->set_kind(ImageKind::Sliced);
    // A sliced image can shrink to its borders, so its preferred size counts only those: (5 + 7) /
    // 0.5 = 24 across and (6 + 8) / 0.5 = 28 up.
    EXPECT_FLOAT_EQ(image->get_preferredWidth(), 24.0f) << "the minimum size, 5 + 7";
    EXPECT_FLOAT_EQ(image->get_preferredHeight(), 28.0f);
    // The kind is still Sliced here, yet the result is the whole sprite's 120 by 80. This method
    // does not go by the preferred size.
    image->SizeToContent();
    const Api::Rect r = image->get_rectTransform()->get_rect();
    EXPECT_FLOAT_EQ(r.width, 120.0f);
    EXPECT_FLOAT_EQ(r.height, 80.0f);
}

TEST_F(ImageTest, FilledImagesDrawTheirFractionOrRadialWedge)
{
    // The sprite is as large as its texture, so its uvs run from 0 to 1 and a half fill ends at
    // exactly 0.5.
    Image* image = Drawing(MakeSprite(Vector2f(128.0f, 128.0f)), ImageKind::Filled, Vector2f(100.0f, 100.0f));
    image->set_fillKind(FillKind::Horizontal);
    image->set_fillFraction(0.0005f);
    Run();
    EXPECT_EQ(Vertices(), 0) << "too small a fraction draws nothing";
    image->set_fillFraction(0.5f);
    Run();
    ASSERT_EQ(Vertices(), 4);
    EXPECT_EQ(Xs(), (std::vector<float>{-50.0f, -50.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(VertexAt(2).uv0.x, 0.5f);
    image->set_fillKind(FillKind::Vertical);
    // The start has to be set after the kind, because a change of kind puts it back to 0. Start 1
    // fills a vertical image from the top.
    image->set_fillStart(1);
    Run();
    ASSERT_EQ(Vertices(), 4);
    EXPECT_FLOAT_EQ(VertexAt(0).position.y, 0.0f) << "from the top edge: the upper half";
    EXPECT_FLOAT_EQ(VertexAt(1).position.y, 50.0f);
    EXPECT_FLOAT_EQ(VertexAt(0).uv0.y, 0.5f);

    // The change of kind resets the start to 0, which is the lower left corner for this wedge.
    image->set_fillKind(FillKind::Radial90);
    image->set_fillFraction(0.25f);
    Run();
    ASSERT_EQ(Vertices(), 4);
    EXPECT_FLOAT_EQ(VertexAt(0).position.x, -50.0f);
    EXPECT_FLOAT_EQ(VertexAt(1).position.y, 50.0f);
    // A quarter of 90 degrees is 22.5 degrees, swept clockwise from the left edge. The ray meets
    // the top edge tan(22.5°) = 0.41421 of the width from the left, at about x = -8.58.
    EXPECT_NEAR(VertexAt(2).position.x, -50.0f + 0.41421f * 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(VertexAt(2).position.y, 50.0f);
    // The wedge is a triangle, but it is still emitted as a quad. Two of its corners coincide, so
    // the count stays at four vertices.
    EXPECT_FLOAT_EQ(VertexAt(3).position.x, VertexAt(2).position.x) << "corners 2 and 3 meet";
    EXPECT_FLOAT_EQ(VertexAt(3).position.y, VertexAt(2).position.y);

    image->set_fillKind(FillKind::Radial360);
    image->set_fillFraction(0.25f);
    Run();
    // A quarter of the full turn covers one quadrant completely. The other three have nothing to
    // show and emit no quads.
    EXPECT_EQ(Vertices(), 4) << "only the lower-left quadrant";
    image->set_fillKind(FillKind::Radial180);
    image->set_fillFraction(1.0f);
    Run();
    EXPECT_EQ(Vertices(), 4) << "a whole fill is one quad";
}

TEST_F(ImageTest, TiledImagesRepeatTheMiddleAndKeepWithinTheVertexBudget)
{
    // A middle of 10 units across 25: 3 columns, the last 5 wide with half the uv width.
    Image* bordered = Drawing(MakeSprite(Vector2f(30.0f, 30.0f), Vector4f(10, 10, 10, 10), 100.0f), ImageKind::Tiled,
                              Vector2f(45.0f, 30.0f));
    Run();
    const int32_t columns = 3, rows = 1;
    // Three middle tiles, a left and a right strip for the row, a bottom and a top strip for each
    // column, and four corners: (3 + 2 + 6 + 4) * 4 = 60 vertices.
    EXPECT_EQ(Vertices(), (columns * rows + 2 * rows + 2 * columns + 4) * 4);
    // The middle tiles come first in the mesh, so with one row the third tile begins at vertex 8,
    // and vertex 10 is its upper right corner.
    const Api::UIVertex last = VertexAt((columns - 1) * 4 + 2);
    EXPECT_FLOAT_EQ(last.position.x - VertexAt((columns - 1) * 4).position.x, 5.0f);
    // The 30-pixel sprite sits in a 32-texel texture: the middle runs from 10 to 20 texels.
    EXPECT_NEAR(last.uv0.x, 15.0f / 32.0f, 1e-6f) << "half of the middle's uv width";
    bordered->set_drawCenter(false);
    Run();
    EXPECT_EQ(Vertices(), (2 * rows + 2 * columns + 4) * 4) << "strips and corners only";

    Image* many = Drawing(MakeSprite(Vector2f(1.0f, 1.0f), Vector4f(0, 0, 0, 0), 100.0f), ImageKind::Tiled,
                          Vector2f(200.0f, 200.0f));
    // The capture must be open before the rebuild, since the error about too many tiles is logged
    // while the mesh is built.
    LogCapture log;
    Run();
    // 200 by 200 tiles would need 160000 vertices. 127 * 127 * 4 = 64516 is the largest even grid
    // under 65000, as 128 * 128 * 4 = 65536 is over.
    EXPECT_EQ(Vertices(), 127 * 127 * 4);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].type, kLogTypeError);
    // The message has to contain the object's name, which MakeImage sets to "image", so that a
    // user can find the image concerned.
    EXPECT_NE(log.GetEntries()[0].message.find("image"), std::string::npos) << log.GetEntries()[0].message;

    // Borders leaving a middle of a ten-thousandth of a unit: the reduction's ratio is so uneven
    // that one count floors below 0 and the other far past the budget, which caps it.
    many->set_sprite(MakeSprite(Vector2f(16.0f, 16.0f), Vector4f(7.9999f, 0, 8, 0), 100.0f));
    Run();
    // The lower bound shows that the cap uses up the budget and does not cut the image down to a
    // few tiles.
    EXPECT_GT(Vertices(), 60000);
    EXPECT_LT(Vertices(), 65000);
    ExpectAllFinite();

    many->set_sprite(MakeSprite(Vector2f(1.0f, 1.0f), Vector4f(0, 0, 0, 0), 100.0f, 0));
    Run();
    ASSERT_EQ(Vertices(), 4) << "a repeating texture draws one quad";
    // The texture does the repeating: 200 units of a 1-unit sprite give a uv of 200 at the far
    // corner.
    EXPECT_FLOAT_EQ(VertexAt(2).uv0.x, 200.0f);
    many->set_drawCenter(false);
    Run();
    // With neither borders nor a centre there is nothing left to draw.
    EXPECT_EQ(Vertices(), 0);
}

TEST_F(ImageTest, SizesThatRoundOrDivideToZeroDrawFinitely)
{
    // A sprite 0.3 pixels wide rounds to 0: that axis spans the whole rectangle.
    Image* thin = Drawing(MakeSprite(Vector2f(0.3f, 10.0f)), ImageKind::Simple, Vector2f(40.0f, 20.0f));
    Run();
    ASSERT_EQ(Vertices(), 4);
    ExpectAllFinite();
    EXPECT_EQ(Xs(), (std::vector<float>{-20.0f, -20.0f, 20.0f, 20.0f}));
    thin->set_kind(ImageKind::Filled);
    Run();
    ExpectAllFinite();

    // Borders filling the sprite and the rectangle: no middle to tile, 0 / 0 tiles on both axes.
    Drawing(MakeSprite(Vector2f(20.0f, 20.0f), Vector4f(10, 10, 10, 10), 100.0f), ImageKind::Tiled,
            Vector2f(20.0f, 20.0f));
    Run();
    // The borders take 10 + 10 of the 20 units on both axes. Zero tiles across and up leave no
    // middle and no edge strips either.
    EXPECT_EQ(Vertices(), 4 * 4) << "only the corners";
    ExpectAllFinite();
}
} // namespace UIImageTests

namespace UIImageTests
{
TEST_F(ImageTest, AlphaHitsCompareTheSpriteTexelWithTheThresholdAndAnUnreadableTextureAccepts)
{
    Api::Sprite* sprite = MakeSprite(Vector2f(4.0f, 4.0f));
    auto& texture = *static_cast<Texture2D*>(sprite->get_texture()->m_CachedPtr);
    // The two left columns are opaque and the two right ones have alpha 0.4, which 8 bits store
    // exactly as 102 / 255. The case with a threshold of 0.4 can therefore test equality.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            texture.SetPixel(0, x, y, ColorRGBAf(1.0f, 1.0f, 1.0f, x < 2 ? 1.0f : 0.4f));
    Image* image = Drawing(sprite, ImageKind::Simple, Vector2f(40.0f, 40.0f));
    // The fixture's overlay canvas sits at the origin, so screen points are the image's local ones.
    const Api::Vector2 opaque{-15.0f, 0.0f};
    const Api::Vector2 faint{15.0f, 0.0f};
    // A hit needs an alpha of at least the threshold, so equal values hit. A threshold above 1
    // rejects even opaque texels, and 0 accepts everything.
    const struct
    {
        float threshold;
        Api::Vector2 point;
        bool hit;
    } cases[] = {
        {0.5f, opaque, true}, {0.5f, faint, false}, {1.01f, opaque, false}, {0.0f, faint, true}, {0.4f, faint, true},
    };
    for (const auto& c : cases)
    {
        image->set_alphaHitTestMinimumThreshold(c.threshold);
        EXPECT_EQ(image->IsHitValid(c.point, nullptr), c.hit) << c.threshold << " at " << c.point.x;
    }

    texture.SetIsReadable(false);
    image->set_alphaHitTestMinimumThreshold(0.0f);
    {
        // This capture closes with its block, before the next one opens, so the two counts stay
        // separate.
        LogCapture log;
        EXPECT_TRUE(image->IsHitValid(faint, nullptr));
        EXPECT_EQ(log.GetCount(), 0u) << "a threshold of 0 reads no texture";
    }
    image->set_alphaHitTestMinimumThreshold(0.5f);
    LogCapture log;
    EXPECT_TRUE(image->IsHitValid(faint, nullptr)) << "an unreadable texture accepts";
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].type, kLogTypeError);
}
// Fields as the geometry fuzz target reads them, through the registry's rebuild with a shadow
// and an outline after the image: the effects' triangle lists are 6 vertices a quad, doubled by
// the shadow and five times that by the outline. With VORUN_FUZZ_SEED_DIRECTORY set, each case
// becomes a seed of the fuzz target.
TEST_F(ImageTest, FuzzedFieldsGiveFiniteIndexedMeshesThroughBothEffectsOrOneOfTheTwoErrors)
{
    using In = ImageGeometryInput;
    const auto input = [](uint8_t flags, int32_t kind, int32_t fillKind, int32_t fillStart, float fraction,
                          Vector2f spriteSize, float border, Vector2f rectSize)
    {
        // Zeroing the record first also sets the spare byte and the packing offset, so a seed file
        // has the same bytes on every run.
        In in{};
        in.flags = flags;
        // The record stores one less than the size, so 15 stands for 16 texels. Only the seed
        // carries these two bytes on: the rebuild below gets its texture from MakeSprite.
        in.textureWidth = 15;
        in.textureHeight = 15;
        in.kind = kind;
        in.fillKind = fillKind;
        in.fillStart = fillStart;
        in.fillFraction = fraction;
        const float rect[4] = {0, 0, spriteSize.x, spriteSize.y};
        std::memcpy(in.spriteRect, rect, sizeof(rect));
        std::memcpy(in.textureRect, rect, sizeof(rect));
        for (float& b : in.border)
            b = border;
        in.pixelsPerUnit = 100.0f;
        in.rectSize[0] = rectSize.x;
        in.rectSize[1] = rectSize.y;
        in.shadowOffset[0] = 2;
        in.shadowOffset[1] = -2;
        in.outlineOffset[0] = 1;
        in.outlineOffset[1] = 1;
        return in;
    };
    // ApplyTo writes a clear flag as false, overriding a new image's defaults, so the centre and
    // the clockwise direction have to be asked for here.
    const uint8_t sprite = In::kHasSprite | In::kDrawCenter | In::kClockwise;
    // Works on a copy of the record, so a case differs from the plain input in this one value.
    const auto withPixelsPerUnit = [](In in, float pixelsPerUnit)
    {
        in.pixelsPerUnit = pixelsPerUnit;
        return in;
    };
    // One quad gives 6 * 2 * 5 = 60 vertices, so nine sliced quads give 540 and eight give 480.
    // The two filled cases differ only in the loaded flag: a loaded start of 7 is repaired to 0
    // and draws, while set_fillStart keeps the 7 until the build indexes with it. Borders divided
    // by 0 or by a minute number of pixels per unit count as 0, yet all nine quads are still
    // emitted.
    const struct
    {
        const char* name;
        In in;
        int32_t vertices;
        // Part of the logged error when the rebuild raises one.
        const char* error;
    } cases[] = {
        {"no-sprite", input(0, 0, 0, 0, 1, {0, 0}, 0, {100, 50}), 60, nullptr},
        {"simple-keep-aspect", input(sprite | In::kKeepAspect, 0, 0, 0, 1, {16, 8}, 0, {100, 100}), 60, nullptr},
        {"sliced", input(sprite, 1, 0, 0, 1, {16, 16}, 4, {100, 100}), 540, nullptr},
        {"sliced-hollow", input(In::kHasSprite, 1, 0, 0, 1, {16, 16}, 4, {100, 100}), 480, nullptr},
        {"filled-loaded-start-repaired", input(sprite | In::kLoaded, 3, 2, 7, 0.25f, {16, 16}, 0, {100, 100}), 60,
         nullptr},
        {"filled-set-start-out-of-range", input(sprite, 3, 2, 7, 0.25f, {16, 16}, 0, {100, 100}), 0,
         "IndexOutOfRangeException"},
        {"tiled-over-the-vertex-limit", input(sprite, 2, 0, 0, 1, {1, 1}, 0, {200, 200}), 0, "65000"},
        {"zero-size-sprite", input(sprite, 0, 0, 0, 1, {0, 0}, 0, {40, 20}), 60, nullptr},
        {"sliced-zero-pixels-per-unit", withPixelsPerUnit(input(sprite, 1, 0, 0, 1, {16, 16}, 4, {0, 32}), 0), 540,
         nullptr},
        {"sliced-overflowing-borders", withPixelsPerUnit(input(sprite, 1, 0, 0, 1, {16, 16}, 4, {40, 40}), 1e-40f), 540,
         nullptr},
        {"keep-aspect-zero-height-sprite-in-empty-rect", input(sprite | In::kKeepAspect, 0, 0, 0, 1, {8, 0}, 0, {0, 0}),
         60, nullptr},
        // Not the last image's mesh again, as the shared vertex helper still holds it.
        {"unknown-kind-draws-nothing", input(sprite, 7, 0, 0, 1, {16, 16}, 0, {40, 20}), 0, nullptr},
    };
    const char* seedFolder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    for (const auto& c : cases)
    {
        if (seedFolder != nullptr)
            c.in.WriteSeed(seedFolder, c.name);
        Image* image = MakeImage(Vector2f(c.in.rectSize[0], c.in.rectSize[1]));
        GameObject& object = NativeOf(image).GetGameObject();
        // The effects go on the image's own object, since they work on the mesh of the graphic
        // beside them.
        auto* shadow = AddScript<Api::UI::Shadow>(object);
        auto* outline = AddScript<Api::UI::Outline>(object);
        if (c.in.flags & In::kHasSprite)
            image->set_sprite(MakeSprite(Vector2f(c.in.spriteRect[2], c.in.spriteRect[3]),
                                         Vector4f(c.in.border[0], c.in.border[1], c.in.border[2], c.in.border[3]),
                                         c.in.pixelsPerUnit));
        // For a loaded case this writes the fields, repairs them and marks the image dirty by
        // hand, because plain field writes ask for no rebuild.
        c.in.ApplyTo(*image);
        c.in.ApplyTo(*shadow, *outline);
        // Opened after the set-up, so the counts below hold only what the rebuild logs.
        LogCapture log;
        Run();
        if (c.error != nullptr)
        {
            // The tiled case logs twice: first the cut to 127 by 127 tiles, then the refusal of
            // the finished mesh. Its 64516 vertices fit the limit alone but grow to 16129 * 60 =
            // 967740 through the effects. The last entry is therefore the one compared.
            ASSERT_EQ(log.GetCount(), c.error[0] == '6' ? 2u : 1u) << c.name;
            EXPECT_NE(log.GetEntries().back().message.find(c.error), std::string::npos)
                << c.name << ": " << log.GetEntries().back().message;
            // A rebuild that raises an error leaves the image dirty, so it would be tried again on
            // the next Run.
            EXPECT_TRUE(image->geometryDirty) << c.name;
        }
        else
        {
            EXPECT_EQ(log.GetCount(), 0u) << c.name;
            // The work mesh is shared by all graphics and holds this image with both effects
            // applied, so it has to be read before another rebuild fills it.
            const Mesh& mesh = *static_cast<Mesh*>(Api::UI::Graphic::get_sharedWorkMesh()->m_CachedPtr);
            EXPECT_EQ(static_cast<int32_t>(mesh.GetVertexCount()), c.vertices) << c.name;
            // The buffer needs its full size beforehand, as the extraction writes through a bare
            // pointer.
            std::vector<Vector3f> positions(mesh.GetVertexCount());
            mesh.ExtractPositions(positions.data());
            for (const Vector3f& p : positions)
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
        }
        // Off, so later rebuilds leave it alone.
        object.SetActive(false);
    }
}
} // namespace UIImageTests
