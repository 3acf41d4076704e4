// The corner read-outs over real rich-text components and a real main camera, on a scripted
// real-time clock: the counters' intervals, rates and colour tags, and the corners of all three.
#include "Samples/Demo/Scripts/FrameRateCounters.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"

#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Managed;
using namespace Managed::Demo;
namespace Api = Managed::VorunEngine;
using Api::Vector2;

// Reads the characters the counter last formatted. The length comes from formatBufferLength, as
// the array itself may be longer than the text in it.
std::u16string Formatted(Quillo::QLR_Text* text)
{
    return std::u16string(&TorvicArrayAt(text->formatBuffer, 0), static_cast<size_t>(text->formatBufferLength));
}

class FrameRateCountersTest : public TextScriptTest
{
  protected:
    // Start at 2 s, then the frames spread evenly so that the last comes just after the interval.
    template <class Counter> void RunInterval(Counter* counter, int32_t frames)
    {
        s_Now = 2.0f;
        counter->Start();
        for (int32_t k = 1; k <= frames; ++k)
        {
            // Dividing by frames + 1 keeps each earlier frame inside the 5 s interval, so only the
            // last one closes it. With 25 frames, the 24th comes at about 6.62 s and the 25th at
            // 7.0001 s. With a single frame, that frame is the closing one.
            s_Now = k == frames ? 7.0001f : 2.0f + 5.0f * static_cast<float>(k) / static_cast<float>(frames + 1);
            counter->Update();
        }
    }
};

TEST_F(FrameRateCountersTest, EachIntervalShowsItsRateTimeAndColourTag)
{
    // The world counter looks up the main camera in Awake, so the camera has to exist before it
    // wakes.
    MainCamera();
    auto* canvas = Script<CanvasFrameRateCounter>("Canvas Counter", true);
    Wake(canvas);
    auto* world = Script<WorldFrameRateCounter>("World Counter");
    Wake(world);
    struct Case
    {
        int32_t frames;
        const char16_t* shown;
        const char* tag;
    };
    // The counts cover all three colour bands over 5.0001 s. The single frame gives 0.19999 fps,
    // shown as 0.20, while its frame time of 5000.10 ms still shows the extra 0.1 ms because it is
    // computed from the unrounded rate.
    const Case cases[] = {
        {300, u"<#00ff00>60.00 FPS\n16.67 MS", "<#00ff00>"},
        {100, u"<#ffff00>20.00 FPS\n50.00 MS", "<#ffff00>"},
        {25, u"<#ff0000>5.00 FPS\n200.00 MS", "<#ff0000>"},
        {1, u"<#ff0000>0.20 FPS\n5000.10 MS", "<#ff0000>"},
    };
    // The same two counters serve every case, since Start inside RunInterval resets their frame
    // count and interval.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frames);
        RunInterval(canvas, c.frames);
        RunInterval(world, c.frames);
        EXPECT_EQ(Formatted(canvas->text), c.shown);
        EXPECT_EQ(Formatted(world->text), c.shown);
        EXPECT_EQ(TorvicStringToUtf8(canvas->colorTag), c.tag);
        EXPECT_EQ(canvas->frames, 0);
        // The new interval begins at the closing frame's own time, not at the planned 7 s.
        EXPECT_EQ(canvas->intervalStart, 7.0001f);
    }

    // Within an interval the read-out stays and the frames add up; the colour tag is markup, so
    // the laid-out text holds the two lines alone.
    s_Now = 8.0f;
    // At 8 s the interval that began at 7.0001 s has about 4 s left, so both updates just count.
    canvas->Update();
    canvas->Update();
    EXPECT_EQ(canvas->frames, 2);
    EXPECT_EQ(Formatted(canvas->text), cases[3].shown);
    // Lays the text out at once, so the counts below belong to the current read-out.
    world->text->UpdateMeshNow();
    // The last case left "0.20 FPS" with 8 characters, a line break and "5000.10 MS" with 10,
    // which makes 19; the nine characters of the tag are not among them.
    EXPECT_EQ(world->text->get_textInfo()->characterCount, 19);
    EXPECT_EQ(world->text->get_textInfo()->lineCount, 2);
}

TEST_F(FrameRateCountersTest, AwakeBuildsTheReadoutUnlessDisabled)
{
    Api::Camera* camera = MainCamera();
    auto* canvas = Script<CanvasFrameRateCounter>("Canvas Counter", true);
    Wake(canvas);
    ASSERT_NE(canvas->text, nullptr);
    EXPECT_EQ(canvas->holder->get_parent(), canvas->get_transform());
    EXPECT_EQ(TorvicStringToUtf8(canvas->holder->get_gameObject()->get_name()), kReadoutObjectName);
    // The text and the rect transform must share one object, or moving the holder would not move
    // the text.
    EXPECT_EQ(canvas->text->get_gameObject(), canvas->holder->get_gameObject());
    EXPECT_EQ(canvas->text->get_font(), m_Font);
    EXPECT_EQ(canvas->text->get_sharedMaterial(), m_Font->material);
    EXPECT_FALSE(canvas->text->get_wordWrapping());
    EXPECT_EQ(canvas->text->get_fontSize(), 36.0f);
    EXPECT_TRUE(canvas->text->get_overlay());
    // 2 is TopRight, the constructor's default. No Update has run yet, so Awake itself recorded
    // it.
    EXPECT_EQ(canvas->appliedCorner, 2);

    auto* world = Script<WorldFrameRateCounter>("World Counter");
    Wake(world);
    EXPECT_EQ(world->viewCamera, camera);
    EXPECT_EQ(world->holder->get_parent(), camera->get_transform());
    EXPECT_EQ(world->text->get_fontSize(), 24.0f);
    EXPECT_FALSE(world->text->get_wordWrapping());
    const Api::Vector4 margin = world->text->get_margin();
    // Each side has a margin of 1, so the four add up to 4.
    EXPECT_EQ(margin.x + margin.y + margin.z + margin.w, 4.0f);

    auto* label = Script<CameraCornerLabel>("Corner Label");
    Wake(label);
    EXPECT_EQ(label->holder->get_parent(), camera->get_transform());
    EXPECT_EQ(label->text->get_fontSize(), 30.0f);
    EXPECT_TRUE(label->text->get_overlay());
    EXPECT_EQ(TorvicStringToUtf8(label->text->get_text()), kCornerLabelText);
    // No corner was chosen, so this is the label's own default, which differs from that of the
    // counters.
    EXPECT_EQ(label->frame->get_anchorPosition(), Quillo::TextAnchorPosition::BottomLeft);

    // Disabled when the scene wakes, a counter builds nothing.
    auto* idle = Script<CanvasFrameRateCounter>("Idle Counter", true);
    auto* idleWorld = Script<WorldFrameRateCounter>("Idle World Counter");
    Wake(idle, false);
    Wake(idleWorld, false);
    EXPECT_EQ(idle->text, nullptr);
    EXPECT_EQ(idle->holder, nullptr);
    EXPECT_EQ(idleWorld->holder, nullptr);
    // The enabled check comes before the camera lookup, so the field stays null although a main
    // camera exists.
    EXPECT_EQ(idleWorld->viewCamera, nullptr);
    EXPECT_EQ(idle->get_transform()->get_childCount(), 0);
    // The idle world counter would have added a third child here.
    EXPECT_EQ(camera->get_transform()->get_childCount(), 2) << "the 3D read-out and the label";

    // Enabled later, such a counter has no read-out to update: the managed null reference, as for
    // the corner label placed without a frame.
    idle->updateInterval = -1.0f;
    // A negative interval puts its end before its start, so the time check cannot end Update
    // before a read-out is needed.
    idleWorld->updateInterval = -1.0f;
    EXPECT_EQ(CorlibRaisedClassName([&] { idle->Update(); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { idleWorld->Update(); }), "NullReferenceException");
    auto* bareLabel = Script<CameraCornerLabel>("Bare Label");
    // This label was never woken, so its frame is still null when SetCorner asks for it.
    EXPECT_EQ(CorlibRaisedClassName([&] { bareLabel->SetCorner(ScreenCorner::TopLeft); }), "NullReferenceException");
}

TEST_F(FrameRateCountersTest, WithoutAMainCameraThe3DReadoutsRaiseAndArePlacedNowhere)
{
    // Capturing starts before the scripts wake, because an exception raised in Awake ends up in
    // the log and does not reach the test.
    LogCapture log;
    auto* world = Script<WorldFrameRateCounter>("World Counter");
    Wake(world);
    auto* label = Script<CameraCornerLabel>("Corner Label");
    Wake(label);
    EXPECT_EQ(world->text, nullptr);
    EXPECT_EQ(label->text, nullptr);
    // Each made its object, which stays at the root, unplaced.
    for (int k = 0; k < 2; ++k)
    {
        // Both leftover objects have the same name. Find returns active objects, so switching the
        // first one off lets the second pass find the other.
        Api::GameObject* made = Api::GameObject::Find(AppText(kReadoutObjectName));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->get_transform()->get_parent(), nullptr);
        DestroyAfterTest(made);
        made->SetActive(false);
    }
    EXPECT_FALSE(HasObjectNamed(kReadoutObjectName));
    size_t raised = 0;
    for (const CapturedLogEntry& entry : log.GetEntries())
        raised += entry.message.find("NullReferenceException") != std::string::npos ? 1 : 0;
    // One entry for each script: both stop at their own camera check.
    EXPECT_EQ(raised, 2u);
}

// Drives all three read-outs through the same corners by calling SetCorner directly, then checks
// separately that a counter notices a changed field.
TEST_F(FrameRateCountersTest, EachCornerPlacesTheReadoutAndOthersChangeNothing)
{
    Api::Camera* camera = MainCamera();
    auto* canvas = Script<CanvasFrameRateCounter>("Canvas Counter", true);
    Wake(canvas);
    auto* world = Script<WorldFrameRateCounter>("World Counter");
    Wake(world);
    auto* label = Script<CameraCornerLabel>("Corner Label");
    Wake(label);
    struct Case
    {
        int32_t corner;
        int32_t alignment;
        Vector2 pivot;
        Vector2 anchor;
        Quillo::TextAnchorPosition frame;
    };
    using Anchor = Quillo::TextAnchorPosition;
    // The order matters: the two invalid rows expect what corner 3 left behind, so they must
    // follow it. 7 lies above the table and -1 below it, which tests both bounds.
    const Case cases[] = {
        {0, 257, {0, 1}, {0.01f, 0.99f}, Anchor::TopLeft},
        {1, 1025, {0, 0}, {0.01f, 0.01f}, Anchor::BottomLeft},
        {2, 260, {1, 1}, {0.99f, 0.99f}, Anchor::TopRight},
        {3, 1028, {1, 0}, {0.99f, 0.01f}, Anchor::BottomRight},
        // Not a corner: everything stays as the last corner left it.
        {7, 1028, {1, 0}, {0.99f, 0.01f}, Anchor::BottomRight},
        {-1, 1028, {1, 0}, {0.99f, 0.01f}, Anchor::BottomRight},
    };
    // Exact comparison is enough, because these pairs are stored as given and not computed.
    auto same = [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.corner);
        const auto corner = static_cast<ScreenCorner>(c.corner);
        canvas->SetCorner(corner);
        world->SetCorner(corner);
        label->SetCorner(corner);
        EXPECT_EQ(canvas->text->get_alignment(), c.alignment);
        EXPECT_TRUE(same(canvas->holder->get_pivot(), c.pivot));
        EXPECT_TRUE(same(canvas->holder->get_anchorMin(), c.anchor));
        EXPECT_TRUE(same(canvas->holder->get_anchorMax(), c.anchor));
        EXPECT_TRUE(same(canvas->holder->get_anchoredPosition(), c.pivot));
        EXPECT_EQ(world->text->get_alignment(), c.alignment);
        EXPECT_TRUE(same(world->text->get_rectTransform()->get_pivot(), c.pivot));
        EXPECT_EQ(label->frame->get_anchorPosition(), c.frame);
        // The label sets just the frame's anchor position; the frame derives the matching pivot
        // from it.
        EXPECT_TRUE(same(label->frame->get_pivot(), c.pivot));
        // 100 units in front of the camera, at that corner of its view.
        const Api::Vector3 expected = camera->ViewportToWorldPoint({c.pivot.x, c.pivot.y, 100.0f});
        for (Api::Transform* holder : {world->holder, label->holder})
        {
            const Api::Vector3 at = holder->get_position();
            // Positions pass through the camera's transform and back, so a small tolerance
            // replaces exact equality.
            EXPECT_NEAR(at.x, expected.x, 1e-3f);
            EXPECT_NEAR(at.y, expected.y, 1e-3f);
            EXPECT_NEAR(at.z, 100.0f, 1e-3f);
            // The camera looks from the origin, so a right-hand corner, with pivot x of 1, has a
            // positive x and a left-hand one does not. This catches a mirrored placement without
            // relying on ViewportToWorldPoint.
            EXPECT_EQ(at.x > 0.0f, c.pivot.x > 0.5f);
            EXPECT_EQ(at.y > 0.0f, c.pivot.y > 0.5f);
        }
    }

    // A corner changed while running is applied at the next frame.
    canvas->corner = ScreenCorner::TopLeft;
    // Opens a fresh interval at the current clock time, so the next Update deals with the corner
    // and not with a finished interval.
    canvas->Start();
    canvas->Update();
    // The direct SetCorner calls above left appliedCorner at 2 from Awake, so the 0 can only come
    // from this Update.
    EXPECT_EQ(canvas->appliedCorner, 0);
    canvas->corner = ScreenCorner::BottomLeft;
    // Writing the field alone moves nothing: the text keeps the top-left alignment until the next
    // Update.
    EXPECT_EQ(canvas->text->get_alignment(), 257);
    canvas->Update();
    EXPECT_EQ(canvas->appliedCorner, 1);
    EXPECT_EQ(canvas->text->get_alignment(), 1025);
    EXPECT_TRUE(same(canvas->holder->get_anchorMin(), {0.01f, 0.01f}));
}
} // namespace
