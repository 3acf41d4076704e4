// The standard control factory's trees on real objects: names and nesting, root sizes, the tint
// and text defaults, the wiring of the controls and the layer a parent gives a whole tree.
#include "Managed/UI/UIDropdown.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UIMask.h"
#include "Managed/UI/UISelectableTestFixture.h"
#include "Managed/UI/UIStandardControlFactory.h"
#include "Managed/UI/UIToggle.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace UIStandardControlFactoryTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::StandardControlFactory;
using Resources = Api::UI::StandardControlResources;

// Fixture that owns each tree a test builds. Tests pass a root through Keep, read the tree with
// Names and Find, and TearDown takes down what Keep recorded. Setup and teardown nest around those
// of SelectableTest, so the trees are built and destroyed while the base fixture is in place.
class StandardControlFactoryTest : public SelectableTest
{
  protected:
    // The base fixture is set up first and the time manager is installed on top of it, before a
    // test body builds its first control.
    void SetUp() override
    {
        SelectableTest::SetUp();
        InstallTimeManager();
    }
    // Works in separate passes over m_Roots: event records are finalised while the input fields
    // still exist, then each tree is deactivated and destroyed, and only then does the base
    // fixture go. Only the root is asked for an InputField, which is where MakeInputField puts it.
    void TearDown() override
    {
        // An input field's event record goes with its finaliser, which a test does not wait for.
        for (Api::GameObject* root : m_Roots)
            if (auto* field = root->GetComponent<Api::UI::InputField>(); !Api::Object::op_Equality(field, nullptr))
                field->eventScratch->Finalize();
        // Destroying sends no disable: the trees are deactivated first so their controls leave
        // the static lists.
        for (Api::GameObject* root : m_Roots)
        {
            // Has to come before DestroyImmediate, since it is handed the live root.
            TrackTexts(root);
            root->SetActive(false);
            Api::Object::DestroyImmediate(root);
        }
        SelectableTest::TearDown();
    }
    // Hands back the same pointer so that a builder call can be wrapped in place. Pass only roots:
    // a child goes with its parent, and recording both would destroy it twice. Each root must be
    // recorded once for the same reason.
    Api::GameObject* Keep(Api::GameObject* root)
    {
        m_Roots.push_back(root);
        return root;
    }
    // The names of the tree, depth first in child order, inactive objects included.
    static void Names(Api::Transform* at, std::vector<std::string>& names)
    {
        // The parent's name goes in before those of its children, so a slider reads Slider, Track,
        // Fill Zone, Fill, Handle Zone, Handle. The list shows order but not depth.
        names.push_back(TorvicStringToUtf8(at->get_gameObject()->get_name()));
        for (int32_t i = 0; i < at->get_childCount(); ++i)
            Names(at->GetChild(i), names);
    }
    // Searches depth first, the root included, and returns the first match. Names can repeat: in a
    // scroll view "Handle" gives the one under "Horizontal Bar", never the one under "Vertical
    // Bar". A missing name gives null, which the tests dereference without a check, so the name
    // must exist in the tree.
    static Api::GameObject* Find(Api::GameObject* root, const std::string& name)
    {
        if (TorvicStringToUtf8(root->get_name()) == name)
            return root;
        Api::Transform* transform = root->get_transform();
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
            if (Api::GameObject* found = Find(transform->GetChild(i)->get_gameObject(), name))
                return found;
        return nullptr;
    }

    std::vector<Api::GameObject*> m_Roots;
};

TEST_F(StandardControlFactoryTest, EachBuilderMakesItsTreeAtItsSizeWithoutParent)
{
    using Builder = Api::GameObject* (*)(Resources);
    // One row per builder: the function, the root's expected sizeDelta and the names in the order
    // Names yields them. A new child or a changed child order in a builder needs the same change
    // here.
    const struct
    {
        Builder build;
        Api::Vector2 size;
        std::vector<std::string> names;
    } cases[] = {
        {&StandardControlFactory::MakePanel, {0, 0}, {"Panel"}},
        {&StandardControlFactory::MakeButton, {160, 30}, {"Button", "Text"}},
        {&StandardControlFactory::MakeText, {160, 30}, {"Text"}},
        {&StandardControlFactory::MakeImage, {100, 100}, {"Picture"}},
        {&StandardControlFactory::MakeRawImage, {100, 100}, {"Raw Picture"}},
        {&StandardControlFactory::MakeSlider,
         {160, 20},
         {"Slider", "Track", "Fill Zone", "Fill", "Handle Zone", "Handle"}},
        {&StandardControlFactory::MakeScrollbar, {160, 20}, {"Scrollbar", "Slide Zone", "Handle"}},
        {&StandardControlFactory::MakeToggle, {160, 20}, {"Toggle", "Track", "Check", "Label"}},
        {&StandardControlFactory::MakeInputField, {160, 30}, {"Input Field", "Placeholder", "Text"}},
        {&StandardControlFactory::MakeDropdown,
         {160, 30},
         {"Dropdown", "Label", "Arrow", "List Template", "Viewport", "Content", "Row", "Row Background", "Row Check",
          "Row Label", "Scrollbar", "Slide Zone", "Handle"}},
        {&StandardControlFactory::MakeScrollView,
         {200, 200},
         {"Scroll View", "Viewport", "Content", "Horizontal Bar", "Slide Zone", "Handle", "Vertical Bar", "Slide Zone",
          "Handle"}},
    };
    for (const auto& c : cases)
    {
        // Resources{} leaves all the sprite pointers null, so the trees must come out complete
        // without any artwork.
        Api::GameObject* root = Keep(c.build(Resources{}));
        std::vector<std::string> names;
        Names(root->get_transform(), names);
        EXPECT_EQ(names, c.names);
        EXPECT_TRUE(Api::Object::op_Equality(root->get_transform()->get_parent(), nullptr)) << c.names[0];
        // sizeDelta is measured relative to the anchors, so the panel's {0, 0} means it adds
        // nothing to the area its anchors span, while the other roots carry their own extent.
        const Api::Vector2 size = root->GetComponent<Api::RectTransform>()->get_sizeDelta();
        EXPECT_FLOAT_EQ(size.x, c.size.x) << c.names[0];
        EXPECT_FLOAT_EQ(size.y, c.size.y) << c.names[0];
    }
}

// Each test runs in a process of its own: this builder is the first to read the class's sizes.
TEST_F(StandardControlFactoryTest, TheFirstBuilderCalledTakesItsSize)
{
    // The factory's static sizes start value-initialised and are given their values by
    // StaticConstruct. A builder reading them before that had run would make a root of 0 by 0
    // instead of 160 by 30.
    Api::GameObject* root = Keep(StandardControlFactory::MakeButton(Resources{}));
    const Api::Vector2 size = root->GetComponent<Api::RectTransform>()->get_sizeDelta();
    EXPECT_FLOAT_EQ(size.x, 160.0f);
    EXPECT_FLOAT_EQ(size.y, 30.0f);
}

TEST_F(StandardControlFactoryTest, ControlsTakeTheTintTextAndStateDefaults)
{
    Api::GameObject* button = Keep(StandardControlFactory::MakeButton(Resources{}));
    const Api::UI::StateColors colors = button->GetComponent<Api::UI::Selectable>()->get_colors();
    // One channel is sampled from each changed colour. The expected values differ from those of
    // StateColors::get_Default, where highlighted is 245/255 = 0.961 and pressed and disabled are
    // 200/255 = 0.784, so they show that the factory's own tints were applied.
    EXPECT_FLOAT_EQ(colors.m_HighlightedColor.r, 0.882f);
    EXPECT_FLOAT_EQ(colors.m_PressedColor.g, 0.698f);
    EXPECT_FLOAT_EQ(colors.m_DisabledColor.b, 0.521f);
    EXPECT_FLOAT_EQ(colors.m_NormalColor.r, 1.0f) << "the normal colour stays";
    auto* label = Find(button, "Text")->GetComponent<Api::UI::Text>();
    EXPECT_EQ(TorvicStringToUtf8(label->get_text()), "Button") << "the label is the button's name";
    EXPECT_FLOAT_EQ(label->get_color().r, 50.0f / 255.0f);
    EXPECT_EQ(button->GetComponent<Api::UI::Image>()->get_sprite(), nullptr) << "a null sprite builds all the same";

    Api::GameObject* toggle = Keep(StandardControlFactory::MakeToggle(Resources{}));
    EXPECT_TRUE(toggle->GetComponent<Api::UI::Toggle>()->get_isOn());
    auto* toggleLabel = Find(toggle, "Label")->GetComponent<Api::RectTransform>();
    // get_rect gives the laid-out width, here 132, so this covers the label's anchors and offsets
    // together with the root's width of 160.
    EXPECT_FLOAT_EQ(toggleLabel->get_rect().width, 160.0f - 23.0f - 5.0f) << "offsets 23 and -5 from the edges";

    Api::GameObject* dropdownRoot = Keep(StandardControlFactory::MakeDropdown(Resources{}));
    auto* dropdown = dropdownRoot->GetComponent<Api::UI::Dropdown>();
    EXPECT_FALSE(dropdown->get_template()->get_gameObject()->get_activeSelf()) << "the template is inactive";
    // Viewport and Row lie inside the inactive template. Find still reaches them because it walks
    // the transforms and does not look at the active state.
    EXPECT_FALSE(Find(dropdownRoot, "Viewport")->GetComponent<Api::UI::Mask>()->get_drawMaskGraphic());
    EXPECT_TRUE(Find(dropdownRoot, "Row")->GetComponent<Api::UI::Toggle>()->get_isOn());
    EXPECT_EQ(dropdown->get_options()->get_Count(), 3);
    // The label already shows the first of the three options, without the list having been opened.
    EXPECT_EQ(TorvicStringToUtf8(dropdown->get_labelText()->get_text()), "Option A");
}

TEST_F(StandardControlFactoryTest, TheInputFieldShowsItsTextInsideTheFrameWithAFadedPlaceholder)
{
    Api::GameObject* root = Keep(StandardControlFactory::MakeInputField(Resources{}));
    auto* field = root->GetComponent<Api::UI::InputField>();
    auto* text = Find(root, "Text")->GetComponent<Api::UI::Text>();
    auto* placeholder = Find(root, "Placeholder")->GetComponent<Api::UI::Text>();
    // Compares pointers: the field must refer to the very components in its own tree, not merely
    // to texts that look alike.
    EXPECT_EQ(field->get_textView(), text);
    EXPECT_EQ(field->get_placeholderGraphic(), placeholder);
    EXPECT_FLOAT_EQ(field->get_colors().m_PressedColor.r, 0.698f);
    EXPECT_EQ(TorvicStringToUtf8(text->get_text()), "");
    EXPECT_FALSE(text->get_richText());
    EXPECT_EQ(text->get_horizontalWrap(), Api::UI::HorizontalWrap::Overflow) << "one line overflows";
    EXPECT_EQ(placeholder->get_fontStyle(), Api::FontStyle::Italic);
    // Checked against the text's own alpha, so the placeholder must stay at half of it whatever
    // that alpha is. The red channel below shows that only the alpha is faded.
    EXPECT_FLOAT_EQ(placeholder->get_color().a, text->get_color().a * 0.5f);
    EXPECT_FLOAT_EQ(placeholder->get_color().r, 50.0f / 255.0f);
    for (Api::UI::Text* part : {text, placeholder})
    {
        // Both parts must fill the same inner area of the 160 by 30 root: 160 - 10 - 10 = 140 wide
        // and 30 - 6 - 7 = 17 high.
        const Api::Rect rect = part->get_rectTransform()->get_rect();
        EXPECT_FLOAT_EQ(rect.width, 140.0f) << "10 in from either side";
        EXPECT_FLOAT_EQ(rect.height, 17.0f) << "6 from the bottom and 7 from the top";
    }
}

TEST_F(StandardControlFactoryTest, AttachingATreeGivesItTheParentsLayer)
{
    Api::GameObject* parent = Keep(StandardControlFactory::MakePanel(Resources{}));
    // The layer is set before attaching because AttachToParent is the step that hands it on to the
    // tree.
    parent->set_layer(5);
    // Not passed to Keep: once attached, the view is destroyed along with the panel.
    Api::GameObject* view = StandardControlFactory::MakeScrollView(Resources{});
    StandardControlFactory::AttachToParent(view, parent);
    EXPECT_EQ(view->get_transform()->get_parent(), parent->get_transform());
    // The names sample several depths, from the view itself down to a handle inside a bar, so a
    // layer given only to the root or its direct children would fail.
    for (const char* name : {"Scroll View", "Content", "Vertical Bar", "Handle"})
        EXPECT_EQ(Find(view, name)->get_layer(), 5) << name;
    Api::GameObject* loose = Keep(StandardControlFactory::MakeText(Resources{}));
    StandardControlFactory::AttachToParent(loose, nullptr);
    EXPECT_TRUE(Api::Object::op_Equality(loose->get_transform()->get_parent(), nullptr)) << "no parent: nothing";
}
} // namespace UIStandardControlFactoryTests
