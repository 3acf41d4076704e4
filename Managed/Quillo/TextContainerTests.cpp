// The obsolete text container on a real object with a rect transform and a text component: its
// anchors and corners, what each setter pushes on, reading the rect transform, and its notices.
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Managed/Quillo/QuilloTestText.h"
#include "Managed/Quillo/TextContainer.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace TextContainerTests
{
using namespace Managed;
using Managed::VorunEngine::Vector2;
using Managed::VorunEngine::Vector3;
using Managed::VorunEngine::Vector4;
using Quillo::TextAnchorPosition;
using Quillo::TextContainer;

// Copies each text unit into one char by a narrowing cast, so the result is right for ASCII text
// only; the notice, menu path and object name compared here are ASCII.
std::string Utf8(TorvicString* text)
{
    // A null text skips the loop and returns this as it is, so a missing string shows up as a
    // failed comparison and not as a crash.
    std::string utf8;
    for (int32_t i = 0; text != nullptr && i < text->length; ++i)
        utf8 += static_cast<char>(text->chars[i]);
    return utf8;
}

class TextContainerTest : public QuilloTest
{
  protected:
    // A container added to a new object holding a text component, its rect transform sized.
    TextContainer* Container(Vector2f sizeDelta = Vector2f(100.0f, 100.0f))
    {
        // The text component is made first, so the container finds one on its object. Each call
        // replaces m_Text and m_Warnings, which then belong to the newest object.
        m_Text = reinterpret_cast<Quillo::QLR_Text*>(
            MakeGraphicOf(TorvicClassOf<QuilloTests::PlainText>(), "Box", nullptr, sizeDelta));
        GameObject& object = *static_cast<GameObject*>(m_Text->get_gameObject()->m_CachedPtr);
        // Capture starts after the text exists, so m_Warnings holds what was logged while the
        // container was being added and nothing from building the object.
        LogCapture log;
        auto* container = AddScript<TextContainer>(object);
        m_Warnings = log.GetEntries();
        return container;
    }
    // Expected must hold four corners in the container's order: bottom-left, top-left, top-right,
    // bottom-right. Their z is ignored, since the corners are compared with zero there.
    static void ExpectCorners(TextContainer* container, const std::vector<Vector3>& expected, const char* what)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector3 corner = TorvicArrayAt(container->get_corners(), i);
            EXPECT_FLOAT_EQ(corner.x, expected[i].x) << what << " corner " << i;
            EXPECT_FLOAT_EQ(corner.y, expected[i].y) << what << " corner " << i;
            EXPECT_FLOAT_EQ(corner.z, 0.0f) << what << " corner " << i;
        }
    }

    Quillo::QLR_Text* m_Text = nullptr;
    std::vector<CapturedLogEntry> m_Warnings;
};

TEST_F(TextContainerTest, AnchorsNameTheirPivotsAndTheCornersFollow)
{
    TextContainer* container = Container();
    // Called for its side effect: it caches the rect transform, and the setters push size and
    // pivot only once that is cached.
    container->get_rectTransform();
    container->set_size(Vector2{40.0f, 20.0f});
    const struct
    {
        TextAnchorPosition anchor;
        Vector2 pivot;
    } anchors[] = {
        {TextAnchorPosition::TopLeft, {0, 1}},      {TextAnchorPosition::Top, {0.5f, 1}},
        {TextAnchorPosition::TopRight, {1, 1}},     {TextAnchorPosition::Left, {0, 0.5f}},
        {TextAnchorPosition::Middle, {0.5f, 0.5f}}, {TextAnchorPosition::Right, {1, 0.5f}},
        {TextAnchorPosition::BottomLeft, {0, 0}},   {TextAnchorPosition::Bottom, {0.5f, 0}},
        {TextAnchorPosition::BottomRight, {1, 0}},  {TextAnchorPosition::Custom, {0, 0}},
    };
    for (const auto& a : anchors)
    {
        // Moves to a different anchor first, because setting the current one is skipped. Middle
        // itself is reached from Top, every other anchor from Middle.
        container->set_anchorPosition(a.anchor == TextAnchorPosition::Middle ? TextAnchorPosition::Top
                                                                             : TextAnchorPosition::Middle);
        container->set_anchorPosition(a.anchor);
        const std::string what = std::to_string(static_cast<int32_t>(a.anchor));
        EXPECT_FLOAT_EQ(container->get_pivot().x, a.pivot.x) << what;
        EXPECT_FLOAT_EQ(container->get_pivot().y, a.pivot.y) << what;
        // The pivot must arrive in the rect transform as well as in the container's own field.
        EXPECT_FLOAT_EQ(container->get_rectTransform()->get_pivot().x, a.pivot.x) << what;
        EXPECT_FLOAT_EQ(container->get_rectTransform()->get_pivot().y, a.pivot.y) << what;
        // Custom and BottomLeft share the pivot (0, 0), so the way back from pivot to anchor
        // cannot tell them apart and gives BottomLeft for both.
        EXPECT_EQ(TextContainer::AnchorForPivot(a.pivot),
                  a.anchor == TextAnchorPosition::Custom ? TextAnchorPosition::BottomLeft : a.anchor)
            << what;
    }
    container->set_anchorPosition(TextAnchorPosition::BottomRight);
    // With size (40, 20) and pivot (1, 0), the left edge is at -1 * 40 = -40 and the right edge at
    // 0, while the bottom is at 0 and the top at 20.
    ExpectCorners(container, {{-40, 0, 0}, {-40, 20, 0}, {0, 20, 0}, {0, 0, 0}}, "bottom right");

    container->set_pivot(Vector2{0.25f, 0.5f});
    EXPECT_EQ(container->get_anchorPosition(), TextAnchorPosition::Custom);
    // Pivot (0.25, 0.5) puts the left edge at -0.25 * 40 = -10 and the right at -10 + 40 = 30;
    // bottom and top are 10 either side of zero.
    ExpectCorners(container, {{-10, -10, 0}, {-10, 10, 0}, {30, 10, 0}, {30, -10, 0}}, "custom pivot");
    container->set_hasChanged(false);
    // The anchor is already Custom from the pivot above. If this call were applied, it would reset
    // the pivot to (0, 0), which the check for 0.25 below would catch.
    container->set_anchorPosition(TextAnchorPosition::Custom);
    EXPECT_FALSE(container->get_hasChanged()) << "the same anchor changes nothing";
    EXPECT_FLOAT_EQ(container->get_pivot().x, 0.25f);
}

TEST_F(TextContainerTest, ChangesReachTheRectTransformAndTheTextAndEqualValuesAreSkipped)
{
    TextContainer* container = Container();
    container->get_rectTransform();
    container->set_size(Vector2{60.0f, 30.0f});
    EXPECT_FLOAT_EQ(container->get_rectTransform()->get_sizeDelta().x, 60.0f);
    EXPECT_FLOAT_EQ(container->get_rectTransform()->get_sizeDelta().y, 30.0f);
    EXPECT_FALSE(container->get_usesDefaultWidth());

    container->set_margins(Vector4{1, 2, 3, 4});
    EXPECT_FLOAT_EQ(m_Text->get_margin().y, 2.0f) << "the text takes the margins";

    // One setter call and whether it should run the recompute. The lambdas capture nothing, so
    // they convert to plain function pointers and take the container as argument.
    struct Case
    {
        const char* what;
        void (*change)(TextContainer*);
        bool runs;
    };
    // Width and height are applied even when equal, while size, pivot, rect and margins skip equal
    // values. The order matters: "the same margins" compares with (1, 2, 3, 4) set above, and the
    // last rect keeps the size (60, 30), so a new origin alone counts as a change.
    const Case cases[] = {
        {"the same width", [](TextContainer* c) { c->set_width(c->get_width()); }, true},
        {"the same height", [](TextContainer* c) { c->set_height(c->get_height()); }, true},
        {"the same size", [](TextContainer* c) { c->set_size(c->get_size()); }, false},
        {"the same pivot", [](TextContainer* c) { c->set_pivot(c->get_pivot()); }, false},
        {"the same rect", [](TextContainer* c) { c->set_rect(c->get_rect()); }, false},
        {"the same margins", [](TextContainer* c) { c->set_margins(c->get_margins()); }, false},
        {"other margins",
         [](TextContainer* c) {
             c->set_margins(Vector4{5, 5, 5, 5});
         },
         true},
        {"another rect",
         [](TextContainer* c) {
             c->set_rect(VorunEngine::Rect{1, 2, 60, 30});
         },
         true},
    };
    for (const Case& c : cases)
    {
        // Both flags are cleared for each case. The container's tells that the recompute ran, the
        // rect transform's that it also pushed, which happens even when only the margins changed.
        container->set_hasChanged(false);
        container->get_rectTransform()->set_hasChanged(false);
        c.change(container);
        EXPECT_EQ(container->get_hasChanged(), c.runs) << c.what;
        EXPECT_EQ(container->get_rectTransform()->get_hasChanged(), c.runs) << c.what;
    }
    EXPECT_FLOAT_EQ(m_Text->get_margin().x, 5.0f);

    // Resizing the rect transform is read back into the container.
    container->get_rectTransform()->set_sizeDelta(Vector2{70.0f, 35.0f});
    EXPECT_FLOAT_EQ(container->get_width(), 70.0f);
    EXPECT_FLOAT_EQ(container->get_height(), 35.0f);
}

// The rect transform's pivot is read before its size is taken: taking the size pushes the
// container's pivot to it.
TEST_F(TextContainerTest, ReadingTheRectTransformKeepsTheOwnSizeOnlyAgainstTheDefaultSize)
{
    // The rect transform's size going in and the container's size expected after reading it. The
    // default must match on both axes: (100, 100) keeps the own (12, 34), but (100, 99) is taken
    // over.
    const struct
    {
        Vector2f sizeDelta;
        Vector2 size;
    } cases[] = {
        {{100, 100}, {12, 34}},
        {{50, 30}, {50, 30}},
        {{100, 99}, {100, 99}},
    };
    for (const auto& c : cases)
    {
        TextContainer* container = Container(c.sizeDelta);
        // Written straight to the field, past set_rect, so nothing is pushed and the rect
        // transform still has the size of the case when it is read.
        container->rect = VorunEngine::Rect{0, 0, 12, 34};
        container->get_rectTransform()->set_pivot(Vector2{1.0f, 0.0f});
        // Cleared after the preparation, so that the flag checked below can only come from
        // ReadRectTransform.
        container->set_hasChanged(false);
        container->ReadRectTransform();
        EXPECT_FLOAT_EQ(container->get_width(), c.size.x) << c.sizeDelta.x << "," << c.sizeDelta.y;
        EXPECT_FLOAT_EQ(container->get_height(), c.size.y) << c.sizeDelta.x << "," << c.sizeDelta.y;
        EXPECT_EQ(container->get_anchorPosition(), TextAnchorPosition::BottomRight);
        EXPECT_TRUE(container->get_hasChanged());
        // For the default size this shows the push: the rect transform goes from 100 to the
        // container's own 12. In the other cases both widths already agree.
        EXPECT_FLOAT_EQ(container->get_rectTransform()->get_sizeDelta().x, c.size.x) << "pushed back";
    }
}

TEST_F(TextContainerTest, ItWarnsOnWakingAndCarriesItsNoticeAndMenuPath)
{
    Container();
    int32_t warnings = 0;
    for (const CapturedLogEntry& entry : m_Warnings)
        if (entry.type == kLogTypeWarning)
        {
            ++warnings;
            // The message must name the object in quotes; "Box" is the name Container gives it.
            EXPECT_NE(entry.message.find("\"Box\""), std::string::npos) << entry.message;
        }
    EXPECT_EQ(warnings, 1);

    std::string notice, menu;
    for (const TorvicCustomAttribute& attribute : TorvicClassOf<TextContainer>()->attributes)
    {
        // The class is compared before the cast, since reinterpret_cast checks nothing and the two
        // attribute types have different fields.
        if (attribute.klass == TorvicClassOf<System::ObsoleteAttribute>())
            notice = Utf8(reinterpret_cast<System::ObsoleteAttribute*>(attribute.instance)->_message);
        if (attribute.klass == TorvicClassOf<VorunEngine::ComponentMenuAttribute>())
            menu = Utf8(reinterpret_cast<VorunEngine::ComponentMenuAttribute*>(attribute.instance)->menuPath);
    }
    EXPECT_EQ(notice, "The TextContainer is now obsolete. Use the RectTransform instead.");
    EXPECT_EQ(menu, "Layout/Text Container");
}
} // namespace TextContainerTests
