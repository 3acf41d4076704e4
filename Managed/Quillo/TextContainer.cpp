/*
 * Keeps the size, pivot and margins of a text box and passes them on to the object's rect
 * transform and text. A setter stores its value, sets hasChanged and calls OnContainerChanged,
 * which recomputes the corners and pushes the new state out. The pivot and the named anchor are
 * two views of one setting, so changing either updates the other. ReadRectTransform works in the
 * opposite direction and takes size and pivot from the rect transform.
 */
#include "Managed/Quillo/TextContainer.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <string>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Vector2;
using VorunEngine::Vector3;

// Indexed by the value of TextAnchorPosition, so the order must follow that enum: Right is 5 and
// finds {1, 0.5}.
constexpr Vector2 kPivots[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.5f},
                               {1.0f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}};
// The number of rows in kPivots. Custom is 9 and so falls just outside the table.
constexpr int32_t kNamedAnchors = 9;
} // namespace

void TextContainer::StaticConstruct() { s_DefaultSize = Vector2{100.0f, 100.0f}; }

void TextContainer::Construct()
{
    anchorPosition = TextAnchorPosition::Middle;
    // UpdateCorners writes into this array without a null or length check, so it needs its four
    // elements from the start.
    corners = System::Collections::Generic::TorvicNewArrayOf<Vector3>(4);
    worldCorners = System::Collections::Generic::TorvicNewArrayOf<Vector3>(4);
    UIComponentBase::Construct();
}

void TextContainer::set_pivot(Vector2 value)
{
    if (!Vector2::op_Inequality(pivot, value))
        return;
    pivot = value;
    // A pivot of {0.5, 1} becomes Top; {0.3, 0.3} matches no row and becomes Custom.
    anchorPosition = AnchorForPivot(value);
    hasChanged = true;
    OnContainerChanged();
}

void TextContainer::set_anchorPosition(TextAnchorPosition value)
{
    // Only the anchor is compared. A new one replaces the pivot too: BottomRight sets it to {1,
    // 0}.
    if (value == anchorPosition)
        return;
    anchorPosition = value;
    pivot = PivotForAnchor(value);
    hasChanged = true;
    OnContainerChanged();
}

// The default-size flags keep their values here; the size, width and height setters are the ones
// that clear them.
void TextContainer::set_rect(Rect value)
{
    if (!Rect::op_Inequality(rect, value))
        return;
    rect = value;
    hasChanged = true;
    OnContainerChanged();
}

void TextContainer::set_size(Vector2 value)
{
    // An equal size returns early and leaves the default-size flags as they were. Otherwise only
    // width and height change, and the rect keeps its position.
    if (!Vector2::op_Inequality(get_size(), value))
        return;
    rect.width = value.x;
    rect.height = value.y;
    hasChanged = true;
    usesDefaultWidth = false;
    usesDefaultHeight = false;
    OnContainerChanged();
}

// Unlike set_size, there is no comparison: assigning the same width still clears the flag and
// notifies.
void TextContainer::set_width(float value)
{
    rect.width = value;
    hasChanged = true;
    usesDefaultWidth = false;
    OnContainerChanged();
}

void TextContainer::set_height(float value)
{
    rect.height = value;
    hasChanged = true;
    usesDefaultHeight = false;
    OnContainerChanged();
}

void TextContainer::set_margins(Vector4 value)
{
    if (Vector4::op_Equality(margins, value))
        return;
    margins = value;
    hasChanged = true;
    OnContainerChanged();
}

VorunEngine::RectTransform* TextContainer::get_rectTransform()
{
    // Looked up on first use and then kept. When the object has none, null is stored and the next
    // call searches again.
    if (VorunEngine::Object::op_Equality(cachedRectTransform, nullptr))
        cachedRectTransform = GetComponent<RectTransform>();
    return cachedRectTransform;
}

QLR_Text* TextContainer::get_textComponent()
{
    // The search is by the base text class, so whichever text variant is on the object is found.
    if (VorunEngine::Object::op_Equality(cachedTextComponent, nullptr))
        cachedTextComponent = GetComponent<QLR_Text>();
    return cachedTextComponent;
}

// Every setter that changes the box ends here, after its fields are written, because the steps
// below read them. The rect transform is taken from the cache, so nothing is pushed to one that
// has not been looked up yet, whereas the text is searched for if needed.
void TextContainer::OnContainerChanged()
{
    UpdateCorners();
    if (VorunEngine::Object::op_Inequality(cachedRectTransform, nullptr))
    {
        cachedRectTransform->set_sizeDelta(get_size());
        cachedRectTransform->set_hasChanged(true);
    }
    QLR_Text* text = get_textComponent();
    if (VorunEngine::Object::op_Inequality(text, nullptr))
    {
        // Called through the virtual slot so that the text variant's own override runs.
        TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkGeometryDirty>(text);
        text->set_margin(margins);
    }
}

// Corners are relative to the pivot and run bottom left, top left, top right, bottom right. With
// pivot {0.5, 0.5} and size 100 x 100 they are (-50, -50), (-50, 50), (50, 50) and (50, -50).
void TextContainer::UpdateCorners()
{
    const float w = rect.width;
    const float h = rect.height;
    TorvicArrayAt(corners, 0) = Vector3{-pivot.x * w, -pivot.y * h, 0.0f};
    TorvicArrayAt(corners, 1) = Vector3{-pivot.x * w, (1.0f - pivot.y) * h, 0.0f};
    TorvicArrayAt(corners, 2) = Vector3{(1.0f - pivot.x) * w, (1.0f - pivot.y) * h, 0.0f};
    TorvicArrayAt(corners, 3) = Vector3{(1.0f - pivot.x) * w, -pivot.y * h, 0.0f};
    // The pivot reaches the rect transform here, so every change of the box pushes it, not only a
    // change of pivot.
    if (VorunEngine::Object::op_Inequality(cachedRectTransform, nullptr))
        cachedRectTransform->set_pivot(pivot);
}

TextAnchorPosition TextContainer::AnchorForPivot(Vector2 value)
{
    for (int32_t i = 0; i < kNamedAnchors; ++i)
        if (Vector2::op_Equality(value, kPivots[i]))
            return static_cast<TextAnchorPosition>(i);
    return TextAnchorPosition::Custom;
}

Vector2 TextContainer::PivotForAnchor(TextAnchorPosition anchor)
{
    const auto index = static_cast<int32_t>(anchor);
    // The range check keeps Custom and values cast from outside the enum from reading past the
    // table; they give {0, 0}.
    return index >= 0 && index < kNamedAnchors ? kPivots[index] : Vector2{0.0f, 0.0f};
}

void TextContainer::Awake()
{
    std::u16string message = u"The TextContainer on \"";
    // An object without a name leaves nothing between the quotes.
    if (TorvicString* name = get_gameObject()->get_name())
        message.append(name->chars, name->chars + name->length);
    message += u"\" is now obsolete. Use the RectTransform instead.";
    TorvicString* text = torvic_string_new_utf16(message.data(), static_cast<int32_t>(message.size()));
    // Passing the component as context ties the warning to the object that carries it.
    VorunEngine::Debug::LogWarning(reinterpret_cast<System::Object*>(text), this);
}

void TextContainer::ReadRectTransform()
{
    // Runs StaticConstruct if it has not run yet, since s_DefaultSize is read below.
    torvic_class_init(TorvicClassOf<TextContainer>());
    // The getter fills the cache, or AddComponent does, so the lines below can use the cached
    // pointer directly.
    if (VorunEngine::Object::op_Equality(get_rectTransform(), nullptr))
        cachedRectTransform = get_gameObject()->AddComponent<RectTransform>();
    // Read first: taking the size pushes the container's own pivot to the rect transform.
    const Vector2 rectPivot = cachedRectTransform->get_pivot();
    // A transform of exactly 100 x 100 counts as default and leaves the container's rect and flags
    // alone; 200 x 50 is taken over.
    if (Vector2::op_Inequality(cachedRectTransform->get_sizeDelta(), s_DefaultSize))
        set_size(cachedRectTransform->get_sizeDelta());
    set_pivot(rectPivot);
    // Both setters return early on equal values, so the change is marked and pushed once more to
    // reach the text in that case too.
    hasChanged = true;
    OnContainerChanged();
}

// Describes the class to the managed runtime. Names given here are the ones managed code and
// serialised data see, so they must stay stable even if a native member is renamed.
TORVIC_CLASS(kQuilloAssembly, TextContainer, VorunEngine::UIEvents::UIComponentBase, "Quillo", "TextContainer",
             kQuilloClass)
{
    using Self = TextContainer;
    using VorunEngine::SerializeField;
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    Attribute<System::ObsoleteAttribute>(
        System::ObsoleteAttribute::Notice{"The TextContainer is now obsolete. Use the RectTransform instead."});
    // The 21 is the length of the menu path and has to change with the literal.
    Attribute<VorunEngine::ComponentMenuAttribute>(
        [](VorunEngine::ComponentMenuAttribute* attribute)
        { attribute->Construct(torvic_string_new_utf8("Layout/Text Container", 21)); });
    Field("hasChanged", &Self::hasChanged, kTorvicFieldPrivate);
    // Only pivot, anchorPosition, rect and margins carry SerializeField; the other private fields
    // hold state for the running object.
    Field("pivot", &Self::pivot, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("anchorPosition", &Self::anchorPosition, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("rect", &Self::rect, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("usesDefaultWidth", &Self::usesDefaultWidth, kTorvicFieldPrivate);
    Field("usesDefaultHeight", &Self::usesDefaultHeight, kTorvicFieldPrivate);
    Field("autoFit", &Self::autoFit, kTorvicFieldPrivate);
    Field("corners", &Self::corners, kTorvicFieldPrivate);
    Field("worldCorners", &Self::worldCorners, kTorvicFieldPrivate);
    Field("margins", &Self::margins, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("cachedRectTransform", &Self::cachedRectTransform, kTorvicFieldPrivate);
    Field("cachedTextComponent", &Self::cachedTextComponent, kTorvicFieldPrivate);
    // Init-only for managed code; StaticConstruct gives it its value.
    StaticField("defaultSize", &Self::s_DefaultSize, kTorvicFieldPrivate | kTorvicFieldInitOnly);
    StaticConstructor<&Self::StaticConstruct>();
    Constructor<&Self::Construct>();
    Method<&Self::get_hasChanged>("get_hasChanged", kAccessor);
    Method<&Self::set_hasChanged>("set_hasChanged", kAccessor);
    Method<&Self::get_pivot>("get_pivot", kAccessor);
    Method<&Self::set_pivot>("set_pivot", kAccessor);
    Method<&Self::get_anchorPosition>("get_anchorPosition", kAccessor);
    Method<&Self::set_anchorPosition>("set_anchorPosition", kAccessor);
    Method<&Self::get_rect>("get_rect", kAccessor);
    Method<&Self::set_rect>("set_rect", kAccessor);
    Method<&Self::get_size>("get_size", kAccessor);
    Method<&Self::set_size>("set_size", kAccessor);
    Method<&Self::get_width>("get_width", kAccessor);
    Method<&Self::set_width>("set_width", kAccessor);
    Method<&Self::get_height>("get_height", kAccessor);
    Method<&Self::set_height>("set_height", kAccessor);
    Method<&Self::get_usesDefaultWidth>("get_usesDefaultWidth", kAccessor);
    Method<&Self::get_usesDefaultHeight>("get_usesDefaultHeight", kAccessor);
    Method<&Self::get_autoFit>("get_autoFit", kAccessor);
    Method<&Self::set_autoFit>("set_autoFit", kAccessor);
    Method<&Self::get_corners>("get_corners", kAccessor);
    Method<&Self::get_worldCorners>("get_worldCorners", kAccessor);
    Method<&Self::get_margins>("get_margins", kAccessor);
    Method<&Self::set_margins>("set_margins", kAccessor);
    Method<&Self::get_rectTransform>("get_rectTransform", kAccessor);
    Method<&Self::get_textComponent>("get_textComponent", kAccessor);
    Method<&Self::OnContainerChanged>("OnContainerChanged", kTorvicMethodPrivate);
    Method<&Self::UpdateCorners>("UpdateCorners", kTorvicMethodPrivate);
    Method<&Self::AnchorForPivot>("AnchorForPivot", kTorvicMethodPrivate);
    Method<&Self::PivotForAnchor>("PivotForAnchor", kTorvicMethodPrivate);
    Virtual<&Self::Awake>("Awake", kTorvicMethodFamily);
    Virtual<&Self::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&Self::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&Self::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kTorvicMethodFamily);
    Method<&Self::ReadRectTransform>("ReadRectTransform", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo
