/*
 * Builds the built-in GUI skin from two constant tables, one of textures and one of styles.
 * AppendBuiltinGUISkinObjects turns them into JSON: an object for each texture, one for the script
 * and one for the skin, whose styles point to their textures by local id. BuiltinGUISkinImagePng
 * paints the pixels of one texture on request, found by the same resource name that the texture's
 * object was given. The two entry points share only the constant tables, so they can be called in
 * any order.
 */
#include "Tools/DataWriter/BuiltinGUISkin.h"

#include "Tools/DataWriter/PaintedImage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// GUI textures are stretched by their borders at one level: no mips, bilinear, clamped.
constexpr const char* kSkinTextureSettings = R"("mips": false, "filterMode": 1, "wrap": 1)";
// The default font "Arial.ttf".
constexpr int64_t kDefaultFontID = 10102;

// One row describes both the texture's JSON object and the panel painted for it, so the two agree
// on name and id.
struct SkinTexture
{
    // The local id by which SkinStyle::backgrounds refers to this texture.
    int64_t id;
    // The table's name, which is also the image's name.
    const char* resource;
    // The name written into the texture object; lookups go by the resource name instead.
    const char* name;
    int width;
    int height;
    // Colours are 0xRRGGBB; the opacity is kept apart, from 0 to 1, and applies to the fill. The
    // rim may come out more opaque, see PanelPixel.
    uint32_t fill;
    double alpha;
    uint32_t rim;
    bool check;
};

// The ids are repeated as plain numbers in kSkinStyles and nothing compares the two tables, so an
// id changed here must be changed there too. The resource names are matched letter by letter, so a
// spelling such as "slidert humb hover" is part of the key.
constexpr SkinTexture kSkinTextures[] = {
    {11001, "GameSkin/box.png", "box", 12, 12, 0x1A1A1A, 0.7, 0x4D4D4D, false},
    {11002, "GameSkin/button active.png", "button active", 12, 12, 0x2E2E2E, 0.95, 0x808080, false},
    {11003, "GameSkin/button hover.png", "button hover", 12, 12, 0x5A5A5A, 0.95, 0x9A9A9A, false},
    {11004, "GameSkin/button on hover.png", "button on hover", 12, 12, 0x3C5A82, 0.95, 0x8AB0E0, false},
    {11005, "GameSkin/button on.png", "button on", 12, 12, 0x2F4A6E, 0.95, 0x7A9CCC, false},
    {11006, "GameSkin/button.png", "button", 12, 12, 0x484848, 0.95, 0x7A7A7A, false},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "horizontal scrollbar thumb", 12, 12, 0x6A6A6A, 0.95, 0x8A8A8A,
     false},
    {11008, "GameSkin/horizontal scrollbar.png", "horizontal scrollbar", 12, 12, 0x1E1E1E, 0.6, 0x3A3A3A, false},
    {11009, "GameSkin/horizontalslider.png", "horizontalslider", 12, 6, 0x1E1E1E, 0.8, 0x4A4A4A, false},
    {11010, "GameSkin/slider thumb active.png", "slider thumb active", 10, 12, 0x9A9A9A, 1.0, 0xC0C0C0, false},
    {11011, "GameSkin/slider thumb.png", "slider thumb", 10, 12, 0x7A7A7A, 1.0, 0xA0A0A0, false},
    {11012, "GameSkin/slidert humb hover.png", "slidert humb hover", 10, 12, 0x8A8A8A, 1.0, 0xB0B0B0, false},
    {11013, "GameSkin/toggle active.png", "toggle active", 14, 14, 0x2E2E2E, 0.95, 0x808080, false},
    {11014, "GameSkin/toggle hover.png", "toggle hover", 14, 14, 0x5A5A5A, 0.95, 0x9A9A9A, false},
    {11015, "GameSkin/toggle on hover.png", "toggle on hover", 14, 14, 0x5A5A5A, 0.95, 0x9A9A9A, true},
    {11016, "GameSkin/toggle on.png", "toggle on", 14, 14, 0x484848, 0.95, 0x7A7A7A, true},
    {11017, "GameSkin/toggle on active.png", "toggle on active", 14, 14, 0x2E2E2E, 0.95, 0x808080, true},
    {11018, "GameSkin/toggle.png", "toggle", 14, 14, 0x484848, 0.95, 0x7A7A7A, false},
    {11019, "GameSkin/vertical scrollbar thumb.png", "vertical scrollbar thumb", 12, 12, 0x6A6A6A, 0.95, 0x8A8A8A,
     false},
    {11020, "GameSkin/vertical scrollbar.png", "vertical scrollbar", 12, 12, 0x1E1E1E, 0.6, 0x3A3A3A, false},
    {11021, "GameSkin/verticalslider.png", "verticalslider", 6, 12, 0x1E1E1E, 0.8, 0x4A4A4A, false},
    {11022, "GameSkin/window on.png", "window on", 24, 24, 0x262626, 0.95, 0x6A6A6A, false},
    {11023, "GameSkin/window.png", "window", 24, 24, 0x1E1E1E, 0.9, 0x4A4A4A, false},
    {11024, "GameSkin/textfield.png", "textfield", 12, 12, 0x101010, 0.9, 0x4A4A4A, false},
    {11025, "GameSkin/textfield on.png", "textfield on", 12, 12, 0x101010, 0.9, 0x7A9CCC, false},
    {11026, "GameSkin/textfield hover.png", "textfield hover", 12, 12, 0x141414, 0.9, 0x6A6A6A, false},
};

// Packs to 0xRRGGBBAA. Alpha is clamped first, so that a value above 1 can't spill into the blue
// byte. For example 0x1E1E1E at 0.6 gives 153, or 0x99, and so 0x1E1E1E99.
uint32_t Rgba(uint32_t rgb, double alpha)
{
    return (rgb << 8) | uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
}

// A rounded panel of radius 3: the fill, a one-pixel rim in the rim colour, the corners' outside
// clear; a check mark (two strokes) in light grey when asked.
uint32_t PanelPixel(const SkinTexture& texture, double u, double v)
{
    // From here on the unit is the pixel, so the radius and rim keep their thickness whatever the
    // texture's size.
    const double x = u * texture.width;
    const double y = v * texture.height;
    constexpr double kRadius = 3.0;
    // How far the point lies beyond the inner rectangle, which is the panel shrunk by the radius
    // on each side; 0 within it. Only in the corners are both dx and dy above 0, which is what
    // rounds them.
    const double dx = std::max({kRadius - x, x - (texture.width - kRadius), 0.0});
    const double dy = std::max({kRadius - y, y - (texture.height - kRadius), 0.0});
    // Negative inside the panel. In a 12 x 12 panel the point (0.5, 0.5) has dx = dy = 2.5, a
    // length of 3.54, and so lies 0.54 outside and is clear; (0.5, 6) gives -0.5 and is kept.
    const double outside = std::hypot(dx, dy) - kRadius;
    if (outside > 0.0)
        return 0;
    // The distance to the nearest border, straight or curved. The curved part matters in the
    // corners: (1.5, 1.5) is 1.5 from the straight edges but only 0.88 from the arc, so it belongs
    // to the rim.
    const double inset = std::min({x, y, texture.width - x, texture.height - y, -outside});
    // Tested before the rim and fill are chosen, so the check is drawn over both.
    if (texture.check)
    {
        // Strokes from (0.25, 0.5) to (0.42, 0.3) and on to (0.75, 0.72), 1.5 pixels wide.
        auto distance = [&](double ax, double ay, double bx, double by)
        {
            // The point and the stroke's end, both relative to the stroke's start and in pixels,
            // so that the width is right for textures that aren't square.
            const double px = x - ax * texture.width, py = y - ay * texture.height;
            const double sx = (bx - ax) * texture.width, sy = (by - ay) * texture.height;
            // The position of the closest point along the stroke. Clamping it to 0..1 keeps it on
            // the stroke and gives round ends. The division needs a stroke with some length, as
            // both of these have.
            const double t = std::clamp((px * sx + py * sy) / (sx * sx + sy * sy), 0.0, 1.0);
            return std::hypot(px - t * sx, py - t * sy);
        };
        // 0.75 is half the stroke's width. Taking the nearer of the two strokes joins them without
        // a gap at their shared point.
        if (std::min(distance(0.25, 0.5, 0.42, 0.3), distance(0.42, 0.3, 0.75, 0.72)) <= 0.75)
            return Rgba(0xE6E6E6, 1.0);
    }
    // The rim is at least 0.8 opaque, so it stands out on faint panels: the box has a fill of 0.7
    // and a rim of 0.8, while a button has 0.95 for both.
    return inset < 1.0 ? Rgba(texture.rim, std::max(texture.alpha, 0.8)) : Rgba(texture.fill, texture.alpha);
}

// Distances at the four sides, in the order used by the table's braces; an empty {} there means
// four zeros.
struct Offsets
{
    int left, right, top, bottom;
};

// One style's stored values; the textures are local ids (0 for none) by state: normal, hover,
// active, focused, on normal, on hover, on active, on focused.
struct SkinStyle
{
    // The key of the style in the skin's fields, whereas the name below is written inside the
    // style as its own "m_Name".
    const char* slot;
    const char* name;
    // Entries left off the end of a row are 0, and so become null: the box lists five and has no
    // image for its last three states.
    int64_t backgrounds[8];
    // Used for red, green and blue alike in all eight states, with full alpha, so states differ by
    // their background only.
    double textGrey;
    Offsets border, margin, padding, overflow;
    int alignment;
    bool wordWrap;
    int clipping;
    double fixedWidth, fixedHeight;
    bool stretchWidth;
    // Only the window has one: -18, the same size as its top border and top padding.
    double contentOffsetY;
};

// Runs parallel to SkinStyle::backgrounds, index by index; reordering one without the other would
// give states the wrong images.
constexpr const char* kStateNames[8] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                        "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};

// Alignments: 0 upper left, 1 upper centre, 3 middle left, 4 middle centre. Clipping 1 clips.
constexpr SkinStyle kSkinStyles[] = {
    {"m_Panel",
     "box",
     {11001, 0, 0, 0, 11001},
     0.8,
     {6, 6, 6, 6},
     {4, 4, 4, 4},
     {4, 4, 4, 4},
     {},
     1,
     false,
     0,
     0,
     0,
     true,
     0},
    {"m_PushButton",
     "button",
     {11006, 11003, 11002, 0, 11005, 11004, 11002},
     0.9,
     {6, 6, 4, 4},
     {4, 4, 4, 4},
     {6, 6, 3, 3},
     {},
     4,
     false,
     0,
     0,
     0,
     true,
     0},
    {"m_CheckBox",
     "toggle",
     {11018, 11014, 11013, 0, 11016, 11015, 11017},
     0.9,
     {14, 0, 14, 0},
     {4, 4, 4, 4},
     {15, 0, 3, 0},
     {-1, 0, -4, 0},
     0,
     false,
     0,
     0,
     0,
     true,
     0},
    {"m_Caption", "label", {}, 0.9, {}, {4, 4, 4, 4}, {0, 0, 3, 3}, {}, 0, true, 0, 0, 0, true, 0},
    {"m_LineEntry",
     "textfield",
     {11024, 11026, 0, 11025, 11025},
     0.8,
     {3, 3, 3, 3},
     {4, 4, 4, 4},
     {3, 3, 1, 2},
     {},
     0,
     false,
     1,
     0,
     0,
     true,
     0},
    {"m_TextBlock",
     "textarea",
     {11024, 11026, 0, 11025, 11025},
     0.8,
     {3, 3, 3, 3},
     {4, 4, 4, 4},
     {3, 3, 3, 3},
     {},
     0,
     true,
     1,
     0,
     0,
     true,
     0},
    {"m_Frame",
     "window",
     {11023, 0, 0, 0, 11022},
     0.9,
     {8, 8, 18, 8},
     {},
     {8, 8, 18, 8},
     {},
     1,
     false,
     0,
     0,
     0,
     true,
     -18},
    {"m_HSlider",
     "horizontalslider",
     {11009},
     0.9,
     {3, 3, 0, 0},
     {4, 4, 4, 4},
     {-1, -1, 0, 0},
     {0, 0, -3, -2},
     0,
     false,
     1,
     0,
     12,
     true,
     0},
    {"m_HSliderKnob",
     "horizontalsliderthumb",
     {11011, 11012, 11010},
     0.9,
     {4, 4, 0, 0},
     {},
     {5, 5, 0, 0},
     {0, 0, -1, 0},
     0,
     false,
     1,
     10,
     12,
     false,
     0},
    {"m_VSlider",
     "verticalslider",
     {11021},
     0.9,
     {0, 0, 3, 3},
     {4, 4, 4, 4},
     {0, 0, -1, -1},
     {-2, -3, 0, 0},
     0,
     false,
     1,
     12,
     0,
     false,
     0},
    {"m_VSliderKnob",
     "verticalsliderthumb",
     {11011, 11012, 11010},
     0.9,
     {0, 0, 4, 4},
     {},
     {0, 0, 5, 5},
     {-1, 0, 0, 0},
     0,
     false,
     1,
     12,
     10,
     false,
     0},
    {"m_HScrollbar",
     "horizontalscrollbar",
     {11008},
     0.9,
     {9, 9, 0, 0},
     {4, 4, 1, 4},
     {},
     {},
     0,
     false,
     1,
     0,
     15,
     true,
     0},
    {"m_HScrollbarKnob",
     "horizontalscrollbarthumb",
     {11007},
     0.9,
     {6, 6, 6, 6},
     {},
     {8, 8, 0, 0},
     {0, 0, -1, 1},
     0,
     false,
     1,
     0,
     13,
     true,
     0},
    {"m_HScrollbarStart", "horizontalscrollbarleftbutton", {}, 0.9, {}, {}, {}, {}, 0, false, 0, 0, 0, true, 0},
    {"m_HScrollbarEnd", "horizontalscrollbarrightbutton", {}, 0.9, {}, {}, {}, {}, 0, false, 0, 0, 0, true, 0},
    {"m_VScrollbar",
     "verticalscrollbar",
     {11020},
     0.9,
     {0, 0, 9, 9},
     {1, 4, 4, 4},
     {0, 0, 1, 1},
     {},
     0,
     false,
     1,
     15,
     0,
     false,
     0},
    {"m_VScrollbarKnob",
     "verticalscrollbarthumb",
     {11019},
     0.9,
     {6, 6, 6, 6},
     {},
     {0, 0, 6, 6},
     {-1, -1, 0, 0},
     0,
     false,
     1,
     15,
     0,
     false,
     0},
    {"m_VScrollbarStart", "verticalscrollbarupbutton", {}, 0.9, {}, {}, {}, {}, 0, false, 0, 0, 0, true, 0},
    {"m_VScrollbarEnd", "verticalscrollbardownbutton", {}, 0.9, {}, {}, {}, {}, 0, false, 0, 0, 0, true, 0},
    {"m_ScrollArea", "scrollview", {}, 0.9, {}, {}, {1, 1, 1, 1}, {}, 0, false, 0, 0, 0, true, 0},
};

// The shortest decimal text of a value, to the six places that std::to_string writes.
std::string Number(double value)
{
    std::string text = std::to_string(value);
    // Zeros are cut back to the last other character, which is at the latest the point, so the
    // zeros of whole numbers survive: "0.900000" becomes "0.9", and "10.000000" becomes "10." and
    // then "10".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string OffsetsJson(const Offsets& offsets)
{
    return R"({"m_Left": )" + std::to_string(offsets.left) + R"(, "m_Right": )" + std::to_string(offsets.right) +
           R"(, "m_Top": )" + std::to_string(offsets.top) + R"(, "m_Bottom": )" + std::to_string(offsets.bottom) + "}";
}

// Writes one style as a JSON object, opened here and closed after the last field. Names go in
// unescaped, so the table must hold no quotes or backslashes.
std::string StyleJson(const SkinStyle& style)
{
    std::string json = std::string("{\"m_Name\": \"") + style.name + "\"";
    const std::string grey = Number(style.textGrey);
    for (int state = 0; state < 8; ++state)
    {
        // Id 0 stands for no image and is written as null rather than as a reference.
        const int64_t background = style.backgrounds[state];
        json += std::string(", \"") + kStateNames[state] + "\": {\"m_Background\": " +
                (background != 0 ? "{\"ref\": " + std::to_string(background) + "}" : std::string("null")) +
                ", \"m_TextColor\": {\"r\": " + grey + ", \"g\": " + grey + ", \"b\": " + grey + ", \"a\": 1}}";
    }
    json += ", \"m_Border\": " + OffsetsJson(style.border) + ", \"m_Margin\": " + OffsetsJson(style.margin) +
            ", \"m_Padding\": " + OffsetsJson(style.padding) + ", \"m_Overflow\": " + OffsetsJson(style.overflow);
    json += ", \"m_Alignment\": " + std::to_string(style.alignment) +
            ", \"m_WordWrap\": " + (style.wordWrap ? "true" : "false") +
            ", \"m_TextClipping\": " + std::to_string(style.clipping) +
            ", \"m_ContentOffset\": {\"x\": 0, \"y\": " + Number(style.contentOffsetY) +
            "}, \"m_FixedWidth\": " + Number(style.fixedWidth) + ", \"m_FixedHeight\": " + Number(style.fixedHeight) +
            ", \"m_StretchWidth\": " + (style.stretchWidth ? "true" : "false") + "}";
    return json;
}

// Links the skin to its script and font by id, then adds each style under its slot as a field of
// its own.
std::string SkinJson()
{
    std::string fields = R"({"m_Name": "GameSkin", "m_Script": {"ref": )" + std::to_string(kBuiltinGUISkinScriptID) +
                         R"(}, "font": {"ref": )" + std::to_string(kDefaultFontID) + "}";
    for (const SkinStyle& style : kSkinStyles)
        fields += std::string(", \"") + style.slot + "\": " + StyleJson(style);
    fields += R"(, "m_CustomStyles": []})";
    return R"({"class": "MonoBehaviour", "id": )" + std::to_string(kBuiltinGUISkinID) + R"(, "fields": )" + fields +
           "}";
}
} // namespace

// Adds to what the list already holds and doesn't look for duplicates, so call it once per list.
void AppendBuiltinGUISkinObjects(std::vector<BuiltinResourceObject>& objects)
{
    for (const SkinTexture& texture : kSkinTextures)
        objects.emplace_back(texture.id, texture.resource,
                             TextureObjectJson(texture.id, texture.name, texture.resource, kSkinTextureSettings));
    // The id has to be the one SkinJson writes as "m_Script", hence the shared constant.
    objects.emplace_back(kBuiltinGUISkinScriptID, "GUISkin",
                         R"({"class": "MonoScript", "id": )" + std::to_string(kBuiltinGUISkinScriptID) +
                             R"(, "fields": {"m_Name": "GUISkin", "m_ClassName": "GUISkin", )"
                             R"("m_Namespace": "VorunEngine", "m_AssemblyName": "VorunEngine.IMGUIModule.dll"}})");
    objects.emplace_back(kBuiltinGUISkinID, "GameSkin/GameSkin.guiskin", SkinJson());
}

// Paints anew on each call. The lambda's reference stays valid because it refers to an element of
// the constant table.
std::vector<uint8_t> BuiltinGUISkinImagePng(const std::string& name)
{
    for (const SkinTexture& texture : kSkinTextures)
        if (name == texture.resource)
            return PaintPng(texture.width, texture.height,
                            [&texture](double u, double v) { return PanelPixel(texture, u, v); });
    return {};
}
