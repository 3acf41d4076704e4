// The package's control factory: the scrollbar, input field and dropdown it builds, their sizes, anchors,
// colours and greys, the layers of what they attach, and a dropdown that opens as built.
#include "Managed/Quillo/QLR_ControlFactory.h"
#include "Managed/Quillo/QLR_Dropdown.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloControlTestFixture.h"
#include "Managed/UI/UIRectMask2D.h"
#include "Managed/UI/UIScrollRect.h"
#include "Managed/UI/UIScrollbar.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <string>

namespace QLR_ControlFactoryTests
{
namespace Api = Managed::VorunEngine;
using Managed::Quillo::QLR_ControlFactory;
using Managed::Quillo::QLR_Dropdown;
using Managed::Quillo::QLR_InputField;
using Managed::Quillo::QLR_Text;

// Allows a small tolerance per channel, enough for rounding in a division such as 50 / 255. The
// text passed in names the control or part in the failure message.
void ExpectColor(Api::Color got, Api::Color expected, const char* what)
{
    EXPECT_NEAR(got.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(got.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(got.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(got.a, expected.a, 1e-6f) << what;
}

void ExpectVector(Api::Vector2 got, Api::Vector2 expected, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, expected.x) << what;
    EXPECT_FLOAT_EQ(got.y, expected.y) << what;
}

// The lower-left and upper-right edges from the anchors, as the offset setters define them.
void ExpectOffsets(Api::RectTransform* rect, Api::Vector2 lower, Api::Vector2 upper, const char* what)
{
    // Works back from position, size and pivot to the edges. For the input field's text area with
    // a centred pivot, the size delta is (-20, -13) and the position (0, -0.5). That gives 0 + 10
    // = 10 and -0.5 + 6.5 = 6 for the lower edges, and -10 and -7 for the upper ones.
    const Api::Vector2 at = rect->get_anchoredPosition();
    const Api::Vector2 size = rect->get_sizeDelta();
    const Api::Vector2 pivot = rect->get_pivot();
    ExpectVector({at.x - size.x * pivot.x, at.y - size.y * pivot.y}, lower, what);
    ExpectVector({at.x + size.x * (1 - pivot.x), at.y + size.y * (1 - pivot.y)}, upper, what);
}

Api::RectTransform* RectNamed(Api::GameObject* root, const char* name)
{
    // The flag includes inactive objects, without which nothing below the dropdown's inactive
    // template would be found.
    TorvicArrayOf<Api::RectTransform*>* rects = root->GetComponentsInChildren<Api::RectTransform>(true);
    for (int32_t i = 0; i < TorvicArrayLength(rects); ++i)
        if (TorvicStringToUtf8(TorvicArrayAt(rects, i)->get_gameObject()->get_name()) == name)
            return TorvicArrayAt(rects, i);
    // Records the failure but does not stop the test, so a caller must check for null before using
    // the result.
    ADD_FAILURE() << "no " << name;
    return nullptr;
}

// Holds the sprite set shared by the tests and a helper that hands a built root over for later
// destruction.
class QLR_ControlFactoryTest : public QuilloControlTest
{
  protected:
    Api::GameObject* Built(Api::GameObject* root)
    {
        // The builders return roots without parent, so nothing else would destroy them.
        DestroyLater(root);
        return root;
    }
    // All sprites are null, so every test also shows that the builders work without any.
    QLR_ControlFactory::Resources m_Sprites{};
};

TEST_F(QLR_ControlFactoryTest, BothControlsTakeTheGreysAndTheirSizes)
{
    Api::GameObject* bar = Built(QLR_ControlFactory::CreateScrollbar(m_Sprites));
    Api::GameObject* dropdown = Built(QLR_ControlFactory::CreateDropdown(m_Sprites));
    Api::GameObject* field = Built(QLR_ControlFactory::CreateInputField(m_Sprites));
    const struct
    {
        const char* what;
        Api::GameObject* root;
        // The scrollbar has the short height of 20, the other two the tall one of 30.
        Api::Vector2 size;
    } cases[] = {{"scrollbar", bar, {160, 20}}, {"dropdown", dropdown, {160, 30}}, {"input field", field, {160, 30}}};
    for (const auto& c : cases)
    {
        ExpectVector(c.root->GetComponent<Api::RectTransform>()->get_sizeDelta(), c.size, c.what);
        EXPECT_EQ(c.root->get_transform()->get_parent(), nullptr) << c.what;
        EXPECT_EQ(c.root->get_layer(), 0) << "a root keeps the default layer: " << c.what;
        // Asking for the base type finds the control on each of the three roots, so one loop
        // serves them all.
        const Api::UI::StateColors colors = c.root->GetComponent<Api::UI::Selectable>()->get_colors();
        // The normal colour is plain white, so an idle control shows its image's own colour. The
        // greys darken it from highlighted through pressed to disabled.
        ExpectColor(colors.m_NormalColor, {1, 1, 1, 1}, c.what);
        ExpectColor(colors.m_HighlightedColor, {0.882f, 0.882f, 0.882f, 1}, c.what);
        ExpectColor(colors.m_PressedColor, {0.698f, 0.698f, 0.698f, 1}, c.what);
        ExpectColor(colors.m_DisabledColor, {0.521f, 0.521f, 0.521f, 1}, c.what);
    }
}

TEST_F(QLR_ControlFactoryTest, TheDropdownShowsTheFirstOptionWithAnInactiveTemplateAndARightHandScrollbar)
{
    Api::GameObject* root = Built(QLR_ControlFactory::CreateDropdown(m_Sprites));
    auto* dropdown = root->GetComponent<QLR_Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    // The caption comes from refreshing the control after its options were added, while the item
    // label's text was set directly. Both have to give the first option.
    EXPECT_EQ(TorvicStringToUtf8(dropdown->get_captionLabel()->get_text()), "Option A");
    EXPECT_EQ(dropdown->get_options()->get_Count(), 3);
    EXPECT_EQ(TorvicStringToUtf8(dropdown->get_itemLabel()->get_text()), "Option A");
    Api::RectTransform* listTemplate = dropdown->get_template();
    // The template must stay hidden until the dropdown opens, which is why the searches below ask
    // for inactive objects too.
    EXPECT_FALSE(listTemplate->get_gameObject()->get_activeSelf());

    for (QLR_Text* text : {dropdown->get_captionLabel(), dropdown->get_itemLabel()})
    {
        ExpectColor(text->get_color(), {50.0f / 255, 50.0f / 255, 50.0f / 255, 1}, "default text");
        EXPECT_EQ(text->get_fontSize(), 14.0f);
        // 513 is 512 + 1, the middle row's bit and the left column's bit.
        EXPECT_EQ(text->alignment, 513);
    }

    // Passing true is necessary here: the template is inactive and so is everything below it.
    auto* bar = listTemplate->GetComponentInChildren<Api::UI::Scrollbar>(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->get_transform()->get_parent(), listTemplate) << "a child of the template";
    auto* barRect = bar->get_gameObject()->GetComponent<Api::RectTransform>();
    // Both anchors have x = 1 and y runs from 0 to 1, so the bar follows the right edge over the
    // full height. With the pivot at the top right it extends to the left, into the template.
    ExpectVector(barRect->get_anchorMin(), {1, 0}, "bar anchor min");
    ExpectVector(barRect->get_anchorMax(), {1, 1}, "bar anchor max");
    ExpectVector(barRect->get_pivot(), {1, 1}, "bar pivot");
    EXPECT_FLOAT_EQ(barRect->get_sizeDelta().y, 0.0f) << "as tall as the template";
    EXPECT_EQ(static_cast<int32_t>(bar->get_direction()), 2);
    // The scroll rectangle has to know this very bar, or dragging it would not move the list.
    EXPECT_EQ(listTemplate->GetComponent<Api::UI::ScrollRect>()->get_verticalBar(), bar);

    const struct
    {
        // Where the anchors differ on an axis, the size delta is added to the parent's size; where
        // they agree it is the size itself. The viewport is thus 18 narrower than its parent and
        // just as tall, and a row is as wide as its parent and 20 tall.
        const char* name;
        Api::Vector2 anchorMin, anchorMax, sizeDelta;
    } rects[] = {
        {"List Template", {0, 0}, {1, 0}, {0, 150}},   {"Viewport", {0, 0}, {1, 1}, {-18, 0}},
        {"Content", {0, 1}, {1, 1}, {0, 28}},          {"Row", {0, 0.5f}, {1, 0.5f}, {0, 20}},
        {"Row Check", {0, 0.5f}, {0, 0.5f}, {20, 20}},
    };
    for (const auto& r : rects)
    {
        Api::RectTransform* rect = RectNamed(root, r.name);
        // RectNamed has already recorded the failure, so the loop goes on to check the other
        // parts.
        if (rect == nullptr)
            continue;
        ExpectVector(rect->get_anchorMin(), r.anchorMin, r.name);
        ExpectVector(rect->get_anchorMax(), r.anchorMax, r.name);
        ExpectVector(rect->get_sizeDelta(), r.sizeDelta, r.name);
    }
}

TEST_F(QLR_ControlFactoryTest, TheInputFieldClipsItsLabelAndAHalfOpaqueHintDrawnFirst)
{
    Api::GameObject* root = Built(QLR_ControlFactory::CreateInputField(m_Sprites));
    auto* field = root->GetComponent<QLR_InputField>();
    ASSERT_NE(field, nullptr);
    QLR_Text* label = field->get_textLabel();
    ASSERT_NE(label, nullptr);
    // The hint is looked up by object name and then compared with the one the field holds, so a
    // field wired to the wrong text would be noticed.
    Api::RectTransform* hintRect = RectNamed(root, "Placeholder");
    ASSERT_NE(hintRect, nullptr);
    auto* hint = hintRect->GetComponent<QLR_Text>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(field->get_hint(), hint);

    Api::RectTransform* area = field->get_viewport();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->get_transform()->get_parent(), root->get_transform());
    EXPECT_NE(area->GetComponent<Api::UI::RectMask2D>(), nullptr) << "the viewport clips";
    // The upper offsets are negative because they are measured inward from the upper right anchor.
    ExpectOffsets(area, {10, 6}, {-10, -7}, "text area");
    // The label and the hint must agree in all of this, or the first typed character would appear
    // in another place than the hint.
    for (QLR_Text* text : {label, hint})
    {
        Api::RectTransform* rect = text->get_rectTransform();
        EXPECT_EQ(rect->get_parent(), area);
        ExpectVector(rect->get_anchorMin(), {0, 0}, "stretched");
        ExpectVector(rect->get_anchorMax(), {1, 1}, "stretched");
        ExpectOffsets(rect, {0, 0}, {0, 0}, "no inset");
        EXPECT_FALSE(text->get_wordWrapping());
        EXPECT_TRUE(text->get_extraPadding());
        EXPECT_EQ(text->get_fontSize(), 14.0f);
    }
    // The count is asserted first, so asking for child 0 is valid.
    ASSERT_EQ(area->get_childCount(), 2);
    EXPECT_EQ(area->GetChild(0), hint->get_transform()) << "the hint draws first";

    const float grey = 50.0f / 255;
    ExpectColor(label->get_color(), {grey, grey, grey, 1}, "label");
    // The hint keeps the label's grey and takes half of its alpha of 1.
    ExpectColor(hint->get_color(), {grey, grey, grey, 0.5f}, "hint at half the label's opacity");
    EXPECT_EQ(hint->get_fontStyle(), 2) << "italic";
    EXPECT_EQ(TorvicStringToUtf8(label->get_text()), "");
    EXPECT_TRUE(label->get_richText());
    EXPECT_EQ(field->get_fontAsset(), label->get_font());
}

TEST_F(QLR_ControlFactoryTest, AttachedObjectsTakeTheLayerOfTheirParentAllTheWayDown)
{
    Api::GameObject* parent = Built(QLR_ControlFactory::CreateRoot(torvic_string_new_utf8("parent", 6), {10, 10}));
    // The layer is set before attaching, because the child takes the parent's layer at that
    // moment.
    parent->set_layer(5);
    Api::GameObject* bar = QLR_ControlFactory::CreateScrollbar(m_Sprites);
    // The bar is not registered for destruction itself: as a child it goes with its parent.
    QLR_ControlFactory::SetParentAndLayer(bar, parent);
    TorvicArrayOf<Api::Transform*>* all = bar->GetComponentsInChildren<Api::Transform>(true);
    // More than two transforms means the bar has parts below its root, so the loop tests the way
    // down and not just the top object.
    ASSERT_GT(TorvicArrayLength(all), 2);
    for (int32_t i = 0; i < TorvicArrayLength(all); ++i)
        EXPECT_EQ(TorvicArrayAt(all, i)->get_gameObject()->get_layer(), 5) << i;
    // With no parent to destroy it, this object has to be registered on its own.
    Api::GameObject* loose = Built(QLR_ControlFactory::CreateChild(torvic_string_new_utf8("loose", 5), nullptr));
    EXPECT_EQ(loose->get_transform()->get_parent(), nullptr) << "no parent: nothing attaches";
}

TEST_F(QLR_ControlFactoryTest, ABuiltDropdownUnderTheCanvasOpensItsThreeOptions)
{
    Api::GameObject* root = QLR_ControlFactory::CreateDropdown(m_Sprites);
    // The control is attached to the fixture's canvas before the click, since the list opens
    // within a canvas.
    QLR_ControlFactory::SetParentAndLayer(root, WrapperOf<Api::GameObject>(*m_CanvasObject));
    auto* dropdown = root->GetComponent<QLR_Dropdown>();
    // The click is called directly with no event data, which is enough to open the list.
    dropdown->HandlePointerClick(nullptr);
    // Opening creates the list and the blocker as objects of their own, so both are registered
    // before the first ASSERT can end the test.
    DestroyLater(dropdown->m_List);
    DestroyLater(dropdown->m_Blocker);
    ASSERT_TRUE(dropdown->get_isExpanded());
    ASSERT_EQ(dropdown->m_Items->get_Count(), 3);
    // Index 2 is the last of the three rows, so its text shows that the options were copied in
    // order.
    EXPECT_EQ(TorvicStringToUtf8(dropdown->m_Items->get_Item(2)->m_Text->get_text()), "Option C");
    // The row's name holds its index counted from zero and the option's text.
    EXPECT_EQ(TorvicStringToUtf8(dropdown->m_Items->get_Item(2)->get_gameObject()->get_name()), "Item 2: Option C");
    DestroyLater(root);
}
} // namespace QLR_ControlFactoryTests
