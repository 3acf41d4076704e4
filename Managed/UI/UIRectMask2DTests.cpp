// Rectangle masks over real objects under an overlay canvas: nested masks intersect, graphics
// outside or only touching are culled and not rebuilt, a mask does not clip its own object, an
// overriding canvas cuts the mask off, a frame without change hands nothing out, and a cull event
// a script set to null raises.
#include "Managed/UI/UIGraphicTestFixture.h"
#include "Managed/UI/UIRawImage.h"
#include "Managed/UI/UIRectMask2D.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

namespace Managed::GraphicTests
{
// Counts what its rectangle mask hands it.
struct CountingImage : VorunEngine::UI::RawImage
{
    // The tests set both counters to zero when they want to count from a certain frame on.
    int32_t clipCalls;
    int32_t cullCalls;
    // Counts first and then runs the real clipping, so the renderer state the tests read is the
    // one RawImage produces.
    void ApplyClipRect(VorunEngine::Rect clipRect, bool validRect)
    {
        ++clipCalls;
        RawImage::ApplyClipRect(clipRect, validRect);
    }
    void CullByRect(VorunEngine::Rect clipRect, bool validRect)
    {
        ++cullCalls;
        RawImage::CullByRect(clipRect, validRect);
    }
};

TORVIC_CLASS("GraphicTests.dll", CountingImage, VorunEngine::UI::RawImage, "GraphicTests", "CountingImage",
             kTorvicTypePublic)
{
    // Registering the two overrides as virtual is what lets the mask's virtual calls land in the
    // counters.
    Virtual<&CountingImage::ApplyClipRect>("ApplyClipRect");
    Virtual<&CountingImage::CullByRect>("CullByRect");
}
} // namespace Managed::GraphicTests

namespace UIRectMask2DTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::RawImage;
using Api::UI::RectMask2D;
using Managed::GraphicTests::CountingImage;

// Builds masks and counting images below the fixture's canvas. A test places its objects, calls
// Run for a frame and then reads the renderers.
class RectMask2DTest : public GraphicTest
{
  protected:
    // A null parent means the canvas object itself. The new mask also replaces m_Mask, so with
    // nested masks that field holds the inner one.
    GameObject& MaskObject(const char* name, GameObject* parent, Vector2f position, Vector2f size)
    {
        GameObject& object = MakeObject(name, parent != nullptr ? parent : m_CanvasObject);
        RectOf(object).SetSizeDelta(size);
        RectOf(object).SetAnchoredPosition(position);
        m_Mask = AddScript<RectMask2D>(object);
        return object;
    }
    CountingImage* Image(const char* name, GameObject* parent, Vector2f position, Vector2f size)
    {
        auto* image = static_cast<CountingImage*>(MakeGraphicOf(TorvicClassOf<CountingImage>(), name, parent, size));
        RectOf(ObjectOf(image)).SetAnchoredPosition(position);
        return image;
    }
    static GameObject& ObjectOf(Api::UI::Graphic* graphic)
    {
        // Goes from the managed object to the native one through its cached pointer, so the
        // graphic must still be alive.
        return *static_cast<GameObject*>(graphic->get_gameObject()->m_CachedPtr);
    }
    static void ExpectRect(const Rectf& r, float x, float y, float width, float height)
    {
        EXPECT_FLOAT_EQ(r.x, x);
        EXPECT_FLOAT_EQ(r.y, y);
        EXPECT_FLOAT_EQ(r.width, width);
        EXPECT_FLOAT_EQ(r.height, height);
    }

    // The last mask made.
    RectMask2D* m_Mask = nullptr;
};

TEST_F(RectMask2DTest, NestedMasksClipToTheIntersectionOfTheirRectangles)
{
    GameObject& outer = MaskObject("outer", nullptr, Vector2f(0.0f, 0.0f), Vector2f(100.0f, 100.0f));
    GameObject& inner = MaskObject("inner", &outer, Vector2f(50.0f, 50.0f), Vector2f(100.0f, 100.0f));
    CountingImage* leaf = Image("leaf", &inner, Vector2f(0.0f, 0.0f), Vector2f(20.0f, 20.0f));
    CountingImage* single = Image("single", &outer, Vector2f(0.0f, 0.0f), Vector2f(20.0f, 20.0f));
    Run();
    ASSERT_TRUE(RendererOf(leaf).IsClipping());
    // The outer mask spans -50 to 50 and the inner one, centred on (50, 50), spans 0 to 100. They
    // share 0 to 50 on both axes. The leaf reaches from 40 to 60 and so still shows in part.
    ExpectRect(RendererOf(leaf).GetClipRect(), 0.0f, 0.0f, 50.0f, 50.0f);
    EXPECT_FALSE(RendererOf(leaf).GetCull());
    ASSERT_TRUE(RendererOf(single).IsClipping());
    // This image lies below the outer mask alone and gets its full rectangle, untouched by the
    // inner one.
    ExpectRect(RendererOf(single).GetClipRect(), -50.0f, -50.0f, 100.0f, 100.0f);
}

TEST_F(RectMask2DTest, GraphicsOutsideOrOnlyTouchingAreCulledAndNotRebuilt)
{
    GameObject& mask = MaskObject("mask", nullptr, Vector2f(0.0f, 0.0f), Vector2f(100.0f, 100.0f));
    // The mask ends at x 50 and the images are 40 wide. At 60 an image spans 40 to 80 and
    // overlaps; at 70 it spans 50 to 90 and shares only the edge, which counts as outside.
    const struct
    {
        const char* what;
        Vector2f position;
        bool culled;
    } cases[] = {
        {"inside", Vector2f(0.0f, 0.0f), false},
        {"overlapping the edge", Vector2f(60.0f, 0.0f), false},
        {"touching the edge", Vector2f(70.0f, 0.0f), true},
        {"far outside", Vector2f(300.0f, 0.0f), true},
    };
    for (const auto& c : cases)
    {
        CountingImage* image = Image(c.what, &mask, c.position, Vector2f(40.0f, 40.0f));
        Run();
        EXPECT_EQ(RendererOf(image).GetCull(), c.culled) << c.what;
        // The new colour makes the geometry dirty, and the flag stays set if the next frame skips
        // the graphic. That is why it must equal the expected cull state.
        image->set_color(Api::Color{1.0f, 0.0f, 0.0f, 1.0f});
        Run();
        EXPECT_EQ(image->geometryDirty, c.culled) << c.what << ": a culled graphic is not rebuilt";
        if (!c.culled)
            continue;
        // Moving the graphic inside must both lift the cull and carry out the rebuild that was
        // held back.
        RectOf(ObjectOf(image)).SetAnchoredPosition(Vector2f(0.0f, 0.0f));
        Run();
        EXPECT_FALSE(RendererOf(image).GetCull()) << c.what << ": moved inside";
        EXPECT_FALSE(image->geometryDirty) << c.what << ": rebuilt once visible";
    }
}

TEST_F(RectMask2DTest, AMaskOnTheGraphicsOwnObjectOrAboveAnOverridingCanvasDoesNotClipIt)
{
    CountingImage* own = Image("own", nullptr, Vector2f(0.0f, 0.0f), Vector2f(40.0f, 40.0f));
    // The mask sits on the image's own object. AddScript is called directly, so m_Mask is not set
    // here.
    AddScript<RectMask2D>(ObjectOf(own));
    GameObject& mask = MaskObject("mask", nullptr, Vector2f(0.0f, 0.0f), Vector2f(100.0f, 100.0f));
    GameObject& sorted = MakeObject("sorted", &mask);
    AddCanvas(sorted, UI::Canvas::kScreenSpaceOverlay).SetOverrideSorting(true);
    // At x 300 the image lies far outside the mask, so it would be culled if the mask reached past
    // the canvas in between.
    CountingImage* below = Image("below", &sorted, Vector2f(300.0f, 0.0f), Vector2f(40.0f, 40.0f));
    Run();
    EXPECT_FALSE(RendererOf(own).IsClipping());
    EXPECT_FALSE(RendererOf(below).IsClipping());
    EXPECT_FALSE(RendererOf(below).GetCull());
    // Neither call may arrive at all; a clip followed by an unclip would also leave the renderer
    // unclipped.
    EXPECT_EQ(below->clipCalls + below->cullCalls, 0);
}

TEST_F(RectMask2DTest, AFrameWithoutChangeHandsOutNothingAndDisablingUnclips)
{
    GameObject& mask = MaskObject("mask", nullptr, Vector2f(0.0f, 0.0f), Vector2f(100.0f, 100.0f));
    CountingImage* image = Image("image", &mask, Vector2f(300.0f, 0.0f), Vector2f(40.0f, 40.0f));
    // Two frames let attaching, clipping and culling settle before anything is counted.
    Run();
    Run();
    ASSERT_TRUE(RendererOf(image).GetCull());
    image->clipCalls = 0;
    image->cullCalls = 0;
    // What the canvas does when it draws: the renderer has not moved since.
    RendererOf(image).ClearDirtyBits();
    Run();
    EXPECT_EQ(image->clipCalls, 0);
    EXPECT_EQ(image->cullCalls, 0);

    // The collector's total only grows, so an equal value after the frame means that nothing was
    // allocated in it.
    const size_t before = GC_get_total_bytes();
    Run();
    EXPECT_EQ(GC_get_total_bytes(), before) << "a clipping frame without change allocates nothing";

    // The image was clipped and culled by this mask, so both states have to be undone once it is
    // disabled.
    NativeOf(m_Mask).SetEnabled(false);
    Run();
    EXPECT_FALSE(RendererOf(image).IsClipping()) << "the graphic leaves the disabled mask";
    EXPECT_FALSE(RendererOf(image).GetCull());
}
} // namespace UIRectMask2DTests

namespace UIRectMask2DTests
{
TEST_F(RectMask2DTest, ACullEventAScriptSetToNullRaisesANullReferenceWhenTheCullChanges)
{
    GameObject& mask = MaskObject("mask", nullptr, Vector2f(0.0f, 0.0f), Vector2f(100.0f, 100.0f));
    CountingImage* image = Image("image", &mask, Vector2f(0.0f, 0.0f), Vector2f(20.0f, 20.0f));
    Run();
    ASSERT_FALSE(RendererOf(image).GetCull());
    // The event is kept so that it can be put back at the end of the test.
    Api::UI::CullStateEvent* event = image->get_cullStateChanged();
    image->set_cullStateChanged(nullptr);
    // The rectangle spans 500 to 510 and the image -10 to 10, so this call changes the state from
    // visible to culled.
    const Api::Rect away{500.0f, 500.0f, 10.0f, 10.0f};
    EXPECT_EQ(CorlibRaisedClassName([&] { image->CullByRect(away, true); }), "NullReferenceException");
    EXPECT_TRUE(RendererOf(image).GetCull()) << "the renderer was culled first";
    // The renderer is already culled, so the missing event is not touched; the empty name means
    // nothing was raised.
    EXPECT_EQ(CorlibRaisedClassName([&] { image->CullByRect(away, true); }), "") << "no change of the cull, no event";
    image->set_cullStateChanged(event);
}
} // namespace UIRectMask2DTests
