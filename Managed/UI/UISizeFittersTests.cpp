// The content size fitter and the aspect ratio fitter over real rectangles.
#include "Managed/UI/UIAspectRatioFitter.h"
#include "Managed/UI/UIContentSizeFitter.h"
#include "Managed/UI/UILayoutGroupTestFixture.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UIVerticalLayoutGroup.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <gtest/gtest.h>

namespace UISizeFittersTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::AspectRatioFitter;
using Api::UI::AspectRatioMode;
using Api::UI::ContentSizeFitter;
using Api::UI::LayoutElement;
using Api::UI::SizeFitMode;

using SizeFitterTest = LayoutGroupTest;

TEST_F(SizeFitterTest, AContentSizeFitterTakesTheResolvedMinOrPreferredSizeWhateverTheAnchors)
{
    const struct
    {
        // Doubles as the object's name and the failure message.
        const char* what;
        SizeFitMode mode;
        float width;
    } cases[] = {
        {"None leaves the width alone", SizeFitMode::None, 33},
        {"Minimum", SizeFitMode::Minimum, 150},
        {"preferred is never below min", SizeFitMode::Preferred, 150},
        {"any other value acts as Preferred", static_cast<SizeFitMode>(7), 150},
    };
    GameObject& parent = MakeRect("parent", 500, 500);
    for (const auto& c : cases)
    {
        GameObject& object = MakeRect(c.what, 33, 44, &parent);
        // The anchors span 0.4 of the 500 wide parent, which is 200. A width of 33 therefore needs
        // a size delta of 33 - 200 = -167, while the equal y anchors make 44 the height itself.
        Rect(object)->set_anchorMin({0.2f, 0.5f});
        Rect(object)->set_anchorMax({0.6f, 0.5f});
        Rect(object)->set_sizeDelta({33 - 200, 44});
        auto* element = AddScript<LayoutElement>(object);
        // The minimum exceeds the preferred width on purpose: Preferred has to resolve to 150, not
        // 120.
        element->set_minWidth(150);
        element->set_preferredWidth(120);
        auto* fitter = AddScript<ContentSizeFitter>(object);
        fitter->set_widthFit(c.mode);
        // Rebuilds this rectangle directly instead of going through the queue.
        Api::UI::LayoutRebuildPass::RebuildLayoutNow(Rect(object));
        EXPECT_FLOAT_EQ(Size(object, 0), c.width) << c.what;
        EXPECT_EQ(Size(object, 1), 44.0f) << c.what << ": the height is None";
    }
}

TEST_F(SizeFitterTest, AFitterOnAGroupSizesItBeforeTheGroupPlacesItsChildren)
{
    GameObject& object = MakeRect("list", 100, 10);
    auto* group = AddGroup<Api::UI::VerticalLayoutGroup>(object);
    group->get_padding()->set_top(10);
    group->get_padding()->set_bottom(10);
    group->set_spacing(5);
    // A lower anchor would shift the children if the group still saw a height other than its
    // content's, which exposes a wrong order of sizing and placing.
    group->set_childAnchor(Api::TextAnchor::LowerLeft);
    GameObject& first = MakeItem(object, 20, 50);
    GameObject& second = MakeItem(object, 20, 50);
    auto* fitter = AddScript<ContentSizeFitter>(object);
    // Settles the setup first, so the queue checked below holds just the effect of the new fit
    // mode.
    Run();
    fitter->set_heightFit(SizeFitMode::Preferred);
    EXPECT_EQ(Queued(), std::vector<std::string>{"list"}) << "a change marks the layout";
    Run();
    // Padding 10 + item 50 + spacing 5 + item 50 + padding 10 makes 125.
    EXPECT_EQ(Size(object, 1), 125.0f);
    EXPECT_EQ(Inset(first, 1), 10.0f) << "no surplus left for the anchor to move the block";
    // Top padding 10, the first item's 50 and the spacing of 5 put the second item at 65.
    EXPECT_EQ(Inset(second, 1), 65.0f);
}

TEST_F(SizeFitterTest, AnAspectRatioFitterDerivesASideOrFitsOrCoversTheParent)
{
    const struct
    {
        const char* what;
        AspectRatioMode mode;
        bool rectParent;
        Api::Vector2 sizeDelta;
        float width, height;
    } cases[] = {
        {"height from width", AspectRatioMode::HeightFromWidth, true, {200, 100}, 200, 100},
        {"width from height", AspectRatioMode::WidthFromHeight, true, {160, 80}, 160, 80},
        {"fit inside a wider parent", AspectRatioMode::FitInsideParent, true, {0, -100}, 400, 200},
        {"cover it", AspectRatioMode::CoverParent, true, {200, 0}, 600, 300},
        {"no rectangle parent", AspectRatioMode::FitInsideParent, false, {0, 0}, 0, 0},
        {"None", AspectRatioMode::None, true, {200, 80}, 200, 80},
    };
    for (const auto& c : cases)
    {
        GameObject& parent = MakeRect("parent", 400, 300);
        GameObject& object = MakeRect(c.what, 200, 80, c.rectParent ? &parent : nullptr);
        auto* fitter = AddScript<AspectRatioFitter>(object);
        fitter->set_ratio(2);
        // No rebuild or frame update follows, so the checks hold only if the setters resize the
        // rectangle themselves.
        fitter->set_ratioMode(c.mode);
        EXPECT_EQ(Rect(object)->get_sizeDelta().x, c.sizeDelta.x) << c.what << ": at once";
        EXPECT_EQ(Rect(object)->get_sizeDelta().y, c.sizeDelta.y) << c.what;
        EXPECT_EQ(Size(object, 0), c.width) << c.what;
        EXPECT_EQ(Size(object, 1), c.height) << c.what;
    }
}

TEST_F(SizeFitterTest, AnEnabledAspectRatioFitterAppliesAtTheNextFrameUpdate)
{
    GameObject& object = MakeRect("image", 200, 80);
    auto* fitter = AddScript<AspectRatioFitter>(object);
    // Disabled first, so that both setters store their values without touching the rectangle.
    NativeOf(fitter).SetEnabled(false);
    fitter->set_ratioMode(AspectRatioMode::HeightFromWidth);
    fitter->set_ratio(4);
    EXPECT_EQ(Size(object, 1), 80.0f) << "an inactive fitter changes nothing";
    NativeOf(fitter).SetEnabled(true);
    EXPECT_EQ(Size(object, 1), 80.0f) << "not while enabling";
    // Called by hand in place of a frame. The width 200 over the ratio 4 gives 50.
    fitter->Update();
    EXPECT_EQ(Size(object, 1), 50.0f);
    // The height of 50 written here is replaced straight away, as 80 / 4 = 20.
    Rect(object)->set_sizeDelta({80, 50});
    EXPECT_EQ(Size(object, 1), 20.0f) << "a dimension change applies at once";
}
} // namespace UISizeFittersTests
