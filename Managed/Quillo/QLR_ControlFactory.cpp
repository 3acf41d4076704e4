/*
 * Builds default controls by leaving the object trees, sprites and placement to the UI control
 * factory and adding the rich-text parts itself. A scrollbar has no text and is passed on whole. A
 * dropdown alternates between the two: the UI factory makes the frame, labels are added here, the
 * UI factory dresses and later places it, and the control is wired to its parts in between. Sizes
 * and colours are statics set by the class initialiser, which has to run before any of them is
 * read.
 */
#include "Managed/Quillo/QLR_ControlFactory.h"

#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_Dropdown.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/UI/UIControlParts.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::Quillo
{
namespace
{
namespace ControlParts = VorunEngine::UI::ControlParts;
using UIFactory = VorunEngine::UI::StandardControlFactory;

// Middle left in the package's alignment numbering.
constexpr int32_t kMiddleLeft = 513;

// The class initialiser runs before a builder reads the sizes and colours.
void InitStatics() { torvic_class_init(TorvicClassOf<QLR_ControlFactory>()); }

// Adds the canvas text component and gives it the default colour and size, so both dropdown labels
// start out the same and differ only in what the caller sets afterwards.
QLR_Text* AddDefaultText(VorunEngine::GameObject* object)
{
    QLR_Text* text = ControlParts::AddGraphic<QLR_CanvasText>(object);
    QLR_ControlFactory::ApplyDefaultTextValues(text);
    return text;
}
} // namespace

VorunEngine::UI::StandardControlResources QLR_ControlFactoryResources::ForUI() const
{
    // The record is filled by position. The sprites share one type, so a swapped pair would still
    // compile and merely show the wrong image.
    return {standard, background, inputField, extraSprite, checkmark, dropdownArrow, mask};
}

void QLR_ControlFactory::StaticConstruct()
{
    // The tall size serves the input field. The scrollbar and dropdown get their sizes from the UI
    // factory, so a change here does not reach them.
    s_TallControlSize = {160.0f, 30.0f};
    s_ShortControlSize = {160.0f, 20.0f};
    s_ControlColor = {1.0f, 1.0f, 1.0f, 1.0f};
    // 50 / 255 is about 0.196, a dark grey at full opacity.
    s_DefaultTextColor = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
}

VorunEngine::GameObject* QLR_ControlFactory::CreateRoot(TorvicString* name, VorunEngine::Vector2 size)
{
    // Needs no class initialiser, since the size comes from the caller. A caller passing one of
    // the static sizes has to initialise the class first.
    return UIFactory::MakeRoot(name, size);
}

VorunEngine::GameObject* QLR_ControlFactory::CreateChild(TorvicString* name, GameObject* parent)
{
    return UIFactory::MakeChild(name, parent);
}

void QLR_ControlFactory::SetParentAndLayer(GameObject* child, GameObject* parent)
{
    UIFactory::AttachToParent(child, parent);
}

void QLR_ControlFactory::SetLayerRecursively(GameObject* object, int32_t layer)
{
    UIFactory::SetLayerDeep(object, layer);
}

void QLR_ControlFactory::ApplyDefaultTextValues(QLR_Text* text)
{
    // Needed here as well as in the builders, because this method can be called on its own and
    // reads the default text colour.
    InitStatics();
    text->set_color(s_DefaultTextColor);
    text->set_fontSize(14.0f);
}

void QLR_ControlFactory::ApplyDefaultTransitionColors(VorunEngine::UI::Selectable* selectable)
{
    UIFactory::ApplyTintDefaults(selectable);
}

// The UI factory's scrollbar has the same sizes, colours, sprites and parts.
VorunEngine::GameObject* QLR_ControlFactory::CreateScrollbar(Resources resources)
{
    // No initialiser call is needed, since nothing here reads this class's statics.
    return UIFactory::MakeScrollbar(resources.ForUI());
}

VorunEngine::GameObject* QLR_ControlFactory::CreateDropdown(Resources resources)
{
    InitStatics();
    // The record returned holds the objects that later steps fill: the root, the caption label,
    // the row label and the list template.
    const VorunEngine::UI::DropdownFrame f =
        UIFactory::MakeDropdownFrame(resources.ForUI(), ControlParts::Named("Dropdown"));
    QLR_Text* itemLabel = AddDefaultText(f.rowLabel);
    itemLabel->set_alignment(kMiddleLeft);
    UIFactory::DressDropdownFrame(resources.ForUI(), f);
    QLR_Text* label = AddDefaultText(f.label);
    label->set_alignment(kMiddleLeft);

    // The frame image goes on the root before the control, which is then given it as the graphic
    // that shows its state colours.
    VorunEngine::UI::Image* frame = ControlParts::AddTintedImage(f.root, resources.standard, s_ControlColor);
    auto* dropdown = f.root->AddComponent<QLR_Dropdown>();
    dropdown->set_stateGraphic(frame);
    ApplyDefaultTransitionColors(dropdown);
    // The control gets the template's rectangle, not its object, plus the two labels: the caption
    // shows the current choice and the item label serves the rows of the list.
    dropdown->set_template(ControlParts::RectOf(f.listTemplate));
    dropdown->set_captionLabel(label);
    dropdown->set_itemLabel(itemLabel);

    const char* const options[] = {"Option A", "Option B", "Option C"};
    // The row label shows the first option's text, so the template looks like a real row while it
    // is edited.
    itemLabel->set_text(ControlParts::Named(options[0]));
    // Each option is a separate object with text and a null in place of its second argument. The
    // order of the array is the order of the list.
    for (const char* option : options)
        dropdown->get_options()->Add(QLR_DropdownOption::New(ControlParts::Named(option), nullptr));
    // Has to follow the filling of the options. The caption label is given no text of its own
    // above, and this call is what makes it read "Option A".
    dropdown->RefreshCaption();
    UIFactory::PlaceDropdownFrame(f);
    return f.root;
}

// The namespace is empty because a nested type takes that of the type it is nested in, named by
// the first line of the body. Sequential layout makes the field order part of the record's binary
// form, so fields must not be reordered.
TORVIC_CLASS(kQuilloAssembly, QLR_ControlFactoryResources, System::ValueType, "", "Resources",
             kTorvicTypeNestedPublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    NestedIn<QLR_ControlFactory>();
    Field("standard", &QLR_ControlFactoryResources::standard);
    Field("background", &QLR_ControlFactoryResources::background);
    Field("inputField", &QLR_ControlFactoryResources::inputField);
    Field("extraSprite", &QLR_ControlFactoryResources::extraSprite);
    Field("checkmark", &QLR_ControlFactoryResources::checkmark);
    Field("dropdownArrow", &QLR_ControlFactoryResources::dropdownArrow);
    Field("mask", &QLR_ControlFactoryResources::mask);
}

TORVIC_CLASS(kQuilloAssembly, QLR_ControlFactory, System::Object, "Quillo", "QLR_ControlFactory", kQuilloStaticClass)
{
    StaticField("s_TallControlSize", &QLR_ControlFactory::s_TallControlSize, kTorvicFieldPrivate);
    StaticField("s_ShortControlSize", &QLR_ControlFactory::s_ShortControlSize, kTorvicFieldPrivate);
    StaticField("s_ControlColor", &QLR_ControlFactory::s_ControlColor, kTorvicFieldPrivate);
    StaticField("s_DefaultTextColor", &QLR_ControlFactory::s_DefaultTextColor, kTorvicFieldPrivate);
    StaticConstructor<&QLR_ControlFactory::StaticConstruct>();
    // The helpers are registered as private, while the three builders at the end carry no such
    // flag.
    Method<&QLR_ControlFactory::CreateRoot>("CreateRoot", kTorvicMethodPrivate);
    Method<&QLR_ControlFactory::CreateChild>("CreateChild", kTorvicMethodPrivate);
    Method<&QLR_ControlFactory::SetParentAndLayer>("SetParentAndLayer", kTorvicMethodPrivate);
    Method<&QLR_ControlFactory::SetLayerRecursively>("SetLayerRecursively", kTorvicMethodPrivate);
    Method<&QLR_ControlFactory::ApplyDefaultTextValues>("ApplyDefaultTextValues", kTorvicMethodPrivate);
    Method<&QLR_ControlFactory::ApplyDefaultTransitionColors>("ApplyDefaultTransitionColors", kTorvicMethodPrivate);
    Method<&QLR_ControlFactory::CreateScrollbar>("CreateScrollbar");
    // The body of this builder is in QLR_ControlFactoryInputField.cpp, but it is registered here
    // with the rest of the class.
    Method<&QLR_ControlFactory::CreateInputField>("CreateInputField");
    Method<&QLR_ControlFactory::CreateDropdown>("CreateDropdown");
}
} // namespace Managed::Quillo
