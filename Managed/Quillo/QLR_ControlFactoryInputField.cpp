// Quillo.QLR_ControlFactory::CreateInputField: a framed input field whose text area clips a
// rich-text label and, drawn before it, an italic hint at half the label's opacity. Main thread.
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_ControlFactory.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/UI/UIControlParts.h"
#include "Managed/UI/UIRectMask2D.h"

namespace Managed::Quillo
{
namespace
{
namespace ControlParts = VorunEngine::UI::ControlParts;

// The style value for italic in the text's font style.
constexpr int32_t kItalic = 2;

// Shared by the label and the hint, so both lay out on one line with the same extra padding and
// the typed text takes the place of the hint without a shift.
QLR_Text* AddUnwrappedText(VorunEngine::GameObject* object)
{
    QLR_Text* text = ControlParts::AddGraphic<QLR_CanvasText>(object);
    text->set_wordWrapping(false);
    text->set_extraPadding(true);
    return text;
}
} // namespace

VorunEngine::GameObject* QLR_ControlFactory::CreateInputField(Resources resources)
{
    // Must come before the next line, which reads s_TallControlSize.
    torvic_class_init(TorvicClassOf<QLR_ControlFactory>());
    GameObject* root = CreateRoot(ControlParts::Named("Input Field"), s_TallControlSize);
    GameObject* area = CreateChild(ControlParts::Named("Text Area"), root);
    // The hint is made before the label because UI siblings draw in order, which puts the label on
    // top.
    GameObject* hintObject = CreateChild(ControlParts::Named("Placeholder"), area);
    GameObject* labelObject = CreateChild(ControlParts::Named("Text"), area);

    ControlParts::AddTintedImage(root, resources.inputField, s_ControlColor);
    auto* field = root->AddComponent<QLR_InputField>();
    ApplyDefaultTransitionColors(field);

    // The text area is the field's viewport: it clips what scrolls out of it.
    area->AddComponent<VorunEngine::UI::RectMask2D>();
    ControlParts::Stretch(ControlParts::RectOf(area));
    // Insets of 10 at the left and right, 6 at the bottom and 7 at the top. A 160 by 30 field thus
    // leaves a text area of 140 by 17.
    ControlParts::SetOffsets(ControlParts::RectOf(area), {10.0f, 6.0f}, {-10.0f, -7.0f});

    QLR_Text* label = AddUnwrappedText(labelObject);
    label->set_text(ControlParts::Named(""));
    label->set_richText(true);
    // Has to run before the hint is coloured, since the hint's colour is derived from the label's.
    ApplyDefaultTextValues(label);

    QLR_Text* hint = AddUnwrappedText(hintObject);
    hint->set_text(ControlParts::Named("Enter text..."));
    hint->set_fontSize(14.0f);
    hint->set_fontStyle(kItalic);
    VorunEngine::Color faded = label->get_color();
    // Only the alpha changes: the label's 1.0 becomes 0.5 and the grey stays.
    faded.a *= 0.5f;
    hint->set_color(faded);

    // Both parts fill the text area without inset, so the insets above are the only ones.
    for (GameObject* part : {labelObject, hintObject})
    {
        ControlParts::Stretch(ControlParts::RectOf(part));
        ControlParts::SetOffsets(ControlParts::RectOf(part), {0.0f, 0.0f}, {0.0f, 0.0f});
    }

    field->set_viewport(ControlParts::RectOf(area));
    field->set_textLabel(label);
    field->set_hint(hint);
    // The field takes over the font the label already has, so the two agree from the start.
    field->set_fontAsset(label->get_font());
    return root;
}
} // namespace Managed::Quillo
