/*
 * Checks the hit test with and without a camera, the two distance functions, and pixel snapping as
 * a canvas goes from pixel perfect off to on and then to world space. Expected numbers follow from
 * the fixture's 800 x 400 screen.
 */
#include "Modules/UI/Canvas/RectTransformUtility.h"

#include "Modules/UI/Canvas/CanvasTestFixture.h"
#include "Runtime/Camera/Camera.h"

#include <gtest/gtest.h>

namespace
{
using UI::Canvas;
using RectTransformUtilityTest = CanvasTest;

TEST_F(RectTransformUtilityTest, PointsOnTheEdgeAreInsideWithAndWithoutACamera)
{
    GameObject& object = MakeObject("Box");
    RectTransform& rect = RectOf(object);
    rect.SetSizeDelta(Vector2f(100.0f, 50.0f));
    // The box now spans x 350 to 450 and y 175 to 225, so the cases include an edge, a corner and
    // two points 0.1 outside.
    rect.SetPosition(Vector3f(400.0f, 200.0f, 0.0f));
    struct Case
    {
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {
        {Vector2f(400.0f, 200.0f), true},  {Vector2f(350.0f, 200.0f), true},  {Vector2f(450.0f, 225.0f), true},
        {Vector2f(349.9f, 200.0f), false}, {Vector2f(400.0f, 225.1f), false},
    };
    for (const Case& c : cases)
    {
        // Packs the point into one number for the failure message: (400, 200) shows as 400200.
        SCOPED_TRACE(c.point.x * 1000.0f + c.point.y);
        EXPECT_EQ(UI::RectangleContainsScreenPoint(&rect, c.point, nullptr), c.inside);
    }
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(nullptr, Vector2f(0.0f, 0.0f), nullptr));

    // A camera looking down +z at the rectangle 1000 units ahead, where it covers a few pixels.
    Camera& camera = MakeCamera(Vector3f(400.0f, 200.0f, -1000.0f));
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(&rect, Vector2f(400.0f, 200.0f), &camera)) << "the screen centre";
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(&rect, Vector2f(0.0f, 0.0f), &camera));
    const Vector2f square[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    // The nearest place on the unit square to (3, 1) is its corner (1, 1), 2 away.
    EXPECT_FLOAT_EQ(UI::DistancePointToPolygon(square, Vector2f(3.0f, 1.0f)), 2.0f);
    EXPECT_FLOAT_EQ(UI::DistancePointToSegment(Vector3f(5, 5, 0), Vector3f(1, 1, 0), Vector3f(1, 1, 0)),
                    Magnitude(Vector3f(4, 4, 0)))
        << "a segment of no length is its end";
}

TEST_F(RectTransformUtilityTest, PixelPerfectCanvasesSnapToTheirPixels)
{
    GameObject& canvasObject = MakeObject("Canvas");
    Canvas& canvas = AddCanvas(canvasObject, Canvas::kScreenSpaceOverlay);
    GameObject& element = MakeObject("Element", &canvasObject);
    // Makes the canvas 400 x 200 units, so one pixel is half a unit.
    canvas.SetScaleFactor(2.0f);
    RectTransform& rect = RectOf(element);
    rect.SetSizeDelta(Vector2f(10.2f, 20.0f));
    // Centred on the canvas, the element has the same local coordinates as the canvas, so the
    // expected values need no conversion.
    rect.SetAnchoredPosition(Vector2f(0.0f, 0.0f));
    // The canvas rectangle's origin is (-200, -100): 10.3 there is 210.3 canvas units, 420.6 pixels.
    const Vector2f point(10.3f - 200.0f, 0.0f);
    EXPECT_EQ(UI::PixelAdjustPoint(point, element.QueryTransform(), &canvas), point) << "pixel perfect is off";
    canvas.SetFieldsForEditing(Canvas::kScreenSpaceOverlay, 100.0f, true, false, 0.0f);
    const Vector2f snapped = UI::PixelAdjustPoint(point, element.QueryTransform(), &canvas);
    EXPECT_NEAR(snapped.x, 10.5f - 200.0f, 1e-4f);
    // y = 0 is 100 units above the origin, exactly 200 pixels, so it stays.
    EXPECT_NEAR(snapped.y, 0.0f, 1e-4f);
    const Rectf adjusted = UI::PixelAdjustRect(&rect, &canvas);
    EXPECT_NEAR(adjusted.x, -5.0f, 1e-4f) << "-5.1 snaps to the nearest half unit";
    EXPECT_NEAR(adjusted.width, 10.0f, 1e-4f);
    EXPECT_EQ(UI::PixelAdjustRect(nullptr, &canvas), Rectf(0.0f, 0.0f, 0.0f, 0.0f));

    // Pixel perfect stays on, so only the render mode can stop the snapping.
    canvas.SetFieldsForEditing(Canvas::kWorldSpace, 100.0f, true, false, 0.0f);
    EXPECT_EQ(UI::PixelAdjustPoint(point, element.QueryTransform(), &canvas), point) << "world canvases never snap";
}
} // namespace
