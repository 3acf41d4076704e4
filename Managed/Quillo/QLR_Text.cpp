/*
 * Holds the settings common to text components and decides what work a changed setting causes. A
 * typical setter compares the new value with the field, stores it, records through Raise what has
 * to be redone and then marks the graphic through MarkDirty. Work that depends on the kind of
 * text, such as loading a font or installing a material, goes out as virtual calls that the
 * variants answer. Construct sets the defaults and allocates working arrays, and needs the statics
 * from StaticConstruct. The long description at the end registers fields and methods with the
 * managed runtime.
 */
#include "Managed/Quillo/QLR_Text.h"

#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/Quillo/QLR_ChildMesh.h"
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_FaceInfo.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_SpriteAnimator.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_ValueHelpers.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/UI/UILayoutElement.h"
#include "Managed/UI/UILayoutInterfaces.h"

#include <algorithm>

namespace Managed::Quillo
{
namespace
{
using System::Collections::Generic::TorvicNewArrayOf;
using UIGraphic = VorunEngine::UI::Graphic;

// The number of slots each tag stack starts with. Add drops an item once these are full, so tags
// nested deeper than this are lost on stacks filled by Add; Push grows the array instead.
constexpr int32_t kTagStackLength = 16;

// Allocates a separate array for each stack. Stacks that shared one would overwrite each other's
// slots, because a stack writes into the array it was given and copies nothing.
template <class T> void MakeTagStack(QLR_TagStack<T>& stack) { stack.Construct(TorvicNewArrayOf<T>(kTagStackLength)); }

// Compares two managed strings by their code units, so case and composed forms matter. It accepts
// null on either side.
bool SameString(TorvicString* a, TorvicString* b)
{
    // Two nulls are equal; a null and a string are not, even if the string is empty. Returning
    // here also keeps the length reads below from touching a null pointer.
    if (a == nullptr || b == nullptr)
        return a == b;
    // The length test has to come first: std::equal walks the length of the first string and would
    // run past the end of a shorter second one.
    return a->length == b->length && std::equal(a->chars, a->chars + a->length, b->chars);
}
} // namespace

// Fills the statics that the texts share. Construct reads s_White32 for several colors of each new
// text, which is why it has the class initialized before anything else.
void QLR_Text::StaticConstruct()
{
    s_White32 = Color32{255, 255, 255, 255};
    // This is 2 to the power 31, which a float holds exactly. The integer limit 2147483647 has no
    // exact float and would round to this same number.
    s_LargePositiveVector2 = VorunEngine::Vector2{2147483648.0f, 2147483648.0f};
    s_LargeNegativeVector2 = VorunEngine::Vector2{-2147483648.0f, -2147483648.0f};
    s_LargePositiveFloat = 32767.0f;
    s_LargeNegativeFloat = -32767.0f;
    s_LargePositiveInt = 2147483647;
    // One above the smallest int32_t, so it is the exact negative of s_LargePositiveInt and
    // negating either of them can't overflow.
    s_LargeNegativeInt = -2147483647;
}

// Gives a new text its defaults and its working storage. Only values other than zero, false or
// null need a line here, as long as the object's memory arrives zeroed. A new field with another
// default has to be added before the base constructor runs at the end.
void QLR_Text::Construct()
{
    // The face, underline, strikethrough and highlight colors below are read from s_White32, which
    // StaticConstruct fills. Without this call the first text to be built could read it too early.
    torvic_class_init(TorvicClassOf<QLR_Text>());
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    color = white;
    vertexGradient.Construct(white);
    faceColor = s_White32;
    outlineColor = Color32{0, 0, 0, 255};
    // Both sizes start equal at 36, so a text whose size is never set has a base size that agrees
    // with it.
    fontSize = 36.0f;
    baseFontSize = 36.0f;
    fontWeight = 400;
    alignment = 257;
    justificationRatio = 0.4f;
    firstOverflowCharacter = -1;
    richText = true;
    parseControlCharacters = true;
    visibilityIgnored = true;
    renderFlags = 255;
    visibleCharacterLimit = 99999;
    visibleWordLimit = 99999;
    visibleLineLimit = 99999;
    visibleDescenderOnly = true;
    shownPage = 1;
    flexibleHeight = -1.0f;
    flexibleWidth = -1.0f;

    // A table of 32 zeroed references and an empty lookup keyed by material. The stack made next
    // gets an array of its own, so growing the stack doesn't move this table.
    materialReferences = TorvicNewArrayOf<MaterialReference>(32);
    materialReferenceIndexLookup = MaterialReference::IndexByMaterial::New();
    MakeTagStack(materialReferenceStack);
    color32 = s_White32;
    underlineColor = s_White32;
    strikethroughColor = s_White32;
    highlightColor = s_White32;
    // The stacks come out of this with index 0 and zeroed slots. The layout code has to call
    // SetDefault on a stack before relying on its bottom value, since Remove on a fresh stack
    // answers the zero value.
    MakeTagStack(sizeStack);
    MakeTagStack(fontWeightStack);
    MakeTagStack(alignmentStack);
    MakeTagStack(indentStack);
    MakeTagStack(colorStack);
    MakeTagStack(underlineColorStack);
    MakeTagStack(strikethroughColorStack);
    MakeTagStack(highlightColorStack);
    MakeTagStack(colorGradientStack);
    MakeTagStack(styleStack);
    MakeTagStack(actionStack);
    MakeTagStack(baselineOffsetStack);
    lineHeightTag = -32767.0f;
    widthTag = -1.0f;
    // The scratch buffers have fixed lengths of 128 characters for a tag, 16 numbers for a list
    // and 256 characters for formatted text. Code that fills them has to stop at these lengths or
    // put a longer array in place.
    tagChars = TorvicNewArrayOf<char16_t>(128);
    tagNumberList = TorvicNewArrayOf<float>(16);
    formatBuffer = TorvicNewArrayOf<char16_t>(256);
    // Entry n rounds a number cut to n decimals.
    roundingAddends = TorvicNewArrayOf<float>(10);
    // Starts at 0.5 and is divided by ten after each store, so entry 0 is 0.5, entry 1 is 0.05 and
    // entry 2 is 0.005. Adding entry 2 to 1.237 gives 1.242, which cuts to 1.24. For 1.236 the cut
    // alone would give 1.23, while 1.241 cuts to the rounded 1.24.
    float addend = 0.5f;
    for (int32_t n = 0; n < 10; ++n, addend /= 10.0f)
        TorvicArrayAt(roundingAddends, n) = addend;
    htmlColor = Color32{255, 255, 255, 255};
    tagAttributes = TorvicNewArrayOf<TagAttribute>(8);
    fontScaleMultiplier = 1.0f;

    // Runs last, so whatever the base constructor does finds the defaults, arrays and stacks of
    // this class already in place.
    MaskAwareGraphic::Construct();
}

// Makes a new material from the source through QLR_ChildMesh and leaves the text's own fields
// alone; the caller decides where the copy goes. A null source raises a null reference before a
// copy is attempted.
VorunEngine::Material* QLR_Text::CopyMaterial(Material* source)
{
    if (source == nullptr)
        TorvicRaiseNullReference();
    return QLR_ChildMesh::CreateMaterialInstance(source);
}

// Starts the fade in the Graphic base class and then tells the variant, which can carry the same
// fade on to objects that the base class doesn't know about. The hook gets the same arguments as
// this method.
void QLR_Text::FadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha)
{
    // The qualified name calls Graphic's own code. A dispatch by the object's class could end up
    // in an override instead.
    UIGraphic::FadeColor(target, duration, ignoreTimeScale, useAlpha, true);
    TorvicCallVirtual<&QLR_Text::OnCrossFadeColor>(this, target, duration, ignoreTimeScale, useAlpha);
}

// Follows the same two steps as FadeColor, base class first and hook second, for the alpha channel
// alone.
void QLR_Text::FadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    UIGraphic::FadeAlpha(alpha, duration, ignoreTimeScale);
    TorvicCallVirtual<&QLR_Text::OnCrossFadeAlpha>(this, alpha, duration, ignoreTimeScale);
}

// Adds to the three work flags and never lowers one: a false argument leaves its flag as it was.
// Requests from several setters thus pile up until the work is done. If set_text raises all three
// and set_color then asks for properties only, size and parsing stay requested.
void QLR_Text::Raise(bool properties, bool size, bool parse)
{
    propertiesChanged = propertiesChanged || properties;
    sizeRecalcRequired = sizeRecalcRequired || size;
    parseRequired = parseRequired || parse;
}

// Passes the chosen marks on by virtual call, so a variant's override runs and may act on the
// change at once. The setters therefore store their field and call Raise before they come here;
// the other way round, an override could see the old value or miss a flag.
void QLR_Text::MarkDirty(bool geometry, bool layout, bool material)
{
    if (geometry)
        TorvicCallVirtual<&UIGraphic::MarkGeometryDirty>(this);
    if (layout)
        TorvicCallVirtual<&UIGraphic::MarkLayoutDirty>(this);
    if (material)
        TorvicCallVirtual<&UIGraphic::MarkMaterialDirty>(this);
}
// Stores the text and requests everything, because new characters have to be parsed, change the
// size and change the geometry. inputSource is written only when the text really changes, since
// the early return comes before it.
void QLR_Text::set_text(TorvicString* value)
{
    // Compares contents, not pointers, so a new string object with the same characters causes no
    // work. Null and the empty string count as different, and going from one to the other runs the
    // rest.
    if (SameString(text, value))
        return;
    text = value;
    inputSource = 3;
    Raise(true, true, true);
    MarkDirty(true, true, false);
}

// Turning the direction requests the same full set as a new text: parsing, size and geometry.
// Setting the direction already in use costs nothing.
void QLR_Text::set_isRightToLeft(bool value)
{
    if (isRightToLeft == value)
        return;
    isRightToLeft = value;
    Raise(true, true, true);
    MarkDirty(true, true, false);
}

// Swaps the font and requests everything again, because glyph sizes, and with them line breaks and
// the preferred size, depend on it.
void QLR_Text::set_font(QLR_FontAsset* value)
{
    if (VorunEngine::Object::op_Equality(fontAsset, value))
        return;
    // Has to come before LoadFont, which takes no argument and so can learn of the new font only
    // from this field.
    fontAsset = value;
    TorvicCallVirtual<&QLR_Text::LoadFont>(this);
    Raise(true, true, true);
    MarkDirty(true, true, false);
}

// Leaves storing to the variant: InstallSharedMaterial gets the value, and this setter never
// writes the field itself. An override that forgets to store it would make the comparison above
// miss repeated calls. Layout isn't marked and no new size is requested, as a material swap is
// taken to leave the measures alone.
void QLR_Text::set_sharedMaterial(Material* value)
{
    if (VorunEngine::Object::op_Equality(sharedMaterial, value))
        return;
    TorvicCallVirtual<&QLR_Text::InstallSharedMaterial>(this, value);
    Raise(true, false, true);
    MarkDirty(true, false, true);
}

// Asks for new geometry only. The gradient affects colors, not positions, so neither size nor
// parsing is requested.
void QLR_Text::set_useVertexGradient(bool value)
{
    if (useVertexGradient == value)
        return;
    Raise(true, false, false);
    useVertexGradient = value;
    MarkDirty(true, false, false);
}

// Requests the same light update as set_useVertexGradient: properties and geometry, without a new
// parse of the tags.
void QLR_Text::set_colorTagsOverridden(bool value)
{
    if (colorTagsOverridden == value)
        return;
    Raise(true, false, false);
    colorTagsOverridden = value;
    MarkDirty(true, false, false);
}

// Makes no comparison, so each call marks the geometry dirty, even with an equal gradient. A
// caller that sets it every frame causes a rebuild every frame.
void QLR_Text::set_vertexGradient(QLR_CornerGradient value)
{
    Raise(true, false, false);
    vertexGradient = value;
    MarkDirty(true, false, false);
}

// Keeps a reference to the preset and leaves vertexGradient as it is; ApplyGradientPreset is the
// method that takes over a preset's corners. Null is stored like any other value and means no
// preset.
void QLR_Text::set_gradientPreset(QLR_ColorGradient* value)
{
    Raise(true, false, false);
    gradientPreset = value;
    MarkDirty(true, false, false);
}

// Sprites take up room in a line, so a change of asset requests size and parsing besides geometry.
// There is no comparison: assigning the same asset again repeats the full request, which helps
// after its contents have changed.
void QLR_Text::set_spriteAsset(QLR_SpriteAsset* value)
{
    spriteAsset = value;
    Raise(true, true, true);
    MarkDirty(true, true, false);
}

// Tinting changes how sprites are colored, not how large they are, so geometry is enough.
void QLR_Text::set_tintSprites(bool value)
{
    if (tintSprites == value)
        return;
    tintSprites = value;
    Raise(true, false, false);
    MarkDirty(true, false, false);
}

namespace
{
// Whether a shared material is set, its property ids ready to read.
bool HasSharedMaterial(VorunEngine::Material* material)
{
    // Without a material the getters below skip the read and answer with the value last stored in
    // their field.
    if (VorunEngine::Object::op_Equality(material, nullptr))
        return false;
    // The property ids are statics of QLR_ShaderProperties, and each caller reads one right after
    // this returns true. Setting them up here keeps a getter from asking the material about an id
    // that isn't ready.
    QLR_ShaderProperties::EnsureInitialized();
    return true;
}
} // namespace

// The material has the last word: when there is one, its color is read and also stored, so this
// getter writes the field. A color changed directly on the material thus reaches faceColor, which
// set_faceColor compares against, with the next call of this getter.
VorunEngine::Color32 QLR_Text::get_faceColor()
{
    if (HasSharedMaterial(sharedMaterial))
        faceColor = Color32::op_Implicit(sharedMaterial->GetColor(QLR_ShaderProperties::FaceColorId));
    return faceColor;
}

// Works as get_faceColor does, on the outline property: read from the material if there is one,
// keep the result, return the field.
VorunEngine::Color32 QLR_Text::get_outlineColor()
{
    if (HasSharedMaterial(sharedMaterial))
        outlineColor = Color32::op_Implicit(sharedMaterial->GetColor(QLR_ShaderProperties::OutlineColorId));
    return outlineColor;
}

// The same pattern for a plain float, which needs no conversion to 8-bit channels.
float QLR_Text::get_outlineWidth()
{
    if (HasSharedMaterial(sharedMaterial))
        outlineWidth = sharedMaterial->GetFloat(QLR_ShaderProperties::OutlineWidthId);
    return outlineWidth;
}

// Compares with the stored color, not with the material, so an equal color returns without any
// virtual call. Geometry and material are marked but not layout, since a color moves no glyph.
void QLR_Text::set_faceColor(Color32 value)
{
    if (QLR_ValueHelpers::SameColor32(faceColor, value))
        return;
    // The variant gets the new color while the field still holds the old one, so an override can
    // compare the two. An override that reads the field for the new color would get the wrong one.
    TorvicCallVirtual<&QLR_Text::ApplyFaceColor>(this, value);
    Raise(true, false, false);
    faceColor = value;
    MarkDirty(true, false, true);
}

// Keeps the order of set_faceColor: the variant applies the color first, and the field follows.
// Repeating the current color stops at the comparison and never reaches the material.
void QLR_Text::set_outlineColor(Color32 value)
{
    if (QLR_ValueHelpers::SameColor32(outlineColor, value))
        return;
    TorvicCallVirtual<&QLR_Text::ApplyOutlineColor>(this, value);
    Raise(true, false, false);
    outlineColor = value;
    MarkDirty(true, false, false);
}

// The comparison is exact, so a width that differs only in its last bit still goes through to
// ApplyOutlineWidth. NaN is unequal to itself and would be applied on each call.
void QLR_Text::set_outlineWidth(float value)
{
    if (outlineWidth == value)
        return;
    TorvicCallVirtual<&QLR_Text::ApplyOutlineWidth>(this, value);
    Raise(true, false, false);
    outlineWidth = value;
    MarkDirty(true, false, false);
}

// Looks the component up once and keeps it. The test goes through the engine's equality operator,
// and as long as that calls the cached reference equal to null the lookup is repeated, so a failed
// lookup isn't remembered.
VorunEngine::Transform* QLR_Text::get_transform()
{
    if (VorunEngine::Object::op_Equality(cachedTransform, nullptr))
        cachedTransform = GetComponent<VorunEngine::Transform>();
    return cachedTransform;
}

// Cached in a field of its own, apart from get_transform, so the two getters can be called in any
// order.
VorunEngine::RectTransform* QLR_Text::get_rectTransform()
{
    if (VorunEngine::Object::op_Equality(cachedRectTransform, nullptr))
        cachedRectTransform = GetComponent<VorunEngine::RectTransform>();
    return cachedRectTransform;
}

// Answers default bounds when there is no mesh yet, so callers may ask before the first layout.
// GetGeometryBounds is reached from here only when a mesh is set.
VorunEngine::Bounds QLR_Text::get_bounds()
{
    if (VorunEngine::Object::op_Equality(mesh, nullptr))
        return {};
    return TorvicCallVirtual<&QLR_Text::GetGeometryBounds>(this);
}

// Tries its sources in order. Without a canvas the answer is 1; with a canvas but no font asset it
// is the canvas's scale factor. Otherwise it is the font size divided by the point size of the
// font in effect: size 36 on a face of 72 points gives 0.5. Missing or unusable measures answer 1.
float QLR_Text::get_pixelsPerUnit()
{
    VorunEngine::Canvas* canvas = get_canvas();
    if (VorunEngine::Object::op_Equality(canvas, nullptr))
        return 1.0f;
    if (VorunEngine::Object::op_Equality(fontAsset, nullptr))
        return canvas->get_scaleFactor();
    // currentFontAsset is another field than the fontAsset tested above and may be unset while
    // that one is set. The order of the two conditions keeps get_faceInfo from being called
    // without a font.
    if (VorunEngine::Object::op_Equality(currentFontAsset, nullptr) || currentFontAsset->get_faceInfo() == nullptr)
        return 1.0f;
    const float pointSize = currentFontAsset->get_faceInfo()->pointSize;
    // The negated comparisons also catch NaN, for which every comparison is false; a test for at
    // most 0 would let it through to the division. Zero and negative sizes answer 1 as well.
    if (!(pointSize > 0.0f) || !(fontSize > 0.0f))
        return 1.0f;
    return fontSize / pointSize;
}

// Caches like get_transform does. On an object without a LayoutElement the search runs on each
// call, so avoid calling this in a loop there.
VorunEngine::UI::LayoutElement* QLR_Text::get_layoutElement()
{
    if (VorunEngine::Object::op_Equality(cachedLayoutElement, nullptr))
        cachedLayoutElement = GetComponent<VorunEngine::UI::LayoutElement>();
    return cachedLayoutElement;
}

// Takes the corners in the order top left, top right, bottom left, bottom right into
// vertexGradient. gradientPreset isn't touched and no flag is raised; the geometry mark is the
// only request. With null the current gradient stays.
void QLR_Text::ApplyGradientPreset(QLR_ColorGradient* preset)
{
    if (preset == nullptr)
        return;
    vertexGradient.Construct(preset->topLeft, preset->topRight, preset->bottomLeft, preset->bottomRight);
    TorvicCallVirtual<&UIGraphic::MarkGeometryDirty>(this);
}

// Lays a text out at once with renderFlags at 0, then puts the flags at 255, the constructor's
// default. The source stays in the component as its text, so a later set_text with the same
// characters returns early. Nothing is marked dirty, because the update runs inside this call.
void QLR_Text::LayOutWithoutDrawing(TorvicString* source)
{
    text = source;
    renderFlags = 0;
    // The text was assigned directly, without the Raise call that set_text makes, so parsing has
    // to be requested by hand. Otherwise the update could work on the characters of the previous
    // text.
    parseRequired = true;
    // The cast picks the overload without a parameter. The call finishes before the flags are
    // written again, so they are 0 for this update only.
    TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UpdateMeshNow)>(this);
    renderFlags = 255;
}

// Returns the animator on the same game object and adds one when the search finds none, so a mere
// call can change the object. Later calls use the cached one, which keeps a second animator from
// being added.
QLR_SpriteAnimator* QLR_Text::GetSpriteAnimator()
{
    if (VorunEngine::Object::op_Equality(cachedSpriteAnimator, nullptr))
    {
        cachedSpriteAnimator = GetComponent<QLR_SpriteAnimator>();
        if (VorunEngine::Object::op_Equality(cachedSpriteAnimator, nullptr))
            cachedSpriteAnimator = get_gameObject()->AddComponent<QLR_SpriteAnimator>();
    }
    return cachedSpriteAnimator;
}

// Hands the shared material to the variant, which decides what instance belongs to it. This getter
// stores nothing, so any caching is up to the override.
VorunEngine::Material* QLR_Text::get_instanceMaterial()
{
    return TorvicCallVirtual<&QLR_Text::GetMaterialInstance>(this, sharedMaterial);
}

// Unlike set_sharedMaterial it compares instance ids and writes the field itself, without
// InstallSharedMaterial. With no material set the id comparison is skipped, so any value, null
// included, goes straight to the assignment.
void QLR_Text::set_instanceMaterial(Material* value)
{
    // A null value while a material is set fails on its id, before anything changes.
    if (!VorunEngine::Object::op_Equality(sharedMaterial, nullptr) &&
        sharedMaterial->GetInstanceID() == value->GetInstanceID())
        return;
    sharedMaterial = value;
    using NoArgument = float (QLR_Text::*)();
    // GetMaterialPadding is called without a material, so the field has to hold the new one first.
    // Computed earlier, the padding would belong to the old material.
    padding = TorvicCallVirtual<static_cast<NoArgument>(&QLR_Text::GetMaterialPadding)>(this);
    Raise(true, false, true);
    MarkDirty(true, false, true);
}

// Asks the variant for the list on each call and doesn't return the sharedMaterials field
// directly.
QLR_Text::MaterialArray* QLR_Text::get_sharedMaterials()
{
    return TorvicCallVirtual<&QLR_Text::CollectSharedMaterials>(this);
}

// Makes no comparison, so each call installs the array and requests parsing, geometry and material
// again. Parsing is included as it is in set_sharedMaterial; size and layout are left out.
void QLR_Text::set_sharedMaterials(MaterialArray* value)
{
    TorvicCallVirtual<&QLR_Text::InstallSharedMaterials>(this, value);
    Raise(true, false, true);
    MarkDirty(true, false, true);
}

// Passes the field, not the list that get_sharedMaterials collects. Construct allocates no such
// array, so an override has to cope with a text for which none was ever stored.
QLR_Text::MaterialArray* QLR_Text::get_instanceMaterials()
{
    return TorvicCallVirtual<&QLR_Text::GetMaterialInstances>(this, sharedMaterials);
}

// Does exactly what the shared setter does: the given materials are installed as they are, and no
// copies are made here.
void QLR_Text::set_instanceMaterials(MaterialArray* value) { set_sharedMaterials(value); }

// An equal color stops here, so a caller may assign the same color every frame without causing
// rebuilds. A new one requests geometry alone.
void QLR_Text::set_color(Color value)
{
    if (VorunEngine::Color::op_Equality(color, value))
        return;
    Raise(true, false, false);
    color = value;
    MarkDirty(true, false, false);
}

// Changes the alpha channel in place and leaves red, green and blue alone. It doesn't go through
// the virtual set_color, so an override of that one isn't told of a new alpha.
void QLR_Text::set_alpha(float value)
{
    if (color.a == value)
        return;
    color.a = value;
    Raise(true, false, false);
    MarkDirty(true, false, false);
}

// Releasing a linked component also releases the chain behind it; the flags and marks follow
// every set, also of the component already held.
void QLR_Text::set_linkedText(QLR_Text* value)
{
    if (!VorunEngine::Object::op_Equality(linkedText, value))
    {
        if (!VorunEngine::Object::op_Equality(linkedText, nullptr))
        {
            // With A linked to B and B to C, giving A another link first sets B's overflow mode to
            // 0 and then clears B's link. That inner call treats C the same way and ends there,
            // because C holds no link. B is then no longer marked as linked, and only after that
            // does A take the new component.
            linkedText->set_overflowMode(0);
            linkedText->set_linkedText(nullptr);
            linkedText->set_isLinked(false);
        }
        linkedText = value;
        // Null is a legal value and means unlinking, so there may be no component to mark.
        if (value != nullptr)
            value->set_isLinked(true);
    }
    // Linking changes how much of the text fits where, not its characters, so size and layout are
    // requested but no parsing.
    Raise(true, true, false);
    MarkDirty(true, true, false);
}

// More than a plain store: a change in either direction, also to false, requests parsing and marks
// the whole graphic dirty. Raise writes the field directly and so has none of these effects.
void QLR_Text::set_propertiesChanged(bool value)
{
    if (propertiesChanged == value)
        return;
    propertiesChanged = value;
    parseRequired = true;
    TorvicCallVirtual<&UIGraphic::MarkAllDirty>(this);
}

// Registers the class as abstract, so only its variants can be created. The strings are the
// managed names and stand apart from the C++ identifiers: renaming a member changes nothing for
// managed code as long as its string stays.
TORVIC_CLASS(kQuilloAssembly, QLR_Text, VorunEngine::UI::MaskAwareGraphic, "Quillo", "QLR_Text",
             kQuilloClass | kTorvicTypeAbstract)
{
    Implements<VorunEngine::UI::ILayoutSizeSource>();
    // The instance fields are registered as family, which is protected in C#. SerializeField is
    // given line by line, so a new setting that should be saved with the component needs the
    // attribute spelled out.
    Field("text", &QLR_Text::text, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("isRightToLeft", &QLR_Text::isRightToLeft, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("fontAsset", &QLR_Text::fontAsset, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("sharedMaterial", &QLR_Text::sharedMaterial, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("sharedMaterials", &QLR_Text::sharedMaterials, kTorvicFieldFamily);
    Field("color", &QLR_Text::color, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("useVertexGradient", &QLR_Text::useVertexGradient, kTorvicFieldFamily);
    Field("vertexGradient", &QLR_Text::vertexGradient, kTorvicFieldFamily);
    Field("gradientPreset", &QLR_Text::gradientPreset, kTorvicFieldFamily);
    Field("spriteAsset", &QLR_Text::spriteAsset, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("tintSprites", &QLR_Text::tintSprites, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("colorTagsOverridden", &QLR_Text::colorTagsOverridden, kTorvicFieldFamily);
    // The values behind the face and outline getters carry no SerializeField. With a material set,
    // the getters read them from there again.
    Field("faceColor", &QLR_Text::faceColor, kTorvicFieldFamily);
    Field("outlineColor", &QLR_Text::outlineColor, kTorvicFieldFamily);
    Field("outlineWidth", &QLR_Text::outlineWidth, kTorvicFieldFamily);
    Field("fontSize", &QLR_Text::fontSize, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("baseFontSize", &QLR_Text::baseFontSize, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("fontWeight", &QLR_Text::fontWeight, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("autoSize", &QLR_Text::autoSize, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("minFontSize", &QLR_Text::minFontSize, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("maxFontSize", &QLR_Text::maxFontSize, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("fontStyle", &QLR_Text::fontStyle, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("boldInUse", &QLR_Text::boldInUse, kTorvicFieldFamily);
    Field("alignment", &QLR_Text::alignment, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("characterSpacing", &QLR_Text::characterSpacing, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("wordSpacing", &QLR_Text::wordSpacing, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("lineSpacing", &QLR_Text::lineSpacing, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("lineSpacingLimit", &QLR_Text::lineSpacingLimit, kTorvicFieldFamily);
    Field("paragraphSpacing", &QLR_Text::paragraphSpacing, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("widthReductionLimit", &QLR_Text::widthReductionLimit, kTorvicFieldFamily);
    Field("wordWrapping", &QLR_Text::wordWrapping, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("justificationRatio", &QLR_Text::justificationRatio, kTorvicFieldFamily);
    Field("overflowMode", &QLR_Text::overflowMode, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("firstOverflowCharacter", &QLR_Text::firstOverflowCharacter, kTorvicFieldFamily);
    Field("linkedText", &QLR_Text::linkedText, kTorvicFieldFamily);
    Field("isLinked", &QLR_Text::isLinked, kTorvicFieldFamily);
    Field("isTruncated", &QLR_Text::isTruncated, kTorvicFieldFamily);
    Field("kerning", &QLR_Text::kerning, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("extraQuadPadding", &QLR_Text::extraQuadPadding, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("richText", &QLR_Text::richText, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("parseControlCharacters", &QLR_Text::parseControlCharacters, kTorvicFieldFamily)
        .Attribute<VorunEngine::SerializeField>();
    Field("overlay", &QLR_Text::overlay, kTorvicFieldFamily);
    Field("orthographic", &QLR_Text::orthographic, kTorvicFieldFamily);
    Field("culling", &QLR_Text::culling, kTorvicFieldFamily);
    Field("ignoreMaskCulling", &QLR_Text::ignoreMaskCulling, kTorvicFieldFamily);
    Field("visibilityIgnored", &QLR_Text::visibilityIgnored, kTorvicFieldFamily);
    Field("uvMappingX", &QLR_Text::uvMappingX, kTorvicFieldFamily);
    Field("uvMappingY", &QLR_Text::uvMappingY, kTorvicFieldFamily);
    Field("uvLineOffset", &QLR_Text::uvLineOffset, kTorvicFieldFamily);
    Field("renderFlags", &QLR_Text::renderFlags, kTorvicFieldFamily);
    Field("sortingOrder", &QLR_Text::sortingOrder, kTorvicFieldFamily);
    Field("firstShownCharacter", &QLR_Text::firstShownCharacter, kTorvicFieldFamily);
    Field("visibleCharacterLimit", &QLR_Text::visibleCharacterLimit, kTorvicFieldFamily);
    Field("visibleWordLimit", &QLR_Text::visibleWordLimit, kTorvicFieldFamily);
    Field("visibleLineLimit", &QLR_Text::visibleLineLimit, kTorvicFieldFamily);
    Field("visibleDescenderOnly", &QLR_Text::visibleDescenderOnly, kTorvicFieldFamily);
    Field("shownPage", &QLR_Text::shownPage, kTorvicFieldFamily);
    Field("margin", &QLR_Text::margin, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    Field("textInfo", &QLR_Text::textInfo, kTorvicFieldFamily);
    Field("propertiesChanged", &QLR_Text::propertiesChanged, kTorvicFieldFamily);
    Field("legacyAnimation", &QLR_Text::legacyAnimation, kTorvicFieldFamily);
    Field("cachedTransform", &QLR_Text::cachedTransform, kTorvicFieldFamily);
    Field("cachedRectTransform", &QLR_Text::cachedRectTransform, kTorvicFieldFamily);
    Field("autoSizeContainer", &QLR_Text::autoSizeContainer, kTorvicFieldFamily);
    Field("mesh", &QLR_Text::mesh, kTorvicFieldFamily);
    Field("volumetric", &QLR_Text::volumetric, kTorvicFieldFamily);
    Field("cachedSpriteAnimator", &QLR_Text::cachedSpriteAnimator, kTorvicFieldFamily);
    Field("flexibleHeight", &QLR_Text::flexibleHeight, kTorvicFieldFamily);
    Field("flexibleWidth", &QLR_Text::flexibleWidth, kTorvicFieldFamily);
    Field("minWidth", &QLR_Text::minWidth, kTorvicFieldFamily);
    Field("minHeight", &QLR_Text::minHeight, kTorvicFieldFamily);
    Field("maxWidth", &QLR_Text::maxWidth, kTorvicFieldFamily);
    Field("maxHeight", &QLR_Text::maxHeight, kTorvicFieldFamily);
    Field("cachedLayoutElement", &QLR_Text::cachedLayoutElement, kTorvicFieldFamily);
    Field("preferredWidthCache", &QLR_Text::preferredWidthCache, kTorvicFieldFamily);
    Field("preferredWidthDirty", &QLR_Text::preferredWidthDirty, kTorvicFieldFamily);
    Field("preferredHeightCache", &QLR_Text::preferredHeightCache, kTorvicFieldFamily);
    Field("preferredHeightDirty", &QLR_Text::preferredHeightDirty, kTorvicFieldFamily);
    Field("layoutPriority", &QLR_Text::layoutPriority, kTorvicFieldFamily);
    // These two and propertiesChanged are the flags that Raise sets. They are separate so that
    // set_linkedText can ask for a new size without a new parse, and set_sharedMaterial for the
    // opposite.
    Field("sizeRecalcRequired", &QLR_Text::sizeRecalcRequired, kTorvicFieldFamily);
    Field("parseRequired", &QLR_Text::parseRequired, kTorvicFieldFamily);
    Field("fontScale", &QLR_Text::fontScale, kTorvicFieldFamily);
    Field("paddingRefreshRequired", &QLR_Text::paddingRefreshRequired, kTorvicFieldFamily);
    Field("layoutDirty", &QLR_Text::layoutDirty, kTorvicFieldFamily);
    Field("verticesAlreadyDirty", &QLR_Text::verticesAlreadyDirty, kTorvicFieldFamily);
    Field("layoutAlreadyDirty", &QLR_Text::layoutAlreadyDirty, kTorvicFieldFamily);
    Field("isAwake", &QLR_Text::isAwake, kTorvicFieldFamily);
    Field("ignoreActiveState", &QLR_Text::ignoreActiveState, kTorvicFieldFamily);
    Field("materialInstance", &QLR_Text::materialInstance, kTorvicFieldFamily);
    Field("materialInstances", &QLR_Text::materialInstances, kTorvicFieldFamily);
    Field("defaultsApplied", &QLR_Text::defaultsApplied, kTorvicFieldFamily).Attribute<VorunEngine::SerializeField>();
    // From here on no field carries SerializeField: this is working state, which Construct and the
    // layout code have to set up for each text.
    Field("padding", &QLR_Text::padding, kTorvicFieldFamily);
    Field("inputSource", &QLR_Text::inputSource, kTorvicFieldFamily);
    Field("materialReferences", &QLR_Text::materialReferences, kTorvicFieldFamily);
    Field("materialReferenceIndexLookup", &QLR_Text::materialReferenceIndexLookup, kTorvicFieldFamily);
    // The stacks are value types held inside the text, so their type has to be known to the
    // runtime for each item type used. The registrations in QLR_TagStack.cpp provide that.
    Field("materialReferenceStack", &QLR_Text::materialReferenceStack, kTorvicFieldFamily);
    Field("color32", &QLR_Text::color32, kTorvicFieldFamily);
    Field("underlineColor", &QLR_Text::underlineColor, kTorvicFieldFamily);
    Field("strikethroughColor", &QLR_Text::strikethroughColor, kTorvicFieldFamily);
    Field("highlightColor", &QLR_Text::highlightColor, kTorvicFieldFamily);
    Field("htmlColor", &QLR_Text::htmlColor, kTorvicFieldFamily);
    Field("sizeStack", &QLR_Text::sizeStack, kTorvicFieldFamily);
    Field("fontWeightStack", &QLR_Text::fontWeightStack, kTorvicFieldFamily);
    Field("alignmentStack", &QLR_Text::alignmentStack, kTorvicFieldFamily);
    Field("indentStack", &QLR_Text::indentStack, kTorvicFieldFamily);
    Field("colorStack", &QLR_Text::colorStack, kTorvicFieldFamily);
    Field("underlineColorStack", &QLR_Text::underlineColorStack, kTorvicFieldFamily);
    Field("strikethroughColorStack", &QLR_Text::strikethroughColorStack, kTorvicFieldFamily);
    Field("highlightColorStack", &QLR_Text::highlightColorStack, kTorvicFieldFamily);
    Field("colorGradientStack", &QLR_Text::colorGradientStack, kTorvicFieldFamily);
    Field("styleStack", &QLR_Text::styleStack, kTorvicFieldFamily);
    Field("actionStack", &QLR_Text::actionStack, kTorvicFieldFamily);
    Field("baselineOffsetStack", &QLR_Text::baselineOffsetStack, kTorvicFieldFamily);
    Field("lineHeightTag", &QLR_Text::lineHeightTag, kTorvicFieldFamily);
    Field("widthTag", &QLR_Text::widthTag, kTorvicFieldFamily);
    Field("tagChars", &QLR_Text::tagChars, kTorvicFieldFamily);
    Field("tagNumberList", &QLR_Text::tagNumberList, kTorvicFieldFamily);
    Field("formatBuffer", &QLR_Text::formatBuffer, kTorvicFieldFamily);
    Field("formatBufferLength", &QLR_Text::formatBufferLength, kTorvicFieldFamily);
    Field("roundingAddends", &QLR_Text::roundingAddends, kTorvicFieldFamily);
    // Construct allocates tagChars and formatBuffer but not this buffer, so other code has to
    // provide the array before it is used.
    Field("charBuffer", &QLR_Text::charBuffer, kTorvicFieldFamily);
    Field("tagAttributes", &QLR_Text::tagAttributes, kTorvicFieldFamily);
    Field("tagUnit", &QLR_Text::tagUnit, kTorvicFieldFamily);
    Field("noParseTag", &QLR_Text::noParseTag, kTorvicFieldFamily);
    Field("isParsingText", &QLR_Text::isParsingText, kTorvicFieldFamily);
    Field("isComputingPreferredSize", &QLR_Text::isComputingPreferredSize, kTorvicFieldFamily);
    Field("textElementType", &QLR_Text::textElementType, kTorvicFieldFamily);
    Field("characterCount", &QLR_Text::characterCount, kTorvicFieldFamily);
    Field("currentFontStyle", &QLR_Text::currentFontStyle, kTorvicFieldFamily);
    Field("styleCounters", &QLR_Text::styleCounters, kTorvicFieldFamily);
    Field("currentFontWeight", &QLR_Text::currentFontWeight, kTorvicFieldFamily);
    Field("currentFontSize", &QLR_Text::currentFontSize, kTorvicFieldFamily);
    Field("fontScaleMultiplier", &QLR_Text::fontScaleMultiplier, kTorvicFieldFamily);
    Field("baselineOffset", &QLR_Text::baselineOffset, kTorvicFieldFamily);
    Field("currentFontAsset", &QLR_Text::currentFontAsset, kTorvicFieldFamily);
    Field("currentMaterial", &QLR_Text::currentMaterial, kTorvicFieldFamily);
    Field("currentMaterialIndex", &QLR_Text::currentMaterialIndex, kTorvicFieldFamily);
    Field("currentAlignment", &QLR_Text::currentAlignment, kTorvicFieldFamily);
    Field("marginWidth", &QLR_Text::marginWidth, kTorvicFieldFamily);
    Field("marginLeftTag", &QLR_Text::marginLeftTag, kTorvicFieldFamily);
    Field("marginRightTag", &QLR_Text::marginRightTag, kTorvicFieldFamily);
    Field("indentTag", &QLR_Text::indentTag, kTorvicFieldFamily);
    Field("lineIndentTag", &QLR_Text::lineIndentTag, kTorvicFieldFamily);
    Field("characterSpacingTag", &QLR_Text::characterSpacingTag, kTorvicFieldFamily);
    Field("monoSpacingTag", &QLR_Text::monoSpacingTag, kTorvicFieldFamily);
    Field("xAdvance", &QLR_Text::xAdvance, kTorvicFieldFamily);
    Field("lineOffset", &QLR_Text::lineOffset, kTorvicFieldFamily);
    Field("pageNumber", &QLR_Text::pageNumber, kTorvicFieldFamily);
    Field("isNewPage", &QLR_Text::isNewPage, kTorvicFieldFamily);
    Field("noBreakTag", &QLR_Text::noBreakTag, kTorvicFieldFamily);
    Field("fxMatrix", &QLR_Text::fxMatrix, kTorvicFieldFamily);
    Field("fxMatrixSet", &QLR_Text::fxMatrixSet, kTorvicFieldFamily);
    Field("colorGradientPreset", &QLR_Text::colorGradientPreset, kTorvicFieldFamily);
    Field("currentSpriteAsset", &QLR_Text::currentSpriteAsset, kTorvicFieldFamily);
    Field("defaultSpriteAssetCache", &QLR_Text::defaultSpriteAssetCache, kTorvicFieldFamily);
    Field("spriteIndex", &QLR_Text::spriteIndex, kTorvicFieldFamily);
    Field("spriteColor", &QLR_Text::spriteColor, kTorvicFieldFamily);
    Field("tintSprite", &QLR_Text::tintSprite, kTorvicFieldFamily);
    Field("cachedTextElement", &QLR_Text::cachedTextElement, kTorvicFieldFamily);
    Field("isSdfMaterial", &QLR_Text::isSdfMaterial, kTorvicFieldFamily);
    Field("underlineElement", &QLR_Text::underlineElement, kTorvicFieldFamily);
    Field("totalCharacterCount", &QLR_Text::totalCharacterCount, kTorvicFieldFamily);
    Field("firstCharacterOfLine", &QLR_Text::firstCharacterOfLine, kTorvicFieldFamily);
    Field("firstVisibleCharacterOfLine", &QLR_Text::firstVisibleCharacterOfLine, kTorvicFieldFamily);
    Field("lastCharacterOfLine", &QLR_Text::lastCharacterOfLine, kTorvicFieldFamily);
    Field("lastVisibleCharacterOfLine", &QLR_Text::lastVisibleCharacterOfLine, kTorvicFieldFamily);
    Field("lineNumber", &QLR_Text::lineNumber, kTorvicFieldFamily);
    Field("lineVisibleCharacterCount", &QLR_Text::lineVisibleCharacterCount, kTorvicFieldFamily);
    Field("maxLineAscender", &QLR_Text::maxLineAscender, kTorvicFieldFamily);
    Field("maxLineDescender", &QLR_Text::maxLineDescender, kTorvicFieldFamily);
    Field("startOfLineAscender", &QLR_Text::startOfLineAscender, kTorvicFieldFamily);
    Field("maxAscender", &QLR_Text::maxAscender, kTorvicFieldFamily);
    Field("maxCapHeight", &QLR_Text::maxCapHeight, kTorvicFieldFamily);
    Field("maxDescender", &QLR_Text::maxDescender, kTorvicFieldFamily);
    Field("meshExtents", &QLR_Text::meshExtents, kTorvicFieldFamily);
    Field("characterWrapping", &QLR_Text::characterWrapping, kTorvicFieldFamily);
    Field("savedWordWrapState", &QLR_Text::savedWordWrapState, kTorvicFieldFamily);
    Field("savedLineState", &QLR_Text::savedLineState, kTorvicFieldFamily);
    Field("marginHeight", &QLR_Text::marginHeight, kTorvicFieldFamily);
    Field("ellipsisElement", &QLR_Text::ellipsisElement, kTorvicFieldFamily);
    Field("widthReduction", &QLR_Text::widthReduction, kTorvicFieldFamily);
    Field("lineSpacingDelta", &QLR_Text::lineSpacingDelta, kTorvicFieldFamily);
    Field("autoSizeUpperBound", &QLR_Text::autoSizeUpperBound, kTorvicFieldFamily);
    Field("autoSizeLowerBound", &QLR_Text::autoSizeLowerBound, kTorvicFieldFamily);
    Field("maxVisibleDescender", &QLR_Text::maxVisibleDescender, kTorvicFieldFamily);
    Field("pageIndex", &QLR_Text::pageIndex, kTorvicFieldFamily);
    Field("measureCharacterInfo", &QLR_Text::measureCharacterInfo, kTorvicFieldFamily);
    Field("autoSizeIterationCount", &QLR_Text::autoSizeIterationCount, kTorvicFieldFamily);
    // One set of values serves all texts. These are private, while the instance fields above are
    // open to the variants.
    StaticField("s_White32", &QLR_Text::s_White32, kTorvicFieldPrivate);
    StaticField("s_LargePositiveVector2", &QLR_Text::s_LargePositiveVector2, kTorvicFieldPrivate);
    StaticField("s_LargeNegativeVector2", &QLR_Text::s_LargeNegativeVector2, kTorvicFieldPrivate);
    StaticField("s_LargePositiveFloat", &QLR_Text::s_LargePositiveFloat, kTorvicFieldPrivate);
    StaticField("s_LargeNegativeFloat", &QLR_Text::s_LargeNegativeFloat, kTorvicFieldPrivate);
    StaticField("s_LargePositiveInt", &QLR_Text::s_LargePositiveInt, kTorvicFieldPrivate);
    StaticField("s_LargeNegativeInt", &QLR_Text::s_LargeNegativeInt, kTorvicFieldPrivate);
    // StaticConstruct becomes the class's type initializer, which torvic_class_init triggers at
    // the top of Construct.
    StaticConstructor<&QLR_Text::StaticConstruct>();
    Constructor<&QLR_Text::Construct>();
    // The variants' operations, in slot order.
    Virtual<&QLR_Text::LoadFont>("LoadFont");
    // The setters above reach these operations with TorvicCallVirtual, so the call lands in the
    // variant's override. A line inserted in the middle shifts the slots after it, so the order
    // must be kept.
    Virtual<&QLR_Text::InstallSharedMaterial>("InstallSharedMaterial");
    Virtual<&QLR_Text::GetMaterialInstance>("GetMaterialInstance");
    Virtual<&QLR_Text::SetBaseMaterial>("SetBaseMaterial");
    Virtual<&QLR_Text::CollectSharedMaterials>("CollectSharedMaterials");
    Virtual<&QLR_Text::InstallSharedMaterials>("InstallSharedMaterials");
    Virtual<&QLR_Text::GetMaterialInstances>("GetMaterialInstances");
    Virtual<&QLR_Text::CopyMaterial>("CopyMaterial");
    Virtual<&QLR_Text::ApplyFaceColor>("ApplyFaceColor");
    Virtual<&QLR_Text::ApplyOutlineColor>("ApplyOutlineColor");
    Virtual<&QLR_Text::ApplyOutlineWidth>("ApplyOutlineWidth");
    Virtual<&QLR_Text::ApplyShaderDepth>("ApplyShaderDepth");
    Virtual<&QLR_Text::ApplyCulling>("ApplyCulling");
    // Two overloads share this name, and the bare member pointer would be ambiguous as a template
    // argument. The cast names the signature; set_instanceMaterial calls the one without a
    // parameter.
    Virtual<static_cast<float (QLR_Text::*)()>(&QLR_Text::GetMaterialPadding)>("GetMaterialPadding");
    Virtual<static_cast<float (QLR_Text::*)(VorunEngine::Material*)>(&QLR_Text::GetMaterialPadding)>(
        "GetMaterialPadding");
    Virtual<&QLR_Text::GetTextRectCorners>("GetTextRectCorners");
    // LayOutWithoutDrawing calls this overload. The next one has the same managed name and differs
    // only by its bool parameter.
    Virtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UpdateMeshNow)>("UpdateMeshNow");
    Virtual<static_cast<void (QLR_Text::*)(bool)>(&QLR_Text::UpdateMeshNow)>("UpdateMeshNow");
    Virtual<&QLR_Text::UploadGeometry>("UploadGeometry");
    Virtual<static_cast<void (QLR_Text::*)(int32_t)>(&QLR_Text::UploadVertexData)>("UploadVertexData");
    Virtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UploadVertexData)>("UploadVertexData");
    Virtual<&QLR_Text::ReloadFontAsset>("ReloadFontAsset");
    Virtual<&QLR_Text::RefreshPadding>("RefreshPadding");
    // FadeColor and FadeAlpha call these hooks after the base class's fade, with their own
    // arguments unchanged.
    Virtual<&QLR_Text::OnCrossFadeColor>("OnCrossFadeColor");
    Virtual<&QLR_Text::OnCrossFadeAlpha>("OnCrossFadeAlpha");
    Virtual<&QLR_Text::ResolveElementsAndBuffers>("ResolveElementsAndBuffers");
    Virtual<&QLR_Text::GenerateTextGeometry>("GenerateTextGeometry");
    Virtual<&QLR_Text::MeasurePreferredSize>("MeasurePreferredSize");
    // get_bounds calls this after it has checked that a mesh is set; another caller has to make
    // that check itself.
    Virtual<&QLR_Text::GetGeometryBounds>("GetGeometryBounds");
    Virtual<&QLR_Text::UpdateMarginSize>("UpdateMarginSize");
    Virtual<&QLR_Text::StoreGlyphVertices>("StoreGlyphVertices");
    Virtual<&QLR_Text::StoreSpriteVertices>("StoreSpriteVertices");
    Virtual<static_cast<void (QLR_Text::*)(int32_t, int32_t)>(&QLR_Text::FillGlyphVertices)>("FillGlyphVertices");
    Virtual<static_cast<void (QLR_Text::*)(int32_t, int32_t, bool)>(&QLR_Text::FillGlyphVertices)>("FillGlyphVertices");
    Virtual<&QLR_Text::FillSpriteVertices>("FillSpriteVertices");
    Virtual<&QLR_Text::DrawUnderline>("DrawUnderline");
    Virtual<&QLR_Text::DrawHighlight>("DrawHighlight");
    Virtual<&QLR_Text::SetSubMeshesActive>("SetSubMeshesActive");
    Virtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::ClearMesh)>("ClearMesh");
    Virtual<static_cast<void (QLR_Text::*)(bool)>(&QLR_Text::ClearMesh)>("ClearMesh");
    // The entries from here to the fades use Method, not Virtual, so a variant can't override
    // them.
    Method<&QLR_Text::ShiftLineVertically>("ShiftLineVertically");
    Method<&QLR_Text::ConvertInput>("ConvertInput");
    Method<&QLR_Text::CopyStringToBuffer>("CopyStringToBuffer");
    Method<static_cast<void (QLR_Text::*)(TorvicString*)>(&QLR_Text::AssignText)>("AssignText");
    Method<static_cast<void (QLR_Text::*)(TorvicString*, bool)>(&QLR_Text::AssignText)>("AssignText");
    Method<static_cast<void (QLR_Text::*)(System::Text::StringBuilder*)>(&QLR_Text::AssignText)>("AssignText");
    // The three versions take one, two or three numbers under the same managed name, so each needs
    // its own cast.
    Method<static_cast<void (QLR_Text::*)(TorvicString*, float)>(&QLR_Text::AssignFormattedText)>(
        "AssignFormattedText");
    Method<static_cast<void (QLR_Text::*)(TorvicString*, float, float)>(&QLR_Text::AssignFormattedText)>(
        "AssignFormattedText");
    Method<static_cast<void (QLR_Text::*)(TorvicString*, float, float, float)>(&QLR_Text::AssignFormattedText)>(
        "AssignFormattedText");
    Method<static_cast<void (QLR_Text::*)(TorvicArrayOf<char16_t>*)>(&QLR_Text::AssignCharacters)>("AssignCharacters");
    Method<static_cast<void (QLR_Text::*)(TorvicArrayOf<char16_t>*, int32_t, int32_t)>(&QLR_Text::AssignCharacters)>(
        "AssignCharacters");
    Method<static_cast<void (QLR_Text::*)(TorvicArrayOf<int32_t>*, int32_t, int32_t)>(&QLR_Text::AssignCharacters)>(
        "AssignCharacters");
    Method<&QLR_Text::ParseRichTextTag>("ParseRichTextTag");
    // The cast uses a plain function pointer, float (*)(float, float), because these overloads are
    // static. A member pointer type would contain QLR_Text::* and wouldn't match.
    Method<static_cast<float (*)(float, float)>(&QLR_Text::PackCoordinates)>("PackCoordinates");
    Method<static_cast<VorunEngine::Vector2 (*)(float, float, float)>(&QLR_Text::PackCoordinates)>("PackCoordinates");
    Method<&QLR_Text::GetLaidOutText>("GetLaidOutText");
    Method<&QLR_Text::GetWeightTypeface>("GetWeightTypeface");
    Method<&QLR_Text::GrowLineInfo>("GrowLineInfo");
    Method<&QLR_Text::SaveLayoutState>("SaveLayoutState");
    Method<&QLR_Text::RestoreLayoutState>("RestoreLayoutState");
    Method<&QLR_Text::TagHexToColor32>("TagHexToColor32");
    Method<&QLR_Text::HexToColor32>("HexToColor32");
    // This version takes one more int32_t by reference, through which it can report a second
    // result besides the number it returns.
    Method<static_cast<float (*)(TorvicArrayOf<char16_t>*, int32_t, int32_t, int32_t&)>(&QLR_Text::ParseNumber)>(
        "ParseNumber");
    Method<static_cast<float (*)(TorvicArrayOf<char16_t>*, int32_t, int32_t)>(&QLR_Text::ParseNumber)>("ParseNumber");
    Method<&QLR_Text::ParseNumberList>("ParseNumberList");
    Method<&QLR_Text::WriteFloatToFormatBuffer>("WriteFloatToFormatBuffer");
    Method<&QLR_Text::WriteIntToFormatBuffer>("WriteIntToFormatBuffer");
    // A variant that wants to react to a fade should override the OnCrossFade hooks. Overriding
    // these two would skip the base class's fade unless the override calls it.
    Virtual<&QLR_Text::FadeColor>("FadeColor");
    Virtual<&QLR_Text::FadeAlpha>("FadeAlpha");
    Method<&QLR_Text::get_text>("get_text");
    Method<&QLR_Text::set_text>("set_text");
    Method<&QLR_Text::get_isRightToLeft>("get_isRightToLeft");
    Method<&QLR_Text::set_isRightToLeft>("set_isRightToLeft");
    Method<&QLR_Text::get_font>("get_font");
    Method<&QLR_Text::set_font>("set_font");
    Method<&QLR_Text::get_sharedMaterial>("get_sharedMaterial");
    Method<&QLR_Text::set_sharedMaterial>("set_sharedMaterial");
    Method<&QLR_Text::get_sharedMaterials>("get_sharedMaterials");
    Method<&QLR_Text::set_sharedMaterials>("set_sharedMaterials");
    Method<&QLR_Text::get_instanceMaterial>("get_instanceMaterial");
    Method<&QLR_Text::set_instanceMaterial>("set_instanceMaterial");
    Method<&QLR_Text::get_instanceMaterials>("get_instanceMaterials");
    Method<&QLR_Text::set_instanceMaterials>("set_instanceMaterials");
    Virtual<&QLR_Text::get_color>("get_color");
    Virtual<&QLR_Text::set_color>("set_color");
    Method<&QLR_Text::get_alpha>("get_alpha");
    Method<&QLR_Text::set_alpha>("set_alpha");
    Method<&QLR_Text::get_useVertexGradient>("get_useVertexGradient");
    Method<&QLR_Text::set_useVertexGradient>("set_useVertexGradient");
    Method<&QLR_Text::get_vertexGradient>("get_vertexGradient");
    Method<&QLR_Text::set_vertexGradient>("set_vertexGradient");
    Method<&QLR_Text::get_gradientPreset>("get_gradientPreset");
    Method<&QLR_Text::set_gradientPreset>("set_gradientPreset");
    Method<&QLR_Text::get_spriteAsset>("get_spriteAsset");
    Method<&QLR_Text::set_spriteAsset>("set_spriteAsset");
    Method<&QLR_Text::get_tintSprites>("get_tintSprites");
    Method<&QLR_Text::set_tintSprites>("set_tintSprites");
    Method<&QLR_Text::get_colorTagsOverridden>("get_colorTagsOverridden");
    Method<&QLR_Text::set_colorTagsOverridden>("set_colorTagsOverridden");
    Method<&QLR_Text::get_faceColor>("get_faceColor");
    Method<&QLR_Text::set_faceColor>("set_faceColor");
    Method<&QLR_Text::get_outlineColor>("get_outlineColor");
    Method<&QLR_Text::set_outlineColor>("set_outlineColor");
    Method<&QLR_Text::get_outlineWidth>("get_outlineWidth");
    Method<&QLR_Text::set_outlineWidth>("set_outlineWidth");
    Method<&QLR_Text::get_fontSize>("get_fontSize");
    Method<&QLR_Text::set_fontSize>("set_fontSize");
    Method<&QLR_Text::get_fontWeight>("get_fontWeight");
    Method<&QLR_Text::set_fontWeight>("set_fontWeight");
    Method<&QLR_Text::get_autoSize>("get_autoSize");
    Method<&QLR_Text::set_autoSize>("set_autoSize");
    Method<&QLR_Text::get_minFontSize>("get_minFontSize");
    Method<&QLR_Text::set_minFontSize>("set_minFontSize");
    Method<&QLR_Text::get_maxFontSize>("get_maxFontSize");
    Method<&QLR_Text::set_maxFontSize>("set_maxFontSize");
    Method<&QLR_Text::get_fontStyle>("get_fontStyle");
    Method<&QLR_Text::set_fontStyle>("set_fontStyle");
    // No setter is registered, so managed callers can only read this, and the same goes for the
    // first overflow character and the truncation flag.
    Method<&QLR_Text::get_boldInUse>("get_boldInUse");
    Method<&QLR_Text::get_alignment>("get_alignment");
    Method<&QLR_Text::set_alignment>("set_alignment");
    Method<&QLR_Text::get_characterSpacing>("get_characterSpacing");
    Method<&QLR_Text::set_characterSpacing>("set_characterSpacing");
    Method<&QLR_Text::get_wordSpacing>("get_wordSpacing");
    Method<&QLR_Text::set_wordSpacing>("set_wordSpacing");
    Method<&QLR_Text::get_lineSpacing>("get_lineSpacing");
    Method<&QLR_Text::set_lineSpacing>("set_lineSpacing");
    Method<&QLR_Text::get_lineSpacingLimit>("get_lineSpacingLimit");
    Method<&QLR_Text::set_lineSpacingLimit>("set_lineSpacingLimit");
    Method<&QLR_Text::get_paragraphSpacing>("get_paragraphSpacing");
    Method<&QLR_Text::set_paragraphSpacing>("set_paragraphSpacing");
    Method<&QLR_Text::get_widthReductionLimit>("get_widthReductionLimit");
    Method<&QLR_Text::set_widthReductionLimit>("set_widthReductionLimit");
    Method<&QLR_Text::get_wordWrapping>("get_wordWrapping");
    Method<&QLR_Text::set_wordWrapping>("set_wordWrapping");
    Method<&QLR_Text::get_justificationRatio>("get_justificationRatio");
    Method<&QLR_Text::set_justificationRatio>("set_justificationRatio");
    Method<&QLR_Text::get_overflowMode>("get_overflowMode");
    Method<&QLR_Text::set_overflowMode>("set_overflowMode");
    Method<&QLR_Text::get_firstOverflowCharacter>("get_firstOverflowCharacter");
    Method<&QLR_Text::get_linkedText>("get_linkedText");
    Method<&QLR_Text::set_linkedText>("set_linkedText");
    Method<&QLR_Text::get_isLinked>("get_isLinked");
    // set_linkedText keeps this flag in step with the links, true on a component it takes and
    // false on one it releases, so linking should go through that method.
    Method<&QLR_Text::set_isLinked>("set_isLinked");
    Method<&QLR_Text::get_isTruncated>("get_isTruncated");
    Method<&QLR_Text::get_kerning>("get_kerning");
    Method<&QLR_Text::set_kerning>("set_kerning");
    Method<&QLR_Text::get_extraPadding>("get_extraPadding");
    Method<&QLR_Text::set_extraPadding>("set_extraPadding");
    Method<&QLR_Text::get_richText>("get_richText");
    Method<&QLR_Text::set_richText>("set_richText");
    Method<&QLR_Text::get_parseControlCharacters>("get_parseControlCharacters");
    Method<&QLR_Text::set_parseControlCharacters>("set_parseControlCharacters");
    Method<&QLR_Text::get_overlay>("get_overlay");
    Method<&QLR_Text::set_overlay>("set_overlay");
    Method<&QLR_Text::get_orthographic>("get_orthographic");
    Method<&QLR_Text::set_orthographic>("set_orthographic");
    Method<&QLR_Text::get_culling>("get_culling");
    Method<&QLR_Text::set_culling>("set_culling");
    Method<&QLR_Text::get_ignoreRectMaskCulling>("get_ignoreRectMaskCulling");
    Method<&QLR_Text::set_ignoreRectMaskCulling>("set_ignoreRectMaskCulling");
    Method<&QLR_Text::get_visibilityIgnored>("get_visibilityIgnored");
    Method<&QLR_Text::set_visibilityIgnored>("set_visibilityIgnored");
    Method<&QLR_Text::get_uvMappingX>("get_uvMappingX");
    Method<&QLR_Text::set_uvMappingX>("set_uvMappingX");
    Method<&QLR_Text::get_uvMappingY>("get_uvMappingY");
    Method<&QLR_Text::set_uvMappingY>("set_uvMappingY");
    Method<&QLR_Text::get_uvLineOffset>("get_uvLineOffset");
    Method<&QLR_Text::set_uvLineOffset>("set_uvLineOffset");
    Method<&QLR_Text::get_renderFlags>("get_renderFlags");
    Method<&QLR_Text::set_renderFlags>("set_renderFlags");
    Method<&QLR_Text::get_sortingOrder>("get_sortingOrder");
    Method<&QLR_Text::set_sortingOrder>("set_sortingOrder");
    Method<&QLR_Text::get_firstShownCharacter>("get_firstShownCharacter");
    Method<&QLR_Text::set_firstShownCharacter>("set_firstShownCharacter");
    Method<&QLR_Text::get_visibleCharacterLimit>("get_visibleCharacterLimit");
    Method<&QLR_Text::set_visibleCharacterLimit>("set_visibleCharacterLimit");
    Method<&QLR_Text::get_visibleWordLimit>("get_visibleWordLimit");
    Method<&QLR_Text::set_visibleWordLimit>("set_visibleWordLimit");
    Method<&QLR_Text::get_visibleLineLimit>("get_visibleLineLimit");
    Method<&QLR_Text::set_visibleLineLimit>("set_visibleLineLimit");
    Method<&QLR_Text::get_visibleDescenderOnly>("get_visibleDescenderOnly");
    Method<&QLR_Text::set_visibleDescenderOnly>("set_visibleDescenderOnly");
    Method<&QLR_Text::get_shownPage>("get_shownPage");
    Method<&QLR_Text::set_shownPage>("set_shownPage");
    Method<&QLR_Text::get_margin>("get_margin");
    Method<&QLR_Text::set_margin>("set_margin");
    Method<&QLR_Text::get_textInfo>("get_textInfo");
    Method<&QLR_Text::get_propertiesChanged>("get_propertiesChanged");
    Method<&QLR_Text::set_propertiesChanged>("set_propertiesChanged");
    Method<&QLR_Text::get_legacyAnimation>("get_legacyAnimation");
    Method<&QLR_Text::set_legacyAnimation>("set_legacyAnimation");
    Virtual<&QLR_Text::get_autoSizeContainer>("get_autoSizeContainer");
    Virtual<&QLR_Text::set_autoSizeContainer>("set_autoSizeContainer");
    Method<&QLR_Text::get_mesh>("get_mesh");
    Method<&QLR_Text::get_volumetric>("get_volumetric");
    Method<&QLR_Text::set_volumetric>("set_volumetric");
    Method<&QLR_Text::get_fontScale>("get_fontScale");
    // The flexible, minimum and preferred sizes are virtual, so a variant can answer them
    // differently. The maxima and get_layoutPriority are plain methods.
    Virtual<&QLR_Text::get_flexibleHeight>("get_flexibleHeight");
    Virtual<&QLR_Text::get_flexibleWidth>("get_flexibleWidth");
    Virtual<&QLR_Text::get_minWidth>("get_minWidth");
    Virtual<&QLR_Text::get_minHeight>("get_minHeight");
    Method<&QLR_Text::get_maxWidth>("get_maxWidth");
    Method<&QLR_Text::get_maxHeight>("get_maxHeight");
    Method<&QLR_Text::get_layoutPriority>("get_layoutPriority");
    Method<&QLR_Text::get_hasOverflow>("get_hasOverflow");
    Method<&QLR_Text::get_transform>("get_transform");
    Method<&QLR_Text::get_rectTransform>("get_rectTransform");
    Virtual<&QLR_Text::get_preferredWidth>("get_preferredWidth");
    Virtual<&QLR_Text::get_preferredHeight>("get_preferredHeight");
    Virtual<&QLR_Text::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    Virtual<&QLR_Text::ComputeVerticalSizes>("ComputeVerticalSizes");
    Virtual<&QLR_Text::get_sizePriority>("get_sizePriority");
    // Registered as family, so only the class and its variants call it. Others ask through
    // get_preferredWidth, get_preferredHeight or GetPreferredSize.
    Method<&QLR_Text::ComputePreferredWidth>("ComputePreferredWidth", kTorvicMethodFamily);
    Method<&QLR_Text::ComputePreferredHeight>("ComputePreferredHeight", kTorvicMethodFamily);
    // Four overloads, with or without a text and with or without two floats; the casts tell them
    // apart.
    Method<static_cast<VorunEngine::Vector2 (QLR_Text::*)()>(&QLR_Text::GetPreferredSize)>("GetPreferredSize");
    Method<static_cast<VorunEngine::Vector2 (QLR_Text::*)(float, float)>(&QLR_Text::GetPreferredSize)>(
        "GetPreferredSize");
    Method<static_cast<VorunEngine::Vector2 (QLR_Text::*)(TorvicString*)>(&QLR_Text::GetPreferredSize)>(
        "GetPreferredSize");
    Method<static_cast<VorunEngine::Vector2 (QLR_Text::*)(TorvicString*, float, float)>(&QLR_Text::GetPreferredSize)>(
        "GetPreferredSize");
    Method<&QLR_Text::GetPreferredWidth>("GetPreferredWidth", kTorvicMethodFamily);
    Method<&QLR_Text::GetPreferredHeight>("GetPreferredHeight", kTorvicMethodFamily);
    Method<&QLR_Text::get_visibleBounds>("get_visibleBounds");
    Method<&QLR_Text::get_renderedWidth>("get_renderedWidth");
    Method<&QLR_Text::get_renderedHeight>("get_renderedHeight");
    Method<static_cast<VorunEngine::Vector2 (QLR_Text::*)()>(&QLR_Text::GetRenderedSize)>("GetRenderedSize");
    Method<static_cast<VorunEngine::Vector2 (QLR_Text::*)(bool)>(&QLR_Text::GetRenderedSize)>("GetRenderedSize");
    Method<&QLR_Text::GetRenderedWidth>("GetRenderedWidth");
    Method<&QLR_Text::GetRenderedHeight>("GetRenderedHeight");
    Method<&QLR_Text::ComputeTextBounds>("ComputeTextBounds", kTorvicMethodFamily);
    Method<&QLR_Text::get_textBounds>("get_textBounds");
    Method<&QLR_Text::get_bounds>("get_bounds");
    Method<&QLR_Text::get_pixelsPerUnit>("get_pixelsPerUnit");
    Method<&QLR_Text::get_layoutElement>("get_layoutElement");
    Method<&QLR_Text::ApplyGradientPreset>("ApplyGradientPreset");
    Method<&QLR_Text::LayOutWithoutDrawing>("LayOutWithoutDrawing");
    Method<&QLR_Text::GetSpriteAnimator>("GetSpriteAnimator");
}
} // namespace Managed::Quillo
