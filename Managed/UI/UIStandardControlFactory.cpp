/*
 * Builds complete UI controls as trees of objects. Each builder makes an unparented root, hangs
 * children below it, adds graphics and the control's component, connects that component to its
 * parts and returns the root. Sizes and tints are static fields filled by the class initialiser,
 * so a builder must trigger it before reading them; MakeDropdown does so through
 * MakeDropdownFrame. Scrollbars are shared: the scroll view and the dropdown's list take theirs
 * from MakeScrollbar, the upright ones by way of AddVerticalBar. The class registrations at the
 * end expose the builders to the runtime.
 */
#include "Managed/UI/UIStandardControlFactory.h"

#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIButton.h"
#include "Managed/UI/UIControlParts.h"
#include "Managed/UI/UIDropdown.h"
#include "Managed/UI/UIDropdownListParts.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UIMask.h"
#include "Managed/UI/UIRawImage.h"
#include "Managed/UI/UIScrollRect.h"
#include "Managed/UI/UIScrollbar.h"
#include "Managed/UI/UISlider.h"
#include "Managed/UI/UIToggle.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <string>

namespace Managed::VorunEngine::UI
{
namespace
{
using Factory = StandardControlFactory;

// Null content leaves the component's text alone, for callers that fill it in later, as
// MakeDropdown does. Reads the text tint, so the statics must be initialised by then.
Text* AddDefaultText(GameObject* object, TorvicString* content)
{
    auto* text = ControlParts::AddGraphic<Text>(object);
    if (content != nullptr)
        text->set_text(content);
    Factory::ApplyTextDefaults(text);
    return text;
}

// The class initialiser runs before a builder reads the sizes and tints, as it would before the
// first access to a static field: a builder called first would otherwise read zeros.
void InitStatics() { torvic_class_init(TorvicClassOf<StandardControlFactory>()); }

// The button and toggle names serve twice, as the object's name and as the text on its label.
constexpr char kButtonName[] = "Button";
constexpr char kToggleName[] = "Toggle";
constexpr char kTextName[] = "Text";
constexpr char kScrollbarName[] = "Scrollbar";
} // namespace

void StandardControlFactory::StaticConstruct()
{
    // Sizes are in canvas units. The panel tint is white at an alpha of 0.392, about 100 / 255, so
    // what lies behind a panel shows through; the text tint is a dark grey of about 0.196.
    s_ThickSize = {160.0f, 30.0f};
    s_ThinSize = {160.0f, 20.0f};
    s_PictureSize = {100.0f, 100.0f};
    s_SelectableTint = {1.0f, 1.0f, 1.0f, 1.0f};
    s_PanelTint = {1.0f, 1.0f, 1.0f, 0.392f};
    s_TextTint = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
}

GameObject* StandardControlFactory::MakeRoot(TorvicString* name, Vector2 size)
{
    auto* object = reinterpret_cast<GameObject*>(torvic_object_new(TorvicClassOf<GameObject>()));
    // A failed allocation becomes a managed exception here, before Construct would use the null
    // pointer.
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // Construct has to run before any component is added, as it sets up the object the components
    // attach to.
    object->Construct(name);
    object->AddComponent<RectTransform>()->set_sizeDelta(size);
    return object;
}

// Gives the child no size of its own; each builder sets anchors and size afterwards. The child
// takes its parent's layer on being attached.
GameObject* StandardControlFactory::MakeChild(TorvicString* name, GameObject* parent)
{
    auto* object = reinterpret_cast<GameObject*>(torvic_object_new(TorvicClassOf<GameObject>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    object->Construct(name);
    object->AddComponent<RectTransform>();
    AttachToParent(object, parent);
    return object;
}

void StandardControlFactory::AttachToParent(GameObject* child, GameObject* parent)
{
    // With a null or destroyed parent the child stays a root and keeps its own layer.
    if (VorunEngine::Object::op_Equality(parent, nullptr))
        return;
    child->get_transform()->SetParent(parent->get_transform(), false);
    // Goes deep because the child may already have children: a finished scrollbar arrives with its
    // slide zone and handle, and setting the layer on its root alone would leave those two behind.
    SetLayerDeep(child, parent->get_layer());
}

// Sets the object first, then each child's whole subtree by recursion, so the depth of calls
// equals the depth of the tree.
void StandardControlFactory::SetLayerDeep(GameObject* object, int32_t layer)
{
    object->set_layer(layer);
    Transform* transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerDeep(transform->GetChild(i)->get_gameObject(), layer);
}

void StandardControlFactory::ApplyTextDefaults(Text* text)
{
    text->set_color(s_TextTint);
    text->UseBuiltinFont();
}

void StandardControlFactory::ApplyTintDefaults(Selectable* selectable)
{
    // This is a local copy, so the changes take effect only through set_colors at the end. Colours
    // not named here, such as the normal one, keep the component's own values.
    StateColors colors = selectable->get_colors();
    colors.m_HighlightedColor = {0.882f, 0.882f, 0.882f, 1.0f};
    colors.m_PressedColor = {0.698f, 0.698f, 0.698f, 1.0f};
    colors.m_DisabledColor = {0.521f, 0.521f, 0.521f, 1.0f};
    selectable->set_colors(colors);
}

GameObject* StandardControlFactory::MakePanel(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(ControlParts::Named("Panel"), s_ThickSize);
    RectTransform* rect = ControlParts::RectOf(root);
    ControlParts::SetAnchors(rect, {0.0f, 0.0f}, {1.0f, 1.0f});
    rect->set_anchoredPosition({0.0f, 0.0f});
    // Replaces the 160 x 30 from MakeRoot. With the anchors at the parent's corners, that size
    // would be added to the parent's and make the panel 160 wider and 30 taller than it.
    rect->set_sizeDelta({0.0f, 0.0f});
    ControlParts::AddTintedImage(root, resources.background, s_PanelTint);
    return root;
}

GameObject* StandardControlFactory::MakeButton(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(ControlParts::Named(kButtonName), s_ThickSize);
    GameObject* label = MakeChild(ControlParts::Named(kTextName), root);
    ControlParts::AddTintedImage(root, resources.standard, s_SelectableTint);
    ApplyTintDefaults(root->AddComponent<Button>());
    // The label's text reuses the object's name, so a new button reads Button.
    Text* text = AddDefaultText(label, ControlParts::Named(kButtonName));
    text->set_alignment(TextAnchor::MiddleCenter);
    // The label covers the whole button, so centred text is centred on the button itself.
    ControlParts::Stretch(ControlParts::RectOf(label));
    return root;
}

GameObject* StandardControlFactory::MakeText(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(ControlParts::Named(kTextName), s_ThickSize);
    AddDefaultText(root, ControlParts::Named("New text"));
    return root;
}

GameObject* StandardControlFactory::MakeImage(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(ControlParts::Named("Picture"), s_PictureSize);
    // No sprite or tint is assigned, so the picture starts with the Image component's own
    // defaults.
    ControlParts::AddGraphic<Image>(root);
    return root;
}

GameObject* StandardControlFactory::MakeRawImage(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(ControlParts::Named("Raw Picture"), s_PictureSize);
    ControlParts::AddGraphic<RawImage>(root);
    return root;
}

// The child order is also the drawing order: the track lies at the back, the fill over it and the
// handle on top.
GameObject* StandardControlFactory::MakeSlider(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(ControlParts::Named("Slider"), s_ThinSize);
    GameObject* track = MakeChild(ControlParts::Named("Track"), root);
    GameObject* fillZone = MakeChild(ControlParts::Named("Fill Zone"), root);
    GameObject* fill = MakeChild(ControlParts::Named("Fill"), fillZone);
    GameObject* handleZone = MakeChild(ControlParts::Named("Handle Zone"), root);
    GameObject* handle = MakeChild(ControlParts::Named("Handle"), handleZone);

    ControlParts::AddTintedImage(track, resources.background, s_SelectableTint);
    // Takes the middle half of the height: on a 20-unit slider the track is 10 high and as wide as
    // the root.
    ControlParts::SetAnchors(ControlParts::RectOf(track), {0.0f, 0.25f}, {1.0f, 0.75f});
    ControlParts::RectOf(track)->set_sizeDelta({0.0f, 0.0f});
    ControlParts::SetAnchors(ControlParts::RectOf(fillZone), {0.0f, 0.25f}, {1.0f, 0.75f});
    ControlParts::RectOf(fillZone)->set_anchoredPosition({-5.0f, 0.0f});
    // With centred pivots on a 160-unit slider, the zone is 140 wide and, moved 5 to the left,
    // spans 5 to 145. The fill is 10 wider than its anchors, so at fraction f its right edge is at
    // 10 + 140f, which is exactly the handle's centre. Changing one of these numbers alone breaks
    // that match.
    ControlParts::RectOf(fillZone)->set_sizeDelta({-20.0f, 0.0f});
    ControlParts::AddTintedImage(fill, resources.standard, s_SelectableTint);
    ControlParts::RectOf(fill)->set_sizeDelta({10.0f, 0.0f});
    // Leaves 10 units free at each end, half the handle's width of 20. At either limit the handle
    // then ends flush with the slider: 0 to 20 at the start, 140 to 160 at the end of a 160-unit
    // slider.
    ControlParts::RectOf(handleZone)->set_sizeDelta({-20.0f, 0.0f});
    ControlParts::SetAnchors(ControlParts::RectOf(handleZone), {0.0f, 0.0f}, {1.0f, 1.0f});
    Image* knob = ControlParts::AddTintedImage(handle, resources.knob, s_SelectableTint, false);
    ControlParts::RectOf(handle)->set_sizeDelta({20.0f, 0.0f});

    auto* slider = root->AddComponent<Slider>();
    // The parts must already be under their zones, because the slider anchors each one inside its
    // parent.
    slider->set_fill(ControlParts::RectOf(fill));
    slider->set_handle(ControlParts::RectOf(handle));
    // The state tints go to the knob, which sits on a child, so the track and fill keep their
    // colours.
    slider->set_stateGraphic(knob);
    // The layout was built for this direction, so it must not be flipped.
    slider->SetDirection(SliderDirection::LeftToRight, false);
    ApplyTintDefaults(slider);
    return root;
}

GameObject* StandardControlFactory::MakeScrollbar(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(ControlParts::Named(kScrollbarName), s_ThinSize);
    GameObject* slideZone = MakeChild(ControlParts::Named("Slide Zone"), root);
    GameObject* handle = MakeChild(ControlParts::Named("Handle"), slideZone);
    ControlParts::AddTintedImage(root, resources.background, s_SelectableTint);
    Image* handleImage = ControlParts::AddTintedImage(handle, resources.standard, s_SelectableTint);
    // Shrinks the zone by 20 each way, and the handle's own 20 x 20 adds it back. On a 160 x 20
    // bar a handle anchored over the whole zone is 160 x 20 again, and one anchored over a tiny
    // share is still about 20 long, so it can be grabbed.
    ControlParts::RectOf(slideZone)->set_sizeDelta({-20.0f, -20.0f});
    ControlParts::SetAnchors(ControlParts::RectOf(slideZone), {0.0f, 0.0f}, {1.0f, 1.0f});
    ControlParts::RectOf(handle)->set_sizeDelta({20.0f, 20.0f});
    auto* bar = root->AddComponent<Scrollbar>();
    bar->set_handle(ControlParts::RectOf(handle));
    bar->set_stateGraphic(handleImage);
    ApplyTintDefaults(bar);
    return root;
}

// Makes a normal horizontal bar, then turns it upright and pins it to the parent's right edge.
// Returns the component, not the object, since both callers pass it on to a scroll rect.
Scrollbar* StandardControlFactory::AddVerticalBar(Resources resources, TorvicString* name, GameObject* parent)
{
    GameObject* object = MakeScrollbar(resources);
    object->set_name(name);
    AttachToParent(object, parent);
    auto* bar = object->GetComponent<Scrollbar>();
    // Turned before the size is read below, so that x then holds the thickness of the upright bar.
    bar->SetDirection(ScrollbarDirection::BottomToTop, true);
    RectTransform* rect = ControlParts::RectOf(object);
    ControlParts::SetAnchors(rect, {1.0f, 0.0f}, {1.0f, 1.0f});
    // With the pivot at its top right corner the bar lies inside the parent's edge; a centred
    // pivot would push half of it outside.
    rect->set_pivot({1.0f, 1.0f});
    // Keeps the thickness and drops the length, which now comes from anchors spanning the parent's
    // full height.
    rect->set_sizeDelta({rect->get_sizeDelta().x, 0.0f});
    return bar;
}

GameObject* StandardControlFactory::MakeToggle(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(ControlParts::Named(kToggleName), s_ThinSize);
    GameObject* box = MakeChild(ControlParts::Named("Track"), root);
    GameObject* check = MakeChild(ControlParts::Named("Check"), box);
    GameObject* label = MakeChild(ControlParts::Named("Label"), root);
    auto* toggle = root->AddComponent<Toggle>();
    toggle->set_isOn(true);
    Image* boxImage = ControlParts::AddTintedImage(box, resources.standard, s_SelectableTint);
    Image* checkImage = ControlParts::AddImage(check, resources.checkmark, false);
    AddDefaultText(label, ControlParts::Named(kToggleName));
    // The checkmark shows whether the toggle is on, while the box is the part that takes the state
    // tints.
    toggle->graphic = checkImage;
    toggle->set_stateGraphic(boxImage);
    ApplyTintDefaults(toggle);

    ControlParts::SetAnchors(ControlParts::RectOf(box), {0.0f, 1.0f}, {0.0f, 1.0f});
    // Measured from the root's top left corner to the box's centre: at 20 x 20 the box fills the
    // first 20 units across and down.
    ControlParts::RectOf(box)->set_anchoredPosition({10.0f, -10.0f});
    ControlParts::RectOf(box)->set_sizeDelta({20.0f, 20.0f});
    ControlParts::SetAnchors(ControlParts::RectOf(check), {0.5f, 0.5f}, {0.5f, 0.5f});
    ControlParts::RectOf(check)->set_anchoredPosition({0.0f, 0.0f});
    ControlParts::RectOf(check)->set_sizeDelta({20.0f, 20.0f});
    ControlParts::SetAnchors(ControlParts::RectOf(label), {0.0f, 0.0f}, {1.0f, 1.0f});
    // Insets from the root's edges. On a 160 x 20 toggle the label runs from 23 to 155, leaving 3
    // units after the box, and is 17 high.
    ControlParts::SetOffsets(ControlParts::RectOf(label), {23.0f, 1.0f}, {-5.0f, -2.0f});
    return root;
}

GameObject* StandardControlFactory::MakeInputField(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(ControlParts::Named("Input Field"), s_ThickSize);
    // Hint and entry are siblings of equal size, so the placeholder and the typed text lie in the
    // same place.
    GameObject* hint = MakeChild(ControlParts::Named("Placeholder"), root);
    GameObject* entry = MakeChild(ControlParts::Named(kTextName), root);
    ControlParts::AddTintedImage(root, resources.inputFrame, s_SelectableTint);
    auto* field = root->AddComponent<InputField>();
    ApplyTintDefaults(field);
    Text* text = AddDefaultText(entry, ControlParts::Named(""));
    // Typed markup should appear as it was entered, not change how the text looks.
    text->set_richText(false);
    auto* placeholder = ControlParts::AddGraphic<Text>(hint);
    placeholder->set_text(ControlParts::Named("Enter text..."));
    placeholder->set_fontStyle(FontStyle::Italic);
    // A copy of the entry text's colour, so this must come after AddDefaultText has tinted it.
    // Halving the alpha of 1 gives 0.5 and leaves the entry text untouched.
    Color faded = text->get_color();
    faded.a *= 0.5f;
    placeholder->set_color(faded);
    for (GameObject* part : {entry, hint})
    {
        ControlParts::Stretch(ControlParts::RectOf(part));
        // Both texts get the same insets, so they line up: 140 x 17 inside a 160 x 30 field.
        ControlParts::SetOffsets(ControlParts::RectOf(part), {10.0f, 6.0f}, {-10.0f, -7.0f});
    }
    field->set_textView(text);
    field->set_placeholderGraphic(placeholder);
    return root;
}

// Creates only the objects and their nesting, plus the list's scrollbar; DressDropdownFrame and
// PlaceDropdownFrame then work on the returned pointers. Also initialises the statics on behalf of
// MakeDropdown.
DropdownFrame StandardControlFactory::MakeDropdownFrame(Resources resources, TorvicString* name)
{
    InitStatics();
    DropdownFrame f{};
    f.root = MakeRoot(name, s_ThickSize);
    f.label = MakeChild(ControlParts::Named("Label"), f.root);
    f.arrow = MakeChild(ControlParts::Named("Arrow"), f.root);
    f.listTemplate = MakeChild(ControlParts::Named("List Template"), f.root);
    f.viewport = MakeChild(ControlParts::Named("Viewport"), f.listTemplate);
    f.content = MakeChild(ControlParts::Named("Content"), f.viewport);
    f.row = MakeChild(ControlParts::Named("Row"), f.content);
    // The background is the row's first child, so the check and the label are drawn over it.
    f.rowBackground = MakeChild(ControlParts::Named("Row Background"), f.row);
    f.rowCheck = MakeChild(ControlParts::Named("Row Check"), f.row);
    f.rowLabel = MakeChild(ControlParts::Named("Row Label"), f.row);
    f.bar = AddVerticalBar(resources, ControlParts::Named(kScrollbarName), f.listTemplate);
    return f;
}

// Adds the graphics and behaviour of the list, its rows and the arrow. The texts are left to the
// caller, so they can be of a kind it chooses.
void StandardControlFactory::DressDropdownFrame(Resources resources, const DropdownFrame& f)
{
    Image* rowBackgroundImage = ControlParts::AddImage(f.rowBackground, nullptr, false);
    rowBackgroundImage->set_color({245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f});
    Image* rowCheckImage = ControlParts::AddImage(f.rowCheck, resources.checkmark, false);
    auto* rowToggle = f.row->AddComponent<Toggle>();
    rowToggle->set_stateGraphic(rowBackgroundImage);
    rowToggle->graphic = rowCheckImage;
    rowToggle->set_isOn(true);

    ControlParts::AddImage(f.listTemplate, resources.standard, true);
    auto* scroll = f.listTemplate->AddComponent<ScrollRect>();
    scroll->set_content(ControlParts::RectOf(f.content));
    scroll->set_viewport(ControlParts::RectOf(f.viewport));
    // The list scrolls only up and down, and the clamped bounds below stop it at its ends.
    scroll->set_horizontal(false);
    scroll->set_boundsMode(ScrollBoundsMode::Clamped);
    scroll->set_verticalBar(f.bar);
    scroll->set_verticalBarVisibility(BarVisibility::WhenNeededExpandView);
    // The negative gap lets the view reach 3 units under the bar instead of leaving a strip
    // between them.
    scroll->set_verticalBarGap(-3.0f);

    // The mask's image still clips the rows but is not drawn itself.
    f.viewport->AddComponent<Mask>()->set_drawMaskGraphic(false);
    ControlParts::AddImage(f.viewport, resources.mask, true);
    ControlParts::AddImage(f.arrow, resources.dropdown, false);
}

void StandardControlFactory::PlaceDropdownFrame(const DropdownFrame& f)
{
    ControlParts::SetAnchors(ControlParts::RectOf(f.label), {0.0f, 0.0f}, {1.0f, 1.0f});
    // On a 160-unit dropdown the label ends at 135, which is where the arrow begins: its centre is
    // 15 from the right edge and it is 20 wide, so it covers 135 to 155.
    ControlParts::SetOffsets(ControlParts::RectOf(f.label), {10.0f, 6.0f}, {-25.0f, -7.0f});
    ControlParts::SetAnchors(ControlParts::RectOf(f.arrow), {1.0f, 0.5f}, {1.0f, 0.5f});
    ControlParts::RectOf(f.arrow)->set_anchoredPosition({-15.0f, 0.0f});
    ControlParts::RectOf(f.arrow)->set_sizeDelta({20.0f, 20.0f});
    RectTransform* templateRect = ControlParts::RectOf(f.listTemplate);
    ControlParts::SetAnchors(templateRect, {0.0f, 0.0f}, {1.0f, 0.0f});
    // The anchors follow the root's bottom edge and the pivot is the list's top, so the list hangs
    // below the control. The 2 units up make it overlap the frame slightly, and it is 150 high.
    templateRect->set_pivot({0.5f, 1.0f});
    templateRect->set_anchoredPosition({0.0f, 2.0f});
    templateRect->set_sizeDelta({0.0f, 150.0f});
    ControlParts::SetAnchors(ControlParts::RectOf(f.viewport), {0.0f, 0.0f}, {1.0f, 1.0f});
    ControlParts::RectOf(f.viewport)->set_pivot({0.0f, 1.0f});
    // With the pivot at the top left, the 18 units come off the right side, next to the scrollbar.
    ControlParts::RectOf(f.viewport)->set_sizeDelta({-18.0f, 0.0f});
    ControlParts::SetAnchors(ControlParts::RectOf(f.content), {0.0f, 1.0f}, {1.0f, 1.0f});
    // Anchored and pivoted at the top, so content that gets taller grows downwards and its first
    // row stays in place.
    ControlParts::RectOf(f.content)->set_pivot({0.5f, 1.0f});
    ControlParts::RectOf(f.content)->set_anchoredPosition({0.0f, 0.0f});
    ControlParts::RectOf(f.content)->set_sizeDelta({0.0f, 28.0f});
    ControlParts::SetAnchors(ControlParts::RectOf(f.row), {0.0f, 0.5f}, {1.0f, 0.5f});
    // A 20-unit row centred in 28 units of content leaves 4 above and 4 below.
    ControlParts::RectOf(f.row)->set_sizeDelta({0.0f, 20.0f});
    ControlParts::Stretch(ControlParts::RectOf(f.rowBackground));
    ControlParts::SetAnchors(ControlParts::RectOf(f.rowCheck), {0.0f, 0.5f}, {0.0f, 0.5f});
    ControlParts::RectOf(f.rowCheck)->set_anchoredPosition({10.0f, 0.0f});
    ControlParts::RectOf(f.rowCheck)->set_sizeDelta({20.0f, 20.0f});
    ControlParts::SetAnchors(ControlParts::RectOf(f.rowLabel), {0.0f, 0.0f}, {1.0f, 1.0f});
    // The check covers the row's first 20 units, so the label starts right after it.
    ControlParts::SetOffsets(ControlParts::RectOf(f.rowLabel), {20.0f, 1.0f}, {-10.0f, -2.0f});
    // The list starts closed. This is the last step, after its components and layout are in place.
    f.listTemplate->SetActive(false);
}

GameObject* StandardControlFactory::MakeDropdown(Resources resources)
{
    const DropdownFrame f = MakeDropdownFrame(resources, ControlParts::Named("Dropdown"));
    // No text yet: the row gets a sample from the first option below and the label is filled by
    // RefreshLabel.
    Text* rowText = AddDefaultText(f.rowLabel, nullptr);
    rowText->set_alignment(TextAnchor::MiddleLeft);
    DressDropdownFrame(resources, f);
    Text* labelText = AddDefaultText(f.label, nullptr);
    labelText->set_alignment(TextAnchor::MiddleLeft);

    Image* frame = ControlParts::AddTintedImage(f.root, resources.standard, s_SelectableTint);
    auto* dropdown = f.root->AddComponent<Dropdown>();
    dropdown->set_stateGraphic(frame);
    ApplyTintDefaults(dropdown);
    dropdown->set_template(ControlParts::RectOf(f.listTemplate));
    dropdown->set_labelText(labelText);
    dropdown->set_optionText(rowText);

    const char* const options[] = {"Option A", "Option B", "Option C"};
    // Gives the row in the template a sample text, so it isn't blank when the template is looked
    // at.
    rowText->set_text(ControlParts::Named(options[0]));
    for (const char* option : options)
        dropdown->get_options()->Add(DropdownOption::New(ControlParts::Named(option), nullptr));
    // The options went straight into the list, so the dropdown is asked to update its label. This
    // needs both the options and set_labelText to be in place.
    dropdown->RefreshLabel();
    PlaceDropdownFrame(f);
    return f.root;
}

GameObject* StandardControlFactory::MakeScrollView(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(ControlParts::Named("Scroll View"), {200.0f, 200.0f});
    GameObject* viewport = MakeChild(ControlParts::Named("Viewport"), root);
    GameObject* content = MakeChild(ControlParts::Named("Content"), viewport);

    // Used lying flat as MakeScrollbar builds it, so unlike the vertical one it needs no turn,
    // only new anchors and a pivot.
    GameObject* horizontal = MakeScrollbar(resources);
    horizontal->set_name(ControlParts::Named("Horizontal Bar"));
    AttachToParent(horizontal, root);
    RectTransform* horizontalRect = ControlParts::RectOf(horizontal);
    ControlParts::SetAnchors(horizontalRect, {0.0f, 0.0f}, {1.0f, 0.0f});
    horizontalRect->set_pivot({0.0f, 0.0f});
    // The width comes from the anchors along the bottom edge, and only the bar's thickness of 20
    // is kept.
    horizontalRect->set_sizeDelta({0.0f, horizontalRect->get_sizeDelta().y});

    Scrollbar* vertical = AddVerticalBar(resources, ControlParts::Named("Vertical Bar"), root);

    ControlParts::SetAnchors(ControlParts::RectOf(viewport), {0.0f, 0.0f}, {1.0f, 1.0f});
    ControlParts::RectOf(viewport)->set_sizeDelta({0.0f, 0.0f});
    ControlParts::RectOf(viewport)->set_pivot({0.0f, 1.0f});
    ControlParts::SetAnchors(ControlParts::RectOf(content), {0.0f, 1.0f}, {1.0f, 1.0f});
    // As wide as the viewport but 300 high, against 200 for the view, so a new scroll view has
    // something to scroll.
    ControlParts::RectOf(content)->set_sizeDelta({0.0f, 300.0f});
    ControlParts::RectOf(content)->set_pivot({0.0f, 1.0f});

    auto* scroll = root->AddComponent<ScrollRect>();
    scroll->set_content(ControlParts::RectOf(content));
    scroll->set_viewport(ControlParts::RectOf(viewport));
    // MakeScrollbar returns the object, so the component is fetched here; AddVerticalBar already
    // returned the vertical one.
    scroll->set_horizontalBar(horizontal->GetComponent<Scrollbar>());
    scroll->set_verticalBar(vertical);
    scroll->set_horizontalBarVisibility(BarVisibility::WhenNeededExpandView);
    scroll->set_verticalBarVisibility(BarVisibility::WhenNeededExpandView);
    scroll->set_horizontalBarGap(-3.0f);
    scroll->set_verticalBarGap(-3.0f);
    // Uses the translucent panel tint instead of the opaque one the other controls use for their
    // frames.
    ControlParts::AddTintedImage(root, resources.background, s_PanelTint);

    viewport->AddComponent<Mask>()->set_drawMaskGraphic(false);
    ControlParts::AddImage(viewport, resources.mask, true);
    return root;
}

// Registered as a type nested in the factory under the short name Resources. Its namespace is
// empty because a nested type takes that of the type around it.
TORVIC_CLASS(kUIAssembly, StandardControlResources, System::ValueType, "", "Resources",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<StandardControlFactory>();
    Field("standard", &StandardControlResources::standard);
    Field("background", &StandardControlResources::background);
    Field("inputFrame", &StandardControlResources::inputFrame);
    Field("knob", &StandardControlResources::knob);
    Field("checkmark", &StandardControlResources::checkmark);
    Field("dropdown", &StandardControlResources::dropdown);
    Field("mask", &StandardControlResources::mask);
}

// Abstract and sealed together are how the runtime marks a static class: it can be neither
// instantiated nor derived from.
TORVIC_CLASS(kUIAssembly, StandardControlFactory, System::Object, "VorunEngine.UI", "StandardControlFactory",
             kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("thickSize", &StandardControlFactory::s_ThickSize, kTorvicFieldPrivate);
    StaticField("thinSize", &StandardControlFactory::s_ThinSize, kTorvicFieldPrivate);
    StaticField("pictureSize", &StandardControlFactory::s_PictureSize, kTorvicFieldPrivate);
    StaticField("selectableTint", &StandardControlFactory::s_SelectableTint, kTorvicFieldPrivate);
    StaticField("panelTint", &StandardControlFactory::s_PanelTint, kTorvicFieldPrivate);
    StaticField("textTint", &StandardControlFactory::s_TextTint, kTorvicFieldPrivate);
    // Registers the initialiser that InitStatics triggers; without it the sizes and tints would
    // stay zero.
    StaticConstructor<&StandardControlFactory::StaticConstruct>();
    // MakeDropdownFrame, DressDropdownFrame and PlaceDropdownFrame are not registered here, so a
    // lookup by name through the runtime does not find them.
    Method<&StandardControlFactory::MakeRoot>("MakeRoot", kTorvicMethodPrivate);
    Method<&StandardControlFactory::MakeChild>("MakeChild", kTorvicMethodPrivate);
    Method<&StandardControlFactory::AttachToParent>("AttachToParent", kTorvicMethodPrivate);
    Method<&StandardControlFactory::SetLayerDeep>("SetLayerDeep", kTorvicMethodPrivate);
    Method<&StandardControlFactory::ApplyTextDefaults>("ApplyTextDefaults", kTorvicMethodPrivate);
    Method<&StandardControlFactory::ApplyTintDefaults>("ApplyTintDefaults", kTorvicMethodPrivate);
    Method<&StandardControlFactory::MakePanel>("MakePanel");
    Method<&StandardControlFactory::MakeButton>("MakeButton");
    Method<&StandardControlFactory::MakeText>("MakeText");
    Method<&StandardControlFactory::MakeImage>("MakeImage");
    Method<&StandardControlFactory::MakeRawImage>("MakeRawImage");
    Method<&StandardControlFactory::MakeSlider>("MakeSlider");
    Method<&StandardControlFactory::MakeScrollbar>("MakeScrollbar");
    Method<&StandardControlFactory::AddVerticalBar>("AddVerticalBar", kTorvicMethodPrivate);
    Method<&StandardControlFactory::MakeToggle>("MakeToggle");
    Method<&StandardControlFactory::MakeInputField>("MakeInputField");
    Method<&StandardControlFactory::MakeDropdown>("MakeDropdown");
    Method<&StandardControlFactory::MakeScrollView>("MakeScrollView");
}
} // namespace Managed::VorunEngine::UI
