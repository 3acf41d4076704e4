// The curve warps stepped through their coroutine objects on real 3D texts laid out by the
// package: the lift and turn of each character, the change test, and the shear; and UI texts the
// package cannot build.
#include "Samples/Demo/Scripts/TextCurveWarps.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"

#include "Managed/EngineApi/core/CoreModuleSmallValues.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Managed;
using namespace Managed::Demo;
namespace Api = Managed::VorunEngine;
using Api::Vector3;
using Quillo::QLR_Text;
using Quillo::QLR_TextInfo;

class TextCurveWarpsTest : public TextScriptTest
{
  protected:
    // The curves' engine records go with the test: the routines' copies on disposal.
    void TearDown() override
    {
        for (System::Collections::IEnumerator* routine : m_Routines)
            TorvicCallVirtual<&System::IDisposable::Dispose>(reinterpret_cast<System::IDisposable*>(routine));
        for (Api::AnimationCurve* curve : m_Curves)
            curve->Cleanup();
        TextScriptTest::TearDown();
    }
    System::Collections::IEnumerator* Kept(System::Collections::IEnumerator* routine)
    {
        m_Routines.push_back(routine);
        return routine;
    }
    std::vector<System::Collections::IEnumerator*> m_Routines;
    std::vector<Api::AnimationCurve*> m_Curves;

    template <class E, class Text = Quillo::QLR_WorldText> E* OnText(const char16_t* shown)
    {
        E* effect = Script<E>("Warped Text");
        auto* text = AddScript<Text>(*static_cast<GameObject*>(effect->get_gameObject()->m_CachedPtr));
        text->fontAsset = m_Font;
        text->sharedMaterial = m_Font->material;
        text->set_text(AppText(shown));
        Wake(effect);
        if constexpr (requires { effect->curve; })
            m_Curves.push_back(effect->curve);
        else
            m_Curves.push_back(effect->warpCurve);
        return effect;
    }
    // What the routine waits after a step: "frame" for null, else its seconds.
    static std::string Step(System::Collections::IEnumerator* routine)
    {
        EXPECT_TRUE(TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(routine));
        auto* wait = reinterpret_cast<Api::WaitForSeconds*>(
            TorvicCallVirtual<&System::Collections::IEnumerator::get_Current>(routine));
        return wait == nullptr ? "frame" : std::to_string(wait->seconds).substr(0, 5);
    }
    // The laid-out positions of the text as the package leaves them, and its bounds in x.
    static std::vector<Vector3> LaidOut(QLR_Text* text, float& minX, float& maxX)
    {
        TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UpdateMeshNow)>(text);
        const Api::Bounds b = TorvicCallVirtual<&QLR_Text::GetGeometryBounds>(text);
        minX = b.center.x - b.extents.x;
        maxX = b.center.x + b.extents.x;
        return Positions(text);
    }
    static std::vector<Vector3> Positions(QLR_Text* text)
    {
        TorvicArrayOf<Vector3>* v = TorvicArrayAt(text->get_textInfo()->meshInfo, 0).vertices;
        return std::vector<Vector3>(&TorvicArrayAt(v, 0), &TorvicArrayAt(v, 0) + TorvicArrayLength(v));
    }
    static void SetKey(Api::AnimationCurve* curve, int32_t index, float value)
    {
        TorvicArrayOf<Api::Keyframe>* keys = curve->get_keys();
        TorvicArrayAt(keys, index).value = value;
        curve->set_keys(keys);
    }
};

TEST_F(TextCurveWarpsTest, EachCharacterIsLiftedToTheCurveAndTurnedToItsSlope)
{
    auto* effect = OnText<TextCurveWarpEffect>(u"aaaaaaaaa");
    // Centred, so that the unused vertex slots at the origin lie within the text's bounds.
    effect->text->set_alignment(514);
    // The default curve with the scale of 1 the start makes 10: 20 at the quarter, flat ends.
    struct Point
    {
        float x, lift;
    };
    for (const Point p :
         {Point{0.0f, 0.0f}, Point{0.25f, 20.0f}, Point{0.5f, 0.0f}, Point{0.75f, 20.0f}, Point{1.0f, 0.0f}})
        EXPECT_NEAR(effect->curve->Evaluate(p.x) * 10.0f, p.lift, 1e-4f) << p.x;

    float minX = 0, maxX = 0;
    const std::vector<Vector3> before = LaidOut(effect->text, minX, maxX);
    ASSERT_GT(maxX, minX);
    System::Collections::IEnumerator* routine = Kept(effect->WarpText());
    EXPECT_EQ(Step(routine), "0.025");
    EXPECT_EQ(effect->curveScale, 10.0f);
    const std::vector<Vector3> after = Positions(effect->text);
    QLR_TextInfo* layout = effect->text->get_textInfo();
    int rising = 0, falling = 0;
    for (int32_t i = 0; i < layout->characterCount; ++i)
    {
        const Quillo::QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, i);
        const int32_t v = c.vertexIndex;
        const float anchorX = (before[v].x + before[v + 2].x) / 2;
        const float x0 = (anchorX - minX) / (maxX - minX);
        const float y0 = effect->curve->Evaluate(x0) * 10.0f;
        const float y1 = effect->curve->Evaluate(x0 + 0.0001f) * 10.0f;
        // The anchor, on the baseline at the quad's middle, moves straight up by the curve's
        // height: found from the moved quad as it sits in the laid-out one.
        const Vector3 b0 = after[v], b3 = after[v + 3], t1 = after[v + 1];
        const float side = std::hypot(t1.x - b0.x, t1.y - b0.y);
        const float up = c.baseLine - before[v].y;
        const Vector3 anchor{(b0.x + b3.x) / 2 + (t1.x - b0.x) / side * up,
                             (b0.y + b3.y) / 2 + (t1.y - b0.y) / side * up, 0};
        EXPECT_NEAR(anchor.x, anchorX, 1e-3f);
        EXPECT_NEAR(anchor.y - c.baseLine, y0, 1e-3f);
        // The bottom edge turns to the slope: a rising one counter-clockwise (angle a), a
        // falling one clockwise (360 - a).
        const float edge = std::atan2(after[v + 3].y - after[v].y, after[v + 3].x - after[v].x) * 57.29578f;
        const float slope = std::atan2(y1 - y0, 0.0001f * (maxX - minX)) * 57.29578f;
        SCOPED_TRACE(x0);
        EXPECT_NEAR(edge, slope, 0.05f);
        rising += slope > 1.0f ? 1 : 0;
        falling += slope < -1.0f ? 1 : 0;
        EXPECT_GE(y0, -1e-4f);
        EXPECT_LE(y0, 20.0f + 1e-4f);
    }
    EXPECT_GE(rising, 4) << "the characters before each peak";
    EXPECT_GE(falling, 4) << "and after it";
}

TEST_F(TextCurveWarpsTest, OnlyTheTextTheScaleAndKeyOneTriggerAWarp)
{
    auto* effect = OnText<TextCurveWarpEffect>(u"aaaa");
    System::Collections::IEnumerator* routine = Kept(effect->WarpText());
    ASSERT_EQ(Step(routine), "0.025");
    struct Change
    {
        const char* what;
        std::function<void(TextCurveWarpEffect*)> change;
        std::string wait;
    };
    const std::vector<Change> changes = {
        {"nothing", [](TextCurveWarpEffect*) {}, "frame"},
        {"key 2", [](TextCurveWarpEffect* e) { SetKey(e->curve, 2, 1.0f); }, "frame"},
        {"key 1", [](TextCurveWarpEffect* e) { SetKey(e->curve, 1, 3.0f); }, "0.025"},
        {"after it", [](TextCurveWarpEffect*) {}, "frame"},
        {"scale", [](TextCurveWarpEffect* e) { e->curveScale = 5.0f; }, "0.025"},
        {"text", [](TextCurveWarpEffect* e) { e->text->set_text(AppText("aa")); }, "0.025"},
        {"settled", [](TextCurveWarpEffect*) {}, "frame"},
    };
    for (const Change& c : changes)
    {
        c.change(effect);
        EXPECT_EQ(Step(routine), c.wait) << c.what;
    }
    EXPECT_EQ(effect->curveScale, 5.0f) << "the start multiplies once";

    // An empty text is rebuilt once and then waited on frame by frame.
    auto* empty = OnText<TextCurveWarpEffect>(u"");
    System::Collections::IEnumerator* idle = Kept(empty->WarpText());
    EXPECT_EQ(Step(idle), "frame");
    EXPECT_EQ(Step(idle), "frame");
    EXPECT_FALSE(empty->text->get_propertiesChanged());
}

// A UI text outside any canvas is never built: each step waits a frame for it, and nothing moves.
TEST_F(TextCurveWarpsTest, AMissingCurveRaisesTheManagedNullReference)
{
    // Missing from the start, or taken away while the warp waits.
    for (const bool atStart : {true, false})
    {
        SCOPED_TRACE(atStart ? "at the start" : "while waiting");
        auto* effect = OnText<TextCurveWarpEffect>(u"ab");
        auto* warp = OnText<CurveWarpText>(u"ab");
        System::Collections::IEnumerator* effectRoutine = Kept(effect->WarpText());
        System::Collections::IEnumerator* warpRoutine = Kept(warp->WarpLoop());
        if (!atStart)
        {
            Step(effectRoutine);
            Step(warpRoutine);
        }
        effect->curve = nullptr;
        warp->warpCurve = nullptr;
        for (System::Collections::IEnumerator* routine : {effectRoutine, warpRoutine})
            EXPECT_EQ(
                CorlibRaisedClassName([&] { TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(routine); }),
                "NullReferenceException");
    }
}

TEST_F(TextCurveWarpsTest, ATextThatCannotBeBuiltIsWaitedOnFrameByFrame)
{
    for (const char16_t* shown : {u"", u"aaaa"})
    {
        SCOPED_TRACE(shown[0] == 0 ? "empty" : "text");
        auto* effect = OnText<TextCurveWarpEffect, Quillo::QLR_CanvasText>(shown);
        auto* warp = OnText<CurveWarpText, Quillo::QLR_CanvasText>(shown);
        System::Collections::IEnumerator* effectRoutine = Kept(effect->WarpText());
        System::Collections::IEnumerator* warpRoutine = Kept(warp->WarpLoop());
        for (int frame = 0; frame < 2; ++frame)
        {
            EXPECT_EQ(Step(effectRoutine), "frame");
            EXPECT_EQ(Step(warpRoutine), "frame");
        }
        EXPECT_EQ(effect->text->get_textInfo()->characterCount, 0);
        EXPECT_TRUE(effect->text->get_propertiesChanged()) << "still waiting to be built";
    }
}

TEST_F(TextCurveWarpsTest, TheShearSlantsTopsAndBottomsApartOnAFlatCurve)
{
    auto* warp = OnText<CurveWarpText>(u"ab");
    for (int32_t k = 0; k < 5; ++k)
        SetKey(warp->warpCurve, k, 0.0f);
    warp->shearAmount = 100.0f;
    float minX = 0, maxX = 0;
    const std::vector<Vector3> before = LaidOut(warp->text, minX, maxX);
    System::Collections::IEnumerator* routine = Kept(warp->WarpLoop());
    EXPECT_EQ(Step(routine), "frame");
    const std::vector<Vector3> after = Positions(warp->text);
    QLR_TextInfo* layout = warp->text->get_textInfo();
    for (int32_t i = 0; i < layout->characterCount; ++i)
    {
        const Quillo::QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, i);
        const int32_t v = c.vertexIndex;
        const float top = c.topRight.y - c.baseLine, bottom = c.baseLine - c.bottomRight.y;
        const float shifts[] = {-bottom, top, top, -bottom};
        for (int32_t k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(after[v + k].x - before[v + k].x, shifts[k], 1e-3f) << i << " " << k;
            EXPECT_NEAR(after[v + k].y, before[v + k].y, 1e-3f) << i << " " << k;
        }
    }
    // A new shear alone re-warps, on the next frame.
    EXPECT_EQ(Step(routine), "frame");
    warp->shearAmount = 0.0f;
    EXPECT_EQ(Step(routine), "frame");
    const std::vector<Vector3> unsheared = Positions(warp->text);
    for (size_t k = 0; k < unsheared.size(); ++k)
        EXPECT_NEAR(unsheared[k].x, before[k].x, 1e-3f);
}
} // namespace
