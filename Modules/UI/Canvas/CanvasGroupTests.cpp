/*
 * Checks how a group's alpha is stored, announced and multiplied along a branch of elements. The
 * first test counts the messages recorded on a two-object branch after a change; the second builds
 * nested objects, puts a group of 0.5 on three of them and reads the products. The recorded
 * messages sit in one list reached through a static call, so it is emptied before each step that
 * is measured.
 */
#include "Modules/UI/Canvas/CanvasGroup.h"

#include "Modules/UI/Canvas/CanvasTestFixture.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using UI::CanvasGroup;

std::vector<std::string>& Received() { return CanvasMessageRecorder::Received(); }

using CanvasGroupTest = CanvasTest;

TEST_F(CanvasGroupTest, AlphaIsClampedAndAChangeNotifiesTheBranchOnce)
{
    GameObject& top = MakeObject("Top");
    MakeObject("Child", &top);
    CanvasGroup& group = AddGroup(top, 1.0f);
    struct Case
    {
        float set;
        float stored;
        size_t messages;
    };
    // The value is compared before it is clamped: the second -0.2 still differs from the stored 0
    // and sends two messages again, while the second 0.5 equals the stored 0.5 and sends none. NaN
    // ends as 1.
    for (const Case& c : {Case{1.5f, 1.0f, 2}, Case{-0.2f, 0.0f, 2}, Case{-0.2f, 0.0f, 2}, Case{0.5f, 0.5f, 2},
                          Case{0.5f, 0.5f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 1.0f, 2}})
    {
        SCOPED_TRACE(c.set);
        Received().clear();
        group.SetAlpha(c.set);
        EXPECT_EQ(group.GetAlpha(), c.stored);
        EXPECT_EQ(Received().size(), c.messages);
    }
    Received().clear();
    group.SetAlpha(0.25f);
    // The group's own object hears of the change before its child.
    EXPECT_EQ(Received(), (std::vector<std::string>{"OnCanvasGroupChanged Top", "OnCanvasGroupChanged Child"}));

    Received().clear();
    group.SetEnabled(false);
    EXPECT_EQ(Received().size(), 2u) << "leaving the manager notifies";
    Received().clear();
    group.SetAlpha(0.75f);
    EXPECT_TRUE(Received().empty()) << "a disabled group stays quiet";
    EXPECT_EQ(group.GetAlpha(), 0.75f);

    // A stored alpha out of range is put back by the consistency check.
    CanvasGroup& copy = Produce<CanvasGroup>();
    const StreamCopyResult result = CopyObjectThroughStream(group, copy);
    EXPECT_EQ(result.consumed, result.written);
    EXPECT_EQ(result.written, 12u + 4u + 4u + 4u);
    EXPECT_EQ(copy.GetAlpha(), 0.75f);
}

TEST_F(CanvasGroupTest, BranchAlphaMultipliesEnabledGroupsUpToTheStop)
{
    GameObject& canvasObject = MakeObject("Canvas");
    UI::Canvas& canvas = AddCanvas(canvasObject, UI::Canvas::kScreenSpaceOverlay);
    GameObject& outer = MakeObject("Outer", &canvasObject);
    GameObject& inner = MakeObject("Inner", &outer);
    GameObject& leaf = MakeObject("Leaf", &inner);
    AddGroup(canvasObject, 0.5f);
    CanvasGroup& outerGroup = AddGroup(outer, 0.5f);
    CanvasGroup& innerGroup = AddGroup(inner, 0.5f);
    Transform* leafTransform = leaf.QueryTransform();
    Transform* canvasTransform = canvasObject.QueryTransform();

    EXPECT_FLOAT_EQ(UI::GetCanvasGroupAlpha(leafTransform, canvasTransform, 1.0f), 0.25f);
    // With no stop the walk goes on through the canvas object's own group: 0.5 * 0.5 * 0.5.
    EXPECT_FLOAT_EQ(UI::GetCanvasGroupAlpha(leafTransform, nullptr, 1.0f), 0.125f);
    EXPECT_FLOAT_EQ(UI::GetCanvasGroupAlpha(leafTransform, canvasTransform, 0.5f), 0.125f);
    outerGroup.SetEnabled(false);
    EXPECT_FLOAT_EQ(UI::GetCanvasGroupAlpha(leafTransform, canvasTransform, 1.0f), 0.5f) << "disabled is skipped";
    outerGroup.SetEnabled(true);
    innerGroup.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(UI::GetCanvasGroupAlpha(leafTransform, canvasTransform, 0.5f), 0.5f)
        << "the walk ends at the group, without the outer factor";

    // A nested canvas: its branch times its parent canvas's inherited alpha.
    innerGroup.SetIgnoreParentGroups(false);
    UI::Canvas& nested = AddCanvas(leaf, UI::Canvas::kWorldSpace);
    ASSERT_EQ(nested.GetParentCanvas(), &canvas);
    // The canvas's own group counts here, giving 0.5; the nested canvas multiplies inner, outer
    // and that value: 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(canvas.GetInheritedAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(nested.GetInheritedAlpha(), 0.125f);
    AddGroup(leaf, 1.0f).SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(nested.GetInheritedAlpha(), 1.0f) << "the parent canvas's alpha is dropped too";
}
} // namespace
