// The canvas scaler over the engine's own internal calls: what it writes to a real canvas on the
// fixture's screen for each mode, and its setters' limits.
#include "Classes/Services/DeviceQueries.h"
#include "Managed/UI/UICanvasScaler.h"
#include "Modules/UI/Bindings/UIScriptingTestFixture.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace UICanvasScalerTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::CanvasScaleMode;
using Api::UI::CanvasScaler;
using Api::UI::PhysicalUnit;
using Api::UI::ScreenMatchMode;

// Builds scalers by hand and wires them straight to a canvas, so OnEnable does not run and a test
// decides itself when UpdateScale, Update or OnDisable happens.
class CanvasScalerTest : public UIScriptingTest
{
  protected:
    // Runs after every test, including those that set no model: the override lives outside the
    // fixture, and a model left set would change the dpi seen by later tests.
    void TearDown() override
    {
        SetDeviceModelForTesting(nullptr);
        UIScriptingTest::TearDown();
    }

    // A scaler over a new root canvas of the mode.
    CanvasScaler* Scaler(int32_t renderMode = UI::Canvas::kScreenSpaceOverlay)
    {
        // Each call replaces m_Canvas with a new canvas, so a loop that calls this per case reads
        // the canvas of its own scaler.
        m_Canvas = &AddCanvas(MakeObject("Canvas"), renderMode);
        return ScalerOf(*m_Canvas);
    }
    // Construct has to be called explicitly after the allocation, and before m_Canvas is assigned,
    // because it gives the fields their defaults. The cases below lean on those defaults wherever
    // they set nothing.
    static CanvasScaler* ScalerOf(UI::Canvas& canvas)
    {
        auto* scaler = reinterpret_cast<CanvasScaler*>(torvic_object_new(TorvicClassOf<CanvasScaler>()));
        scaler->Construct();
        scaler->m_Canvas = WrapperOf<Api::Canvas>(canvas);
        return scaler;
    }

    UI::Canvas* m_Canvas = nullptr;
};

// The reference resolution stays at the constructor's 800 by 600, so 1600 by 600 gives a width
// ratio of 2 and a height ratio of 1. Blend 0 takes the width and 1 the height; 0.5 averages the
// logarithms, 2^(0.5 * 1 + 0.5 * 0) = 1.414. Blends -1 and 3 clamp to 0 and 1. A match mode
// outside the enum ends at 0.0001, which the tolerance of 1e-5 still tells from zero.
TEST_F(CanvasScalerTest, ScreenScalingMatchesWidthHeightOrABlendOnAWideScreen)
{
    UpdateScreenSizeAndOrientation(1600, 600, kLandscapeLeft);
    const struct
    {
        ScreenMatchMode mode;
        float blend;
        float factor;
    } cases[] = {
        {ScreenMatchMode::LogBlend, 0.0f, 2.0f},
        {ScreenMatchMode::LogBlend, 1.0f, 1.0f},
        {ScreenMatchMode::LogBlend, 0.5f, std::sqrt(2.0f)},
        {ScreenMatchMode::LogBlend, -1.0f, 2.0f},
        {ScreenMatchMode::LogBlend, 3.0f, 1.0f},
        {ScreenMatchMode::UseSmallerScale, 0.0f, 1.0f},
        {ScreenMatchMode::UseLargerScale, 0.0f, 2.0f},
        {static_cast<ScreenMatchMode>(7), 0.0f, 0.0001f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int32_t>(c.mode) << " blend " << c.blend);
        CanvasScaler* scaler = Scaler();
        scaler->set_scaleMode(CanvasScaleMode::ScaleWithScreen);
        scaler->set_screenMatchMode(c.mode);
        scaler->set_widthHeightBlend(c.blend);
        scaler->set_referencePixelsPerUnit(50.0f);
        scaler->UpdateScale();
        EXPECT_NEAR(m_Canvas->GetScaleFactor(), c.factor, 1e-5f);
        EXPECT_EQ(m_Canvas->GetReferencePixelsPerUnit(), 50.0f);
    }
}

// The factor is dpi divided by units per inch; the reference pixels are 100 * units per inch /
// sprite dpi of 96. For points at 326 dpi that is 326 / 72 = 4.53 and 100 * 72 / 96 = 75. A unit
// outside the enum counts as inches, and the model without a known dpi falls back to 96.
TEST_F(CanvasScalerTest, PhysicalSizeFollowsTheScreensDpiOrTheFallback)
{
    const struct
    {
        const char* model;
        PhysicalUnit unit;
        float factor;
        float pixelsPerUnit;
    } cases[] = {
        {"iPhone5,3", PhysicalUnit::Points, 326.0f / 72.0f, 75.0f},
        {"iPhone5,3", PhysicalUnit::Centimeters, 326.0f / 2.54f, 100.0f * 2.54f / 96.0f},
        {"iPhone5,3", static_cast<PhysicalUnit>(9), 326.0f, 100.0f / 96.0f},
        {"x86_64", PhysicalUnit::Inches, 96.0f, 100.0f / 96.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.model << " unit " << static_cast<int32_t>(c.unit));
        SetDeviceModelForTesting(c.model);
        CanvasScaler* scaler = Scaler();
        scaler->set_scaleMode(CanvasScaleMode::FixedPhysicalSize);
        scaler->set_physicalUnit(c.unit);
        scaler->UpdateScale();
        EXPECT_NEAR(m_Canvas->GetScaleFactor(), c.factor, 1e-4f);
        EXPECT_NEAR(m_Canvas->GetReferencePixelsPerUnit(), c.pixelsPerUnit, 1e-4f);
    }
}

TEST_F(CanvasScalerTest, WorldSpaceNestedAndMissingCanvases)
{
    CanvasScaler* world = Scaler(UI::Canvas::kWorldSpace);
    world->set_scaleMode(CanvasScaleMode::ScaleWithScreen);
    world->set_bitmapPixelsPerUnit(3.0f);
    world->UpdateScale();
    EXPECT_EQ(m_Canvas->GetScaleFactor(), 3.0f) << "a world-space canvas takes the bitmap factor whatever the mode";

    GameObject& rootObject = MakeObject("Root");
    UI::Canvas& root = AddCanvas(rootObject, UI::Canvas::kScreenSpaceOverlay);
    UI::Canvas& nested = AddCanvas(MakeObject("Nested", &rootObject), UI::Canvas::kScreenSpaceOverlay);
    // The scaler is wired to the nested canvas, and its factor of 4 must not reach the root
    // either.
    CanvasScaler* inner = ScalerOf(nested);
    inner->set_scaleFactor(4.0f);
    inner->UpdateScale();
    EXPECT_EQ(root.GetScaleFactor(), 1.0f) << "a nested canvas takes its root's scale";

    CanvasScaler* none = ScalerOf(root);
    none->m_Canvas = nullptr;
    none->set_scaleFactor(4.0f);
    none->UpdateScale();
    // This wrapper is non-null but bound to no native canvas, so a plain null check on m_Canvas
    // would not be enough to stop UpdateScale.
    none->m_Canvas = reinterpret_cast<Api::Canvas*>(torvic_object_new(TorvicClassOf<Api::Canvas>()));
    none->UpdateScale(); // a handle whose canvas is gone

    EXPECT_EQ(root.GetScaleFactor(), 1.0f);
}

TEST_F(CanvasScalerTest, PushesOnlyChangesAndDisablingRestoresTheDefaults)
{
    CanvasScaler* scaler = Scaler();
    scaler->set_scaleFactor(2.0f);
    scaler->set_referencePixelsPerUnit(64.0f);
    scaler->UpdateScale();
    EXPECT_EQ(m_Canvas->GetScaleFactor(), 2.0f);
    // Changing the canvas behind the scaler's back exposes a redundant write: Update computes 2
    // again, finds it equal to the last value it pushed, and leaves the 5 alone.
    m_Canvas->SetScaleFactor(5.0f);
    scaler->Update();
    EXPECT_EQ(m_Canvas->GetScaleFactor(), 5.0f) << "an unchanged result writes nothing";

    scaler->OnDisable();
    EXPECT_EQ(m_Canvas->GetScaleFactor(), 1.0f);
    EXPECT_EQ(m_Canvas->GetReferencePixelsPerUnit(), 100.0f);
    m_Canvas->SetScaleFactor(5.0f);
    // The first OnDisable recorded 1 and 100 as last pushed, so the second has no difference to
    // write and does not look at the canvas's 5.
    scaler->OnDisable();
    EXPECT_EQ(m_Canvas->GetScaleFactor(), 5.0f) << "already at the defaults: nothing written";
}

TEST_F(CanvasScalerTest, SettersKeepTheirLimits)
{
    CanvasScaler* scaler = Scaler();
    scaler->set_scaleFactor(0.0f);
    EXPECT_EQ(scaler->get_scaleFactor(), 0.01f);
    scaler->set_spriteDpi(0.0f);
    EXPECT_EQ(scaler->get_spriteDpi(), 1.0f);
    // Covers both signs inside the limit, zero, the negative limit itself and a value well outside
    // it. Y stays at 600 to show that the components are adjusted separately.
    const struct
    {
        float x;
        float storedX;
    } resolutions[] = {
        {0.0f, 0.00001f}, {-0.000001f, -0.00001f}, {0.000001f, 0.00001f}, {-0.00001f, -0.00001f}, {0.5f, 0.5f}};
    for (const auto& r : resolutions)
    {
        scaler->set_referenceResolution(Api::Vector2{r.x, 600.0f});
        EXPECT_EQ(scaler->get_referenceResolution().x, r.storedX) << r.x;
        EXPECT_EQ(scaler->get_referenceResolution().y, 600.0f);
    }
}
} // namespace UICanvasScalerTests
