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

using namespace ControlParts;

Text* AddDefaultText(GameObject* object, TorvicString* content)
{
    auto* text = AddGraphic<Text>(object);
    if (content != nullptr)
        text->set_text(content);
    Factory::ApplyTextDefaults(text);
    return text;
}

// The class initialiser runs before a builder reads the sizes and tints, as it would before the
// first access to a static field: a builder called first would otherwise read zeros.
void InitStatics() { torvic_class_init(TorvicClassOf<StandardControlFactory>()); }

constexpr char kButtonName[] = "Button";
constexpr char kToggleName[] = "Toggle";
constexpr char kTextName[] = "Text";
constexpr char kScrollbarName[] = "Scrollbar";
} // namespace

void StandardControlFactory::StaticConstruct()
{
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
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    object->Construct(name);
    object->AddComponent<RectTransform>()->set_sizeDelta(size);
    return object;
}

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
    if (VorunEngine::Object::op_Equality(parent, nullptr))
        return;
    child->get_transform()->SetParent(parent->get_transform(), false);
    SetLayerDeep(child, parent->get_layer());
}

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
    StateColors colors = selectable->get_colors();
    colors.m_HighlightedColor = {0.882f, 0.882f, 0.882f, 1.0f};
    colors.m_PressedColor = {0.698f, 0.698f, 0.698f, 1.0f};
    colors.m_DisabledColor = {0.521f, 0.521f, 0.521f, 1.0f};
    selectable->set_colors(colors);
}

GameObject* StandardControlFactory::MakePanel(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(Named("Panel"), s_ThickSize);
    RectTransform* rect = RectOf(root);
    SetAnchors(rect, {0.0f, 0.0f}, {1.0f, 1.0f});
    rect->set_anchoredPosition({0.0f, 0.0f});
    rect->set_sizeDelta({0.0f, 0.0f});
    AddTintedImage(root, resources.background, s_PanelTint);
    return root;
}

GameObject* StandardControlFactory::MakeButton(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(Named(kButtonName), s_ThickSize);
    GameObject* label = MakeChild(Named(kTextName), root);
    AddTintedImage(root, resources.standard, s_SelectableTint);
    ApplyTintDefaults(root->AddComponent<Button>());
    Text* text = AddDefaultText(label, Named(kButtonName));
    text->set_alignment(TextAnchor::MiddleCenter);
    Stretch(RectOf(label));
    return root;
}

GameObject* StandardControlFactory::MakeText(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(Named(kTextName), s_ThickSize);
    AddDefaultText(root, Named("New text"));
    return root;
}

GameObject* StandardControlFactory::MakeImage(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(Named("Picture"), s_PictureSize);
    AddGraphic<Image>(root);
    return root;
}

GameObject* StandardControlFactory::MakeRawImage(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(Named("Raw Picture"), s_PictureSize);
    AddGraphic<RawImage>(root);
    return root;
}

GameObject* StandardControlFactory::MakeSlider(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(Named("Slider"), s_ThinSize);
    GameObject* track = MakeChild(Named("Track"), root);
    GameObject* fillZone = MakeChild(Named("Fill Zone"), root);
    GameObject* fill = MakeChild(Named("Fill"), fillZone);
    GameObject* handleZone = MakeChild(Named("Handle Zone"), root);
    GameObject* handle = MakeChild(Named("Handle"), handleZone);

    AddTintedImage(track, resources.background, s_SelectableTint);
    SetAnchors(RectOf(track), {0.0f, 0.25f}, {1.0f, 0.75f});
    RectOf(track)->set_sizeDelta({0.0f, 0.0f});
    SetAnchors(RectOf(fillZone), {0.0f, 0.25f}, {1.0f, 0.75f});
    RectOf(fillZone)->set_anchoredPosition({-5.0f, 0.0f});
    RectOf(fillZone)->set_sizeDelta({-20.0f, 0.0f});
    AddTintedImage(fill, resources.standard, s_SelectableTint);
    RectOf(fill)->set_sizeDelta({10.0f, 0.0f});
    RectOf(handleZone)->set_sizeDelta({-20.0f, 0.0f});
    SetAnchors(RectOf(handleZone), {0.0f, 0.0f}, {1.0f, 1.0f});
    Image* knob = AddTintedImage(handle, resources.knob, s_SelectableTint, false);
    RectOf(handle)->set_sizeDelta({20.0f, 0.0f});

    auto* slider = root->AddComponent<Slider>();
    slider->set_fill(RectOf(fill));
    slider->set_handle(RectOf(handle));
    slider->set_stateGraphic(knob);
    slider->SetDirection(SliderDirection::LeftToRight, false);
    ApplyTintDefaults(slider);
    return root;
}

GameObject* StandardControlFactory::MakeScrollbar(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(Named(kScrollbarName), s_ThinSize);
    GameObject* slideZone = MakeChild(Named("Slide Zone"), root);
    GameObject* handle = MakeChild(Named("Handle"), slideZone);
    AddTintedImage(root, resources.background, s_SelectableTint);
    Image* handleImage = AddTintedImage(handle, resources.standard, s_SelectableTint);
    RectOf(slideZone)->set_sizeDelta({-20.0f, -20.0f});
    SetAnchors(RectOf(slideZone), {0.0f, 0.0f}, {1.0f, 1.0f});
    RectOf(handle)->set_sizeDelta({20.0f, 20.0f});
    auto* bar = root->AddComponent<Scrollbar>();
    bar->set_handle(RectOf(handle));
    bar->set_stateGraphic(handleImage);
    ApplyTintDefaults(bar);
    return root;
}

Scrollbar* StandardControlFactory::AddVerticalBar(Resources resources, TorvicString* name, GameObject* parent)
{
    GameObject* object = MakeScrollbar(resources);
    object->set_name(name);
    AttachToParent(object, parent);
    auto* bar = object->GetComponent<Scrollbar>();
    bar->SetDirection(ScrollbarDirection::BottomToTop, true);
    RectTransform* rect = RectOf(object);
    SetAnchors(rect, {1.0f, 0.0f}, {1.0f, 1.0f});
    rect->set_pivot({1.0f, 1.0f});
    rect->set_sizeDelta({rect->get_sizeDelta().x, 0.0f});
    return bar;
}

GameObject* StandardControlFactory::MakeToggle(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(Named(kToggleName), s_ThinSize);
    GameObject* box = MakeChild(Named("Track"), root);
    GameObject* check = MakeChild(Named("Check"), box);
    GameObject* label = MakeChild(Named("Label"), root);
    auto* toggle = root->AddComponent<Toggle>();
    toggle->set_isOn(true);
    Image* boxImage = AddTintedImage(box, resources.standard, s_SelectableTint);
    Image* checkImage = AddImage(check, resources.checkmark, false);
    AddDefaultText(label, Named(kToggleName));
    toggle->graphic = checkImage;
    toggle->set_stateGraphic(boxImage);
    ApplyTintDefaults(toggle);

    SetAnchors(RectOf(box), {0.0f, 1.0f}, {0.0f, 1.0f});
    RectOf(box)->set_anchoredPosition({10.0f, -10.0f});
    RectOf(box)->set_sizeDelta({20.0f, 20.0f});
    SetAnchors(RectOf(check), {0.5f, 0.5f}, {0.5f, 0.5f});
    RectOf(check)->set_anchoredPosition({0.0f, 0.0f});
    RectOf(check)->set_sizeDelta({20.0f, 20.0f});
    SetAnchors(RectOf(label), {0.0f, 0.0f}, {1.0f, 1.0f});
    SetOffsets(RectOf(label), {23.0f, 1.0f}, {-5.0f, -2.0f});
    return root;
}

GameObject* StandardControlFactory::MakeInputField(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(Named("Input Field"), s_ThickSize);
    GameObject* hint = MakeChild(Named("Placeholder"), root);
    GameObject* entry = MakeChild(Named(kTextName), root);
    AddTintedImage(root, resources.inputFrame, s_SelectableTint);
    auto* field = root->AddComponent<InputField>();
    ApplyTintDefaults(field);
    Text* text = AddDefaultText(entry, Named(""));
    text->set_richText(false);
    auto* placeholder = AddGraphic<Text>(hint);
    placeholder->set_text(Named("Enter text..."));
    placeholder->set_fontStyle(FontStyle::Italic);
    Color faded = text->get_color();
    faded.a *= 0.5f;
    placeholder->set_color(faded);
    for (GameObject* part : {entry, hint})
    {
        Stretch(RectOf(part));
        SetOffsets(RectOf(part), {10.0f, 6.0f}, {-10.0f, -7.0f});
    }
    field->set_textView(text);
    field->set_placeholderGraphic(placeholder);
    return root;
}

DropdownFrame StandardControlFactory::MakeDropdownFrame(Resources resources, TorvicString* name)
{
    InitStatics();
    DropdownFrame f{};
    f.root = MakeRoot(name, s_ThickSize);
    f.label = MakeChild(Named("Label"), f.root);
    f.arrow = MakeChild(Named("Arrow"), f.root);
    f.listTemplate = MakeChild(Named("List Template"), f.root);
    f.viewport = MakeChild(Named("Viewport"), f.listTemplate);
    f.content = MakeChild(Named("Content"), f.viewport);
    f.row = MakeChild(Named("Row"), f.content);
    f.rowBackground = MakeChild(Named("Row Background"), f.row);
    f.rowCheck = MakeChild(Named("Row Check"), f.row);
    f.rowLabel = MakeChild(Named("Row Label"), f.row);
    f.bar = AddVerticalBar(resources, Named(kScrollbarName), f.listTemplate);
    return f;
}

void StandardControlFactory::DressDropdownFrame(Resources resources, const DropdownFrame& f)
{
    Image* rowBackgroundImage = AddImage(f.rowBackground, nullptr, false);
    rowBackgroundImage->set_color({245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f});
    Image* rowCheckImage = AddImage(f.rowCheck, resources.checkmark, false);
    auto* rowToggle = f.row->AddComponent<Toggle>();
    rowToggle->set_stateGraphic(rowBackgroundImage);
    rowToggle->graphic = rowCheckImage;
    rowToggle->set_isOn(true);

    AddImage(f.listTemplate, resources.standard, true);
    auto* scroll = f.listTemplate->AddComponent<ScrollRect>();
    scroll->set_content(RectOf(f.content));
    scroll->set_viewport(RectOf(f.viewport));
    scroll->set_horizontal(false);
    scroll->set_boundsMode(ScrollBoundsMode::Clamped);
    scroll->set_verticalBar(f.bar);
    scroll->set_verticalBarVisibility(BarVisibility::WhenNeededExpandView);
    scroll->set_verticalBarGap(-3.0f);

    f.viewport->AddComponent<Mask>()->set_drawMaskGraphic(false);
    AddImage(f.viewport, resources.mask, true);
    AddImage(f.arrow, resources.dropdown, false);
}

void StandardControlFactory::PlaceDropdownFrame(const DropdownFrame& f)
{
    SetAnchors(RectOf(f.label), {0.0f, 0.0f}, {1.0f, 1.0f});
    SetOffsets(RectOf(f.label), {10.0f, 6.0f}, {-25.0f, -7.0f});
    SetAnchors(RectOf(f.arrow), {1.0f, 0.5f}, {1.0f, 0.5f});
    RectOf(f.arrow)->set_anchoredPosition({-15.0f, 0.0f});
    RectOf(f.arrow)->set_sizeDelta({20.0f, 20.0f});
    RectTransform* templateRect = RectOf(f.listTemplate);
    SetAnchors(templateRect, {0.0f, 0.0f}, {1.0f, 0.0f});
    templateRect->set_pivot({0.5f, 1.0f});
    templateRect->set_anchoredPosition({0.0f, 2.0f});
    templateRect->set_sizeDelta({0.0f, 150.0f});
    SetAnchors(RectOf(f.viewport), {0.0f, 0.0f}, {1.0f, 1.0f});
    RectOf(f.viewport)->set_pivot({0.0f, 1.0f});
    RectOf(f.viewport)->set_sizeDelta({-18.0f, 0.0f});
    SetAnchors(RectOf(f.content), {0.0f, 1.0f}, {1.0f, 1.0f});
    RectOf(f.content)->set_pivot({0.5f, 1.0f});
    RectOf(f.content)->set_anchoredPosition({0.0f, 0.0f});
    RectOf(f.content)->set_sizeDelta({0.0f, 28.0f});
    SetAnchors(RectOf(f.row), {0.0f, 0.5f}, {1.0f, 0.5f});
    RectOf(f.row)->set_sizeDelta({0.0f, 20.0f});
    Stretch(RectOf(f.rowBackground));
    SetAnchors(RectOf(f.rowCheck), {0.0f, 0.5f}, {0.0f, 0.5f});
    RectOf(f.rowCheck)->set_anchoredPosition({10.0f, 0.0f});
    RectOf(f.rowCheck)->set_sizeDelta({20.0f, 20.0f});
    SetAnchors(RectOf(f.rowLabel), {0.0f, 0.0f}, {1.0f, 1.0f});
    SetOffsets(RectOf(f.rowLabel), {20.0f, 1.0f}, {-10.0f, -2.0f});
    f.listTemplate->SetActive(false);
}

GameObject* StandardControlFactory::MakeDropdown(Resources resources)
{
    const DropdownFrame f = MakeDropdownFrame(resources, Named("Dropdown"));
    Text* rowText = AddDefaultText(f.rowLabel, nullptr);
    rowText->set_alignment(TextAnchor::MiddleLeft);
    DressDropdownFrame(resources, f);
    Text* labelText = AddDefaultText(f.label, nullptr);
    labelText->set_alignment(TextAnchor::MiddleLeft);

    Image* frame = AddTintedImage(f.root, resources.standard, s_SelectableTint);
    auto* dropdown = f.root->AddComponent<Dropdown>();
    dropdown->set_stateGraphic(frame);
    ApplyTintDefaults(dropdown);
    dropdown->set_template(RectOf(f.listTemplate));
    dropdown->set_labelText(labelText);
    dropdown->set_optionText(rowText);

    const char* const options[] = {"Option A", "Option B", "Option C"};
    rowText->set_text(Named(options[0]));
    for (const char* option : options)
        dropdown->get_options()->Add(DropdownOption::New(Named(option), nullptr));
    dropdown->RefreshLabel();
    PlaceDropdownFrame(f);
    return f.root;
}

GameObject* StandardControlFactory::MakeScrollView(Resources resources)
{
    InitStatics();
    GameObject* root = MakeRoot(Named("Scroll View"), {200.0f, 200.0f});
    GameObject* viewport = MakeChild(Named("Viewport"), root);
    GameObject* content = MakeChild(Named("Content"), viewport);

    GameObject* horizontal = MakeScrollbar(resources);
    horizontal->set_name(Named("Horizontal Bar"));
    AttachToParent(horizontal, root);
    RectTransform* horizontalRect = RectOf(horizontal);
    SetAnchors(horizontalRect, {0.0f, 0.0f}, {1.0f, 0.0f});
    horizontalRect->set_pivot({0.0f, 0.0f});
    horizontalRect->set_sizeDelta({0.0f, horizontalRect->get_sizeDelta().y});

    Scrollbar* vertical = AddVerticalBar(resources, Named("Vertical Bar"), root);

    SetAnchors(RectOf(viewport), {0.0f, 0.0f}, {1.0f, 1.0f});
    RectOf(viewport)->set_sizeDelta({0.0f, 0.0f});
    RectOf(viewport)->set_pivot({0.0f, 1.0f});
    SetAnchors(RectOf(content), {0.0f, 1.0f}, {1.0f, 1.0f});
    RectOf(content)->set_sizeDelta({0.0f, 300.0f});
    RectOf(content)->set_pivot({0.0f, 1.0f});

    auto* scroll = root->AddComponent<ScrollRect>();
    scroll->set_content(RectOf(content));
    scroll->set_viewport(RectOf(viewport));
    scroll->set_horizontalBar(horizontal->GetComponent<Scrollbar>());
    scroll->set_verticalBar(vertical);
    scroll->set_horizontalBarVisibility(BarVisibility::WhenNeededExpandView);
    scroll->set_verticalBarVisibility(BarVisibility::WhenNeededExpandView);
    scroll->set_horizontalBarGap(-3.0f);
    scroll->set_verticalBarGap(-3.0f);
    AddTintedImage(root, resources.background, s_PanelTint);

    viewport->AddComponent<Mask>()->set_drawMaskGraphic(false);
    AddImage(viewport, resources.mask, true);
    return root;
}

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

TORVIC_CLASS(kUIAssembly, StandardControlFactory, System::Object, "VorunEngine.UI", "StandardControlFactory",
             kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("thickSize", &StandardControlFactory::s_ThickSize, kTorvicFieldPrivate);
    StaticField("thinSize", &StandardControlFactory::s_ThinSize, kTorvicFieldPrivate);
    StaticField("pictureSize", &StandardControlFactory::s_PictureSize, kTorvicFieldPrivate);
    StaticField("selectableTint", &StandardControlFactory::s_SelectableTint, kTorvicFieldPrivate);
    StaticField("panelTint", &StandardControlFactory::s_PanelTint, kTorvicFieldPrivate);
    StaticField("textTint", &StandardControlFactory::s_TextTint, kTorvicFieldPrivate);
    StaticConstructor<&StandardControlFactory::StaticConstruct>();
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
